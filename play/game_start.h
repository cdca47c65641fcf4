// The state every game starts from: what run_game sets before the first
// pass of its loop, apart from the drawing (start_game_display and the
// status panel). Tools that run a world without a screen start it the
// same way.
#pragma once

// Sets the per-game state of play, the platform's tick counters, the
// pointer and the death flash to their start-of-game values. What is
// kept from game to game (token_random, necromancer_phase, soul_frame,
// egg_frame, pending_tokens, turn_reversed, sound_enabled, ...) is left
// as it is.
void start_game_state();
