#include "host/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace
}  // namespace host
