#include "flow/screens.h"

#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/text.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "world/world_map.h"

namespace {

constexpr TextRecord kName{11, 5, "KESTRALUNDE"};
constexpr TextRecord kSpaceBar{10, 18, "SPACE BAR TO CONTINUE"};
constexpr TextRecord kReturn{2, 20, "RETURN TO SELECT ANOTHER KESTRALUNDE"};
constexpr TextRecord kExit{10, 23, "F10     EXIT TO DOS"};
constexpr TextRecord kInput{2, 18, "INPUT NUMBER UP TO"};

constexpr TextRecord kKilledBy{2, 18, " YOU WERE KILLED BY "};
constexpr TextRecord<17> kKillers[9] = {
    {22, 18, "THE NECROMANCER "}, {22, 18, "AN ARBOREAL TREE"}, {22, 18, "A BLOOD EGG     "},
    {22, 18, "THE LOST SOULS  "}, {22, 18, "THE PALM TREE   "}, {22, 18, "THE BLOOD OF    "},
    {22, 18, "THE QUICKSAND   "}, {22, 18, "THE SEA         "}, {22, 18, "THE OBELISK     "},
};
constexpr TextRecord kAncients{10, 20, "   THE ANCIENTS "};

void print_main_display() {
    print_text(kName.bytes);
    print_text(kSpaceBar.bytes);
    print_text(kReturn.bytes);
    print_text(kExit.bytes);
    print_number(world.world_number, 25, 5);
}

void start_entry() {
    clear_lower_screen();
    print_text(kInput.bytes);
    print_number(flow.best_world, 21, 18);
    flow.digit_count = 0;
}

void print_typed_digits() {
    uint8_t field[8] = {29, 18, ' ', ' ', ' ', ' ', ' ', '$'};
    int first = 5 - flow.digit_count;
    for (int i = 0; i < flow.digit_count; ++i) field[2 + first + i] = uint8_t(flow.digit_buffer[i]);
    print_text(field);
}

// The number entry; returns when it closes (Return).
void number_entry() {
    start_entry();
    for (;;) {
        uint8_t code = wait_for_input();
        if (code == input_backspace) {
            start_entry();
        } else if (code >= '0' && code <= '9' && flow.digit_count < 4) {
            flow.digit_buffer[flow.digit_count] = char(code);
            ++flow.digit_count;
            print_typed_digits();
            wait_frames(19);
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

void print_killed_text() {
    print_text(kKilledBy.bytes);
    uint16_t k = flow.killer < 9 ? flow.killer : 0;
    print_text(kKillers[k].bytes);
    if (k == 5) print_text(kAncients.bytes);
}
