// The setup library, loaded as the package scripts load it, on a settings folder of its own.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points XDG_CONFIG_HOME at a fresh folder while it lives.
class ScopedConfigHome
{
public:
    ScopedConfigHome()
    {
        // getenv returns a pointer into the environment, which the setenv below may invalidate, so
        // the old value is copied first. m_old stays empty when the variable was not set at all.
        if (const char* old = getenv("XDG_CONFIG_HOME"))
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    ~ScopedConfigHome()
    {
        // A variable that was unset goes back to unset, not to an empty string. This body runs
        // before m_dir is destroyed, so the variable stops naming the folder first.
        if (m_old)
            setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::optional<std::string> m_old;
};

class SetupLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves undefined function symbols here, so a library with an unresolved one
        // fails the load instead of a later call.
        m_lib = dlopen(ZANDREL_BIN_DIR "/libzandrel-setup.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_lib, nullptr) << dlerror();
        // dlsym looks up a name and knows no types, so the aliases below must match the exported
        // signatures exactly; the compiler cannot notice a mismatch.
        installInit = reinterpret_cast<InstallInit>(dlsym(m_lib, "Install_Init"));
        installExit = reinterpret_cast<InstallExit>(dlsym(m_lib, "Install_Exit"));
        uninstallInit = reinterpret_cast<UninstallInit>(dlsym(m_lib, "Uninstall_Init"));
        uninstallExit = reinterpret_cast<UninstallExit>(dlsym(m_lib, "Uninstall_Exit"));
        ASSERT_TRUE(installInit && installExit && uninstallInit && uninstallExit);
    }
    void TearDown() override
    {
        // TearDown runs even after a failed assertion in SetUp, so the handle may still be null
        // here.
        if (m_lib)
            dlclose(m_lib);
    }

    using InstallInit = int (*)(void*, int, int, const char*);
    using InstallExit = int (*)(void*, const char*, unsigned, unsigned, unsigned, unsigned, unsigned);
    using UninstallInit = int (*)(void*, const char*);
    using UninstallExit = int (*)(void*);
    InstallInit installInit = nullptr;
    InstallExit installExit = nullptr;
    UninstallInit uninstallInit = nullptr;
    UninstallExit uninstallExit = nullptr;

private:
    void* m_lib = nullptr;
};

TEST_F(SetupLibrary, UninstallRemovesTheWholeVendorFolderAndNothingElse)
{
    // Lives in the test body, so the old environment is back before TearDown unloads the library.
    ScopedConfigHome home;
    const TempDir& dir = home.Dir();
    WriteFileBytes(dir / "Kelvane/Zandrel.conf", "[Cnct]\nport=7060\n");
    WriteFileBytes(dir / "Kelvane/Other/deeper/file", "x");
    WriteFileBytes(dir / "Neighbour/keep.conf", "mine");
    WriteFileBytes(dir / "outside-target", "target");
    fs::create_symlink(dir / "outside-target", dir / "Kelvane/link");

    EXPECT_EQ(installInit(nullptr, 1, 0, "/opt/zandrel"), 0);
    EXPECT_EQ(installExit(nullptr, "/opt/zandrel", 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(fs::exists(dir / "Kelvane/Zandrel.conf")); // installing touches nothing
    EXPECT_EQ(uninstallInit(nullptr, "/opt/zandrel"), 0);
    EXPECT_EQ(uninstallExit(nullptr), 0);

    EXPECT_FALSE(fs::exists(dir / "Kelvane"));
    EXPECT_EQ(ReadFileBytes(dir / "Neighbour/keep.conf"), "mine");
    EXPECT_EQ(ReadFileBytes(dir / "outside-target"), "target"); // a link is removed, not followed

    // Removing twice, or with the folder already gone: still 0.
    EXPECT_EQ(uninstallExit(nullptr), 0);
}

TEST_F(SetupLibrary, CommandRunsTheUninstallSteps)
{
    ScopedConfigHome home;
    const TempDir& dir = home.Dir();
    WriteFileBytes(dir / "Kelvane/Zandrel.conf", "[Clrs]\nShowEQ=0\n");
    const std::string command = std::string(ZANDREL_BIN_DIR) + "/zandrel-setup";
    // The child process inherits XDG_CONFIG_HOME from setenv, so the command works on the folder
    // of this test. A result of 0 means the shell ran and the command exited with 0.
    EXPECT_EQ(std::system((command + " uninstall").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "Kelvane"));
    EXPECT_EQ(std::system((command + " uninstall").c_str()), 0);
    EXPECT_EQ(std::system((command + " install").c_str()), 0);
    EXPECT_NE(std::system((command + " bogus 2>/dev/null").c_str()), 0);
}

} // namespace
