/*
 * Turns a drawing into pixels or into SVG text from the same outlines. For pixels, each shape goes
 * through the scan converter, which measures how much of every pixel it covers, and is then
 * blended into a premultiplied image; the clip scales that image between the clipped shapes and
 * the ones on top, and the colours are made straight again at the end. The SVG path keeps the same
 * painting order but leaves clipping and filling to the viewer. The outline builders at the end
 * return points without repeating the first, since both paths close an outline themselves.
 */
#include "tools/pictures/vector_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pictures {

namespace {

constexpr int lines_per_pixel = 16;
constexpr int arc_segments = 128;  // a full turn
constexpr double pi = 3.14159265358979323846;

// Premultiplied colour with alpha, 0..1.
struct Paint {
    double r = 0, g = 0, b = 0, a = 0;
};

// How much of each pixel the shape covers, 0..1, row after row.
std::vector<float> coverage(const std::vector<Outline>& outlines, double scale, int n) {
    // All outlines of a shape share one list of crossings per sample line. Sorted and taken in
    // pairs, the crossings bound the filled spans, so an outline inside another leaves a hole.
    std::vector<float> cover(size_t(n) * size_t(n), 0.0f);
    std::vector<double> crossings;
    for (int y = 0; y < n; ++y)
        for (int k = 0; k < lines_per_pixel; ++k) {
            // Sample lines lie in the middle of each sixteenth: 0.03125, 0.09375 and so on within
            // pixel row 0.
            const double line = y + (k + 0.5) / lines_per_pixel;
            crossings.clear();
            for (const Outline& o : outlines)
                for (size_t i = 0; i < o.size(); ++i) {
                    const Point a{o[i].x * scale, o[i].y * scale};
                    const Point b{o[(i + 1) % o.size()].x * scale, o[(i + 1) % o.size()].y * scale};
                    // Each edge holds its upper end and not its lower one, so
                    // that a line through a corner crosses once or twice as it
                    // should.
                    if ((a.y <= line) == (b.y <= line)) continue;
                    // The test above lets through only edges whose ends lie on different sides of
                    // the line, so b.y - a.y is never zero here.
                    crossings.push_back(a.x + (line - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            std::sort(crossings.begin(), crossings.end());
            float* row = &cover[size_t(y) * size_t(n)];
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Clamping gives a span wholly outside the image zero width, and keeps int(from) a
                // valid column to start at.
                const double from = std::clamp(crossings[i], 0.0, double(n));
                const double to = std::clamp(crossings[i + 1], 0.0, double(n));
                for (int x = int(from); x < n && x < to; ++x) {
                    // A span from 2.25 to 4.5 adds 0.75 to pixel 2, 1 to pixel 3 and 0.5 to pixel
                    // 4, each divided by the 16 lines.
                    const double part = std::min(to, x + 1.0) - std::max(from, double(x));
                    if (part > 0) row[x] += float(part / lines_per_pixel);
                }
            }
        }
    // Rounding in the sums could pass 1, which would make 1 - c negative when blending.
    for (float& c : cover) c = std::min(c, 1.0f);
    return cover;
}

void paint_shape(std::vector<Paint>& image, const Shape& shape, double scale, int n,
                 const uint32_t* colours) {
    const std::vector<float> cover = coverage(shape.outlines, scale, n);
    // The mask keeps the index within 0..15, so the table needs sixteen entries.
    const uint32_t rgb = colours[shape.colour & 15];
    const double r = (rgb >> 16 & 255) / 255.0, g = (rgb >> 8 & 255) / 255.0, b = (rgb & 255) / 255.0;
    for (size_t i = 0; i < image.size(); ++i) {
        const double c = cover[i];
        Paint& p = image[i];
        // The new colour is weighted by its coverage and what was there by the rest. Half coverage
        // over an empty pixel gives alpha 0.5; a second half coverage gives 0.5 + 0.5 * 0.5 =
        // 0.75.
        p = {r * c + p.r * (1 - c), g * c + p.g * (1 - c), b * c + p.b * (1 - c), c + p.a * (1 - c)};
    }
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The three decimals guarantee a point that stops the stripping of zeros: 256.000 becomes 256,
    // and 0.500 becomes 0.5. A tiny negative value ends as -0 and is written as 0.
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string path_data(const std::vector<Outline>& outlines) {
    std::string d;
    for (const Outline& o : outlines) {
        for (size_t i = 0; i < o.size(); ++i)
            d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + number(o[i].x) + " " + number(o[i].y);
        d += " Z";
    }
    return d;
}

std::string hex_colour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xFFFFFF));
    return text;
}

// Adds segments + 1 points, both ends included. With y down, growing angles run clockwise on the
// screen: 0 is right and pi / 2 is the bottom.
void add_arc(Outline& o, double cx, double cy, double r, double from, double to, int segments) {
    for (int i = 0; i <= segments; ++i) {
        const double t = from + (to - from) * i / segments;
        o.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
}

}  // namespace

std::vector<uint32_t> draw_pixels(const Drawing& drawing, int pixels, const uint32_t* colours) {
    const double scale = pixels / drawing.size;
    const size_t count = size_t(pixels) * size_t(pixels);
    std::vector<Paint> image(count);
    for (const Shape& s : drawing.clipped) paint_shape(image, s, scale, pixels, colours);
    if (!drawing.clip.empty()) {
        const std::vector<float> inside = coverage({drawing.clip}, scale, pixels);
        for (size_t i = 0; i < count; ++i) {
            Paint& p = image[i];
            // Alpha is scaled along with the colours to keep them premultiplied. This has to come
            // before the shapes on top, which the clip must not touch.
            p = {p.r * inside[i], p.g * inside[i], p.b * inside[i], p.a * inside[i]};
        }
    }
    for (const Shape& s : drawing.on_top) paint_shape(image, s, scale, pixels, colours);

    std::vector<uint32_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const Paint& p = image[i];
        const uint32_t a = uint32_t(std::lround(p.a * 255));
        auto channel = [&](double v) {
            // Dividing by alpha undoes the premultiplying: red at half coverage is stored as 0.5
            // with alpha 0.5 and comes out as 255. Where alpha rounds to 0 the pixel becomes 0,
            // which also avoids dividing by zero.
            return a ? uint32_t(std::clamp(std::lround(v / p.a * 255), 0L, 255L)) : 0u;
        };
        out[i] = a << 24 | channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b);
    }
    return out;
}

std::string svg_document(const Drawing& drawing, const uint32_t* colours) {
    const std::string size = number(drawing.size);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
    // The even-odd rule and the colour mask match those used for the pixels.
    auto shape = [&](const Shape& s, const char* indent) {
        svg += std::string(indent) + "<path fill=\"" + hex_colour(colours[s.colour & 15]) +
               "\" fill-rule=\"evenodd\" d=\"" + path_data(s.outlines) + "\"/>\n";
    };
    if (!drawing.clip.empty()) {
        svg += "  <defs>\n    <clipPath id=\"clip\">\n      <path d=\"" + path_data({drawing.clip}) +
               "\"/>\n    </clipPath>\n  </defs>\n  <g clip-path=\"url(#clip)\">\n";
        for (const Shape& s : drawing.clipped) shape(s, "    ");
        svg += "  </g>\n";
    } else {
        for (const Shape& s : drawing.clipped) shape(s, "  ");
    }
    for (const Shape& s : drawing.on_top) shape(s, "  ");
    return svg + "</svg>\n";
}

Outline rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Outline rounded_rectangle(double x0, double y0, double x1, double y1, double r) {
    Outline o;
    const int quarter = arc_segments / 4;
    // The corners follow clockwise from the top right. The straight sides need no points of their
    // own, as they join the end of one arc to the start of the next.
    add_arc(o, x1 - r, y0 + r, r, -pi / 2, 0, quarter);
    add_arc(o, x1 - r, y1 - r, r, 0, pi / 2, quarter);
    add_arc(o, x0 + r, y1 - r, r, pi / 2, pi, quarter);
    add_arc(o, x0 + r, y0 + r, r, pi, 3 * pi / 2, quarter);
    return o;
}

Outline circle(double cx, double cy, double r) {
    Outline o;
    add_arc(o, cx, cy, r, 0, 2 * pi, arc_segments);
    o.pop_back();  // the first point again
    return o;
}

Outline circle_band(double cx, double cy, double r, double y0, double y1) {
    // The angle on the right side where the circle meets the line y0. A line beyond the circle is
    // clamped to its top or bottom.
    const double from = std::asin(std::clamp((y0 - cy) / r, -1.0, 1.0));
    const double to = std::asin(std::clamp((y1 - cy) / r, -1.0, 1.0));
    // Takes a share of the full turn's segments: a band from -r/2 to r/2 around the centre spans a
    // sixth of a turn, 21.33 segments, rounded up to 22.
    const int segments = std::max(2, int(std::ceil((to - from) / (2 * pi) * arc_segments)));
    Outline o;
    add_arc(o, cx, cy, r, from, to, segments);            // down the right side
    // Mirroring an angle t to pi - t keeps its height and swaps the side, so starting at pi - to
    // continues from the lower line.
    add_arc(o, cx, cy, r, pi - to, pi - from, segments);  // and up the left
    return o;
}

}  // namespace pictures
