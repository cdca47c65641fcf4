/*
 * Runs the game from start-up through the world loop to the return to DOS. Start-up installs the
 * handlers and loads the data, then types the title, takes the choice of mouse or keyboard and
 * builds the rendering tables. Both ends share flow.machine_taken: it rises as the machine is
 * taken over and tells leave_program how much to put back.
 */
#include "flow/game_main.h"

#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/text.h"
#include "flow/world_loop.h"
#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "platform/timer.h"
#include "render/view_geometry.h"
#include "world/create_world.h"
#include "world/world_map.h"

namespace {

// The title and the credits, typed out over the title picture.
constexpr TextRecord title_text{14, 5, "THE OBELISK"};
constexpr TextRecord credit_1_text{11, 8, "A STRATEGY GAME OF"};
constexpr TextRecord credit_2_text{13, 10, "STONES AND SEA"};
constexpr TextRecord credit_3_text{4, 22, "A GAME FROM THE KESTRALUNDE TEAM"};
constexpr TextRecord device_text{10, 10, "MOUSE OR KEYBOARD[ M\\K"};

constexpr int title_wait_frames = 900;

void read_video_mode() {
    pc::Regs r;
    r.ax = 0x0F00;
    pc::interrupt(0x10, r);
    flow.saved_video_mode = r.al();
}

void type_title() {
    flow.slow_text = 1;
    flow.overlay_text = 1;
    print_text(title_text.bytes);
    print_text(credit_1_text.bytes);
    print_text(credit_2_text.bytes);
    print_text(credit_3_text.bytes);
    flow.slow_text = 0;
    flow.overlay_text = 0;
}

void wait_on_title() {
    // The first input ends the wait; without one it lasts 900 retraces, 15 seconds at 60 a second.
    for (int i = 0; i < title_wait_frames; ++i) {
        wait_retrace();
        if (poll_input() != 0) return;
    }
}

void choose_device() {
    with_overlay([] { print_text(device_text.bytes); });
    for (;;) {
        // Input other than M or K is ignored and the loop waits again.
        uint8_t code = wait_for_input();
        if (code == letter_code('M')) {
            platform.mouse_in_use = 1;
            init_mouse();
            return;
        }
        if (code == letter_code('K')) {
            platform.mouse_in_use = 0;
            return;
        }
    }
}

}  // namespace

void take_over_machine() {
    check_data_files();
    // Must come before set_graphics_mode, or the mode saved for the way out would be the game's
    // own.
    read_video_mode();
    set_graphics_mode();
    flow.machine_taken = 1;
    install_keyboard();
    install_timer();
    // Set once both handlers are in, because leave_program takes 2 as leave to restore both.
    flow.machine_taken = 2;
    load_best_world();
    load_pictures();
    load_tables();
    motors_off();
    show_title();
    convert_sprites();
    creation_banner_hook = [](uint16_t) { show_creation_banner(); };
    world_record_hook = read_world_record;
    land_bitmap_hook = read_land_bitmap;
}

void start_up() {
    take_over_machine();
    type_title();
    wait_on_title();
    show_clean_title();
    choose_device();
    build_rendering_tables();
    select_play_palette();
}

void leave_program(int code) {
    if (flow.machine_taken >= 2) release_mouse();
    if (flow.machine_taken >= 1) {
        pc::Regs mode;
        // AH 0 sets the mode in AL: a saved mode 3 gives AX 0x0003.
        mode.ax = uint16_t(flow.saved_video_mode & 0xFF);
        pc::interrupt(0x10, mode);
    }
    if (flow.machine_taken >= 2) {
        restore_keyboard();
        restore_timer();
    }
    flow.machine_taken = 0;
    pc::Regs end;
    // AH 0x4C ends the program with AL as exit code, so only the low byte of `code` reaches DOS:
    // 257 arrives as 1.
    end.ax = uint16_t(0x4C00 | (code & 0xFF));
    pc::interrupt(0x21, end);
    throw pc::ProgramExit{code};  // DOS does not come back
}

void game_main() {
    start_up();
    world_loop();
}
