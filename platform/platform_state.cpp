/*
 * Defines the one state object shared by interrupt handlers and main program.
 */
#include "platform/platform_state.h"

PlatformState platform;
