#include "flow/placeholders.h"

#include "flow/data_files.h"
#include "flow/flow_state.h"
#include "platform/input.h"
#include "platform/platform_state.h"

void run_game() {
    flow.game_result = 0;
    platform.pointer_mode = 1;
    while (wait_for_input() != input_esc) {
    }
    flow.game_result = 3;
}

void show_solved() {}
void show_killed() {}
void show_map() {}

void build_stored_world(uint16_t world_number) {
    static uint8_t record[world_record_size];
    static uint8_t bitmap[land_bitmap_size];
    read_world_record(record);
    if (world_number % 5 == 0) read_land_bitmap(world_number / 5 - 1, bitmap);
}
