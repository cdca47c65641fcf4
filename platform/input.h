// Input codes and the keyboard handler that makes them.
#pragma once

#include <array>
#include <cstdint>

#include "pc/pc.h"

// The input codes: one byte per key press (0 = nothing pending).
constexpr uint8_t input_left = 0x01;
constexpr uint8_t input_right = 0x02;
constexpr uint8_t input_up = 0x03;
constexpr uint8_t input_down = 0x04;
constexpr uint8_t input_return = 0x05;
constexpr uint8_t input_semicolon = 0x08;
constexpr uint8_t input_esc = 0x09;
constexpr uint8_t input_space = 0x0A;
constexpr uint8_t input_tab = 0x0B;
constexpr uint8_t input_backspace = 0x82;
constexpr uint8_t input_f1 = 0xF1;
constexpr uint8_t input_f2 = 0xF2;
constexpr uint8_t input_f3 = 0xF3;
constexpr uint8_t input_f5 = 0xF5;
constexpr uint8_t input_f6 = 0xF6;
constexpr uint8_t input_f7 = 0xF7;
constexpr uint8_t input_f10 = 0xFA;

// The letter keys other than Z and X give their capital letter's character
// code: 'A'..'Y' without 'X'.
constexpr uint8_t letter_code(char capital) { return uint8_t(capital); }

// Input code of each make code 0..127 of scan code set 1.
extern const std::array<uint8_t, 128> key_table;

// Vector 09h: replaces the system's keyboard handler for the whole run.
void install_keyboard();
void keyboard_handler(pc::Regs& r);
// Puts back the vector found by install_keyboard.
void restore_keyboard();

// The pending input code (0 if none), cleared; the mouse buttons stand in
// for Space (left) and Return (right).
uint8_t poll_input();
// Polls until an input code arrives, sleeping between polls.
uint8_t wait_for_input();
