// The screens after a game in the EGA build: the cases both builds run.
#include <cstdint>

#include "pc/machine.h"
#include "render/ega/ega_display.h"

namespace {

// The colour the game's EGA palette gives `value`.
uint32_t shown_colour(const pc::Machine&, int value) { return pc::Ega::rgb_of(ega_palette_table[value]); }

}  // namespace

#define SCREENS_SUITE ScreensEga
constexpr bool is_ega = true;
#include "flow/screens_test_cases.h"

#include <vector>

#include "flow/picture_format.h"
#include "render/ega/ega_pictures.h"

namespace {

// The necromancer's ten frames on the killed screen, each drawn over the
// square of colour 4 on the page not shown and then shown: the screen
// shows them one after the other from alternate pages, with the game's
// own sprites.
TEST(ScreensEga, KilledAnimationShowsItsFramesFromAlternatePages) {
    fs::path data = make_data_folder("animation", 500);
    for (const char* file : {"E.BIN", "H.BIN"})
        fs::copy_file(fs::path(KL_DATA_DIR) / file, data / file, fs::copy_options::overwrite_existing);
    GameSetup s;
    s.before = [] {
        flow.game_result = GameResult::killed;
        flow.killer = 0;
    };
    setup() = s;
    using Square = std::vector<uint32_t>;
    std::vector<Square> seen;
    std::vector<uint16_t> pages;
    // A frame shows the page whose address the retrace before it took.
    uint16_t start = 0;
    RunResult r = run(finish_after_game, "wait 3\n", data, [&](pc::Machine& m) {
        Square square;
        for (int y = 70; y < 102; ++y)
            for (int x = 128; x < 160; ++x) square.push_back(m.picture()[y * 320 + x]);
        if (seen.empty() || square != seen.back()) {
            seen.push_back(square);
            pages.push_back(start);
        }
        start = m.ega().shown_start();
    });
    const int frames[10] = {10, 11, 12, 13, 14, 15, 14, 13, 12, 11};
    auto expected = [&](int set) {
        Square square;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int c = ega_pictures.sprite_sheet[set * ega_set_size + 32 * y + x];
                square.push_back(shown_colour(*r.machine, c == ega_transparent ? 4 : c));
            }
        return square;
    };
    // Before the first frame the square shows the map being drawn and
    // printed on; from the first frame on, every frame in turn (frames
    // 14..11 coming back show as changes of their own).
    size_t first = 0;
    while (first < seen.size() && seen[first] != expected(frames[0])) ++first;
    ASSERT_LT(first + 12, seen.size());
    for (size_t i = first; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], expected(frames[(i - first) % 10])) << "frame " << i - first;
        if (i > first) {
            EXPECT_NE(pages[i], pages[i - 1]) << "frame " << i - first;
        }
    }
}

}  // namespace
