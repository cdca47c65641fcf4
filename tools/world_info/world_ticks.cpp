#include "world_ticks.h"

#include "flow/game_state.h"
#include "pc/machine.h"
#include "platform/platform_state.h"
#include "play/game_start.h"
#include "play/play_state.h"
#include "play/simulation.h"
#include "render/render_state.h"
#include "world/create_world.h"
#include "world/world_map.h"

void run_world_ticks(uint16_t n, uint32_t ticks) {
    // The sounds the ticks start take the interrupt flag of a machine; no
    // tick of its timer ever comes, so none is heard.
    static pc::Machine machine;
    machine.make_current();
    renew(play);
    renew(platform);
    renew(render);
    world.world_number = n;
    create_world();
    start_game_state();
    for (uint32_t i = 0; i < ticks; ++i) world_tick();
}

int count_blood_cells() {
    int n = 0;
    for (uint8_t v : world.map) n += (v & cell_clean_bit) == 0;
    return n;
}
