// Drawings made of filled shapes (the game's icon): drawn into pixels at any
// size, smoothing the edges, and written as SVG, so that both show the same
// picture.
//
// A drawing is a square of `size` units, x to the right and y down, as in
// SVG. Each shape is one or more closed outlines filled in one colour by
// the even-odd rule (an outline inside another cuts a hole), painted over
// what came before. The shapes of `clipped` show only inside `clip`; those
// of `on_top` are painted after them, unclipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Point {
    double x, y;
};
using Outline = std::vector<Point>;

struct Shape {
    std::vector<Outline> outlines;
    int colour;  // an EGA colour of the game, 0..15
};

struct Drawing {
    double size = 256;
    Outline clip;  // empty: no clip
    std::vector<Shape> clipped;
    std::vector<Shape> on_top;
};

// The drawing as `pixels` x `pixels` 0xAARRGGBB pixels (straight alpha),
// each pixel's colour the mix of what covers it (16 lines a pixel, the
// exact width along each). `colours` maps colour numbers to 0xRRGGBB.
std::vector<uint32_t> draw_pixels(const Drawing& drawing, int pixels, const uint32_t* colours);

// The drawing as an SVG document of the same size in units.
std::string svg_document(const Drawing& drawing, const uint32_t* colours);

// Outlines for the drawing code: a rectangle; a rectangle with rounded
// corners of radius r; a circle; the part of a circle between two lines.
Outline rectangle(double x0, double y0, double x1, double y1);
Outline rounded_rectangle(double x0, double y0, double x1, double y1, double r);
Outline circle(double cx, double cy, double r);
Outline circle_band(double cx, double cy, double r, double y0, double y1);

}  // namespace pictures
