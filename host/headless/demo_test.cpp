// The demonstration program run headless, as a user would run it.
#include <gtest/gtest.h>

#include "host/host_test_support.h"
#include "host/png.h"

namespace host {
namespace {

using namespace host::testing;

// The sixteen colours of the 200-line modes.
constexpr uint32_t kColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Pixels lie row by row as 0xRRGGBB. at() checks no bounds, so a Shot is meant to come from
// load().
struct Shot {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Shot load(const std::string& file) {
    Shot s;
    EXPECT_TRUE(read_png(file, s.pixels, s.width, s.height)) << file;
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 200);
    // A picture that could not be read becomes filler, so that at() does not index an empty
    // vector. The filler has a non-zero top byte and so equals none of kColours.
    if (s.pixels.size() != 320u * 200u) s.pixels.assign(320 * 200, 0xDEADBEEF);
    return s;
}

// Where the mouse pointer (a light grey box on the grey strip) is.
std::pair<int, int> pointer(const Shot& s) {
    // The search starts below the bars because bar 7 has the same light grey. Going row by row,
    // the first hit is the top left corner of the box, which is light grey since colour 8 XOR 15
    // gives 7.
    for (int y = 150; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (s.at(x, y) == 0xAAAAAA) return {x, y};
    return {-1, -1};
}

class Demo : public ::testing::Test {
protected:
    TempDir dir;
    // The program runs with the temporary folder as its current one, so the relative names of
    // shots and WAV files land there.
    int run(const std::string& script_text, const std::string& options = "") {
        std::string script = dir.write("script.txt", script_text);
        return shell("cd " + dir.path.string() + " && " + demo_program() + " --headless " + script +
                     " " + options + " 2>" + dir.file("stderr.txt"));
    }
};

TEST_F(Demo, DrawsSixteenBarsAndTurnsTheColoursOnAKey) {
    ASSERT_EQ(run("wait 0.5\nshot before.png\nkey Space\nwait 0.5\nshot after.png\n"), 0);
    Shot before = load(dir.file("before.png")), after = load(dir.file("after.png"));
    // Bar 3 covers columns 60 to 79 and is sampled at 60, 70 and 79. Edges such as 20 fall inside
    // a display memory byte of 8 pixels, so they also test the bit mask.
    for (int c = 0; c < 16; ++c)
        for (int y : {0, 75, 149}) {
            EXPECT_EQ(before.at(20 * c + 10, y), kColours[c]) << "bar " << c;
            EXPECT_EQ(before.at(20 * c, y), kColours[c]) << "bar " << c;
            EXPECT_EQ(before.at(20 * c + 19, y), kColours[c]) << "bar " << c;
            // The key changes the palette and not the pixels: bar c now shows colour c + 1, and
            // bar 15 turns black.
            EXPECT_EQ(after.at(20 * c + 10, y), kColours[(c + 1) % 16]) << "bar " << c;
        }
    EXPECT_EQ(before.at(5, 190), kColours[8]);
    EXPECT_EQ(after.at(5, 190), kColours[9]);
}

TEST_F(Demo, ThePointerFollowsTheMouseAndIsGoneWithoutIt) {
    ASSERT_EQ(run("wait 0.3\nshot a.png\nmouse move 40 40\nwait 0.3\nshot b.png\n"), 0);
    auto [x0, y0] = pointer(load(dir.file("a.png")));
    auto [x1, y1] = pointer(load(dir.file("b.png")));
    // pointer() gives -1 when it finds nothing, which would make the comparisons below
    // meaningless.
    ASSERT_GE(x0, 0) << "no pointer";
    EXPECT_GT(x1, x0);
    EXPECT_GT(y1, y0);

    ASSERT_EQ(run("wait 0.3\nshot c.png\n", "--no-mouse"), 0);
    EXPECT_EQ(pointer(load(dir.file("c.png"))).first, -1);
}

TEST_F(Demo, CgaBarsInPaletteOneThenZero) {
    ASSERT_EQ(run("wait 0.3\nshot a.png\nkey Return\nwait 0.3\nshot b.png\n", "--cga"), 0);
    const uint32_t palette1[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    const uint32_t palette0[4] = {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55};
    Shot a = load(dir.file("a.png")), b = load(dir.file("b.png"));
    // Rows 0 and 1 lie in different banks of CGA memory, at 0 and at 0x2000, so both halves are
    // tested.
    for (int k = 0; k < 4; ++k)
        for (int y : {0, 1, 100, 199}) {
            EXPECT_EQ(a.at(80 * k + 40, y), palette1[k]) << k;
            EXPECT_EQ(b.at(80 * k + 40, y), palette0[k]) << k;
        }
}

TEST_F(Demo, EscapeEndsTheProgramBeforeTheScript) {
    // The demonstration leaves its loop on Esc with return code 0, long before the wait of 5
    // seconds reaches the shot.
    ASSERT_EQ(run("wait 0.2\nkey Escape\nwait 5\nshot late.png\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("late.png")));
}

TEST_F(Demo, TheSameScriptGivesTheSameRunByteForByte) {
    const std::string script =
        "wait 0.4\nkey Space\nwait 0.05\ntype ab\nmouse move 13 -7\nmouse click left\n"
        "down Keypad 4\nwait 0.8\nup Keypad 4\nwait 0.3\nshot run.png\nwait 0.2\n";
    ASSERT_EQ(run(script, "--wav run.wav"), 0);
    // The second run writes to the same names, so the first run's bytes must be read before it
    // starts.
    std::string png1 = read_file(dir.file("run.png")), wav1 = read_file(dir.file("run.wav"));
    ASSERT_EQ(run(script, "--wav run.wav"), 0);
    std::string png2 = read_file(dir.file("run.png")), wav2 = read_file(dir.file("run.wav"));
    // Two empty strings would compare equal as well, hence the check that there is a picture.
    ASSERT_GT(png1.size(), 100u);
    EXPECT_EQ(png1, png2);
    EXPECT_EQ(wav1, wav2);
    // Beeps for Space, a, b, the click and each repeat of the held key.
    std::vector<int16_t> s = wav_samples(dir.file("run.wav"));
    ASSERT_FALSE(s.empty());
    size_t sounding = std::count_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
    EXPECT_GT(sounding, 48000u / 2);
}

TEST_F(Demo, TheBeepOfAKeyHasItsPitch) {
    // Space (scan code 39h) beeps at 200 + 20 * 57 = 1340 Hz.
    ASSERT_EQ(run("wait 0.5\nkey Space\nwait 0.5\n", "--wav beep.wav"), 0);
    int rate = 0;
    std::vector<int16_t> s = wav_samples(dir.file("beep.wav"), &rate);
    // The key itself takes 0.05 s between the two waits, so the run lasts 1.05 s.
    ASSERT_GT(s.size(), size_t(rate));
    size_t first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin();
    EXPECT_NEAR(double(first) / rate, 0.5, 0.001);
    // The divisor is a whole number, 1193182 / 1340 = 890, so the pitch to expect is 1340.65 Hz
    // and not 1340.
    EXPECT_NEAR(crossing_frequency(s, first + 480, first + 4800, rate), 1193182.0 / (1193182 / 1340), 5);
}

}  // namespace
}  // namespace host
