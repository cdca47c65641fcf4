/*
 * Maps characters to font glyphs and turns numbers into the text records that print_text draws,
 * with print_number building its record around format_number's digits.
 */
#include "flow/text.h"

#include "flow/picture_format.h"

namespace {

constexpr uint16_t powers_of_ten[5] = {10000, 1000, 100, 10, 1};

}  // namespace

int glyph_index(uint8_t ch) {
    if (ch == 0x20) ch = 0x40;
    int index = ch < 0x3F ? ch - 0x30 : ch - 0x35;
    return (index < 0 || index >= glyph_count) ? blank_glyph : index;
}

void format_number(uint16_t value, char out[5]) {
    int16_t rest = int16_t(value);
    for (int i = 0; i < 5; ++i) {
        char digit = '0';
        // Counts subtractions instead of dividing: 305 takes three 100s and five 1s, giving 00305
        // before the leading zeros are blanked.
        while (rest - powers_of_ten[i] >= 0) {
            rest = int16_t(rest - powers_of_ten[i]);
            ++digit;
        }
        out[i] = digit;
    }
    for (int i = 0; i < 4 && out[i] == '0'; ++i) out[i] = ' ';
}

void print_number(uint16_t value, int column, int row) {
    uint8_t number_record[8];
    number_record[0] = uint8_t(column);
    number_record[1] = uint8_t(row);
    format_number(value, reinterpret_cast<char*>(number_record + 2));
    number_record[7] = '$';
    print_text(number_record);
}
