// The renderer's state shared by both builds: the death flash, the
// frame's object list and the hand-over of the pointer between the main
// line and the timer tick. Each build keeps its sky and its own drawing
// state beside its drawing code.
#pragma once

#include <cstdint>

constexpr int visible_object_capacity = 250;

struct RenderState {
    // A death flash: frames still to show in flash_colour (a fill word in
    // the CGA build, a colour in the EGA build); flash_done is set on the
    // frame that brings the countdown to 0.
    uint16_t flash_countdown = 0;
    uint16_t flash_colour = 0;
    uint16_t flash_done = 0;
    // 1: render_view draws the frame but does not show it.
    uint16_t no_screen_copy = 0;
    // 1 while the pointer is on screen over an up-to-date background, so
    // that the timer tick may move it.
    uint16_t pointer_drawn = 0;

    // The object cells the ground rows crossed in this frame, nearest first.
    uint16_t visible_objects[visible_object_capacity] = {};
    uint16_t visible_count = 0;

    friend bool operator==(const RenderState&, const RenderState&) = default;
};

extern RenderState render;
