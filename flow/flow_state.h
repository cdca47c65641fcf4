// The game flow's state: progress, print modes, the selection screen's
// entry and the pictures as loaded at start-up.
#pragma once

#include <cstdint>

// How a game ended, in game_result; playing while it runs.
enum class GameResult : uint16_t { playing = 0, solved = 1, killed = 2, quit = 3 };

struct FlowState {
    uint16_t best_world = 1;      // 1..9999; stored in the progress record
    GameResult game_result = GameResult::playing;
    uint16_t saved_video_mode = 3;
    uint16_t palette_select = 1;  // CGA palette of play
    uint16_t first_world_solved = 0;
    uint16_t map_no_wait = 0;
    uint16_t killer = 0;  // what killed the player, 0..8 (set by play)
    uint16_t tree_pass_count = 0;  // passes of the arboreal tree on the killed screen

    // How far start-up has taken the machine over, for the way out:
    // 1 the video mode is set, 2 also both handlers are installed.
    uint16_t machine_taken = 0;

    // Print modes of print_text; 0 except around the prints that need them.
    uint16_t slow_text = 0;
    uint16_t overlay_text = 0;

    // The number being typed on the selection screen.
    char digit_buffer[4] = {};
    uint16_t digit_count = 0;

    // The pictures as loaded at start-up (the sprite picture and the title
    // picture's copies); each build makes its own of them (convert_sprites).
    uint8_t picture_buffer[65536] = {};
};

extern FlowState flow;

// Sets `flag` to 1 around `print`.
template <class F>
void with_flag(uint16_t& flag, F print) {
    flag = 1;
    print();
    flag = 0;
}
