#include "flow/screens.h"

#include <iterator>

#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/text.h"
#include "platform/input.h"
#include "platform/platform_state.h"
#include "platform/timer.h"
#include "world/world_map.h"

namespace {

constexpr TextRecord name_text{11, 5, "KESTRALUNDE"};
constexpr TextRecord space_bar_text{10, 18, "SPACE BAR TO CONTINUE"};
constexpr TextRecord return_text{2, 20, "RETURN TO SELECT ANOTHER KESTRALUNDE"};
constexpr TextRecord exit_text{10, 23, "F10     EXIT TO DOS"};
constexpr TextRecord input_text{2, 18, "INPUT NUMBER UP TO"};

constexpr TextRecord killed_by_text{2, 18, " YOU WERE KILLED BY "};
constexpr TextRecord<17> killer_texts[9] = {
    {22, 18, "THE NECROMANCER "}, {22, 18, "AN ARBOREAL TREE"}, {22, 18, "A BLOOD EGG     "},
    {22, 18, "THE LOST SOULS  "}, {22, 18, "THE PALM TREE   "}, {22, 18, "THE BLOOD OF    "},
    {22, 18, "THE QUICKSAND   "}, {22, 18, "THE SEA         "}, {22, 18, "THE OBELISK     "},
};
constexpr TextRecord ancients_text{10, 20, "   THE ANCIENTS "};

constexpr TextRecord solved_name_text{11, 6, "KESTRALUNDE"};
constexpr TextRecord solved_in_text{5, 9, "SOLVED IN     MINS AND    SECS"};
constexpr int solved_wait_frames = 500;

void print_main_display() {
    print_text(name_text.bytes);
    print_text(space_bar_text.bytes);
    print_text(return_text.bytes);
    print_text(exit_text.bytes);
    print_number(world.world_number, 25, 5);
}

void start_entry() {
    clear_lower_screen();
    print_text(input_text.bytes);
    print_number(flow.best_world, 21, 18);
    flow.digit_count = 0;
}

void print_typed_digits() {
    uint8_t field[8] = {29, 18, ' ', ' ', ' ', ' ', ' ', '$'};
    int first = 5 - flow.digit_count;
    for (int i = 0; i < flow.digit_count; ++i) field[2 + first + i] = uint8_t(flow.digit_buffer[i]);
    print_text(field);
}

// Keys pressed while a typed digit stands for its pause, in order.
struct PendingKeys {
    uint8_t codes[8] = {};
    int count = 0, next = 0;
};

// MEND: the pause after each digit is taken a frame at a time, keeping the
// keys that arrive meanwhile, so that a number typed at a normal speed
// loses none of its digits.
void pause_keeping_keys(int frames, PendingKeys& keys) {
    for (int i = 0; i < frames; ++i) {
        wait_retrace();
        uint8_t code = poll_input();
        if (code != 0 && keys.count < int(std::size(keys.codes))) keys.codes[keys.count++] = code;
    }
}

uint8_t next_entry_code(PendingKeys& keys) {
    if (keys.next < keys.count) {
        uint8_t code = keys.codes[keys.next++];
        if (keys.next == keys.count) keys = PendingKeys{};
        return code;
    }
    return wait_for_input();
}

// The number entry; returns when it closes (Return).
void number_entry() {
    PendingKeys keys;
    start_entry();
    for (;;) {
        uint8_t code = next_entry_code(keys);
        if (code == input_backspace) {
            start_entry();
        } else if (code >= '0' && code <= '9' && flow.digit_count < 4) {
            flow.digit_buffer[flow.digit_count] = char(code);
            ++flow.digit_count;
            print_typed_digits();
            pause_keeping_keys(19, keys);
        } else if (code == input_return) {
            if (flow.digit_count == 0) return;
            uint16_t value = typed_value();
            if (value == 0) {
                start_entry();
                continue;
            }
            accept_typed_value(value);
            return;
        }
    }
}

}  // namespace

uint16_t typed_value() {
    uint16_t value = 0;
    for (int i = 0; i < flow.digit_count; ++i) value = uint16_t(value * 10 + (flow.digit_buffer[i] - '0'));
    return value;
}

void accept_typed_value(uint16_t value) {
    if (int16_t(value) <= int16_t(flow.best_world)) world.world_number = value;
    if (flow.first_world_solved == 1 && value == unlock_code) flow.best_world = 9999;
}

int select_world() {
    clear_selection_screen();
    for (;;) {
        print_main_display();
        uint8_t code;
        do {
            code = wait_for_input();
            if (code == input_f10) return 1;
            if (code == input_space) return 0;
        } while (code != input_return);
        number_entry();
        clear_lower_screen();
        wait_frames(35);
    }
}

void show_solved() {
    with_overlay([] {
        print_text(solved_name_text.bytes);
        print_text(solved_in_text.bytes);
        print_number(world.world_number, 23, 6);
        print_number(uint16_t(platform.clock_minutes), 13, 9);
        print_number(uint16_t(platform.clock_seconds), 25, 9);
    });
    show_printed_page();
    poll_input();
    for (int i = 0; i < solved_wait_frames; ++i) {
        wait_retrace();
        if (poll_input() != 0) break;
    }
    wait_frames(25);
}

namespace {

// The killers that stand and move on the killed screen, and the sprite
// sets of their ten frames.
constexpr uint8_t killed_frames[5][10] = {
    {10, 11, 12, 13, 14, 15, 14, 13, 12, 11},  // the necromancer
    {4, 5, 6, 7, 4, 5, 6, 7, 4, 5},            // the arboreal tree
    {20, 21, 22, 23, 24, 25, 24, 23, 22, 21},  // the blood egg
    {31, 32, 33, 34, 35, 36, 35, 34, 33, 32},  // the lost souls
    {37, 37, 37, 37, 37, 37, 37, 37, 37, 37},  // the palm tree
};
// MEND: every fifth pass of the arboreal tree shows it rising out of the
// ground, where the old frame step would have run before its list.
constexpr uint8_t tree_rising_frames[10] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5};
constexpr uint16_t tree_passes = 4;

// Ten frames a pass until a key is pressed.
void animate_killer(uint16_t killer) {
    start_killed_animation();
    for (;;) {
        const uint8_t* frames = killed_frames[killer];
        if (killer == 1 && flow.tree_pass_count == tree_passes) {
            frames = tree_rising_frames;
            flow.tree_pass_count = 0;
        }
        for (int f = 0; f < 10; ++f) {
            show_killed_frame(frames[f]);
            if (poll_input() != 0) return;
        }
        if (killer == 1 && frames != tree_rising_frames) ++flow.tree_pass_count;
    }
}

}  // namespace

void show_killed() {
    poll_input();
    flow.tree_pass_count = 0;
    keep_killed_map();
    const uint16_t killer = flow.killer;
    if (killer == 8) {
        draw_obelisk_picture();
        wait_for_input();
        return;
    }
    if (killer >= 5) {
        wipe_killed_screen(killer);
        with_overlay([] { print_killed_text(); });
        wait_after_wipe();
        return;
    }
    if (killer == 1 || killer == 4) draw_killed_trunk();
    animate_killer(killer);
}

void print_killed_text() {
    print_text(killed_by_text.bytes);
    uint16_t k = flow.killer < 9 ? flow.killer : 0;
    print_text(killer_texts[k].bytes);
    if (k == 5) print_text(ancients_text.bytes);
}
