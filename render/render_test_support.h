// For the renderer's tests: a fresh CGA machine in the headless host with
// the game's own data files (tables and artwork) loaded and the rendering
// tables built, a world to stand in, and the view as a picture.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/display.h"
#include "flow/game_main.h"
#include "flow/game_state.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/png.h"
#include "pc/machine.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_render_state.h"
#include "render/cga/cga_screen.h"
#include "flow/picture_format.h"
#include "play/play_state.h"
#include "render/objects.h"
#include "render/view_geometry.h"
#include "world/create_world.h"
#include "world/world_map.h"

namespace render_test {

namespace fs = std::filesystem;

inline fs::path output_folder() {
    fs::path dir = fs::path(KL_BINARY_DIR) / "render_test_output";
    fs::create_directories(dir);
    return dir;
}

// The headless host, with `on_frame` seeing every display frame scanned
// out and `on_poll` called where a real-time host would poll, every few
// thousand safe points while the game computes.
class WatchingHost : public host::HeadlessHost {
public:
    WatchingHost(host::Script script, std::function<void(pc::Machine&)> on_frame,
                 std::function<void(pc::Machine&)> on_poll = {})
        : HeadlessHost(std::move(script)), on_frame_(std::move(on_frame)), on_poll_(std::move(on_poll)) {}
    void frame(pc::Machine& m) override {
        HeadlessHost::frame(m);
        if (on_frame_) on_frame_(m);
    }
    void poll(pc::Machine& m) override {
        if (on_poll_) on_poll_(m);
    }

private:
    std::function<void(pc::Machine&)> on_frame_;
    std::function<void(pc::Machine&)> on_poll_;
};

// Runs `body` on a fresh machine (drawing costs no time unless `speed`
// says otherwise) after the steps of start-up that load the data files and
// pictures, build the rendering tables and select the palette of play.
// `script` feeds the keyboard and mouse; its length is the run's time;
// `on_frame` and `on_poll` as for WatchingHost.
// Returns the machine afterwards.
inline std::unique_ptr<pc::Machine> with_view(const std::function<void(pc::Machine&)>& body,
                                              const std::string& script = "wait 3600\n",
                                              pc::Speed speed = pc::Speed::fast,
                                              std::function<void(pc::Machine&)> on_frame = {},
                                              std::function<void(pc::Machine&)> on_poll = {}) {
    host::ScriptParse parsed = host::parse_script(script);
    if (!parsed.ok()) throw std::runtime_error("script: " + parsed.error);
    pc::MachineOptions options;
    options.speed = speed;
    options.data_folder = KL_DATA_DIR;
    options.overlay_folder = output_folder() / "overlay";
    auto m = std::make_unique<pc::Machine>(options);
    m->make_current();
    reset_game_state();
    WatchingHost h(std::move(parsed.script), std::move(on_frame), std::move(on_poll));
    m->set_host(&h);
    try {
        h.start(*m);
        take_over_machine();
        build_rendering_tables();
        select_play_palette();
        body(*m);
    } catch (const pc::ProgramExit&) {
        ADD_FAILURE() << "the script ended before the test did";
    }
    m->set_host(nullptr);
    return m;
}

// World n as creation leaves it: the player at the start, looking along
// the start heading.
inline void enter_world(uint16_t n) {
    world.world_number = n;
    create_world();
}

// The picture the screen memory shows now, in the palette in force.
inline pc::Picture screen_picture(pc::Machine& m) {
    pc::Picture p;
    m.cga().scan_out(p);
    return p;
}

inline void save_png(const pc::Picture& p, const std::string& name) {
    std::string error;
    if (!host::write_png(output_folder() / name, p, error)) ADD_FAILURE() << error;
}

// Compares the picture with the expected one in `folder` (pictures looked
// at and judged right); on a difference writes the
// picture and a map of the differing pixels (red, over the picture dimmed)
// to the output folder. KL_UPDATE_EXPECTED=1 writes the picture over the
// expected one instead.
inline void expect_picture(const pc::Picture& picture, const fs::path& folder, const std::string& name) {
    const fs::path expected = folder / (name + ".png");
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

// 2-bit pixel (x, y) of view_buffer: buffer column x (0..351), buffer row y
// (0 at the bottom of the view).
inline int buffer_pixel(int x, int y) {
    const uint8_t byte = cga_render.view_buffer[y * view_buffer_row_bytes + x / 4];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

// 2-bit pixel (x, y) of the CGA screen.
inline int screen_pixel(int x, int y) {
    const uint8_t byte = cga_screen()[cga_offset(y, x / 4)];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

// A world of one terrain everywhere and no objects; the player at the
// centre of cell (row 128, column 128), looking along `heading`.
inline void flat_world(uint8_t terrain, int16_t heading = 0) {
    std::fill(std::begin(world.map), std::end(world.map), terrain);
    for (TreeEntry& t : world.tree_table) t = {};
    for (StoneEntry& s : world.stone_table) s = {};
    for (SoulRecord& s : world.soul_table) s = {};
    play.player_x = 128 * 256 + 128;
    play.player_y = 128 * 256 + 128;
    play.view_heading = heading;
    play.just_absorbed_cell = play.just_spawned_cell = 0;
}

// The cell `ahead` cells straight ahead of the player at heading 0 (+x).
inline uint16_t cell_ahead(int ahead) { return cell_at(uint8_t(play.player_y >> 8), uint8_t((play.player_x >> 8) + ahead)); }

// The first cell straight ahead (heading 0) whose centre stands on ground
// row `row`; 0 when there is none.
inline uint16_t cell_on_row(int row) {
    for (int ahead = 1; ahead < 120; ++ahead) {
        MapPoint c = cell_centre(cell_ahead(ahead));
        if (project_point(c.x, c.y, play.player_x, play.player_y, play.view_heading).row == row) return cell_ahead(ahead);
    }
    return 0;
}

// 2-bit pixel i of a sprite set's picture at a size class, or its mask
// (3 where the background shows through), as start-up's conversion cut it.
inline int sprite_pixel(int set, int size_class, int x, int y, bool mask = false) {
    return cga_set_pixel(cga_pictures.sprite_sheet + set * cga_set_size, size_class, x, y, mask);
}

// Compares the covering pixels of a sprite's rows [first_row, first_row +
// rows) with view_buffer, the sprite's top-left pixel at buffer column
// `left`, row `top` (rows go down). Returns the number of pixels that
// differ, reporting the first unless `report` is false.
inline int sprite_mismatches(int set, int size_class, int left, int top, int rows = -1, bool report = true) {
    const int h = size_class_height(size_class);
    if (rows < 0) rows = h;
    int bad = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < h; ++x) {
            if (sprite_pixel(set, size_class, x, y, true) != 0) continue;
            const int bx = left + x, by = top - y;
            if (bx < 0 || bx >= 4 * view_buffer_row_bytes || by < 0 || by >= view_buffer_rows) continue;
            if (buffer_pixel(bx, by) != sprite_pixel(set, size_class, x, y)) {
                if (bad++ == 0 && report)
                    ADD_FAILURE() << "set " << set << " class " << size_class << " pixel (" << x << ", " << y
                                  << ") at buffer (" << bx << ", " << by << ")";
            }
        }
    return bad;
}

// Whether a sprite has a covering pixel at all in row y.
inline bool sprite_row_covers(int set, int size_class, int y) {
    for (int x = 0; x < size_class_height(size_class); ++x)
        if (sprite_pixel(set, size_class, x, y, true) == 0) return true;
    return false;
}

}  // namespace render_test
