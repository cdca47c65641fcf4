// What the display shows: a 320 x 200 picture of 0xRRGGBB pixels.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
using Picture = std::array<uint32_t, kScreenWidth * kScreenHeight>;

// Frame timing of the 200-line modes: 262 lines of 456 dots at 7.15909 MHz.
// The rising edge of vertical retrace comes once a frame; the display
// takes its start address and scans the frame out at that moment.
constexpr uint64_t kDotsPerLine = 456;
constexpr uint64_t kLinesPerFrame = 262;
constexpr uint64_t kDotHz = 7'159'090;

}  // namespace pc
