// The program: start-up, the world loop and the way out.
#pragma once

// Runs the game on the current machine: start_up, then the world loop;
// never returns (the program ends through DOS terminate).
[[noreturn]] void game_main();

// Start-up: takes the machine over (video mode, handlers), loads every data
// file, converts the pictures, then shows the title and asks for mouse or
// keyboard, and builds the rendering tables.
void start_up();
// The first part of start-up, up to the converted pictures; the title is
// on screen (CGA) or on both pages (EGA).
void take_over_machine();

// Puts the machine back as start-up found it (mouse driver, video mode,
// keyboard and timer vectors, timer rate), as far as start-up got, and
// ends the program with `code`.
[[noreturn]] void leave_program(int code);
