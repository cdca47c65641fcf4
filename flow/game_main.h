// The program: start-up, the world loop and the way out.
#pragma once

// Runs the game on the current machine; never returns (the program ends
// through DOS terminate).
void game_main();

// Puts the machine back as start-up found it (mouse driver, video mode,
// keyboard and timer vectors, timer rate), as far as start-up got, and
// ends the program with `code`.
[[noreturn]] void leave_program(int code);
