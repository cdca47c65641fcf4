// One game of a world driven by an input script, and the game state it
// ends in, for comparing the two builds: both draw differently, and a game
// must still end the same way in both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The world to play and the file that receives the final state.
extern uint16_t replay_world;
extern std::string replay_output;

// PC time at which the game begins in both builds (after the start-up each
// build draws in its own time): the first retrace after it.
constexpr int64_t replay_start_ns = 1'000'000'000;

// Start-up as far as play needs it with the mouse driver in use, then the
// game of replay_world from replay_start_ns on; the program leaves when
// the game ends (or the host ends it with the script).
void replay_game();
// The state as it stands to replay_output; false when it cannot be written.
bool write_game_state();

// The game state as text, one field a line (the world map as 256 lines of
// hex): the result and the killer, energy, the player, the stones'
// progress, the object tables (stone pictures by sprite set), the
// generators' states and the map.
std::string game_state_text();

// The first step of both programs' main(): --help prints the program's
// usage (`synopsis`, `details`) and then the options of the program it
// plays as, exit code 0; an option neither knows is one line, exit code 2.
std::optional<int> take_replay_help(int argc, char** argv, const char* program, const char* synopsis,
                                    const std::string& details);
