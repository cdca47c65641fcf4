/*
 * Holds the divisor tables and hands one at a time to the timer tick through platform. The
 * countdown set by start_sound is also the tick's index, so a table is heard from its end towards
 * its start. The tables are constants with static lifetime because the tick goes on reading them
 * after start_sound has returned.
 */
#include "platform/sound.h"

#include "platform/platform_state.h"

namespace {

constexpr uint16_t reshape_table[26] = {11100, 11200, 11300, 11400, 11500, 11600, 11700, 11800, 11900,
                                        12000, 12000, 12000, 12000, 12000, 12000, 12000, 12000, 11900,
                                        11800, 11700, 11600, 11500, 11400, 11300, 11200, 11100};
constexpr uint16_t absorb_table[14] = {1000, 1100, 1200, 1300, 1400, 1500, 1500,
                                       1500, 1500, 1400, 1300, 1200, 1100, 1000};
constexpr uint16_t stone_table[14] = {11010, 11020, 11030, 11040, 11050, 11060, 11060,
                                      11030, 11030, 11030, 11030, 11030, 11020, 11015};
constexpr uint16_t warning_table[14] = {18000, 18100, 18200, 18300, 18400, 18500, 18500,
                                        18500, 18500, 18400, 18300, 18200, 18100, 18000};
// Heard from the end: 180 to 150 is a chirp rising from about 6629 to 7955 Hz, then 5080 drops to
// about 235 Hz.
constexpr uint16_t death_table[25] = {5000, 5005, 5010, 5020, 5030, 5040, 5050, 5060, 5070,
                                      5080, 5090, 5100, 5110, 5120, 5130, 5080, 5080, 5080,
                                      5080, 5080, 150,  155,  160,  170,  180};
constexpr uint16_t refused_table[2] = {500, 500};
constexpr uint16_t soul_table[13] = {1000, 3000, 1010, 3010, 1020, 3020, 1020,
                                     3020, 1020, 3010, 1010, 3000, 1000};

}  // namespace

// The length must not exceed the table's entries: the first tick reads entry length - 1, here 25.
const SoundEffect sound_reshape = {26, reshape_table};
const SoundEffect sound_absorb = {14, absorb_table};
const SoundEffect sound_stone = {14, stone_table};
const SoundEffect sound_warning = {14, warning_table};
const SoundEffect sound_death = {25, death_table};
const SoundEffect sound_refused = {2, refused_table};
const SoundEffect sound_soul = {13, soul_table};

void start_sound(const SoundEffect& effect) {
    // Both words at once: a tick between them must never pair the new
    // length with the old table (it would read past the old table's end).
    bool was_enabled = pc::interrupt_flag();
    // The flag was read first, so a caller that already had interrupts off gets them back off.
    pc::cli();
    platform.sound_countdown = int16_t(effect.length);
    platform.sound_table = effect.table;
    if (was_enabled) pc::sti();
}
