// The mouse driver, when the player chose it.
#pragma once

// Finds and sets up the driver; without one says so, waits 500 display
// frames and clears mouse_in_use.
void init_mouse();
// Resets the driver again when it was in use (at exit).
void release_mouse();
