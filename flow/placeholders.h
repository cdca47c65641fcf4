// Operations of play and of the screens around it that the world loop
// calls. Until play exists they are the smallest forms that keep the
// world loop going; each goes when its real form lands.
#pragma once

#include <cstdint>

// The stored-world branch of world creation: here, the world's record and
// land bitmap are read (with the disk-error screen when that fails) and
// nothing is built from them yet.
void build_stored_world(uint16_t world_number);
