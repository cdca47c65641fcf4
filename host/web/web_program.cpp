// play_cga and play_ega in the page: KL_PROGRAM names the one built.
#include "flow/data_files.h"
#include "flow/game_main.h"
#include "host/web/web_run.h"

int main(int argc, char** argv) {
    const host::ProgressWord progress{progress_file.name, progress_offset};
    return host::run_in_page(argc, argv, {KL_PROGRAM, game_main, nullptr, nullptr, progress});
}
