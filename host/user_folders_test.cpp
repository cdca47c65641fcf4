#include "host/user_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "host/host_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(UserFolders, TheDataFolderFollowsXdgThenHome) {
    auto keep = [](const char* n) {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(user_data_folder(), fs::path("/data/xdg/kestralunde"));
    setenv("XDG_DATA_HOME", "relative/xdg", 1);  // not absolute: ignored
    EXPECT_EQ(user_data_folder(), fs::path("/home/someone/.local/share/kestralunde"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(user_data_folder(), fs::path("/home/someone/.local/share/kestralunde"));
    if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
    else unsetenv("HOME");
}

// Sets environment variables for the life of the object (unset: nullptr).
class Env {
public:
    Env(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ~Env() {
        for (const auto& [name, old] : saved_) {
            if (old) setenv(name, old->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(UserFolders, TheSettingsFileFollowsXdgThenHome) {
    const struct {
        const char *home, *xdg;
        fs::path file;
    } cases[] = {
        {"/home/someone", "/config/xdg", "/config/xdg/kestralunde/kestralunde.conf"},
        {"/home/someone", "relative/xdg", "/home/someone/.config/kestralunde/kestralunde.conf"},
        {"/home/someone", nullptr, "/home/someone/.config/kestralunde/kestralunde.conf"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        Env env{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.xdg}};
        EXPECT_EQ(user_settings_file(), c.file) << (c.xdg ? c.xdg : "no XDG_CONFIG_HOME");
    }
}

TEST(UserFolders, ThePicturesFolderIsTheOneUserDirsNamesElsePicturesAtHome) {
    testing::TempDir dir;
    const std::string config = dir.file("config");
    fs::create_directories(config);
    Env env{{"HOME", "/home/someone"}, {"XDG_CONFIG_HOME", config.c_str()}};
    const struct {
        const char* dirs;  // user-dirs.dirs, nullptr for none
        fs::path folder;
    } cases[] = {
        {nullptr, "/home/someone/Pictures"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/someone/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/someone/Bilder"},
        {"  XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/someone/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/someone"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/someone/b"},
        // What it cannot take: a relative path, no quotes, no closing quote.
        {"XDG_PICTURES_DIR=\"Pictures2\"\n", "/home/someone/Pictures"},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", "/home/someone/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Open\n", "/home/someone/Pictures"},
        {"#XDG_PICTURES_DIR=\"/commented\"\n", "/home/someone/Pictures"},
    };
    for (const auto& c : cases) {
        fs::remove(dir.path / "config" / "user-dirs.dirs");
        if (c.dirs) std::ofstream(dir.path / "config" / "user-dirs.dirs") << c.dirs;
        EXPECT_EQ(user_pictures_folder(), c.folder) << (c.dirs ? c.dirs : "no user-dirs.dirs");
    }
    // Without XDG_CONFIG_HOME the file is in ~/.config.
    fs::create_directories(dir.path / "home" / ".config");
    std::ofstream(dir.path / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
    Env home{{"HOME", dir.file("home").c_str()}, {"XDG_CONFIG_HOME", nullptr}};
    EXPECT_EQ(user_pictures_folder(), dir.path / "home" / "Shots");
    Env nobody{{"HOME", nullptr}};
    EXPECT_EQ(user_pictures_folder(), fs::path());
}

TEST(UserFolders, APictureGetsANameNoEarlierOneHas) {
    testing::TempDir dir;
    const fs::path folder = dir.path / "made" / "for it";
    std::string error;
    EXPECT_EQ(new_picture_file(folder, "play_ega", error), folder / "play_ega_0001.png") << error;
    EXPECT_EQ(new_picture_file(folder, "play_ega", error), folder / "play_ega_0002.png");
    EXPECT_EQ(new_picture_file(folder, "play_cga", error), folder / "play_cga_0001.png");
    // A name taken by anything, even a folder, is passed over.
    fs::create_directory(folder / "play_ega_0003.png");
    EXPECT_EQ(new_picture_file(folder, "play_ega", error), folder / "play_ega_0004.png");
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(fs::file_size(folder / "play_ega_0001.png"), 0u);  // made, for the picture to go in

    // A folder that cannot be made, or written.
    dir.write("file", "x");
    EXPECT_EQ(new_picture_file(dir.path / "file" / "sub", "play_ega", error), fs::path());
    EXPECT_NE(error.find("cannot make the folder " + (dir.path / "file" / "sub").string()), std::string::npos)
        << error;
    if (geteuid() != 0) {
        fs::create_directory(dir.path / "locked");
        chmod((dir.path / "locked").c_str(), 0555);
        error.clear();
        EXPECT_EQ(new_picture_file(dir.path / "locked", "play_ega", error), fs::path());
        EXPECT_NE(error.find("cannot write in " + (dir.path / "locked").string()), std::string::npos) << error;
        chmod((dir.path / "locked").c_str(), 0755);
    }
}

}  // namespace
}  // namespace host
