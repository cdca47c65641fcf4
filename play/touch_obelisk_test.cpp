// The pass that touches the obelisk, in the CGA build.
#define TOUCH_OBELISK_SUITE TouchObeliskCga
#include "play/touch_obelisk_test_cases.h"
