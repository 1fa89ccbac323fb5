// Feeds arbitrary bytes to the settings file's reader and writer, as another tool, a damaged disk
// or a cut-short save may leave the file: the file reads without trouble (and without a wx
// assertion, which would stop the program with a dialog), the program's values read through
// the store's own path, and saving one value keeps every other value of every group exactly as
// it read before; saving it again changes nothing.
//
// Input: one byte choosing the value to save and how, then the file's bytes.
#include "fuzz/FuzzCheck.h"

#include "app/CSettingsStore.h"
#include "app/SettingNames.h"
#include "app/SettingsText.h"

#include <wx/fileconf.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// (group path, name) -> value; the parser finds groups and names regardless of case.
using Values = std::map<std::pair<wxString, wxString>, wxString>;

// Every value of every group, as the parser of the file holds them.
void Collect(wxFileConfig& config, const wxString& path, Values& values, int depth = 0)
{
    config.SetPath(path);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie)) {
        wxString value;
        config.Read(name, &value);
        values.emplace(std::make_pair(path.Lower(), name.Lower()), value);
    }
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        groups.push_back(name);
    if (depth < 16)
        for (const wxString& group : groups)
            Collect(config, (path == "/" ? path : path + "/") + group, values, depth + 1);
    config.SetPath(path);
}

Values AllValues(const std::string& bytes)
{
    Values values;
    Collect(*ParseSettings(bytes), "/", values);
    return values;
}

// The values the program reads (and one of the root), one of which is saved.
std::vector<std::pair<const char*, const char*>> Names()
{
    std::vector<std::pair<const char*, const char*>> names = {
        {SECTION_CNCT, VALUE_SERVER}, {SECTION_CNCT, VALUE_PORT}, {SECTION_CNCT, VALUE_AUTOCONN},
        {SECTION_CNCT, VALUE_MRU1},   {SECTION_CNCT, VALUE_MRU4}, {SECTION_MISC, VALUE_SKIN},
        {SECTION_CLRS, VALUE_SHOWEQ}, {"", "root"},
    };
    for (const ButtonSetting& button : BUTTON_SETTINGS)
        names.emplace_back(SECTION_BTNS, button.name);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto names = Names();
    // A settings file holds a few hundred bytes; larger inputs only make the parser slower.
    if (size < 1 || size > 8192)
        return 0;
    const auto& [section, name] = names[data[0] % names.size()];
    const bool asText = (data[0] & 0x80) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // The program's own reading path, and what it makes of numbers.
    if (const auto value = FindSetting(bytes, SECTION_CNCT, VALUE_PORT))
        (void)ParseStoredInt(*value);
    const Values before = AllValues(bytes);

    // The saved value is a text of the input's own when asked, else a number.
    const wxString value = asText ? DecodeSettingsText(bytes.substr(0, 40)) : wxString("7060");
    std::string saved;
    if (!UpdateSettings(bytes, section, name, value, saved))
        return 0;
    Values after = AllValues(saved);
    const auto key = std::make_pair((wxString("/") + section).Lower(), wxString(name).Lower());
    Check(after.count(key) == 1 && after[key] == value);
    after.erase(key);
    Values expected = before;
    expected.erase(key);
    Check(after == expected);

    std::string again;
    Check(UpdateSettings(saved, section, name, value, again) && again == saved);
    return 0;
}
