// World creation: the entry that builds the world chosen for a game.
#pragma once

#include <cstdint>

// Fills the map, the object tables and the play variables of
// world.world_number (1..9999).
void create_world();

// Steps that belong to other parts of the game, reached through hooks that
// those parts install at start-up.
//
// The banner shown while a world is created (clears the screen and prints
// the world number). Null: nothing is shown.
extern void (*creation_banner_hook)(uint16_t world_number);

// Builds a stored world (1..100) from its record and, for the worlds with
// a land picture, its bitmap. Null while no stored worlds are available.
extern void (*stored_world_hook)(uint16_t world_number);

// True when create_world can build this world number in this program.
bool world_available(uint16_t world_number);
