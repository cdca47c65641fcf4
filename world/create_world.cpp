#include "world/create_world.h"

#include <algorithm>
#include <iterator>

#include "world/land_builder.h"
#include "world/object_placement.h"
#include "world/world_map.h"

void (*creation_banner_hook)(uint16_t) = nullptr;
void (*stored_world_hook)(uint16_t) = nullptr;

bool world_available(uint16_t n) {
    if (n < 1 || n > 9999) return false;
    return n > 100 || stored_world_hook != nullptr;
}

void create_world() {
    const uint16_t n = world.world_number;
    if (creation_banner_hook) creation_banner_hook(n);
    // The centre list starts empty for every world, so a world with fewer
    // than two centres does not inherit the previous world's.
    std::fill(std::begin(world.shape_centres), std::end(world.shape_centres), 0);
    if (n <= 100) {
        if (stored_world_hook) stored_world_hook(n);
        return;
    }
    derive_world_parameters(n);
    build_land();
    place_generated_objects();
}
