// Until the living world lands: a world tick only clears its flag.
#include "play/simulation.h"

#include "platform/platform_state.h"

void world_tick() { platform.world_tick_due = 0; }
void check_player_cell() {}
void push_blood(uint16_t) {}
uint16_t next_token_random() { return 0; }
