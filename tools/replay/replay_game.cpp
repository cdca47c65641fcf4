/*
 * Plays one world from a fixed moment of PC time and turns the globals the game leaves behind
 * (world, flow, play) into text by which two runs can be compared. replay_game takes its world
 * from replay_world and write_game_state its path from replay_output, so a caller sets them first.
 * The text is read from the live globals, so it has to be made after the run and before anything
 * resets them.
 */
#include "replay_game.h"

#include <cstdio>
#include <fstream>

#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/game_main.h"
#include "host/run.h"
#include "pc/machine.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "platform/timer.h"
#include "play/game_loop.h"
#include "play/play_state.h"
#include "render/drawing.h"
#include "render/view_geometry.h"
#include "tools/common/tool_args.h"
#include "world/create_world.h"
#include "world/world_map.h"

uint16_t replay_world = 101;
std::string replay_output;

namespace {

struct Text {
    std::string s;
    void line(const char* name, long value) { s += std::string(name) + ": " + std::to_string(value) + "\n"; }
    // Each value brings its own leading space, so none is added after the colon; an empty table
    // gives just the name and the colon.
    void list(const char* name, const std::string& values) { s += std::string(name) + ":" + values + "\n"; }
};

// High digit first, two digits a byte: 0x3c becomes "3c".
std::string hex(const uint8_t* bytes, int count) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

}  // namespace

std::string game_state_text() {
    Text t;
    t.line("world", world.world_number);
    t.line("game_result", long(flow.game_result));
    t.line("killer", flow.killer);
    t.line("energy", play.energy);
    t.line("player_x", play.player_x);
    t.line("player_y", play.player_y);
    t.line("view_heading", play.view_heading);
    t.line("stones_activated", play.stones_activated);
    t.line("eggs_hatched", play.eggs_hatched);
    t.line("egg_countdown", play.egg_countdown);
    t.line("hatch_delay", play.hatch_delay);
    t.line("token_timer", play.token_timer);
    t.line("pending_timer", play.pending_timer);
    t.line("token_due", play.token_due);
    t.line("stone_anim_steps", play.stone_anim_steps);
    t.line("necromancer_phase", play.necromancer_phase);
    t.line("soul_frame", play.soul_frame);
    t.line("egg_frame", play.egg_frame);
    t.line("hatching_egg", play.hatching_egg);
    t.line("pending_tokens", play.pending_tokens);
    t.line("random_seed", world.random_seed);
    t.line("token_random", long(play.token_random));
    std::string v;
    // The capacity bounds the loop as well as the count, so a count beyond the table cannot read
    // past its end.
    for (int i = 0; i < world.tree_count && i < tree_capacity; ++i)
        v += " " + std::to_string(world.tree_table[i].cell) + "/" + std::to_string(world.tree_table[i].countdown);
    t.list("trees", v);
    v.clear();
    for (int i = 0; i < world.necromancer_count && i < necromancer_capacity; ++i) {
        const NecromancerEntry& n = world.necromancer_table[i];
        v += " " + std::to_string(n.cell) + "/" + std::to_string(n.direction) + "/" + std::to_string(n.stuck_count);
    }
    t.list("necromancers", v);
    v.clear();
    for (int i = 0; i < egg_capacity; ++i) v += " " + std::to_string(world.egg_table[i]);
    t.list("eggs", v);
    v.clear();
    // The picture goes in as its sprite set, not as its raw value, so that builds which draw
    // differently can still give equal text.
    for (int i = 0; i < world.stone_count && i < stone_capacity; ++i)
        v += " " + std::to_string(world.stone_table[i].cell) + "/set" +
             std::to_string(sprite_set_of_picture(world.stone_table[i].stone_picture));
    t.list("stones", v);
    t.line("obelisk_cell", world.obelisk_cell);
    v.clear();
    for (int i = 0; i < world.soul_count && i < soul_capacity; ++i) {
        const SoulRecord& s = world.soul_table[i];
        v += " " + std::to_string(s.x) + "," + std::to_string(s.y) + "/" + std::to_string(s.vx) + "," +
             std::to_string(s.vy);
    }
    t.list("souls", v);
    // Row r starts at byte 256 * r and gives 512 digits. These lines have no name and no colon,
    // which is how the tests tell them from the fields.
    for (int row = 0; row < 256; ++row) t.s += hex(world.map + 256 * row, 256) + "\n";
    return t.s;
}

void replay_game() {
    take_over_machine();
    platform.mouse_in_use = 1;
    init_mouse();
    build_rendering_tables();
    select_play_palette();
    while (pc::Machine::current().now() < replay_start_ns) pc::hlt();
    // The wait before this evens out start-ups of different length; one that ran past
    // replay_start_ns would not wait at all and would begin the game later.
    wait_retrace();
    // create_world takes no argument, so the number has to be in place before it.
    world.world_number = replay_world;
    create_world();
    run_game();
    leave_program(0);
}

bool write_game_state() {
    std::ofstream out(replay_output, std::ios::binary | std::ios::trunc);
    out << game_state_text();
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only then.
    out.close();
    if (!out) std::fprintf(stderr, "replay_state: cannot write %s\n", replay_output.c_str());
    return bool(out);
}

std::optional<int> take_replay_help(int argc, char** argv, const char* program, const char* synopsis,
                                    const std::string& details) {
    std::vector<tools::ToolOption> options;
    // Built from the host's own table, so an option added there is known here too; the number says
    // whether a value follows it.
    for (size_t i = 0; i < host::option_count; ++i)
        options.push_back({host::option_table[i].name, host::option_table[i].value ? 1 : 0});
    return tools::take_help(argc, argv, {program, synopsis, details + "\n" + host::options_help(program)},
                            options);
}
