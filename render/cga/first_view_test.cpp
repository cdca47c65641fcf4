// The first view of a generated world, at its start heading and turned
// about, in the palette of play and in the other one, compared with
// pictures looked at and judged right (render/cga/expected). A picture
// that differs is written to the build folder with a picture of the
// difference; KL_UPDATE_EXPECTED=1 writes the new pictures over the
// expected ones instead, for when a change of the view or the artwork has
// been looked at and judged right.
#include <cstdlib>

#include "platform/platform_state.h"
#include "render/cga/cga_screen.h"
#include "render/renderer.h"
#include "render/render_test_support.h"

namespace {

using namespace render_test;

fs::path expected_folder() { return fs::path(KL_SOURCE_DIR) / "render" / "cga" / "expected"; }

// Compares the picture with the expected one; on a difference writes the
// picture and a map of the differing pixels (red, over the picture dimmed).
void expect_picture(const pc::Picture& picture, const std::string& name) {
    const fs::path expected = expected_folder() / (name + ".png");
    std::string error;
    if (std::getenv("KL_UPDATE_EXPECTED")) {
        ASSERT_TRUE(host::write_png(expected, picture, error)) << error;
        return;
    }
    std::vector<uint32_t> want;
    int w = 0, h = 0;
    ASSERT_TRUE(host::read_png(expected, want, w, h)) << "cannot read " << expected;
    ASSERT_EQ(w, pc::kScreenWidth);
    ASSERT_EQ(h, pc::kScreenHeight);
    std::vector<uint32_t> diff(picture.size());
    int differing = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const bool same = picture[i] == want[i];
        differing += !same;
        diff[i] = same ? (picture[i] >> 2) & 0x3F3F3F : 0xFF0000;
    }
    if (differing == 0) return;
    host::write_png(output_folder() / (name + ".png"), picture, error);
    host::write_png(output_folder() / (name + "_difference.png"), diff.data(), w, h, error);
    ADD_FAILURE() << name << ": " << differing << " pixels differ; see " << output_folder() / (name + "_difference.png");
}

TEST(FirstView, World101AtItsStartAndTurnedAbout) {
    with_view([](pc::Machine& m) {
        enter_world(101);
        clear_screen();
        render_view();
        expect_picture(screen_picture(m), "world101_start");
        // F3: about turn.
        play.view_heading = int16_t((play.view_heading + 180) % 360);
        render_view();
        expect_picture(screen_picture(m), "world101_turned");
        // F5: the other palette, through the video BIOS.
        select_cga_palette(0);
        expect_picture(screen_picture(m), "world101_turned_palette0");
    });
}

}  // namespace
