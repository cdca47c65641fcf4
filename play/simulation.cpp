#include "play/simulation.h"

#include <initializer_list>

#include "flow/flow_state.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "play/creatures.h"
#include "play/play_display.h"
#include "play/play_state.h"
#include "render/render_state.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace {

constexpr uint16_t necromancer_period = 25;  // world ticks between two steps
constexpr uint16_t frame_cycle = 10;         // soul_frame and egg_frame run 0..9
constexpr uint16_t hatch_ticks = 60;         // from an egg's choice to its hatching
constexpr int token_tries = 5;

uint8_t player_column() { return uint8_t(play.player_x >> 8); }
uint8_t player_row() { return uint8_t(play.player_y >> 8); }
uint16_t player_cell() { return cell_at(player_row(), player_column()); }

void advance_stone_picture() {
    if (play.stone_anim_steps == 0) return;
    play.stone_anim_steps--;
    StoneEntry& stone = world.stone_table[play.stone_anim_entry % stone_capacity];
    stone.stone_picture = uint16_t(stone.stone_picture + stone_picture_step());
}

// The distance that picks the egg to hatch: column and row differences as
// signed bytes, each at most 128, summed.
int egg_distance(uint16_t egg) {
    const int dc = int8_t(uint8_t(cell_column(egg) - player_column()));
    const int dr = int8_t(uint8_t(cell_row(egg) - player_row()));
    return (dc < 0 ? -dc : dc) + (dr < 0 ? -dr : dr);
}

// The waiting egg nearest to the player (the later one of equal
// distances) starts to hatch.
void choose_egg() {
    int chosen = -1, best = 0;
    const int count = world.egg_count < egg_capacity ? world.egg_count : egg_capacity;
    for (int i = 0; i < count; ++i) {
        const uint16_t egg = world.egg_table[i];
        if (egg == 0) continue;
        const int d = egg_distance(egg);
        if (chosen < 0 || d <= best) chosen = i, best = d;
    }
    if (chosen < 0) return;
    play.hatching_egg = world.egg_table[chosen];
    world.egg_table[chosen] = 0;
    play.hatch_delay = 0;
}

void hatch_egg() {
    if (play.hatch_delay >= hatch_ticks) return;
    if (++play.hatch_delay != hatch_ticks) return;
    play.eggs_hatched++;
    play.egg_frame = 0;
    // The egg's cell is queued as it is, unmarked: a neighbour that spreads
    // later queues it once more.
    push_blood(play.hatching_egg);
    world.map[play.hatching_egg] &= 0x0B;
}

void count_down_eggs() {
    if (--play.egg_countdown == 0) {
        restore_normal_sky();
        play.egg_countdown = play.egg_period;
        choose_egg();
    } else if (play.eggs_hatched != world.egg_count) {
        egg_warning(play.egg_countdown);
    }
}

bool blood_queue_empty() { return play.blood_queue.read_index == play.blood_queue.write_index; }

uint32_t next_blood_index(uint32_t i) { return i + 1 == blood_queue_capacity ? 0 : i + 1; }

// One cell a tick: the oldest waiting cell is blooded (plain sea never is)
// and its unmarked neighbours that are not plain sea are marked and queued.
void spread_blood() {
    if (blood_queue_empty()) return;
    BloodQueue& q = play.blood_queue;
    const uint16_t cell = q.cells[q.read_index];
    q.read_index = next_blood_index(q.read_index);
    if ((world.map[cell] & cell_ground_bits) != terrain_sea) world.map[cell] &= uint8_t(~cell_clean_bit);
    for (uint16_t offset : {uint16_t(-1), uint16_t(1), uint16_t(-256), uint16_t(256)}) {
        const uint16_t n = uint16_t(cell + offset);
        uint8_t& v = world.map[n];
        if ((v & cell_queued_bit) || (v & cell_ground_bits) == terrain_sea) continue;
        v |= cell_queued_bit;
        push_blood(n);
    }
}

// A token offset: 0..15 from the low bits, negative when bit 7 is set.
int token_offset(uint16_t r) { return (r & 0x80) ? -(r & 15) : (r & 15); }

// A token within 15 cells of the player on free land, in up to 5 tries.
bool place_token() {
    for (int i = 0; i < token_tries; ++i) {
        const int dx = token_offset(next_token_random());
        const int dy = token_offset(next_token_random());
        const uint16_t cell = cell_at(uint8_t(player_row() + dy), uint8_t(player_column() + dx));
        uint8_t& v = world.map[cell];
        if ((v & cell_land_bit) && !(v & cell_object_present)) {
            v |= object_bits(object_energy_token);
            play.just_spawned_cell = cell;
            return true;
        }
    }
    return false;
}

void run_token_timers() {
    if (--play.token_timer == 0) {
        play.token_timer = play.token_period;
        play.token_due = 1;
    }
    if (--play.pending_timer == 0) {
        play.pending_timer = play.pending_period;
        play.pending_tokens++;
    }
    if (int16_t(play.pending_tokens) > 0 && play.token_due == 1) {
        play.token_due = 0;
        play.pending_tokens--;
        if (!place_token()) play.pending_tokens++;
    }
}

void kill_player(uint16_t killer, DeathCause cause) {
    flow.killer = killer;
    render.flash_countdown = 2;
    render.flash_colour = death_flash_colour(cause);
    start_sound(sound_death);
}

// The killer of each object code; stones and the obelisk do not kill.
constexpr int no_killer = -1;
constexpr int object_killer[8] = {1, 0, no_killer, 2, no_killer, no_killer, 3, 4};

}  // namespace

// The stone pictures are sprite sets, one after the other; the waiting
// picture is set 16, so one set is a sixteenth of its picture word.
uint16_t stone_picture_step() { return uint16_t(stone_start_picture() / 16); }

void world_tick() {
    platform.world_tick_due = 0;
    move_trees();
    if (++play.necromancer_phase == necromancer_period) {
        play.necromancer_phase = 0;
        move_necromancers();
    }
    if (++play.soul_frame == frame_cycle) play.soul_frame = 0;
    advance_stone_picture();
    if (++play.egg_frame == frame_cycle) play.egg_frame = 0;
    hatch_egg();
    count_down_eggs();
    spread_blood();
    move_souls();
    run_token_timers();
    if (platform.obelisk_timer != 0) draw_timer_bar();
}

void check_player_cell() {
    if (render.flash_countdown != 0) return;
    const uint8_t v = world.map[player_cell()];
    if (v & cell_object_present) {
        // MEND: a stone or the obelisk under the player is as harmless as an
        // energy token, so the ground and the obelisk timer decide. (The
        // player cannot travel onto them, but a world may start the player
        // on its obelisk; a kill there named whatever had killed last.)
        const int killer = object_killer[object_code_of(v)];
        if (killer != no_killer) return kill_player(uint16_t(killer), DeathCause::object);
    }
    switch (v & cell_terrain_bits) {
    case terrain_quicksand: return kill_player(6, DeathCause::quicksand);
    case terrain_sea: return kill_player(7, DeathCause::sea);
    case terrain_land_even:
    case terrain_land_odd: break;
    default: return kill_player(5, DeathCause::blood);
    }
    if (platform.obelisk_timer_running == 1 && platform.obelisk_timer <= 0)
        kill_player(8, DeathCause::obelisk);
}

void push_blood(uint16_t cell) {
    BloodQueue& q = play.blood_queue;
    const uint32_t next = next_blood_index(q.write_index);
    // MEND: a full ring drops the new cell instead of overwriting the oldest
    // waiting one. The ring has room for every map cell at once; every cell
    // waiting in it but a hatched egg's has its mark set, and only F1 clears
    // a mark, so it fills only if the player cleans waiting cells tens of
    // thousands of times while the spread goes on.
    if (next == q.read_index) return;
    q.cells[q.write_index] = cell;
    q.write_index = next;
}

uint16_t next_token_random() {
    const uint32_t u = play.token_random - 2;
    const uint16_t hi = uint16_t(u >> 16), lo = uint16_t(u);
    const uint16_t k = uint16_t(lo + 1 + hi);
    play.token_random = u - (uint32_t(k) << 16 | hi);
    return uint16_t(play.token_random);
}
