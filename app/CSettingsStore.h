// CSettingsStore: the per-user settings file, read and written one value at a time.
#pragma once

#include <wx/string.h>

#include <memory>
#include <optional>
#include <string>

class wxFileConfig;

// $XDG_CONFIG_HOME/Kelvane/Zandrel.conf, or ~/.config/Kelvane/Zandrel.conf when the variable
// is unset or not an absolute path.
wxString DefaultSettingsPath();

// Parses a stored integer: optional sign and decimal digits, surrounding blanks allowed, within
// the 32-bit range. Anything else is no integer.
std::optional<int> ParseStoredInt(const wxString& text);

// The settings file's bytes, read as DecodeSettingsText (app/SettingsText.h) reads them, as the
// parser's groups and values; nothing in them expands environment variables.
std::unique_ptr<wxFileConfig> ParseSettings(const std::string& bytes);

// The value `section`/`name` holds in the settings file's bytes, if it holds one. The bytes are
// read as DecodeSettingsText reads them: a damaged line costs only its own values.
std::optional<wxString> FindSetting(const std::string& bytes, const wxString& section, const wxString& name);

// The settings file's bytes with `section`/`name` set to `text` and every other readable value
// and line kept, in UTF-8; false when they cannot be written out.
bool UpdateSettings(const std::string& bytes, const wxString& section, const wxString& name,
                    const wxString& text, std::string& updated);

// Every read opens the file afresh, so values written by another instance are seen; a missing
// file, section or value, an unreadable file, or a value of the wrong form gives the default.
// Nothing is written until a Write call. A write keeps every other value and line of the file
// (lines too damaged to read are not written back); it refuses to write over a file that exists
// but cannot be read to its end, so that nothing is lost. A failed write is reported once per
// store; later failures stay quiet.
class CSettingsStore
{
public:
    explicit CSettingsStore(const wxString& path = DefaultSettingsPath());

    int ReadInt(const wxString& section, const wxString& name, int defaultValue) const;
    wxString ReadString(const wxString& section, const wxString& name, const wxString& defaultValue) const;
    bool WriteInt(const wxString& section, const wxString& name, int value);
    bool WriteString(const wxString& section, const wxString& name, const wxString& value);

    // At start: removes what saves cut short by a kill left beside the file (see
    // RemoveStaleTemporaryFiles in app/SettingsFile.h); returns how many files went.
    int RemoveStaleTemporaryFiles();

    const wxString& GetPath() const { return m_strPath; }

private:
    std::optional<wxString> ReadRaw(const wxString& section, const wxString& name) const;
    bool Write(const wxString& section, const wxString& name, const wxString& text);
    void ReportWriteFailure();

    wxString m_strPath;
    bool m_bFailureReported = false;
};
