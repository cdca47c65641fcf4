// The EGA program from start-up to the world selection, in the headless host.
#define START_UP_SUITE StartUpEga
constexpr bool kEga = true;
#include "flow/start_up_cases.h"
