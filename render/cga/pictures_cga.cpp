// The pictures of the CGA build: J.BIN (sprites) and K.BIN (title, twice).
#include <cstring>

#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/picture_format.h"
#include "render/cga/cga_pictures.h"
#include "render/cga/cga_screen.h"
#include "world/object_placement.h"

// Loads the picture files into flow.picture_buffer, then serves the title screens straight from
// there and unpacks the sprite data into cga_pictures. load_pictures must therefore run before the
// show functions and convert_sprites.
CgaPictures cga_pictures;

const DataFile picture_files[2] = {{"J.BIN", picture_file_size}, {"K.BIN", cga_title_file_size}};

void load_pictures() {
    load_start_up_file(picture_files[0], flow.picture_buffer);
    load_start_up_file(picture_files[1], flow.picture_buffer + title_slot);
    load_start_up_file(picture_files[1], flow.picture_buffer + clean_title_slot);
}

void show_picture(uint16_t slot) {
    const uint8_t* lines = flow.picture_buffer + slot + cga_title_header_size;
    for (int y = 0; y < picture_height; ++y)
        std::memcpy(cga_screen() + cga_offset(y, 0), lines + cga_title_line_bytes * y, cga_title_line_bytes);
}

void show_title() { show_picture(title_slot); }

void show_clean_title() { show_picture(clean_title_slot); }

void convert_sprites() {
    // Both calls read from the buffer's start, where J.BIN was loaded.
    convert_cga_sprites(flow.picture_buffer, cga_pictures.sprite_sheet);
    cut_cga_images(flow.picture_buffer, cga_pictures.images);
}

// A stone that waits shows sprite set 16 of this build's sheet.
uint16_t stone_start_picture() { return 16 * cga_set_size; }
