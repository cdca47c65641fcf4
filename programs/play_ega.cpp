#include "flow/game_main.h"
#include "host/run.h"

int main(int argc, char** argv) { return host::run(argc, argv, "play_ega", game_main); }
