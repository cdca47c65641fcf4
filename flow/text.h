// Text records, print_text and print_number.
//
// A text record is a column byte (0..39), a row byte (0..24), the
// characters and a '$' that ends it. Characters sit on a 40 x 25 grid of
// 8 x 8 cells; glyphs are 10 lines tall and reach into the row below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "flow/flow_state.h"

// A text record built from a string at compile time.
template <size_t N>
struct TextRecord {
    uint8_t bytes[N + 2] = {};  // column, row, N - 1 characters, '$'
    constexpr TextRecord(int column, int row, const char (&text)[N]) {
        bytes[0] = uint8_t(column);
        bytes[1] = uint8_t(row);
        for (size_t i = 0; i + 1 < N; ++i) bytes[2 + i] = uint8_t(text[i]);
        bytes[N + 1] = '$';
    }
};

// Glyph of a character: a space is taken as '@'; then digits are 0..9, '?'
// and ':' 10, '@' 11, 'A'..'Z' 12..37, '[' 38, '\' 39. Characters outside
// the font draw the blank glyph.
int glyph_index(uint8_t ch);
constexpr int blank_glyph = 11;

// Draws a record with the current overlay_text and slow_text; returns the
// address just past its '$', where the next record of a run begins.
// Each build draws in its own way (render/cga, render/ega).
const uint8_t* print_text(const uint8_t* record);

// `value` (0..32767) as five right-aligned characters at (column, row).
void print_number(uint16_t value, int column, int row);
// The five characters print_number shows: leading zeros become spaces,
// the last digit always stays.
void format_number(uint16_t value, char out[5]);

// Prints with overlay_text set (then cleared).
template <class F>
void with_overlay(F print) {
    with_flag(flow.overlay_text, print);
}
