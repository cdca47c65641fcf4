// The pictures of the EGA build: H.BIN (title, twice, drawn on both pages
// while loading) and E.BIN (sprites).
#include "flow/data_files.h"
#include "flow/display.h"
#include "flow/flow_state.h"
#include "flow/picture_format.h"
#include "platform/timer.h"
#include "render/ega/ega_display.h"
#include "render/ega/ega_pictures.h"
#include "world/object_placement.h"

// Puts the title on both display pages, then turns the sprite picture into a sheet in main memory
// and images in display memory. Both pictures pass through flow.picture_buffer, so convert_sprites
// must run after load_pictures, while the sprite file is still there. Page 1's title is the source
// from which show_clean_title renews page 0.
EgaPictures ega_pictures;

const DataFile picture_files[2] = {{"H.BIN", picture_file_size}, {"E.BIN", picture_file_size}};

namespace {

constexpr uint16_t second_copy = picture_file_size;

// Plane by plane, the words of the picture's 4000 groups to `page`.
void draw_title(const uint8_t* picture, uint16_t page) {
    set_mode_register(0);
    set_set_reset_enable(0);
    set_function(0);
    set_bit_mask(0xFF);
    const uint8_t* groups = picture + picture_header_size;
    // A group is 8 bytes, two for each plane: for p = 2 and g = 1, bytes 12 and 13 go to page + 2
    // and page + 3.
    for (int p = 0; p < 4; ++p) {
        set_map_mask(uint8_t(1 << p));
        for (int g = 0; g < 4000; ++g) {
            pc::ega_write(uint16_t(page + 2 * g), groups[8 * g + 2 * p]);
            pc::ega_write(uint16_t(page + 2 * g + 1), groups[8 * g + 2 * p + 1]);
        }
    }
    set_map_mask(0x0F);
}

}  // namespace

void load_pictures() {
    load_start_up_file(picture_files[0], flow.picture_buffer);
    load_start_up_file(picture_files[0], flow.picture_buffer + second_copy);
    wait_retrace();
    set_start_address(ega_page_one);
    // The new start address takes effect at a retrace, so page 0 is off the screen before it is
    // drawn over.
    wait_retrace();
    draw_title(flow.picture_buffer, 0);
    show_page_zero();
    draw_title(flow.picture_buffer + second_copy, ega_page_one);
    load_start_up_file(picture_files[1], flow.picture_buffer);
}

// load_pictures has already left the title on screen.
void show_title() {}

void show_clean_title() {
    wait_retrace();
    copy_through_latches(ega_page_one, 0, ega_page_bytes);
}

void convert_sprites() {
    convert_ega_sprites(flow.picture_buffer, ega_pictures.sprite_sheet);
    uint8_t planes[4][ega_images_size];
    cut_ega_images(flow.picture_buffer, planes);
    set_mode_register(0);
    set_set_reset_enable(0);
    set_function(0);
    set_bit_mask(0xFF);
    for (int p = 0; p < 4; ++p) {
        set_map_mask(uint8_t(1 << p));
        // From display memory the latches can copy these to a page four planes at once, as
        // draw_icon does.
        for (int i = 0; i < ega_images_size; ++i) pc::ega_write(uint16_t(ega_images_start + i), planes[p][i]);
    }
    set_map_mask(0x0F);
}

// A stone that waits shows sprite set 16 of this build's sheet.
uint16_t stone_start_picture() { return 16 * ega_set_size; }
