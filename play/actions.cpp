// Until the actions land: nothing happens.
#include "play/actions.h"

MapPoint cell_under_pointer() { return {}; }
void travel_to(uint16_t, uint16_t) {}
void reshape_cell() {}
void absorb_token(uint16_t) {}
void activate_stone(uint16_t) {}
void touch_obelisk(uint16_t) {}
bool obelisk_reachable(uint16_t) { return false; }
