#include "play/actions.h"

#include "play/simulation.h"

#include <bitset>
#include <initializer_list>

#include "flow/flow_state.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "render/renderer.h"
#include "render/screen_geometry.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace {

constexpr int journey_frames = 8;
constexpr int absorb_wait_frames = 4;
constexpr uint16_t stone_energy = 10;
constexpr int16_t obelisk_time_ticks = 4096;  // about 82 seconds of timer ticks

// Reshaping by terrain code: sea to quicksand to land; blooded ground back
// to clean (blooded sea stays as it is).
constexpr uint8_t reshape_table[8] = {0, 5, 6, 7, 5, 6, 6, 7};

// Sea and quicksand, clean or blooded, stop the land search; blooded sea
// does not.
bool passable(uint8_t v) {
    const uint8_t t = v & cell_terrain_bits;
    return t != terrain_blooded_quicksand && t != terrain_sea && t != terrain_quicksand;
}

// The search's own queue and visited marks, apart from the map: a cell is
// marked when it is queued, so each is queued at most once and the ring of
// one entry per cell cannot overflow.
struct LandSearch {
    std::bitset<map_cells> visited;
    uint16_t queue[map_cells];
};

}  // namespace

MapPoint cell_under_pointer() {
    const int k = platform.pointer_x - view_left_x;      // ground column
    const int r = ground_bottom_y - platform.pointer_y;  // ground row
    static_assert(ground_bottom_y - pointer_max_y >= 0 && ground_bottom_y - pointer_min_y < ground_rows,
                  "the pointer's range keeps it over the ground rows");
    return ground_point(view.row_rays[r & (ground_rows - 1)], int16_t(k));
}

void travel_to(uint16_t x, uint16_t y) {
    // Arithmetic shifts: rounding towards minus infinity.
    const int16_t dx = int16_t(int16_t(x - play.player_x) >> 3);
    const int16_t dy = int16_t(int16_t(y - play.player_y) >> 3);
    for (int i = 1; i < journey_frames; ++i) {
        play.player_x = uint16_t(play.player_x + dx);
        play.player_y = uint16_t(play.player_y + dy);
        render_view();
    }
    play.player_x = x;
    play.player_y = y;
    render_view();
}

void reshape_cell() {
    if (play.energy == 0) {
        start_sound(sound_refused);
        return;
    }
    const uint16_t cell = cell_of(cell_under_pointer());
    uint8_t& v = world.map[cell];
    const uint8_t t = v & cell_terrain_bits;
    const uint8_t parity = (cell_column(cell) + cell_row(cell)) & 1;
    if (object_bits_of(v) == object_bits(object_soul)) return;
    if (t <= terrain_quicksand) {
        play.energy--;
        draw_energy_bar();
        start_sound(sound_reshape);
    }
    uint8_t to = reshape_table[t];
    if (to == terrain_land_even && parity == 1) to = terrain_land_odd;
    if (to >= terrain_land_even) {
        for (uint16_t offset : {uint16_t(1), uint16_t(-1), uint16_t(256), uint16_t(-256)}) {
            uint8_t& n = world.map[uint16_t(cell + offset)];
            if (n == terrain_sea) n = terrain_quicksand;
        }
    }
    v = uint8_t(object_bits_of(v) | to);
}

void absorb_token(uint16_t cell) {
    play.energy++;
    draw_energy_bar();
    start_sound(sound_absorb);
    play.just_absorbed_cell = cell;
    wait_frames(absorb_wait_frames);
}

bool obelisk_reachable(uint16_t from) {
    // MEND: breadth-first over its own queue and marks, so that the answer
    // is exact on an island of any size and the map is not touched.
    static LandSearch search;
    search.visited.reset();
    uint32_t read = 0, write = 0;
    search.queue[write++] = from;
    search.visited.set(from);
    while (read != write) {
        const uint16_t q = search.queue[read++];
        if (q == world.obelisk_cell) return true;
        if (!passable(world.map[q])) continue;
        for (uint16_t offset : {uint16_t(1), uint16_t(-1), uint16_t(256), uint16_t(-256)}) {
            const uint16_t n = uint16_t(q + offset);
            if (search.visited.test(n) || !passable(world.map[n])) continue;
            search.visited.set(n);
            search.queue[write++] = n;
        }
    }
    return false;
}

void activate_stone(uint16_t cell) {
    if (!obelisk_reachable(cell)) {
        start_sound(sound_refused);
        return;
    }
    int entry = -1;
    for (int i = 0; i < world.stone_count && i < stone_capacity; ++i)
        if (world.stone_table[i].cell == cell) {
            entry = i;
            break;
        }
    // A stone missing from the table cannot be animated or counted: refused
    // like one already activated.
    if (entry < 0 || world.stone_table[entry].stone_picture != stone_start_picture()) {
        start_sound(sound_refused);
        return;
    }
    // MEND: a stone changes its picture only at the next world tick, and the
    // picture is what says it is activated. A second Space on it before then
    // would count it twice; another stone activated meanwhile would take
    // over the animation and leave this one looking (and counting) as
    // waiting, so that a third Space counts it again and the obelisk can
    // never be touched. So the stone being animated refuses, and a stone
    // whose animation is taken over gets its last picture at once.
    if (play.stone_anim_steps > 0) {
        if (play.stone_anim_entry == entry) {
            start_sound(sound_refused);
            return;
        }
        StoneEntry& previous = world.stone_table[play.stone_anim_entry % stone_capacity];
        previous.stone_picture = uint16_t(previous.stone_picture + play.stone_anim_steps * stone_picture_step());
    }
    play.stone_anim_entry = uint16_t(entry);
    play.stone_anim_steps = 3;
    if (++play.stones_activated == world.stone_count) {
        platform.obelisk_timer = obelisk_time_ticks;
        platform.obelisk_timer_running = 1;
    }
    draw_stone_icons();
    start_sound(sound_stone);
    play.energy = uint16_t(play.energy + stone_energy);
    draw_energy_bar();
}

void touch_obelisk(uint16_t cell) {
    if (play.stones_activated != world.stone_count) {
        start_sound(sound_refused);
        return;
    }
    flow.game_result = GameResult::solved;
    dissolve_into_solved_view(cell);
}
