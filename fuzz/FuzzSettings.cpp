// Feeds arbitrary bytes to the settings file's reader and writer, as another tool, a damaged disk
// or a cut-short save may leave the file: every value reads without trouble, and saving one value
// keeps every other value exactly as it read before.
//
// Input: one byte choosing the value to save and how, then the file's bytes.
#include "fuzz/FuzzCheck.h"
#include "app/CSettingsStore.h"
#include "app/SettingNames.h"
#include "app/SettingsFile.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {


// Every value the program reads, plus a few a user or another tool may add.
std::vector<std::pair<const char*, const char*>> Names()
{
    std::vector<std::pair<const char*, const char*>> names = {
        {SECTION_CNCT, VALUE_SERVER}, {SECTION_CNCT, VALUE_PORT}, {SECTION_CNCT, VALUE_AUTOCONN},
        {SECTION_CNCT, VALUE_MRU1},   {SECTION_CNCT, VALUE_MRU2}, {SECTION_CNCT, VALUE_MRU3},
        {SECTION_CNCT, VALUE_MRU4},   {SECTION_MISC, VALUE_SKIN}, {SECTION_CLRS, VALUE_SHOWEQ},
        {"Other", "keep"},            {"", "root"},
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

    std::vector<std::optional<wxString>> before;
    for (const auto& [s, n] : names) {
        before.push_back(FindSetting(bytes, s, n));
        if (before.back())
            (void)ParseStoredInt(*before.back());
    }

    // The saved value is a text of the input's own when asked, else a number.
    const wxString value = asText ? DecodeSettingsText(bytes.substr(0, 40)) : wxString("7060");
    std::string saved;
    if (!UpdateSettings(bytes, section, name, value, saved))
        return 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [s, n] = names[i];
        const std::optional<wxString> after = FindSetting(saved, s, n);
        if (wxString(s) == section && wxString(n) == name)
            Check(after && *after == value);
        else
            Check(after == before[i]);
    }
    // What was saved reads the same when saved again: nothing drifts from save to save.
    std::string again;
    Check(UpdateSettings(saved, section, name, value, again) && again == saved);
    return 0;
}
