// The installed program: `cmake --install` into a temporary prefix, then what a desktop and a
// user find there, and the installed client started from it.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#if defined(ZANDREL_BUILD_DIR) && defined(ZANDREL_CMAKE)

namespace fs = std::filesystem;

namespace {

class Installed : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<TempDir>();
        // `cmake --install` writes its list of installed files into the build folder; the
        // list of the user's own install must survive this one.
        const fs::path manifest = fs::path(ZANDREL_BUILD_DIR) / "install_manifest.txt";
        const bool hadManifest = fs::exists(manifest);
        const std::string kept = hadManifest ? ReadFileBytes(manifest.string()) : std::string();
        s_install = RunProcess({ZANDREL_CMAKE, "--install", ZANDREL_BUILD_DIR, "--prefix", s_prefix->Path()});
        std::error_code ignored;
        if (hadManifest)
            WriteFileBytes(manifest.string(), kept);
        else
            fs::remove(manifest, ignored);
    }
    static void TearDownTestSuite() { s_prefix.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(s_install.exitCode, 0) << s_install.output;
    }

    static std::string Prefix(const std::string& rel) { return s_prefix->Path() + "/" + rel; }

    // Starts a client with settings of a folder of its own (no automatic connection, so that
    // it never looks for the default server; the skin named) and returns its screenshot.
    static wxImage Screenshot(const std::string& program, const std::string& skin = "Default_Skin")
    {
        TempDir home;
        WriteFileBytes(home / "config/Kelvane/Zandrel.conf", "[Cnct]\nAutoConn=0\n[Misc]\nSkin=" + skin + "\n");
        fs::create_directories(home / "runtime");
        ::chmod((home / "runtime").c_str(), 0700);
        const std::string shot = home / "shot.png";
        const ProcessResult run = RunProcess({program, "--screenshot", shot, "--screenshot-delay", "800"},
                                             {{"XDG_CONFIG_HOME", home / "config"},
                                              {"XDG_RUNTIME_DIR", home / "runtime"}},
                                             60000);
        EXPECT_EQ(run.exitCode, 0) << program << "\n" << run.output;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image;
        if (fs::exists(shot))
            image.LoadFile(shot, wxBITMAP_TYPE_PNG);
        return image;
    }

    static bool SamePixels(const wxImage& a, const wxImage& b)
    {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    }

    static std::unique_ptr<TempDir> s_prefix;
    static ProcessResult s_install;
};

std::unique_ptr<TempDir> Installed::s_prefix;
ProcessResult Installed::s_install;

TEST_F(Installed, LaysOutProgramsDataAndDesktopFiles)
{
    const struct
    {
        const char* path;
        bool executable;
    } files[] = {
        {"bin/zandrel", true},
        {"bin/zandrel-server", true},
        {"bin/zandrel-setup", true},
        {"lib/libzandrel-setup.so", false},
        {"share/zandrel/Zandrel.ini", false},
        {"share/zandrel/Skins/Default_Skin.ski", false},
        {"share/applications/zandrel.desktop", false},
        {"share/icons/hicolor/scalable/apps/zandrel.svg", false},
        {"share/icons/hicolor/48x48/apps/zandrel.png", false},
        {"share/man/man1/zandrel.1", false},
        {"share/man/man1/zandrel-server.1", false},
        {"share/man/man1/zandrel-setup.1", false},
    };
    for (const auto& f : files) {
        const std::string path = Prefix(f.path);
        EXPECT_TRUE(fs::is_regular_file(path)) << f.path;
        if (f.executable) {
            EXPECT_EQ(::access(path.c_str(), X_OK), 0) << f.path;
        }
    }
    // Nothing is left beside the installed program that would make it look there for its data.
    EXPECT_FALSE(fs::exists(Prefix("bin/Skins")));
    EXPECT_FALSE(fs::exists(Prefix("bin/Zandrel.ini")));
}

TEST_F(Installed, DesktopEntryPassesTheValidatorAndNamesTheProgram)
{
    const std::string entry = Prefix("share/applications/zandrel.desktop");
    const ProcessResult check = RunProcess({"desktop-file-validate", entry});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output, ""); // not even a hint
    const std::string text = ReadFileBytes(entry);
    for (const char* line : {"\nExec=zandrel\n", "\nIcon=zandrel\n", "\nCategories=AudioVideo;Player;\n",
                             "\nName=Zandrel\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Installed, IconIsA48PixelPictureWithTransparentCorners)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage icon(Prefix("share/icons/hicolor/48x48/apps/zandrel.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 48);
    EXPECT_EQ(icon.GetHeight(), 48);
    ASSERT_TRUE(icon.HasAlpha());
    EXPECT_EQ(icon.GetAlpha(0, 0), 0);
    EXPECT_EQ(icon.GetAlpha(47, 47), 0);
    EXPECT_EQ(icon.GetAlpha(24, 24), 255);
    const std::string svg = ReadFileBytes(Prefix("share/icons/hicolor/scalable/apps/zandrel.svg"));
    EXPECT_NE(svg.find("viewBox=\"0 0 48 48\""), std::string::npos);
}

TEST_F(Installed, ManPagesRenderWithoutWarnings)
{
    for (const char* page : {"zandrel.1", "zandrel-server.1", "zandrel-setup.1"}) {
        const ProcessResult r =
            RunProcess({"groff", "-man", "-Tutf8", "-ww", "-z", Prefix(std::string("share/man/man1/") + page)});
        EXPECT_EQ(r.exitCode, 0) << page << "\n" << r.output;
        EXPECT_EQ(r.output, "") << page;
    }
}

TEST_F(Installed, SetupCommandFindsItsLibraryAndRemovesTheSettings)
{
    TempDir config;
    WriteFileBytes(config / "Kelvane/Zandrel.conf", "[Misc]\nSkin=Sunrise\n");
    WriteFileBytes(config / "Other/keep.conf", "x");
    const ProcessResult r = RunProcess({Prefix("bin/zandrel-setup"), "uninstall"}, {{"XDG_CONFIG_HOME", config.Path()}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(config / "Kelvane"));
    EXPECT_TRUE(fs::exists(config / "Other/keep.conf"));
}

// The installed client has no skins beside it: it must find those of share/zandrel. It draws
// exactly what the client of the build tree draws, and follows a change made there.
TEST_F(Installed, ClientDrawsTheSkinOfItsDataFolder)
{
    const wxImage installed = Screenshot(Prefix("bin/zandrel"));
    const wxImage built = Screenshot(ZANDREL_BIN_DIR "/zandrel");
    ASSERT_TRUE(installed.IsOk());
    EXPECT_TRUE(SamePixels(installed, built));

    // The installed Default_Skin now describes the other skin.
    const std::string ski = Prefix("share/zandrel/Skins/Default_Skin.ski");
    const std::string original = ReadFileBytes(ski);
    WriteFileBytes(ski, ReadFileBytes(Prefix("share/zandrel/Skins/Sunrise.ski")));
    const wxImage changed = Screenshot(Prefix("bin/zandrel"));
    WriteFileBytes(ski, original);
    const wxImage builtOther = Screenshot(ZANDREL_BIN_DIR "/zandrel", "Sunrise");
    ASSERT_TRUE(changed.IsOk());
    EXPECT_FALSE(SamePixels(changed, installed));
    EXPECT_TRUE(SamePixels(changed, builtOther));
}

} // namespace

#endif
