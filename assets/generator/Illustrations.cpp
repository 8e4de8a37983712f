/*
 * Paints three procedural pictures by computing a colour for each pixel from its place (u, v) in
 * the unit square, with v growing downwards, and px, the pixel width in the same units.
 * PaintIllustration picks a scene function, runs it at every pixel centre, darkens the corners and
 * rounds to bytes. Each scene works from back to front: light is added with +, while solid shapes
 * replace what lies behind them through Mix, with Coverage as the opacity. Sums may pass 1 on the
 * way and are clamped only in ToByte. Stars, buildings and lights come from hashes with fixed
 * salts and a fixed seed, so nothing varies between runs.
 */
#include "Illustrations.h"

#include "Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace contentgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The pictures are designed at this size; finer details (stars, windows) keep their size in the unit square.
constexpr double kDesignPixel = 1.0 / 512;

// Channels are not limited to 0..1. Adding two colours adds their light, and multiplying by a
// colour tints.
struct Color {
    double r = 0, g = 0, b = 0;
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Color operator*(double k) const { return {r * k, g * k, b * k}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b}; }
};

Color Mix(const Color& a, const Color& b, double t) {
    return a * (1 - t) + b * t;
}

double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

double SmoothStep(double edge0, double edge1, double x) {
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Floor rounds down for negative input too, so the result stays in 0..1: -0.25 gives 0.75.
double Fract(double x) {
    return x - std::floor(x);
}

// Area of a pixel (of width px) covered by the inside of a signed distance (negative inside).
double Coverage(double distance, double px) {
    // A ramp one pixel wide centred on the edge: a distance of 0 gives 0.5, -px / 2 or less gives
    // 1, and px / 2 or more gives 0. This is what smooths the outlines at every picture size.
    return Clamp01(0.5 - distance / px);
}

struct Stop {
    double at;
    Color color;
};

// The stops must be non-empty and sorted by position; outside their range the end colours hold. On
// reaching stop i, t is known to lie above stop i - 1, so the division cannot be by zero even if
// two stops share a position.
Color Gradient(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at)
        return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const double k = SmoothStep(0, 1, (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
            return Mix(stops[i - 1].color, stops[i].color, k);
        }
    }
    return stops.back().color;
}

// A soft round light: solid disc plus a glow around it.
Color Glow(double dx, double dy, double radius, double glowRadius, const Color& color, double px) {
    const double d2 = dx * dx + dy * dy;
    // Beyond this distance the light is dropped before the costly square root and exponential. At
    // six glow widths the halo is down to exp(-18), far below one colour step; radius + px keeps
    // the disc's soft edge when the glow is narrow.
    const double reach = std::max(6 * glowRadius, radius + px);
    if (d2 > reach * reach)
        return {};
    const double d = std::sqrt(d2);
    const double core = Coverage(d - radius, px);
    const double halo = std::exp(-d2 / (2 * glowRadius * glowRadius));
    return color * (core + 0.45 * halo);
}

// A star field in cells, one star at most per cell; neighbouring cells are looked at too so that
// halos cross cell borders.
Color Stars(double u, double v, double px, double density, std::uint64_t salt) {
    // The largest star has a glow about 0.0063 wide. A star outside the 3 by 3 block is at least
    // 1.2 cells, or 0.026, away, which is over four glow widths, so what is missed there cannot be
    // seen.
    constexpr double kCells = 46;
    const auto baseX = static_cast<std::int64_t>(std::floor(u * kCells));
    const auto baseY = static_cast<std::int64_t>(std::floor(v * kCells));
    Color sum;
    for (std::int64_t cy = baseY - 1; cy <= baseY + 1; ++cy) {
        for (std::int64_t cx = baseX - 1; cx <= baseX + 1; ++cx) {
            if (HashUnit(cx, cy, salt) > density)
                continue;
            // Each property is hashed from the cell, not the pixel, so all pixels that look at a
            // cell agree on its star. The star keeps to the middle 60% of the cell, which prevents
            // clumps at the borders.
            const double sx = (static_cast<double>(cx) + 0.2 + 0.6 * HashUnit(cx, cy, salt + 1)) / kCells;
            const double sy = (static_cast<double>(cy) + 0.2 + 0.6 * HashUnit(cx, cy, salt + 2)) / kCells;
            // Squaring favours dim stars: a hash of 0.5 gives 0.45, not the 0.6 of an even spread.
            const double brightness = 0.3 + 0.6 * std::pow(HashUnit(cx, cy, salt + 3), 2);
            const double radius = (0.35 + 0.9 * HashUnit(cx, cy, salt + 4)) * kDesignPixel;
            const Color tint = Mix(Color{0.75, 0.85, 1.0}, Color{1.0, 0.92, 0.8}, HashUnit(cx, cy, salt + 5));
            sum = sum + Glow(u - sx, v - sy, radius, radius * 2.6, tint, px) * brightness;
        }
    }
    return sum;
}

// Full brightness in the centre, falling to 1 - 0.55 * 0.5 = 0.725 in the corners.
double Vignette(double u, double v) {
    const double dx = u - 0.5, dy = v - 0.5;
    return 1 - 0.55 * (dx * dx + dy * dy);
}

// Night sky over mountains and a still lake, with curtains of aurora.
Color AuroraScene(double u, double v, double px) {
    static const std::vector<Stop> sky{
        {0.0, {0.015, 0.02, 0.09}}, {0.45, {0.04, 0.10, 0.22}}, {0.75, {0.09, 0.22, 0.32}}};
    Color c = Gradient(sky, v);
    double glow = 0;

    // base is the v of the curtain's lower edge, the two waves bend that edge, and height is the
    // distance over which the light fades upwards.
    struct Curtain {
        double base, wave1, phase1, wave2, phase2, height, strength;
    };
    static constexpr std::array<Curtain, 3> kCurtains{{
        {0.30, 0.07, 0.15, 0.025, 0.6, 0.20, 0.9},
        {0.40, 0.05, 0.55, 0.03, 0.1, 0.14, 0.7},
        {0.22, 0.04, 0.85, 0.02, 0.35, 0.12, 0.45},
    }};
    for (const Curtain& k : kCurtains) {
        const double edge = k.base + k.wave1 * std::sin(kTwoPi * (0.9 * u + k.phase1)) +
                            k.wave2 * std::sin(kTwoPi * (2.7 * u + k.phase2));
        // Positive above the edge, since v grows downwards. The light fades slowly upwards and is
        // cut off sharply below: for the first curtain it is exp(-1) = 0.37 at 0.2 above, but
        // exp(-4) = 0.02 at only 0.03 below.
        const double above = edge - v;
        double intensity =
            above > 0 ? std::exp(-above / k.height) : std::exp(-(above * above) / (0.015 * 0.015));
        // Vertical streaks between 0.55 and 1 of full strength. The inner sine shifts the phase
        // along u, so that the streaks are not evenly spaced.
        const double rays =
            0.55 +
            0.45 * std::pow(std::sin(kTwoPi * (u * 17 + 0.8 * std::sin(kTwoPi * (u * 1.7 + k.phase2)))), 2);
        intensity *= rays * k.strength;
        const Color hue = Mix(Color{0.25, 1.0, 0.62}, Color{0.62, 0.32, 0.98}, SmoothStep(0.0, 0.22, above));
        c = c + hue * (0.75 * intensity);
        glow += intensity;
    }
    // Stars show through only where the aurora is faint.
    c = c + Stars(u, v, px, 0.3, 11) * ((1 - SmoothStep(0.45, 0.72, v)) * (1 - SmoothStep(0.0, 0.5, glow)));

    // 1 - |sin| has sharp maxima: peaks rather than hills.
    const double far = 0.71 -
                       0.1 * std::pow(1 - std::abs(std::sin(std::numbers::pi * (1.6 * u + 0.15))), 1.6) -
                       0.015 * std::sin(kTwoPi * 5.3 * u);
    // The ridge line is a v value, so far - v is negative below it, which counts as inside.
    const double farCover = Coverage(far - v, px);
    c = Mix(c, Color{0.08, 0.14, 0.21}, farCover);

    // Painted after the far range and set lower, so that it overlaps it and the far peaks show
    // above.
    const double near = 0.80 -
                        0.08 * std::pow(1 - std::abs(std::sin(std::numbers::pi * (1.1 * u + 0.6))), 1.4) -
                        0.012 * std::sin(kTwoPi * 7.1 * u + 1.0);
    c = Mix(c, Color{0.02, 0.03, 0.06}, Coverage(near - v, px));
    return c;
}

Color PaintAurora(double u, double v, double px) {
    constexpr double kShore = 0.87;
    if (v < kShore)
        return AuroraScene(u, v, px);
    // The lake mirrors what is above the shore, broken up by slow ripples.
    const double depth = v - kShore;
    // The ripple shifts u by 0.004 at most. This can leave the unit square at the sides, which
    // does no harm because AuroraScene is defined for any u.
    const double ripple = 0.004 * std::sin(kTwoPi * (depth * 90 + u * 3));
    // The factor 1.2 squeezes the reflection: the lake is 0.13 high and shows the 0.156 above the
    // shore, up to v = 0.714 at the bottom of the picture.
    const Color mirrored = AuroraScene(u + ripple, kShore - depth * 1.2, px);
    const Color water = mirrored * Color{0.55, 0.68, 0.8} + Color{0.015, 0.03, 0.06};
    // Starts from the dark shore colour and reaches the water within 0.006, which leaves a thin
    // line between land and reflection.
    return Mix(Color{0.02, 0.03, 0.06}, water, SmoothStep(0.0, 0.006, depth));
}

// A retro sunset over a sea of perspective waves.
Color PaintTide(double u, double v, double px) {
    constexpr double kHorizon = 0.6;
    if (v < kHorizon) {
        static const std::vector<Stop> sky{{0.0, {0.13, 0.06, 0.28}},
                                           {0.3, {0.45, 0.14, 0.42}},
                                           {0.5, {0.92, 0.42, 0.46}},
                                           {0.6, {1.0, 0.72, 0.48}}};
        Color c = Gradient(sky, v) + Stars(u, v, px, 0.25, 23) * (1 - SmoothStep(0.05, 0.35, v));
        const double dx = u - 0.5, dy = v - 0.47;
        const double d = std::sqrt(dx * dx + dy * dy);
        constexpr double kRadius = 0.2;
        // The distance is held at 0 inside the disc, so the halo is level there and fades only
        // outside it. It goes in before the sun, which then covers it.
        c = c + Color{1.0, 0.55, 0.45} * (0.35 * std::exp(-std::max(0.0, d - kRadius) / 0.07));
        // The lower half of the sun is cut by bands that widen towards the horizon.
        double inside = Coverage(d - kRadius, px);
        // Bands repeat 28 times per unit, and the first part of each, up to gap, is cut. At v =
        // 0.535, t is 0.5 and gap 0.37; the place in the band is Fract(1.82) = 0.82, beyond the
        // gap, so the sun keeps 0.95 of its cover. Within a gap at that height it would keep only
        // 0.05.
        if (v > 0.47) {
            const double t = (v - 0.47) / (kHorizon - 0.47);
            const double band = Fract((v - 0.47) * 28);
            const double gap = 0.12 + 0.5 * t;
            inside *= SmoothStep(gap - 0.04, gap + 0.04, band) * 0.9 + 0.1 * (1 - t);
        }
        const Color sun = Mix(Color{1.0, 0.93, 0.55}, Color{1.0, 0.42, 0.52}, SmoothStep(0.27, 0.67, v));
        c = Mix(c, sun, inside);

        struct Cloud {
            double x, y, w, h;
        };
        static constexpr std::array<Cloud, 4> kClouds{{{0.22, 0.22, 0.20, 0.012},
                                                       {0.78, 0.30, 0.24, 0.010},
                                                       {0.40, 0.36, 0.30, 0.008},
                                                       {0.85, 0.44, 0.16, 0.007}}};
        for (const Cloud& k : kClouds) {
            // Dividing by the half-axes turns the flat ellipse into a unit circle, so e = 1 is its
            // outline; the cloud fades out from 0.7 on.
            const double ex = (u - k.x) / k.w, ey = (v - k.y) / k.h;
            const double e = std::sqrt(ex * ex + ey * ey);
            c = Mix(c, Color{0.42, 0.16, 0.40}, 0.8 * (1 - SmoothStep(0.7, 1.0, e)));
        }
        return c;
    }
    const double depth = (v - kHorizon) / (1 - kHorizon);
    Color c = Mix(Color{0.30, 0.14, 0.40}, Color{0.03, 0.05, 0.18}, SmoothStep(0, 1, depth));
    // Dividing by the distance from the horizon gives the perspective: the phase runs from 36 at
    // the horizon to about 2.1 at the bottom, so waves crowd together far away. The 0.025 keeps it
    // finite at the horizon itself.
    const double rows = 0.9 / (v - kHorizon + 0.025);
    const double wave = std::sin(kTwoPi * (rows + 0.12 * std::sin(kTwoPi * (u * (2.0 + 0.15 * rows) + 0.3))));
    // Right at the horizon a wave is only about 0.0007 high, less than a pixel of a 512 picture,
    // and would turn into noise. The second factor therefore fades the crests in over the first
    // 0.05.
    const double crest = SmoothStep(0.6, 0.95, wave) * SmoothStep(0.0, 0.05, v - kHorizon);
    // The sun's reflection is narrow at the horizon and widens towards the viewer, from 0.05 to
    // 0.35.
    const double glitterWidth = 0.05 + 0.3 * depth;
    const double glitter = std::exp(-std::pow((u - 0.5) / glitterWidth, 2));
    c = c + Mix(Color{0.10, 0.45, 0.60}, Color{1.0, 0.62, 0.50}, glitter) * (crest * (0.35 + 0.55 * glitter));
    c = c + Color{1.0, 0.6, 0.5} *
                (0.25 * glitter * std::exp(-depth * 3) * (1 - SmoothStep(0.0, 0.02, v - kHorizon) * 0.5));
    return c;
}

// A building has no bottom: it runs on downwards until the ground strip, painted later, covers it.
struct Rect {
    double left, top, right;
};

struct Bokeh {
    double x, y, radius, strength;
    Color color;
};

struct EmberCityLayout {
    std::vector<Rect> back, front;
    std::vector<Bokeh> lights;
    std::vector<Bokeh> embers;
};

// Built on the first call and then shared read-only; the language makes this initialisation safe
// when several threads paint at once. All parts draw from one random sequence, so adding, removing
// or reordering a draw changes everything after it.
const EmberCityLayout& EmberLayout() {
    static const EmberCityLayout layout = [] {
        EmberCityLayout l;
        Random random(0xE4BE7);
        // Starts left of the picture and ends past its right side, so no bare strip is left at the
        // borders.
        for (double x = -0.02; x < 1.0;) {
            const double w = random.Range(0.05, 0.11);
            l.back.push_back({x, random.Range(0.42, 0.62), x + w});
            x += w + random.Range(0.0, 0.01);
        }
        for (double x = -0.03; x < 1.0;) {
            const double w = random.Range(0.07, 0.15);
            l.front.push_back({x, random.Range(0.55, 0.76), x + w});
            x += w + random.Range(0.005, 0.03);
        }
        const std::array<Color, 4> warm{Color{1.0, 0.55, 0.25}, Color{1.0, 0.78, 0.35},
                                        Color{0.95, 0.40, 0.45}, Color{1.0, 0.65, 0.55}};
        for (int i = 0; i < 18; ++i) {
            l.lights.push_back({random.Range(0.0, 1.0), random.Range(0.05, 0.55), random.Range(0.03, 0.085),
                                random.Range(0.08, 0.2), warm[static_cast<std::size_t>(random.Below(4))]});
        }
        for (int i = 0; i < 70; ++i) {
            l.embers.push_back({random.Range(0.0, 1.0), random.Range(0.08, 0.95),
                                random.Range(0.7, 2.0) * kDesignPixel, random.Range(0.5, 1.0),
                                warm[static_cast<std::size_t>(random.Below(2))]});
        }
        return l;
    }();
    return layout;
}

// Dusk over a city skyline: soft bokeh lights, lit windows and drifting embers.
Color PaintEmber(double u, double v, double px) {
    static const std::vector<Stop> sky{{0.0, {0.08, 0.05, 0.18}},
                                       {0.35, {0.32, 0.13, 0.36}},
                                       {0.62, {0.88, 0.42, 0.30}},
                                       {0.75, {1.0, 0.66, 0.36}}};
    const EmberCityLayout& layout = EmberLayout();
    Color c = Gradient(sky, v) + Stars(u, v, px, 0.2, 37) * (1 - SmoothStep(0.1, 0.4, v));
    for (const Bokeh& b : layout.lights) {
        if (std::abs(u - b.x) > b.radius || std::abs(v - b.y) > b.radius)
            continue;
        const double d = std::sqrt((u - b.x) * (u - b.x) + (v - b.y) * (v - b.y));
        const double disc = 1 - SmoothStep(b.radius - 0.004, b.radius, d);
        const double rim = std::exp(-std::pow((d - b.radius * 0.93) / 0.004, 2));
        c = c + b.color * (b.strength * (0.6 * disc + 0.5 * rim * disc));
    }
    auto inside = [&](const Rect& r) {
        return Coverage(r.top - v, px) * Coverage(r.left - u, px) * Coverage(u - r.right, px);
    };
    for (const Rect& r : layout.back)
        c = Mix(c, Color{0.24, 0.12, 0.28}, inside(r));
    for (std::size_t i = 0; i < layout.front.size(); ++i) {
        const Rect& r = layout.front[i];
        const double cover = inside(r);
        if (cover <= 0)
            continue;
        Color wall = Color{0.07, 0.04, 0.10};
        constexpr double kColumn = 0.024, kRow = 0.032;
        // Window coordinates count from the building's own corner, inside a margin. A wall 0.1
        // wide has floor(0.076 / 0.024) = 3 columns, and wx from 3 on stays plain wall.
        const double wx = (u - r.left - 0.012) / kColumn, wy = (v - r.top - 0.018) / kRow;
        // Only whole windows: as many columns as fit between the side margins.
        const double columns = std::floor((r.right - r.left - 0.024) / kColumn);
        if (wx >= 0 && wy >= 0 && wx < columns) {
            const auto col = static_cast<std::int64_t>(wx), row = static_cast<std::int64_t>(wy);
            // Offsetting by 100 per building gives each its own pattern of lit windows: the widest
            // wall has 5 columns, so the ranges cannot overlap.
            if (HashUnit(col + 100 * static_cast<std::int64_t>(i), row, 41) < 0.38) {
                const double fx = Fract(wx), fy = Fract(wy);
                const double pane =
                    Coverage(std::max(std::abs(fx - 0.5) - 0.25, std::abs(fy - 0.5) - 0.22) * kColumn, px);
                const Color lamp = Mix(Color{1.0, 0.78, 0.42}, Color{1.0, 0.9, 0.7}, HashUnit(col, row, 43));
                wall = Mix(wall, lamp * 0.9, pane);
            }
        }
        c = Mix(c, wall, cover);
    }
    // Must follow the buildings, as it hides their open lower ends.
    c = Mix(c, Color{0.05, 0.03, 0.07}, Coverage(0.9 - v, px));
    // Each street lamp is a pole from 0.8 to 0.9, a light at its top and a pool of light on the
    // ground, so it has to come after the ground.
    for (double x : {0.12, 0.38, 0.64, 0.9}) {
        const double pole =
            Coverage(std::abs(u - x) - 0.002, px) * Coverage(0.8 - v, px) * Coverage(v - 0.9, px);
        c = Mix(c, Color{0.03, 0.02, 0.04}, pole);
        c = c + Glow(u - x, v - 0.8, 0.006, 0.03, Color{1.0, 0.75, 0.4}, px);
        c = c +
            Color{1.0, 0.6, 0.3} * (0.25 * std::exp(-std::pow((u - x) / 0.05, 2)) * SmoothStep(0.9, 0.96, v));
    }
    for (const Bokeh& e : layout.embers)
        c = c + Glow(u - e.x, v - e.y, e.radius, e.radius * 3, e.color, px) * e.strength;
    return c;
}

// The clamp is needed because added lights often pass 1, and a larger value would wrap around in a
// byte.
std::uint8_t ToByte(double x) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(x) * 255));
}

}  // namespace

// A new style needs its own case here: with none chosen, paint stays empty and calling it throws
// std::bad_function_call.
engine::Image PaintIllustration(ArtStyle style, int size) {
    std::function<Color(double, double, double)> paint;
    switch (style) {
        case ArtStyle::AuroraNight:
            paint = PaintAurora;
            break;
        case ArtStyle::SunsetTide:
            paint = PaintTide;
            break;
        case ArtStyle::EmberCity:
            paint = PaintEmber;
            break;
    }
    engine::Image image(size, size);
    const double px = 1.0 / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the picture in place at every size: the first sample
            // is at 1/1024 for 512 pixels.
            const double u = (x + 0.5) * px, v = (y + 0.5) * px;
            const Color c = paint(u, v, px) * Vignette(u, v);
            auto* p = image.Pixel(x, y);
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace contentgen
