#include "skin/CSkinFile.h"

#include "base/MessageBox.h"
#include "base/ProgramFiles.h"
#include "base/Utf8.h"
#include "skin/SkinLimits.h"
#include "skin/SkinNames.h"
#include "skin/SkinPaths.h"

#include <wx/defs.h>
#include <wx/strconv.h>


namespace {
const char kEmptySkin[] = "<Skin></Skin>";

bool Parse(pugi::xml_document& doc, const wxString& text)
{
    // Through our own conversion: the text may hold characters the toolkit cannot encode.
    const std::string utf8 = TextToUtf8(text);
    return doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
}
} // namespace

bool CSkinFile::LoadSkin(const wxString& skinFolder, const wxString& name)
{
    wxString folder = skinFolder;
    if (folder.EndsWith("/"))
        folder.RemoveLast();
    wxString text;
    ReadTextFile(folder + "/" + name + SkinNames::FileSuffix, text); // reports a missing file
    return LoadSkinText(folder, text);
}

bool CSkinFile::LoadSkinText(const wxString& skinFolder, const wxString& text)
{
    m_strFolder = skinFolder;
    m_pDoc = std::make_unique<pugi::xml_document>();
    bool ok = Parse(*m_pDoc, text);
    if (!ok) {
        ZMessageBox("Error loading Skin file", wxOK | wxICON_ERROR);
        // pugixml can keep the part it read before the error; it is dropped so that later lookups
        // cannot find half a skin.
        m_pDoc->reset();
        m_pDoc->load_string(kEmptySkin);
    }
    m_bEmptyFallback = !ok;
    TakeHeights();
    return ok;
}

bool CSkinFile::FallBackToEmpty()
{
    if (m_bEmptyFallback)
        return false;
    ZMessageBox("Error loading Skin file", wxOK | wxICON_ERROR);
    if (!m_pDoc)
        m_pDoc = std::make_unique<pugi::xml_document>();
    m_pDoc->reset();
    m_pDoc->load_string(kEmptySkin);
    m_bEmptyFallback = true;
    return true;
}

void CSkinFile::TakeHeights()
{
    SkinElement element;
    FindSkinElement(SkinNames::MainBackground, element);
    const int mainAsked = element.height;
    element.Reset();
    FindSkinElement(SkinNames::EqBackground, element);
    const int eqAsked = element.height;
    const SkinRowHeights fit = FitSkinRowHeights(mainAsked, eqAsked);
    m_nMainHeight = fit.main;
    m_nEqHeight = fit.eq;
    // A height that does not fit is said once, by element and value, for each load.
    wxString refused;
    if (fit.main != mainAsked)
        refused += RefusedRowHeightText(SkinNames::MainBackground, mainAsked, fit.main);
    if (fit.eq != eqAsked)
        refused += (refused.empty() ? "" : "\n") + RefusedRowHeightText(SkinNames::EqBackground, eqAsked, fit.eq);
    if (!refused.empty())
        ZMessageBox(refused, wxOK | wxICON_WARNING);
}

wxString RefusedRowHeightText(const wxString& element, int asked, int used)
{
    return wxString::Format("The skin's %s height=\"%d\" does not fit the window; %d is used.", element, asked, used);
}

bool CSkinFile::FindSkinElement(const wxString& name, SkinElement& element) const
{
    if (!m_pDoc)
        return false;
    const pugi::xml_node node = m_pDoc->document_element().child(name.utf8_str().data());
    if (!node)
        return false;
    auto text = [&](const char* attr, wxString& field) {
        if (const pugi::xml_attribute a = node.attribute(attr))
            field = Utf8ToText(a.value());
    };
    auto number = [&](const char* attr, std::int32_t& field) {
        if (const pugi::xml_attribute a = node.attribute(attr))
            field = ParseSkinNumber(Utf8ToText(a.value()));
    };
    auto colour = [&](const char* attr, SkinColour& field) {
        if (const pugi::xml_attribute a = node.attribute(attr))
            field = ParseColour(Utf8ToText(a.value()));
    };
    text("file", element.file);
    text("trackFile", element.file);
    text("thumbFile", element.thumbFile);
    number("x", element.x);
    number("y", element.y);
    number("width", element.width);
    number("height", element.height);
    colour("color_txt", element.color_txt);
    colour("color_back", element.color_back);
    return true;
}

bool CSkinFile::FindColour(const wxString& name, const char* attribute, SkinColour& colour) const
{
    if (!m_pDoc)
        return false;
    const pugi::xml_node node = m_pDoc->document_element().child(name.utf8_str().data());
    const pugi::xml_attribute a = node ? node.attribute(attribute) : pugi::xml_attribute();
    if (!a)
        return false;
    colour = ParseColour(Utf8ToText(a.value()));
    return true;
}

wxString CSkinFile::BitmapPath(const wxString& text) const
{
    return SkinBitmapPath(m_strFolder, text);
}
