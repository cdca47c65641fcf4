// PC time in nanoseconds since the machine was switched on.
#pragma once

#include <cstdint>
#include <limits>

namespace pc {

using Nanos = uint64_t;
constexpr Nanos kNever = std::numeric_limits<Nanos>::max();
constexpr Nanos kSecond = 1'000'000'000;

// The PIT's input clock: 14.31818 MHz / 12.
constexpr uint64_t kPitHz = 1'193'182;

// Time of `ticks` PIT input clocks, without accumulated drift or overflow.
constexpr Nanos pit_ticks_to_nanos(uint64_t ticks) {
    return ticks / kPitHz * kSecond + ticks % kPitHz * kSecond / kPitHz;
}

}  // namespace pc
