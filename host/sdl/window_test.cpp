// The demonstration in a real window on a virtual X display (Xvfb).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
                       {"DISPLAY=" + x.display(), "KL_WINDOW_SHOT=" + shot, "ASAN_OPTIONS=detect_leaks=0"},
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
        pid_t demo = spawn({demo_program()}, {"DISPLAY", "WAYLAND_DISPLAY", driver}, output);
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
                            "ASAN_OPTIONS=detect_leaks=0"},
                           output);
        std::this_thread::sleep_for(1000ms);
        int status;
        ASSERT_EQ(waitpid(demo, &status, WNOHANG), 0) << read_file(output);
        kill(demo, SIGTERM);
        EXPECT_EQ(wait_for(demo, 10000ms), 0) << read_file(output);
    }
}

}  // namespace
}  // namespace host
