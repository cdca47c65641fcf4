// The page around the game: what the web host asks of the browser. Each
// call is a small piece of JavaScript (page.cpp) working on the page's own
// state, which page.js sets up before the program starts (the canvas, the
// queue of input events, the sound, the browser's storage).
#pragma once

#include <cstdint>
#include <string>

namespace host::page {

// The browser's monotonic clock (performance.now), in milliseconds.
double now_ms();
// How long the page has held the game so far, in milliseconds: the time
// its panel "How to play" has been open, this time included. The game's
// clock is now_ms() less this (WebHost): it stands while the panel is open.
double held_ms();
// Gives the browser its turn for up to `ms` milliseconds; an input event
// ends the sleep early. The game's stack waits meanwhile (asyncify).
void sleep_ms(double ms);

// One input event, oldest first.
struct Event {
    enum Kind { none, key_down, key_up, mouse_move, button_down, button_up, let_go, redraw, pad };
    Kind kind = none;
    std::string code;  // key_down, key_up: the KeyboardEvent.code; pad: "gone" when none is left
    int dx = 0, dy = 0;  // mouse_move; pad: the left stick, -32767..32767 (SDL's axis values)
    int button = 0;      // button_down, button_up: 0 left, 1 right; pad: bit i for standard button i held
};
// The next event queued by the page, or kind `none`.
Event take_event();

// The size of the picture's place, in device pixels.
void view_size(int& width, int& height);
// Shows `rows` rows of 320 RGBA pixels, stretched to `w` x `h` device
// pixels at (x, y) of the picture's place.
void show(const uint8_t* rgba, int rows, int x, int y, int w, int h);

// The program uses the mouse: the page offers to lock the pointer to it.
void want_mouse(bool on);
// The speaker: from the moment `at_ms` (on now_ms's clock), a tone of
// `hz` or silence.
void sound(double at_ms, bool on, double hz);

// Makes the saved folder's files as they are now the browser storage's.
// 0 when done, else an errno value (ENOSPC when the storage is full).
int persist();
// Whether the saved files came in from the storage at start (false also
// when the browser has none to give).
bool storage_loaded();

// A script's `shot`: the picture kept under `name` for the page.
void keep_shot(const std::string& name, const uint32_t* picture);
// A line for the player below the picture (errors, the end of a run).
void say(const std::string& line);
// The program has ended with `code`.
void ended(int code);

// --- recordings (host/web/replay.js) ------------------------------------------
// Whether the page's script is a recording to watch in real time (else it
// runs in simulated time).
bool watching();
// What the player asks of the replay watched: paused or not, and how many
// times as fast as it was played.
struct ReplayControls {
    bool paused = false;
    int rate = 1;
};
ReplayControls replay_controls();
// Where the replay stands: PC time `now` (also as a recording writes it,
// `now_text`) of its `end`; `ended` when it is over.
void replay_progress(double now_s, double end_s, const std::string& now_text, bool ended);
// Whether the player asked to end the recording of the game (once).
bool take_stop_recording();
// The recording has its last line: the page keeps it whole.
void recording_ended();

}  // namespace host::page
