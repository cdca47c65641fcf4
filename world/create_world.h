// World creation: the entry that builds the world chosen for a game.
#pragma once

#include <cstdint>

// Fills the map, the object tables and the play variables of
// world.world_number (1..9999). Worlds above 100 follow from their number;
// worlds 1..100 are built from their record and, every fifth, their land
// bitmap, which the read hooks below fetch. False when a read hook gave
// up on the world (the player left its retry screen): the world is then
// not to be played.
bool create_world();

// Steps that belong to other parts of the game, reached through hooks that
// those parts install at start-up.
//
// The banner shown while a world is created (clears the screen and prints
// the world number). Null: nothing is shown.
extern void (*creation_banner_hook)(uint16_t world_number);

// Reads the 512-byte record of world.world_number (1..100) into `record`.
// It hands back only a record that world_record_fault finds sound: the
// game retries a damaged one as a failed read. False when the world is
// given up instead. Null while no stored worlds are available.
extern bool (*world_record_hook)(uint8_t* record);

// Reads land bitmap `index` (0..19, the world's place in special_worlds)
// into `bitmap` (2048 bytes); a read given up leaves `bitmap` as it was.
// False when the world is given up.
extern bool (*land_bitmap_hook)(int index, uint8_t* bitmap);

// True when create_world can build this world number in this program.
bool world_available(uint16_t world_number);
