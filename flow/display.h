// What each build draws its own way for the game flow. The CGA build
// defines these in render/cga, the EGA build in render/ega.
#pragma once

#include <cstdint>

// BIOS mode 4 with palette 0 (CGA), or mode 0Dh with the game's palette (EGA).
void set_graphics_mode();

// Reads the picture files into the picture area (the EGA build shows the
// title picture on both pages while it reads).
void load_pictures();
// Start-up: the title picture on screen before the title text types out
// (the EGA build has shown it already).
void show_title();
// Cuts the sprite sets, the glyphs and the other images out of the sprite
// picture, once.
void convert_sprites();
// Draws the clean title picture again, which removes the title text.
void show_clean_title();
// The colours of play, once start-up is done (CGA palette 1).
void select_play_palette();

// The disk-error screen's and the creation banner's clear: the screen
// (CGA), page 0 (EGA).
void clear_screen();
// The selection screen's clear; the EGA build also shows page 0.
void clear_selection_screen();
// The lower part of the selection screen, under the entry.
void clear_lower_screen();
// Before the quit prompt: a fresh screen (the CGA build in palette 0).
void clear_for_quit_prompt();
// Back from the quit prompt into the world loop (the CGA build selects the
// palette of play again).
void leave_quit_prompt();
// After a killed game: the map of show_map on the page that is shown and
// printed on (EGA page 0).
void show_map_page();
// The solved screen's text went to the page printed on: the EGA build
// shows page 0.
void show_printed_page();

// The killed screen, over the map and the killed text. Both EGA pages
// hold the map first; the trunk of a tree or a palm stands under its
// crown; the CGA build keeps the area the frames are drawn over; a frame
// is drawn, waits 8 display frames and is shown; the wipe waits 25 frames
// and fills the screen with the killer's colour; after it the screen
// waits for a key (the EGA build drops one pending code first).
void keep_killed_map();
void draw_killed_trunk();
void start_killed_animation();
void show_killed_frame(int set);
void wipe_killed_screen(uint16_t killer);
void wait_after_wipe();
// The obelisk's three parts, full size, standing in the middle of the
// killed screen.
void draw_obelisk_picture();

// After the killed screen: the whole screen (both EGA pages) to colour 0.
void clear_whole_screen();

// The build's display state and pictures back to how a run starts.
void reset_display_state();
