/*
 * Reads and changes single values in a settings file by way of an in-memory wxFileConfig. A read
 * goes from file bytes through ParseSettings to one value; a write parses the same way, changes
 * one value, serialises the whole and replaces the file. No contents are cached between calls: the
 * store remembers only its path and whether a failure was reported.
 */
#include "app/CSettingsStore.h"

#include "app/SettingsFile.h"
#include "app/SettingsText.h"
#include "base/MessageBox.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

std::unique_ptr<wxFileConfig> ParseSettings(const std::string& bytes)
{
    wxLogNull quiet; // malformed lines are kept as they are and logged nowhere
    const wxString text = DecodeSettingsText(bytes);
    const wxScopedCharBuffer utf8 = text.utf8_str(); // may point into `text`
    wxMemoryInputStream in(utf8.data(), utf8.length());
    // The constructor reads the stream to its end, so the buffers above may go when this function
    // returns.
    auto config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

std::optional<wxString> FindSetting(const std::string& bytes, const wxString& section, const wxString& name)
{
    auto config = ParseSettings(bytes);
    config->SetPath("/" + section);
    wxString value;
    // Read fails only for a missing entry, so a value stored as empty text comes back as an empty
    // string, not as nothing.
    if (!config->Read(name, &value))
        return std::nullopt;
    return value;
}

bool UpdateSettings(const std::string& bytes, const wxString& section, const wxString& name,
                    const wxString& text, std::string& updated)
{
    auto config = ParseSettings(bytes);
    config->SetPath("/" + section);
    wxLogNull quiet;
    wxMemoryOutputStream out;
    // Saved to memory, since a configuration parsed from a stream has no file of its own. On
    // failure `updated` is left untouched.
    if (!config->Write(name, text) || !config->Save(out, wxConvUTF8))
        return false;
    updated.assign(static_cast<size_t>(out.GetSize()), '\0');
    out.CopyTo(updated.data(), updated.size());
    return true;
}

wxString DefaultSettingsPath()
{
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !base.StartsWith("/")) {
        wxString home;
        if (!wxGetEnv("HOME", &home) || home.empty())
            home = wxGetHomeDir();
        base = home + "/.config";
    }
    return base + "/Kelvane/Zandrel.conf";
}

std::optional<int> ParseStoredInt(const wxString& text)
{
    const std::string s = text.Strip(wxString::both).ToStdString();
    if (s.empty())
        return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size())
        return std::nullopt;
    // strtoll would stop at the first odd character and take "12px" as 12, so the digits are
    // checked beforehand. "+7" gives 7, and a lone "-" gives nothing.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return std::nullopt;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // 4294967296 fits a long long but not an int, and is refused rather than cut down.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

CSettingsStore::CSettingsStore(const wxString& path) : m_strPath(path) {}

std::optional<wxString> CSettingsStore::ReadRaw(const wxString& section, const wxString& name) const
{
    std::string bytes;
    if (ReadSettingsFile(m_strPath, bytes) != SettingsFileState::Read)
        return std::nullopt;
    return FindSetting(bytes, section, name);
}

int CSettingsStore::ReadInt(const wxString& section, const wxString& name, int defaultValue) const
{
    // A value that is present but no integer also ends in the default.
    if (auto raw = ReadRaw(section, name))
        if (auto value = ParseStoredInt(*raw))
            return *value;
    return defaultValue;
}

wxString CSettingsStore::ReadString(const wxString& section, const wxString& name,
                                    const wxString& defaultValue) const
{
    if (auto raw = ReadRaw(section, name))
        return *raw;
    return defaultValue;
}

bool CSettingsStore::WriteInt(const wxString& section, const wxString& name, int value)
{
    return Write(section, name, wxString::Format("%d", value));
}

bool CSettingsStore::WriteString(const wxString& section, const wxString& name, const wxString& value)
{
    return Write(section, name, value);
}

bool CSettingsStore::Write(const wxString& section, const wxString& name, const wxString& text)
{
    std::string bytes, updated;
    // A missing file passes this test and is treated as empty, so the first write creates it.
    bool ok = ReadSettingsFile(m_strPath, bytes) != SettingsFileState::Unreadable;
    // The steps are chained: the file is replaced only after the new contents are complete and the
    // folder exists.
    ok = ok && UpdateSettings(bytes, section, name, text, updated);
    if (ok) {
        wxLogNull quiet;
        const wxString dir = wxFileName(m_strPath).GetPath();
        // Creates missing parent folders too, open to the owner alone.
        ok = wxFileName::DirExists(dir) || wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    }
    ok = ok && ReplaceSettingsFile(m_strPath, updated);
    if (!ok)
        ReportWriteFailure();
    return ok;
}

int CSettingsStore::RemoveStaleTemporaryFiles()
{
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes no argument.
    return ::RemoveStaleTemporaryFiles(m_strPath);
}

void CSettingsStore::ReportWriteFailure()
{
    if (m_bFailureReported)
        return;
    // Set before the box opens, because its event loop may run code whose write fails as well.
    m_bFailureReported = true;
    ZMessageBox("The settings could not be saved to\n" + m_strPath, wxOK | wxICON_WARNING);
}
