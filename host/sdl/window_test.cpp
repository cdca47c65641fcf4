// The demonstration in a real window on a virtual X display (Xvfb).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "host/host_test_support.h"
#include "host/png.h"
#include "host/virtual_display_test_support.h"

namespace host {
namespace {

using namespace host::testing;
using namespace std::chrono_literals;

int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

TEST(Window, TheDemonstrationRunsInARealWindowAndEndsWhenClosed) {
    TempDir dir;
    if (find_program("Xvfb").empty()) {
        if (std::getenv("CI")) FAIL() << "Xvfb is missing (CI installs the xvfb package)";
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the real window is not tested";
    }
    VirtualDisplay x(dir.file("xvfb.log"));
    ASSERT_FALSE(x.display().empty()) << read_file(dir.file("xvfb.log"));

    std::string shot = dir.file("window.png"), output = dir.file("demo.txt");
    // In a sanitizer build the leak checker is off for this run: the
    // system's display, sound and bus libraries (some loaded and unloaded
    // on the way) keep allocations to the end that are not the program's.
    pid_t demo = spawn({demo_program()},
                       {"DISPLAY=" + x.display(), "KL_WINDOW_SHOT=" + shot, "ASAN_OPTIONS=detect_leaks=0",
                        "XDG_CONFIG_HOME=" + dir.file("config")},
                       output);
    std::this_thread::sleep_for(1500ms);
    int status;
    ASSERT_EQ(waitpid(demo, &status, WNOHANG), 0) << "the demonstration ended by itself:\n"
                                                  << read_file(output);
    // SDL turns SIGTERM into a quit event, as closing the window does.
    kill(demo, SIGTERM);
    EXPECT_EQ(wait_for(demo, 10000ms), 0) << read_file(output);
    // Without a sound card: one line of warning, nothing else.
    EXPECT_LE(lines(read_file(output)), 1) << read_file(output);

    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(shot, pixels, w, h));
    ASSERT_EQ(w, 960);  // three times 320 x 240
    ASSERT_EQ(h, 720);
    const uint32_t bars[4] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(pixels[size_t(270) * w + (20 * c + 10) * 3], bars[c]) << "bar " << c;
    EXPECT_EQ(pixels[size_t(700) * w + 30], 0x555555u);
}

TEST(Window, WithoutADisplayOneLineAndCode1) {
    // Whatever driver SDL would take, and one named that finds no display.
    for (const char* driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=x11"}) {
        SCOPED_TRACE(driver);
        TempDir dir;
        std::string output = dir.file("demo.txt");
        pid_t demo =
            spawn({demo_program()},
                  {"DISPLAY", "WAYLAND_DISPLAY", driver, "XDG_CONFIG_HOME=" + dir.file("config")}, output);
        EXPECT_EQ(wait_for(demo, 10000ms), 1);
        std::string text = read_file(output);
        EXPECT_EQ(lines(text), 1) << text;
        EXPECT_NE(text.find("no display"), std::string::npos) << text;
    }
}

TEST(Window, SdlsDriversThatShowNothingRunWhenAskedForByName) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        TempDir dir;
        std::string output = dir.file("demo.txt");
        pid_t demo = spawn({demo_program()},
                           {"DISPLAY", "WAYLAND_DISPLAY", std::string("SDL_VIDEODRIVER=") + driver,
                            "ASAN_OPTIONS=detect_leaks=0", "XDG_CONFIG_HOME=" + dir.file("config")},
                           output);
        std::this_thread::sleep_for(1000ms);
        int status;
        ASSERT_EQ(waitpid(demo, &status, WNOHANG), 0) << read_file(output);
        kill(demo, SIGTERM);
        EXPECT_EQ(wait_for(demo, 10000ms), 0) << read_file(output);
    }
}

// The size of the picture a window saved as it closed (KL_WINDOW_SHOT).
std::pair<int, int> shot_size(const std::string& shot) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(read_png(shot, pixels, w, h)) << shot;
    return {w, h};
}

TEST(Window, RemembersItsSizePlaceAndFullScreenForTheNextStart) {
    TempDir dir;
    if (find_program("Xvfb").empty() || find_program("xdotool").empty()) {
        if (std::getenv("CI"))
            FAIL() << "Xvfb or xdotool is missing (CI installs the xvfb and xdotool packages)";
        GTEST_SKIP() << "Xvfb or xdotool is not installed; the window's memory is not tested";
    }
    VirtualDisplay x(dir.file("xvfb.log"));
    ASSERT_FALSE(x.display().empty()) << read_file(dir.file("xvfb.log"));
    const std::string config = dir.write("k.conf", "# the player's own\nvolume = 50\n"),
                      state = dir.file("k.state");
    const std::string xdotool = "DISPLAY=" + x.display() + " timeout 30 xdotool ";
    auto geometry = [&](const std::string& window) {
        const std::string file = dir.file("geometry.txt");
        EXPECT_EQ(shell(xdotool + "getwindowgeometry --shell " + window + " > " + file), 0);
        return read_file(file);
    };
    // Starts the demonstration, lets `at_window` act on its window, closes
    // it: the window's place and size at its start, as X has them, and the
    // size of the picture it showed as it closed.
    struct Seen {
        std::string start;
        std::pair<int, int> shown;
    };
    int run = 0;
    auto play = [&](std::vector<std::string> options,
                    const std::function<void(const std::string&)>& at_window) {
        const std::string shot = dir.file("shot" + std::to_string(++run) + ".png"),
                          output = dir.file("out.txt");
        if (options.empty() || options[0] != "--no-config")
            options.insert(options.begin(), {"--config", config});
        options.insert(options.begin(), demo_program());
        pid_t demo = spawn(options,
                           {"DISPLAY=" + x.display(), "KL_WINDOW_SHOT=" + shot, "ASAN_OPTIONS=detect_leaks=0",
                            "SDL_AUDIODRIVER=no-such-driver", "XDG_CONFIG_HOME=" + dir.file("config")},
                           output);
        const std::string id = dir.file("id.txt");
        EXPECT_EQ(shell(xdotool + "search --sync --name 'Kestralunde: pc_demo' > " + id), 0);
        std::string window = read_file(id);
        window = window.substr(0, window.find('\n'));
        std::this_thread::sleep_for(500ms);
        Seen seen{geometry(window), {}};
        at_window(window);
        std::this_thread::sleep_for(500ms);
        kill(demo, SIGTERM);
        EXPECT_EQ(wait_for(demo, 10000ms), 0) << read_file(output);
        seen.shown = shot_size(shot);
        return seen;
    };
    const auto nothing = [](const std::string&) {};
    const auto inode = [](const std::string& file) {
        struct stat st {};
        return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };

    // At first: three times 320 x 240. The player makes it smaller and moves it.
    Seen seen = play({}, [&](const std::string& w) {
        EXPECT_EQ(shell(xdotool + "windowsize " + w + " 700 500 windowmove " + w + " 50 60"), 0);
    });
    EXPECT_NE(seen.start.find("WIDTH=960\nHEIGHT=720\n"), std::string::npos) << seen.start;
    EXPECT_EQ(seen.shown, std::make_pair(700, 500));
    EXPECT_EQ(read_file(state),
              "# The window as it was left, for the next start: the game writes this file.\n"
              "width = 700\nheight = 500\nx = 50\ny = 60\nfullscreen = no\n");
    EXPECT_EQ(read_file(config), "# the player's own\nvolume = 50\n") << "the settings file is the player's";

    // The next start opens it so; nothing changed, nothing is written.
    const auto written = inode(state);
    seen = play({}, nothing);
    EXPECT_NE(seen.start.find("X=50\nY=60\nWIDTH=700\nHEIGHT=500\n"), std::string::npos) << seen.start;
    EXPECT_EQ(seen.shown, std::make_pair(700, 500));
    EXPECT_EQ(inode(state), written) << "written again, unchanged";

    // --scale wins over the size left, and is left in turn.
    EXPECT_EQ(play({"--scale", "2"}, nothing).shown, std::make_pair(640, 480));
    EXPECT_NE(read_file(state).find("width = 640\nheight = 480\nx = 50\ny = 60\nfullscreen = no\n"),
              std::string::npos)
        << read_file(state);

    // Full screen is remembered, with the size the window has out of it.
    EXPECT_EQ(play({"--fullscreen"}, nothing).shown, std::make_pair(1280, 1024));
    EXPECT_NE(read_file(state).find("width = 640\nheight = 480\nx = 50\ny = 60\nfullscreen = yes\n"),
              std::string::npos)
        << read_file(state);
    EXPECT_EQ(play({}, nothing).shown, std::make_pair(1280, 1024)) << "full screen again";

    // --no-config neither reads the window's state nor writes it.
    const std::string before = read_file(state);
    seen = play({"--no-config"},
                [&](const std::string& w) { EXPECT_EQ(shell(xdotool + "windowsize " + w + " 400 300"), 0); });
    EXPECT_NE(seen.start.find("WIDTH=960\nHEIGHT=720\n"), std::string::npos) << seen.start;
    EXPECT_EQ(read_file(state), before);
}

}  // namespace
}  // namespace host
