/*
 * Splits an announced text into a bounded list of distinct names, which Announce() stores and
 * Has() searches for an exact match.
 */
#include "link/CServerExtensions.h"

#include <algorithm>

namespace {
bool IsNameChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}
} // namespace

std::vector<std::string> ParseExtensionNames(const wxString& names)
{
    std::vector<std::string> out;
    std::string current;
    bool valid = true;
    auto finish = [&] {
        // Two spaces in a row give an empty name, which is dropped here.
        if (valid && !current.empty() && current.size() <= CServerExtensions::kMaxNameLength &&
            out.size() < CServerExtensions::kMaxNames && std::find(out.begin(), out.end(), current) == out.end())
            out.push_back(current);
        current.clear();
        valid = true;
    };
    for (wxUniChar c : names) {
        if (c == ' ') {
            finish();
            continue;
        }
        // A 33rd character is still stored, so finish() sees the name as too long and drops it
        // whole instead of keeping a cut one; later characters add nothing.
        if (!IsNameChar(c) || current.size() > CServerExtensions::kMaxNameLength)
            valid = false;
        else
            current += static_cast<char>(c.GetValue());
    }
    // The last name has no space after it to end it.
    finish();
    return out;
}

void CServerExtensions::Announce(int version, const wxString& names)
{
    if (version < 1) {
        m_names.clear();
        return;
    }
    m_names = ParseExtensionNames(names);
}

bool CServerExtensions::Has(const wxString& name) const
{
    const std::string wanted = name.ToStdString(wxConvUTF8);
    return std::find(m_names.begin(), m_names.end(), wanted) != m_names.end();
}
