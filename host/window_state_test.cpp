/*
 * Checks the window's state on real files in a temporary folder, and the opening rectangle on
 * made-up screens. The first test sends states through a write and a read and looks at the exact
 * text and the folder afterwards; the second reads texts with bad lines and compares what is said
 * word for word. The last runs a table of cases through window_start, which needs no window
 * system.
 */
#include "host/window_state.h"

#include <gtest/gtest.h>

#include "host/host_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace host::testing;

// The folder "made" does not exist at first, so the first write has to make it. The later writes
// replace a file that is already there.
TEST(WindowState, WrittenWholeAndReadBack) {
    TempDir dir;
    const fs::path file = dir.path / "made" / "k.state";
    WindowState placed;
    // A negative x is a good place: a window can hang over the left edge of a screen.
    placed.width = 700, placed.height = 500, placed.placed = true, placed.x = -40, placed.y = 60;
    placed.fullscreen = true;
    WindowState unplaced;
    unplaced.width = 960, unplaced.height = 720;
    std::string error;
    // The empty state writes its fullscreen line and no size or place, and must come back equal,
    // with nothing said.
    for (const WindowState& s : {placed, unplaced, WindowState{}}) {
        ASSERT_TRUE(write_window_state(file, s, error)) << error;
        std::vector<std::string> said;
        EXPECT_EQ(read_window_state(file, said), s);
        EXPECT_TRUE(said.empty()) << said.front();
    }
    // Written again, since the loop left the empty state in the file.
    ASSERT_TRUE(write_window_state(file, placed, error));
    EXPECT_EQ(read_file(file.string()),
              "# The window as it was left, for the next start: the game writes this file.\n"
              "width = 700\nheight = 500\nx = -40\ny = 60\nfullscreen = yes\n");
    // Nothing else is left in the folder: the temporary file became the state.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    // A folder that cannot be made.
    dir.write("plain", "x");
    // "plain" is a file, so no folder of that name can be made, and the write stops before it
    // makes a temporary file.
    EXPECT_FALSE(write_window_state(dir.path / "plain" / "k.state", placed, error));
    EXPECT_NE(error.find("cannot make the folder " + dir.file("plain")), std::string::npos) << error;
}

TEST(WindowState, ALineThatIsNoPartOfAStateIsSaidAndLeftOut) {
    TempDir dir;
    std::vector<std::string> said;
    EXPECT_EQ(read_window_state(dir.path / "none.state", said), WindowState{});
    EXPECT_TRUE(said.empty()) << "no state yet: nothing to say";

    // Each bad line fails in its own way: a size that is not above 0, an unknown name, a word
    // other than yes or no, and a number too large for an int. The second height is good and
    // counts, although the first was refused.
    const std::string file = dir.write("k.state",
                                       "width = 800\nheight = -3\nx = 10\ncolour = red\nfullscreen = 1\n"
                                       "y = 99999999999\nheight = 600\n");
    WindowState want;
    want.width = 800, want.height = 600;  // no y: not placed
    // The x is kept although the place is not known without a y, so the equality below needs it
    // here.
    want.x = 10;
    EXPECT_EQ(read_window_state(file, said), want);
    EXPECT_EQ(said, (std::vector<std::string>{
                        file + ":2: \"height = -3\" is no part of a window's state (line ignored)",
                        file + ":4: \"colour = red\" is no part of a window's state (line ignored)",
                        file + ":5: \"fullscreen = 1\" is no part of a window's state (line ignored)",
                        file + ":6: \"y = 99999999999\" is no part of a window's state (line ignored)",
                    }));
    // Reading adds to the list and does not empty it.
    said.clear();
    EXPECT_EQ(read_window_state(dir.write("half.state", "width = 800\n"), said), WindowState{})
        << "a width without a height is no size";
}

TEST(WindowStart, TheOptionsThenTheWindowAsLeftThenTheDefaultsOnAScreenItFits) {
    // The second screen begins where the first ends, at x = 1920. The small one is 700 high, so
    // the default of 960 x 720 does not fit and scale 2 is taken.
    const std::vector<Rect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const std::vector<Rect> small = {{0, 0, 1024, 700}};
    // Without `at` the state has a size but no place.
    auto left = [](int w, int h, std::optional<std::pair<int, int>> at = {}, bool full = false) {
        WindowState s;
        s.width = w, s.height = h, s.fullscreen = full;
        if (at) s.placed = true, s.x = at->first, s.y = at->second;
        return s;
    };
    // The places turn on how much of the top edge shows. A window 700 wide at x = -650 ends at 50,
    // which is less than the 64 needed; at x = -600 it ends at 100, which is enough. At y = -5 the
    // edge is above the screen, however much of the width would show.
    const struct {
        const char* what;
        // A scale of 0 and an empty fullscreen stand for options that were not given.
        int scale;
        std::optional<bool> fullscreen;
        WindowState left;
        std::vector<Rect> screens;
        Rect rect;
        bool placed, full;
    } cases[] = {
        {"the default", 0, {}, {}, two, {0, 0, 960, 720}, false, false},
        {"a scale", 2, {}, {}, two, {0, 0, 640, 480}, false, false},
        {"a scale too large steps down", 5, {}, {}, two, {0, 0, 1280, 960}, false, false},
        {"the default too large", 0, {}, {}, small, {0, 0, 640, 480}, false, false},
        {"no screens known", 10, {}, {}, {}, {0, 0, 3200, 2400}, false, false},
        {"as left", 0, {}, left(700, 500, {{50, 60}}), two, {50, 60, 700, 500}, true, false},
        {"a scale wins over the size left",
         2,
         {},
         left(700, 500, {{50, 60}}),
         two,
         {50, 60, 640, 480},
         true,
         false},
        {"on the second screen, fitted to it",
         0,
         {},
         left(1500, 1100, {{2000, 10}}),
         two,
         {2000, 10, 1280, 1024},
         true,
         false},
        {"on a screen no longer there",
         0,
         {},
         left(700, 500, {{5000, 5000}}),
         two,
         {0, 0, 700, 500},
         false,
         false},
        {"its top edge off the screen",
         0,
         {},
         left(700, 500, {{100, -5}}),
         two,
         {0, 0, 700, 500},
         false,
         false},
        {"too little of it on the screen",
         0,
         {},
         left(700, 500, {{-650, 10}}),
         two,
         {0, 0, 700, 500},
         false,
         false},
        {"enough of it on the screen",
         0,
         {},
         left(700, 500, {{-600, 10}}),
         two,
         {-600, 10, 700, 500},
         true,
         false},
        {"smaller than the smallest", 0, {}, left(50, 40), two, {0, 0, 160, 120}, false, false},
        {"full screen as left", 0, {}, left(700, 500, {}, true), two, {0, 0, 700, 500}, false, true},
        {"--window wins", 0, false, left(700, 500, {}, true), two, {0, 0, 700, 500}, false, false},
        {"--fullscreen wins", 0, true, {}, two, {0, 0, 960, 720}, false, true},
    };
    for (const auto& c : cases) {
        // Each check carries the case's `what`, so a failure names its row, and the rows after it
        // still run.
        const WindowStart s = window_start(c.scale, c.fullscreen, c.left, c.screens);
        EXPECT_EQ(s.placed, c.placed) << c.what;
        EXPECT_EQ(s.fullscreen, c.full) << c.what;
        EXPECT_EQ(s.rect.w, c.rect.w) << c.what;
        EXPECT_EQ(s.rect.h, c.rect.h) << c.what;
        // The x and y mean something only for a placed window; the other rows just hold 0 there.
        if (c.placed) {
            EXPECT_EQ(s.rect.x, c.rect.x) << c.what;
            EXPECT_EQ(s.rect.y, c.rect.y) << c.what;
        }
    }
}

}  // namespace
}  // namespace host
