#include "app/CSettingsStore.h"

#include "base/MessageBox.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class FileState { Missing, Unreadable, Read };

FileState ReadFileBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return FileState::Unreadable;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return FileState::Read;
}

// Parses the file's text; malformed lines are kept as they are and logged nowhere.
std::unique_ptr<wxFileConfig> ParseConfig(const std::string& bytes)
{
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    auto config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

// Writes a sibling temporary file and renames it over the target, so that a failure half-way
// leaves the old file whole.
bool ReplaceFile(const wxString& path, const std::string& bytes)
{
    std::string tmpl = std::string(path.fn_str()) + ".XXXXXX";
    const int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    fchmod(fd, 0600);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmpl.c_str(), path.fn_str()) == 0)
        return true;
    unlink(tmpl.c_str());
    return false;
}

} // namespace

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
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return std::nullopt;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

CSettingsStore::CSettingsStore(const wxString& path) : m_strPath(path) {}

std::optional<wxString> CSettingsStore::ReadRaw(const wxString& section, const wxString& name) const
{
    std::string bytes;
    if (ReadFileBytes(m_strPath, bytes) != FileState::Read)
        return std::nullopt;
    auto config = ParseConfig(bytes);
    config->SetPath("/" + section);
    wxString value;
    if (!config->Read(name, &value))
        return std::nullopt;
    return value;
}

int CSettingsStore::ReadInt(const wxString& section, const wxString& name, int defaultValue) const
{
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
    std::string bytes;
    const FileState state = ReadFileBytes(m_strPath, bytes);
    if (state == FileState::Unreadable) {
        ReportWriteFailure();
        return false;
    }
    auto config = ParseConfig(bytes);
    config->SetPath("/" + section);
    bool ok;
    {
        wxLogNull quiet;
        ok = config->Write(name, text);
        wxMemoryOutputStream out;
        ok = ok && config->Save(out, wxConvUTF8);
        if (ok) {
            bytes.assign(static_cast<size_t>(out.GetSize()), '\0');
            out.CopyTo(bytes.data(), bytes.size());
            const wxString dir = wxFileName(m_strPath).GetPath();
            ok = wxFileName::DirExists(dir) || wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
            ok = ok && ReplaceFile(m_strPath, bytes);
        }
    }
    if (!ok)
        ReportWriteFailure();
    return ok;
}

void CSettingsStore::ReportWriteFailure()
{
    if (m_bFailureReported)
        return;
    m_bFailureReported = true;
    ZMessageBox("The settings could not be saved to\n" + m_strPath, wxOK | wxICON_WARNING);
}
