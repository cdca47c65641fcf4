// Interrupt vectors through DOS: get (INT 21h function 35h) and set
// (function 25h).
#pragma once

#include <cstdint>

#include "pc/pc.h"

pc::FarPtr get_vector(uint8_t n);
void set_vector(uint8_t n, pc::FarPtr handler);
