#include "world/create_world.h"

#include <algorithm>
#include <iterator>

#include "world/land_builder.h"
#include "world/object_placement.h"
#include "world/stored_world.h"
#include "world/world_map.h"

void (*creation_banner_hook)(uint16_t) = nullptr;
bool (*world_record_hook)(uint8_t*) = nullptr;
bool (*land_bitmap_hook)(int, uint8_t*) = nullptr;

namespace {

// The record of the world being built, and the land-bitmap buffer. A
// bitmap read given up leaves the buffer holding what it held.
uint8_t record[world_record_bytes];
uint8_t land_bitmap[land_bitmap_bytes];

bool create_stored_world(uint16_t n) {
    if (!world_record_hook(record)) return false;
    load_land_parameters(record);
    const int index = special_world_index(n);
    if (index >= 0) {
        if (land_bitmap_hook && !land_bitmap_hook(index, land_bitmap)) return false;
        expand_land_bitmap(land_bitmap);
    } else {
        build_land();
    }
    apply_world_record(record);
    return true;
}

}  // namespace

bool world_available(uint16_t n) {
    if (n < 1 || n > 9999) return false;
    return n > 100 || world_record_hook != nullptr;
}

bool create_world() {
    const uint16_t n = world.world_number;
    if (creation_banner_hook) creation_banner_hook(n);
    // The centre list starts empty for every world, so a world with fewer
    // than two centres does not inherit the previous world's (and a world
    // built from a bitmap records none).
    std::fill(std::begin(world.shape_centres), std::end(world.shape_centres), 0);
    world.centre_count = 0;
    if (n <= 100) return !world_record_hook || create_stored_world(n);
    derive_world_parameters(n);
    build_land();
    place_generated_objects();
    return true;
}
