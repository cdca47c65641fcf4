// render_view: one frame of the 3-D view, in this order: the sky, the 64
// ground rows cast through the world map from near to far, the sky body,
// the objects the rows crossed from far to near, then the frame shown and
// the pointer drawn over it.
#include "render/renderer.h"

#include "pc/pc.h"
#include "platform/platform_state.h"
#include "play/play_state.h"
#include "render/drawing.h"
#include "render/objects.h"
#include "render/pointer.h"
#include "render/render_state.h"
#include "render/view_geometry.h"
#include "world/world_map.h"

namespace {

// The near rows find each cell boundary with two divisions; the far ones,
// where a cell is only a few pixels wide, step column by column.
constexpr int exact_rows = 56;
constexpr int last_column = 255;

// The sky body is up when the view looks within this many degrees of 270.
constexpr int sky_body_heading = 270;
constexpr int sky_body_reach = 34;

// The span state of the ground row being cast.
struct Span {
    int p = 0;  // where the next span starts (the last one's end column)
};

// Paints the current row from the previous span's end to column e in the
// cell's colour, and lists the cell when it holds an object.
void fill_span(Span& span, uint16_t cell, int e) {
    uint8_t v = world.map[cell];
    if (v & cell_object_present) {
        // MEND: the list has room for 250 cells and nothing checked it. A
        // cell beyond that keeps its bit 7 and stays on the map; it is only
        // not drawn in this frame.
        if (render.visible_count < visible_object_capacity) {
            world.map[cell] = uint8_t(v & ~cell_object_present);
            render.visible_objects[render.visible_count++] = cell;
        }
    }
    paint_span(span.p, e, v);
    span.p = e;
}

// One axis of a row's walk: the span's magnitude (1 for a span of 0, so
// that this axis never crosses within the row), the cell step, and the
// fraction of the left edge, mirrored when the walk goes backwards so that
// the distance to the next boundary is measured the same way.
struct Axis {
    uint16_t size = 1;
    uint16_t step = 1;
    uint8_t fraction = 0;
};

Axis walk_axis(uint16_t left, int16_t span, uint16_t cell_step) {
    Axis a;
    a.fraction = uint8_t(left & 0xFF);
    if (span < 0) {
        a.size = uint16_t(-int32_t(span));
        a.fraction = uint8_t(255 - a.fraction);
        a.step = uint16_t(-cell_step);
    } else {
        a.size = span == 0 ? 1 : uint16_t(span);
        a.step = cell_step;
    }
    return a;
}

// Rows 0..55: two divisions find the columns at which the walk next
// crosses a cell boundary in x and in y; the nearer crossing ends a span.
// Each boundary falls on the last column before the exact crossing, and
// the remainder that makes up for it is carried only while the walk keeps
// crossing the same axis.
// FAITHFUL: a crossing in one axis drops the other axis's remainder, so
// where the walk crosses both axes by turns its boundaries come a column
// earlier with every pair: at 45 degrees up to a dozen columns by the end
// of row 55. That is how the game's ground looks; the pointer's cell and
// the objects use the exact points.
void cast_exact_row(uint16_t cell, const Axis& ax, const Axis& ay, bool x_wins_ties, Span& span) {
    uint16_t fx = uint16_t(ax.fraction << 8), fy = uint16_t(ay.fraction << 8);
    uint32_t rx = 0, ry = 0;
    int t = 0;
    for (;;) {
        uint32_t dist_x = 65535u - fx + rx, dist_y = 65535u - fy + ry;
        uint32_t tx = dist_x / ax.size, ty = dist_y / ay.size;
        rx = dist_x % ax.size;
        ry = dist_y % ay.size;
        if (tx < ty || (tx == ty && x_wins_ties)) {
            if (t + int(tx) > last_column) break;
            t += int(tx);
            fy = uint16_t(fy + tx * ay.size);
            fill_span(span, cell, t);
            fx = 0;
            ry = 0;
            cell = uint16_t(cell + ax.step);
        } else {
            if (t + int(ty) > last_column) break;
            t += int(ty);
            fx = uint16_t(fx + ty * ax.size);
            fill_span(span, cell, t);
            fy = 0;
            rx = 0;
            cell = uint16_t(cell + ay.step);
        }
    }
    fill_span(span, cell, last_column);
}

// Rows 56..63: one step a column; a carry out of the fraction is a boundary.
void cast_stepped_row(uint16_t cell, const Axis& ax, const Axis& ay, Span& span) {
    uint32_t fx = uint32_t(ax.fraction) << 8, fy = uint32_t(ay.fraction) << 8;
    for (int t = 1; t <= last_column; ++t) {
        fx += ax.size;
        if (fx > 0xFFFF) {
            fx &= 0xFFFF;
            fill_span(span, cell, t);
            cell = uint16_t(cell + ax.step);
        }
        fy += ay.size;
        if (fy > 0xFFFF) {
            fy &= 0xFFFF;
            fill_span(span, cell, t);
            cell = uint16_t(cell + ay.step);
        }
    }
    fill_span(span, cell, last_column);
}

// Where the view looks more along y than along x, a crossing of both axes
// at one column counts as an x crossing first.
bool x_wins_ties(int16_t heading) {
    return (heading >= 45 && heading <= 135) || (heading >= 225 && heading <= 315);
}

void cast_ground() {
    render.visible_count = 0;
    const EdgeRays edges = edge_rays(play.view_heading);
    const bool ties_to_x = x_wins_ties(play.view_heading);
    for (int r = 0; r < ground_rows; ++r) {
        const RowRay ray = build_row_ray(r, play.player_x, play.player_y, edges);
        begin_ground_row(r);
        const Axis ax = walk_axis(ray.left_x, ray.span_x, 1);
        const Axis ay = walk_axis(ray.left_y, ray.span_y, 256);
        const uint16_t cell = uint16_t((ray.left_y & 0xFF00) | (ray.left_x >> 8));
        Span span;
        if (r < exact_rows)
            cast_exact_row(cell, ax, ay, ties_to_x, span);
        else
            cast_stepped_row(cell, ax, ay, span);
    }
}

void draw_sky_sprite() {
    const int off = play.view_heading - sky_body_heading;
    if (off < -sky_body_reach || off > sky_body_reach) return;
    const int centre = view_centre_column() - 4 * off;
    draw_sky_body(centre - size_class_height(0) / 2);
}

// Far to near: the cast listed the cells from the nearest row out, so
// each nearer object covers the farther ones.
void draw_objects() {
    for (int i = render.visible_count - 1; i >= 0; --i) {
        const uint16_t cell = render.visible_objects[i];
        world.map[cell] = uint8_t(world.map[cell] | cell_object_present);
        draw_visible_object(cell, world.map[cell]);
    }
}

// A death flash runs down one frame at a time; the frame that ends it says so.
bool step_death_flash() {
    if (render.flash_countdown == 0) return false;
    if (--render.flash_countdown == 0) render.flash_done = 1;
    return true;
}

}  // namespace

void render_view() {
    fill_sky(step_death_flash());
    cast_ground();
    begin_object_pass();
    draw_sky_sprite();
    draw_objects();
    finish_frame();
    // The time the period's machine took to draw all that.
    pc::frame_drawn();
    if (render.no_screen_copy == 0) show_frame();
    if (platform.pointer_mode != 0) {
        draw_pointer();
        render.pointer_drawn = 1;
    }
}
