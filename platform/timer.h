// The 50 Hz tick and the display's vertical retrace: the game's two clocks.
#pragma once

#include "pc/pc.h"

// Timer chip channel 0 divisor for a tick of about 50.03 Hz.
constexpr uint16_t tick_divisor = 0x5D2A;

void install_timer();
void timer_handler(pc::Regs& r);
// Puts the timer chip back to its standard rate (divisor 0, about 18.2 Hz)
// and the vector back to the one install_timer found.
void restore_timer();

// Returns at the start of the next vertical retrace.
void wait_retrace();
// Waits for `frames` vertical retraces.
void wait_frames(int frames);
