// scripts/demo.sh leaves nothing running, however it ends: the script ended, Ctrl+C, or the
// client gone. It runs here on the programs already built, on the test's own display.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The parent of a process, or -1 when it is gone or a zombie.
pid_t LiveParent(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    // "pid (name) state ppid ...": the name may hold spaces, so read from its closing bracket.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return state == 'Z' ? -1 : parent;
}

bool Alive(pid_t pid)
{
    return LiveParent(pid) != -1;
}

std::vector<pid_t> Descendants(pid_t root)
{
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i) {
        DIR* dir = ::opendir("/proc");
        while (dirent* entry = ::readdir(dir)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid > 0 && LiveParent(pid) == found[i])
                found.push_back(pid);
        }
        ::closedir(dir);
    }
    found.erase(found.begin());
    return found;
}

std::string Command(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

struct DemoEnd
{
    const char* name;
    // Ends the demo given the script's pid and the client's.
    std::function<void(pid_t script, pid_t client, const std::vector<pid_t>& all)> end;
};

class DemoScript : public ::testing::TestWithParam<DemoEnd>
{
};

TEST_P(DemoScript, LeavesNoProcessBehind)
{
    ChildProcess demo;
    ASSERT_TRUE(demo.Start({"bash", std::string(ZANDREL_SOURCE_DIR) + "/scripts/demo.sh"},
                           {{"ZANDREL_DEMO_BUILT", "1"}, {"ZANDREL_BIN_DIR", ZANDREL_BIN_DIR}, {"ZANDREL_PORT", "0"}}));
    bool started = false;
    while (auto line = demo.ReadLine(20000)) {
        if (line->find("starting the client") != std::string::npos) {
            started = true;
            break;
        }
    }
    ASSERT_TRUE(started) << demo.ReadAll(100);

    // The client and the server, both children of the script.
    pid_t client = -1;
    pid_t server = -1;
    std::vector<pid_t> all;
    for (int i = 0; i < 200 && (client < 0 || server < 0); ++i) {
        all = Descendants(demo.Pid());
        for (pid_t pid : all) {
            if (Command(pid) == "zandrel")
                client = pid;
            else if (Command(pid) == "zandrel-server")
                server = pid;
        }
        if (client < 0 || server < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(client, 0);
    ASSERT_GT(server, 0);
    // Give the client its window before it is ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    GetParam().end(demo.Pid(), client, all);
    EXPECT_TRUE(demo.Wait(10000).has_value()) << "the script ends";
    for (pid_t pid : all)
        EXPECT_FALSE(Alive(pid)) << Command(pid) << " " << pid << " was left running";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DemoScript,
    ::testing::Values(DemoEnd{"ScriptTerminated", [](pid_t script, pid_t, const std::vector<pid_t>&) { ::kill(script, SIGTERM); }},
                      // Ctrl+C: the terminal signals the script and everything it started.
                      DemoEnd{"CtrlC",
                              [](pid_t script, pid_t, const std::vector<pid_t>& all) {
                                  ::kill(script, SIGINT);
                                  for (pid_t pid : all)
                                      ::kill(pid, SIGINT);
                              }},
                      DemoEnd{"ClientGone", [](pid_t, pid_t client, const std::vector<pid_t>&) { ::kill(client, SIGTERM); }}),
    [](const ::testing::TestParamInfo<DemoEnd>& info) { return std::string(info.param.name); });

} // namespace
