// The manual pages say what --help says: every option and every exit status of each program's
// own usage text is in its page, and the page names no option the program does not have.
#include "app/CommandLine.h"
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadPage(const std::string& name)
{
    std::ifstream in(std::string(ZANDREL_SOURCE_DIR) + "/data/man/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page as a reader sees its words: roff's escaped hyphens and font changes taken out.
std::string Plain(std::string page)
{
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    return std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
}

std::set<std::string> Options(const std::string& text)
{
    std::set<std::string> found;
    const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z-]*[a-z]))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

// The text of one section of the page, from its heading to the next one.
std::string Section(const std::string& page, const std::string& heading)
{
    const std::size_t start = page.find(".SH " + heading + "\n");
    if (start == std::string::npos)
        return {};
    std::string section = page.substr(start + 1);
    return section.substr(0, section.find("\n.SH "));
}

// The codes listed under "Exit status:" in a usage text, one per line as "  N  meaning".
std::set<std::string> HelpExitCodes(const std::string& help)
{
    std::set<std::string> codes;
    const std::size_t start = help.find("Exit status:\n");
    if (start == std::string::npos)
        return codes;
    std::istringstream lines(help.substr(start));
    std::string line;
    std::getline(lines, line);
    const std::regex entry(R"(^  ([0-9]+)  .*)");
    std::smatch m;
    while (std::getline(lines, line) && std::regex_match(line, m, entry))
        codes.insert(m[1]);
    return codes;
}

// The codes of the page's EXIT STATUS section, each a ".B N" tag.
std::set<std::string> PageExitCodes(const std::string& page)
{
    std::set<std::string> codes;
    const std::string section = Section(page, "EXIT STATUS");
    const std::regex tag(R"(\n\.TP\n\.B ([0-9]+)\n)");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), tag); it != std::sregex_iterator(); ++it)
        codes.insert((*it)[1]);
    return codes;
}

struct Program
{
    const char* page;
    std::string help;
};

class ManPage : public ::testing::TestWithParam<const char*>
{
};

Program ProgramNamed(const std::string& name)
{
    if (name == "zandrel")
        return {"zandrel.1", UsageText().utf8_string()};
    return {"zandrel-server.1", zserver::ServerUsage()};
}

TEST_P(ManPage, HoldsEveryOptionAndExitStatusOfTheHelp)
{
    const Program program = ProgramNamed(GetParam());
    const std::string raw = ReadPage(program.page);
    ASSERT_FALSE(raw.empty()) << program.page;
    const std::string page = Plain(raw);

    const std::set<std::string> helpOptions = Options(program.help);
    const std::set<std::string> pageOptions = Options(Section(page, "OPTIONS"));
    ASSERT_FALSE(helpOptions.empty());
    for (const std::string& option : helpOptions)
        EXPECT_TRUE(pageOptions.count(option)) << program.page << " lacks " << option;
    for (const std::string& option : pageOptions)
        EXPECT_TRUE(helpOptions.count(option)) << program.page << " names " << option << ", which --help does not";

    const std::set<std::string> helpCodes = HelpExitCodes(program.help);
    ASSERT_FALSE(helpCodes.empty()) << "--help lists the exit status";
    EXPECT_EQ(PageExitCodes(raw), helpCodes) << program.page;
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPage, ::testing::Values("zandrel", "zandrel-server"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(ManPageReading, FindsWhatThePageSays)
{
    const std::string page = ".SH OPTIONS\n.TP\n.BI \\-\\-port \" N\"\n.SH EXIT STATUS\n.TP\n.B 0\nok\n.TP\n.B 2\nbad\n"
                             ".SH SEE ALSO\n.TP\n.B 9\n";
    EXPECT_EQ(Options(Section(Plain(page), "OPTIONS")), (std::set<std::string>{"--port"}));
    EXPECT_EQ(PageExitCodes(page), (std::set<std::string>{"0", "2"}));
    EXPECT_EQ(HelpExitCodes("x\nExit status:\n  0  fine\n  3  no MPD\n\nmore\n  5  not a code\n"),
              (std::set<std::string>{"0", "3"}));
}

} // namespace
