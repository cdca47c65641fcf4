/*
 * Checks the folder rules by setting the environment for a scope and comparing the paths that come
 * back. The data and settings tests compare paths only, so the folders they name need not exist.
 * The pictures test writes real user-dirs.dirs files into a temporary folder, and the last test
 * creates real pictures, where each call depends on the files the earlier ones left behind.
 */
#include "host/user_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "host/host_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(UserFolders, TheDataFolderFollowsXdgThenHome) {
    testing::ScopedEnv home{{"HOME", "/home/someone"}};
    const struct {
        const char* xdg_data_home;  // nullptr: unset
        fs::path folder;
    } cases[] = {
        {"/data/xdg", "/data/xdg/kestralunde"},
        {"relative/xdg", "/home/someone/.local/share/kestralunde"},  // not absolute: ignored
        {nullptr, "/home/someone/.local/share/kestralunde"},
    };
    for (const auto& c : cases) {
        testing::ScopedEnv xdg{{"XDG_DATA_HOME", c.xdg_data_home}};
        // A null pointer must not be streamed as a C string, so the unset row prints a word
        // instead.
        EXPECT_EQ(user_data_folder(), c.folder) << (c.xdg_data_home ? c.xdg_data_home : "unset");
    }
}

// The row with neither variable expects an empty path, not a relative
// "kestralunde/kestralunde.conf".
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
        testing::ScopedEnv env{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.xdg}};
        EXPECT_EQ(user_settings_file(), c.file) << (c.xdg ? c.xdg : "no XDG_CONFIG_HOME");
    }
}

TEST(UserFolders, ThePicturesFolderIsTheOneUserDirsNamesElsePicturesAtHome) {
    testing::TempDir dir;
    const std::string config = dir.file("config");
    fs::create_directories(config);
    testing::ScopedEnv env{{"HOME", "/home/someone"}, {"XDG_CONFIG_HOME", config.c_str()}};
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
        // Clears the previous row's file, so that a row without one really has none. On the first
        // row there is nothing to remove, which is not an error.
        fs::remove(dir.path / "config" / "user-dirs.dirs");
        // The stream is a temporary: it is closed, and its text written out, at the end of this
        // statement, before the lookup reads the file.
        if (c.dirs) std::ofstream(dir.path / "config" / "user-dirs.dirs") << c.dirs;
        EXPECT_EQ(user_pictures_folder(), c.folder) << (c.dirs ? c.dirs : "no user-dirs.dirs");
    }
    // Without XDG_CONFIG_HOME the file is in ~/.config.
    fs::create_directories(dir.path / "home" / ".config");
    std::ofstream(dir.path / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
    // HOME now serves twice: it leads to .config, where the file is found, and it replaces "$HOME"
    // inside the file.
    testing::ScopedEnv home{{"HOME", dir.file("home").c_str()}, {"XDG_CONFIG_HOME", nullptr}};
    EXPECT_EQ(user_pictures_folder(), dir.path / "home" / "Shots");
    // XDG_CONFIG_HOME is still unset from the scope above, so without HOME there is neither a
    // config folder to read nor a home to fall back on.
    testing::ScopedEnv nobody{{"HOME", nullptr}};
    EXPECT_EQ(user_pictures_folder(), fs::path());
}

TEST(UserFolders, APictureGetsANameNoEarlierOneHas) {
    testing::TempDir dir;
    const fs::path folder = dir.path / "made" / "for it";
    std::string error;
    // Neither "made" nor "for it" exists yet, so this first call also shows that missing parent
    // folders are created.
    EXPECT_EQ(new_picture_file(folder, "play_ega", error), folder / "play_ega_0001.png") << error;
    EXPECT_EQ(new_picture_file(folder, "play_ega", error), folder / "play_ega_0002.png");
    // The program is part of the name, so each program counts from 1 in the same folder.
    EXPECT_EQ(new_picture_file(folder, "play_cga", error), folder / "play_cga_0001.png");
    // A name taken by anything, even a folder, is passed over.
    fs::create_directory(folder / "play_ega_0003.png");
    // Exclusive creation fails with EEXIST on a folder just as on a file, so 3 is skipped and 4 is
    // the next free number.
    EXPECT_EQ(new_picture_file(folder, "play_ega", error), folder / "play_ega_0004.png");
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(fs::file_size(folder / "play_ega_0001.png"), 0u);  // made, for the picture to go in

    // A folder that cannot be made, or written.
    dir.write("file", "x");
    // "file" is a regular file, so no folder can be made beneath it and the call fails before
    // trying any name.
    EXPECT_EQ(new_picture_file(dir.path / "file" / "sub", "play_ega", error), fs::path());
    EXPECT_NE(error.find("cannot make the folder " + (dir.path / "file" / "sub").string()), std::string::npos)
        << error;
    // Root is not held back by permission bits, so the open would succeed and the case would prove
    // nothing.
    if (geteuid() != 0) {
        fs::create_directory(dir.path / "locked");
        // Readable and searchable but not writable: the folder already exists, so making it
        // succeeds and the failure comes from opening the picture, with the other message.
        chmod((dir.path / "locked").c_str(), 0555);
        error.clear();
        EXPECT_EQ(new_picture_file(dir.path / "locked", "play_ega", error), fs::path());
        EXPECT_NE(error.find("cannot write in " + (dir.path / "locked").string()), std::string::npos) << error;
        chmod((dir.path / "locked").c_str(), 0755);
    }
}

}  // namespace
}  // namespace host
