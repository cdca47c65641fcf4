#include "flow/placeholders.h"

#include "flow/data_files.h"

void build_stored_world(uint16_t world_number) {
    static uint8_t record[world_record_size];
    static uint8_t bitmap[land_bitmap_size];
    read_world_record(record);
    if (world_number % 5 == 0) read_land_bitmap(world_number / 5 - 1, bitmap);
}
