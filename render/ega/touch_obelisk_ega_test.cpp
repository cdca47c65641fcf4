// The pass that touches the obelisk, in the EGA build.
#define TOUCH_OBELISK_SUITE TouchObeliskEga
#include "play/touch_obelisk_test_cases.h"
