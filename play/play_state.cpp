/*
 * Defines the single PlayState that the play code reads and changes.
 */
#include "play/play_state.h"

PlayState play;
