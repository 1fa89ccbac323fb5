/*
 * Creates a uniquely named folder for one test and fills it with bitmaps and raw files; the
 * destructor deletes the whole tree.
 */
#include "tests/support/SkinTestFiles.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <fstream>

TempSkinFolder::TempSkinFolder()
{
    // mkdtemp overwrites the X characters in place, hence a writable array. If it fails, m_path
    // stays empty and the destructor removes nothing.
    char dir[] = "/tmp/zandrel-skin-XXXXXX";
    if (const char* made = mkdtemp(dir))
        m_path = made;
}

TempSkinFolder::~TempSkinFolder()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempSkinFolder::WriteBmp(const wxString& name, const PixelBuffer& pixels) const
{
    const wxString path = m_path + "/" + name;
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    PixelBufferToImage(pixels).SaveFile(path, wxBITMAP_TYPE_BMP);
    return path;
}

void TempSkinFolder::WriteFile(const wxString& name, const std::string& bytes) const
{
    std::ofstream out((m_path + "/" + name).utf8_string(), std::ios::binary);
    out << bytes;
}
