// For the tests of play: whole games on a fresh machine (GameSetup), and
// small worlds drawn as character grids on a map of
// sea, on a fresh virtual PC whose clock the headless host moves (so that
// waits for the display and the drawing of a frame pass as they do in a
// game).
//
// Grid characters:
//   ~ sea   q quicksand   Q blooded quicksand   0 blooded sea
//   . land (6 or 7 by the cell's parity)   b blooded land (2 or 3)
//   objects on clean land: T arboreal tree, N necromancer, $ energy token,
//   E blood egg, S stone, O obelisk, L lost soul, P palm tree
//   n a necromancer on the sea
//   @ the player, on clean land
// Trees, necromancers, eggs, stones and lost souls join their tables in
// reading order (row by row, left to right).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "flow/display.h"
#include "flow/game_main.h"
#include "flow/game_state.h"
#include "flow/run_test_support.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "pc/machine.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "play/game_loop.h"
#include "play/game_start.h"
#include "play/play_state.h"
#include "render/view_geometry.h"
#include "world/create_world.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace play_test {

constexpr uint8_t sea = 4, quicksand = 5;

// The land byte of a cell by its parity: 6 where row + column is even.
inline uint8_t land_at(uint16_t cell) { return uint8_t(6 + ((cell_row(cell) + cell_column(cell)) & 1)); }

inline uint16_t player_cell() {
    return cell_at(uint8_t(play.player_y >> 8), uint8_t(play.player_x >> 8));
}

inline void put_player(uint16_t cell) {
    play.player_x = cell_centre_x(cell);
    play.player_y = cell_centre_y(cell);
}

// The effect now sounding, as start_sound left it.
inline bool sounding(const SoundEffect& e) {
    return platform.sound_table == e.table && platform.sound_countdown == int16_t(e.length);
}

// The headless host, telling a test about every display frame.
class FrameHost : public host::HeadlessHost {
public:
    FrameHost() : HeadlessHost(host::parse_script("wait 100000\n").script) {}
    void frame(pc::Machine& m) override {
        HeadlessHost::frame(m);
        if (on_frame) on_frame();
    }
    std::function<void()> on_frame;
};

class PlayTest : public ::testing::Test {
protected:
    PlayTest() {
        machine_.make_current();
        machine_.set_host(&host_);
        host_.start(machine_);
        fresh();
    }
    ~PlayTest() override { machine_.set_host(nullptr); }

    // A sea world with nothing in it, the game just started (also for the
    // next case of a table).
    void fresh() {
        reset_game_state();
        std::memset(world.map, sea, sizeof world.map);
        start_game_state();
        // Nothing happens on its own unless a test asks for it.
        play.egg_countdown = 30000;
        play.token_timer = play.pending_timer = 30000;
        play.pending_tokens = 0;
        play.soul_range = 3840;
        put_player(cell_at(10, 10));  // out in the sea, far from everything
    }

    // Draws `rows` with its top-left character on (row, column).
    void draw(uint8_t row, uint8_t column, const std::vector<std::string>& rows) {
        origin_ = cell_at(row, column);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) put(at(int(r), int(c)), rows[r][c]);
    }

    // The cell of grid position (r, c) of the last drawing.
    uint16_t at(int r, int c) const { return uint16_t(origin_ + r * 256 + c); }

    // The n-th cell (from 0, reading order) of the last drawing holding `ch`.
    uint16_t find(const std::vector<std::string>& rows, char ch, int n = 0) const {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] == ch && n-- == 0) return at(int(r), int(c));
        ADD_FAILURE() << "no '" << ch << "' in the grid";
        return 0;
    }

    pc::Machine& machine() { return machine_; }
    FrameHost& host() { return host_; }

private:
    void put(uint16_t cell, char ch) {
        uint8_t& v = world.map[cell];
        const uint8_t land = land_at(cell);
        switch (ch) {
        case '~': v = sea; break;
        case 'q': v = quicksand; break;
        case 'Q': v = 1; break;
        case '0': v = 0; break;
        case '.': v = land; break;
        case 'b': v = uint8_t(land - 4); break;
        case '@': v = land, put_player(cell); break;
        case 'T':
            v = uint8_t(land | object_bits(object_tree));
            world.tree_table[world.tree_count++] = {cell, 200};
            break;
        case 'N':
        case 'n':
            v = uint8_t((ch == 'N' ? land : sea) | object_bits(object_necromancer));
            world.necromancer_table[world.necromancer_count++] = {cell, 0, 0};
            break;
        case '$': v = uint8_t(land | object_bits(object_energy_token)); break;
        case 'E':
            v = uint8_t(land | object_bits(object_egg));
            world.egg_table[world.egg_count++] = cell;
            break;
        case 'S':
            v = uint8_t(land | object_bits(object_stone));
            world.stone_table[world.stone_count++] = {cell, stone_start_picture()};
            break;
        case 'O':
            v = uint8_t(land | object_bits(object_obelisk));
            world.obelisk_cell = cell;
            break;
        case 'L': {
            v = uint8_t(land | object_bits(object_soul));
            const uint16_t x = cell_centre_x(cell), y = cell_centre_y(cell);
            world.soul_table[world.soul_count++] = {x, y, x, y, 40, 40};
            break;
        }
        case 'P': v = uint8_t(land | object_bits(object_palm)); break;
        default: ADD_FAILURE() << "unknown grid character '" << ch << "'";
        }
    }

    pc::Machine machine_;
    FrameHost host_;
    uint16_t origin_ = 0;
};


// --- Whole games on a fresh machine, with the test pictures -----------------

using namespace flow_test;

// What a test game does before run_game, and what it looks at afterwards.
struct GameSetup {
    uint16_t world_number = 101;
    bool mouse = false;
    std::function<void()> before;  // after world creation
    std::function<void()> after;   // once run_game has returned
};
inline GameSetup& setup() {
    static GameSetup s;
    return s;
}
inline bool& game_returned() {
    static bool b;
    return b;
}

// Start-up as far as play needs it, the world, then one game; the machine
// then idles until the script is over.
inline void play_one_game() {
    take_over_machine();
    platform.mouse_in_use = setup().mouse ? 1 : 0;
    if (setup().mouse) init_mouse();
    build_rendering_tables();
    select_play_palette();
    world.world_number = setup().world_number;
    create_world();
    if (setup().before) setup().before();
    run_game();
    game_returned() = true;
    if (setup().after) setup().after();
    for (;;) pc::hlt();
}

inline RunResult run_game_with(GameSetup s, const std::string& script, const std::string& data_name) {
    setup() = std::move(s);
    game_returned() = false;
    return run(play_one_game, script, make_data_folder(data_name), {}, setup().mouse);
}

}  // namespace play_test
