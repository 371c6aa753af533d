// The six stage backgrounds and the two speaker objects.

#include "art_style.h"

#include "rng.h"

#include <cmath>

namespace ac::gen {

namespace {

// Paints each picture back to front with flat and gradient shapes: later fills cover earlier ones,
// so the order of calls inside a scene decides what is seen. WriteStageArt is the way in; it picks
// one painter by stage number, hands it a fresh canvas and saves the result as a PNG. Backgrounds
// use the full 1600 by 900 canvas with y growing downwards, while the two speakers share a smaller
// one. Scattered details come from generators seeded with fixed numbers inside each scene, so no
// scene's randomness depends on another's.
constexpr int W = 1600, H = 900;
constexpr double kPi = 3.14159265358979323846;

void Rect(Canvas& c, double x, double y, double w, double h, const Paint& p) {
    c.Fill(Path::Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}), p);
}

// The beam is 40 wide at the top and twice `spread` at the bottom. Its alpha falls to zero exactly
// at `bottom`, so no edge shows where the light ends.
void Spotlight(Canvas& c, double x, double top, double bottom, double spread, Rgba col) {
    c.Fill(Path::Polygon({{x - 20, top}, {x + 20, top}, {x + spread, bottom}, {x - spread, bottom}}),
           Paint::Vertical(col, WithAlpha(col, 0.0), top, bottom));
}

// Runs from y to the bottom of the canvas. Scenes call it after anything that should be cut off at
// the horizon.
void Floor(Canvas& c, double y, Rgba a, Rgba b) { Rect(c, 0, y, W, H - y, Paint::Vertical(a, b, y, H)); }

// 0: Tessa's practice studio at sunset.
void Studio(Canvas& c) {
    Rect(c, 0, 0, W, H, Paint::Vertical(Hex(0x5B3A5E), Hex(0xC0705A), 0, 640));
    // big window with the sunset
    c.Fill(Path::RoundRect(520, 90, 560, 360, 16), Hex(0x2A1A2E));
    c.Fill(Path::RoundRect(536, 106, 528, 328, 10), Paint::Vertical(Hex(0xFFB26B), Hex(0xFF6F7D), 106, 434));
    c.Fill(Path::Circle({800, 400}, 90), Hex(0xFFE7A0, 0.9));
    Rect(c, 536, 380, 528, 54, Paint::Of(Hex(0x6B3B5C, 0.9)));
    Rect(c, 795, 106, 10, 328, Paint::Of(Hex(0x2A1A2E)));
    Rect(c, 536, 266, 528, 10, Paint::Of(Hex(0x2A1A2E)));
    // posters
    c.Fill(Path::RoundRect(150, 160, 200, 260, 8), Hex(0x2D9CDB));
    // ArrowShape points right, so a turn of -90 about its own centre makes it point up, as in
    // kLaneTurn.
    c.Fill(ArrowShape(250, 280, 120).Transformed(Affine::RotateAbout(-90, {250, 280})), Hex(0xFFFFFF, 0.85));
    c.Fill(Path::RoundRect(1250, 180, 200, 240, 8), Hex(0xF2C94C));
    c.Fill(Path::Circle({1350, 300}, 70), Hex(0x2A1A2E));
    // The centre repeats the poster's yellow, so the disc seems to have a hole. Change both
    // colours together.
    c.Fill(Path::Circle({1350, 300}, 20), Hex(0xF2C94C));
    // wooden floor with boards
    Floor(c, 600, Hex(0x9A5B3A), Hex(0x5E3322));
    // Board seams spread towards the viewer: 130 apart and 4 wide at the wall, 260 apart and 8
    // wide at the bottom edge. The outer ones start or end off the canvas, which keeps the corners
    // covered.
    for (int k = 0; k < 14; ++k)
        c.Fill(Path::Polygon({{k * 130.0 - 40, 600},
                              {k * 130.0 - 36, 600},
                              {(k - 7) * 260.0 + 800, 900},
                              {(k - 7) * 260.0 + 792, 900}}),
               Hex(0x000000, 0.18));
    // Covers the join at y 600, so it has to follow both the wall and the floor.
    Rect(c, 0, 596, W, 8, Paint::Of(Hex(0x3A2018)));
    Spotlight(c, 400, 0, 760, 260, Hex(0xFFF1C8, 0.22));
    Spotlight(c, 1200, 0, 760, 260, Hex(0xFFF1C8, 0.22));
}

// 1: the classroom (Orvin's songs).
void Classroom(Canvas& c) {
    Rect(c, 0, 0, W, H, Paint::Vertical(Hex(0xE9DCC0), Hex(0xCDB996), 0, 620));
    // chalkboard with doodles
    c.Fill(Path::RoundRect(360, 90, 880, 380, 14), Hex(0x6B4A2B));
    c.Fill(Path::RoundRect(378, 108, 844, 344, 8), Paint::Vertical(Hex(0x3F6B3A), Hex(0x2C5029), 108, 452));
    Rgba chalk = Hex(0xF5F2E6, 0.8);
    for (int k = 0; k < 4; ++k) {
        // The arrows stand in lane order, at x 500, 620, 740 and 860, and kLaneTurn makes them
        // left, down, up and right. Each turns about its own centre, so the spacing holds.
        Path a = ArrowShape(500 + k * 120, 200, 80)
                     .Transformed(Affine::RotateAbout(kLaneTurn[static_cast<std::size_t>(k)], {500 + k * 120.0, 200}));
        c.Fill(StrokePath(a, 4), chalk);
    }
    c.Stroke(Path::Polygon({{420, 380}, {560, 300}, {700, 360}, {840, 280}, {980, 340}, {1160, 260}}), 5, chalk, false);
    for (int k = 0; k < 3; ++k) {
        double x = 1000 + k * 60, y = 160 + k * 10;
        // A music note: the stem's right side meets the head's right edge at x + 14 and rises 50
        // from the head's middle. For k = 0 the head is at (1000, 200) and the stem ends at y 150.
        c.Fill(Path::Ellipse({x, y + 40}, 14, 10), chalk);
        c.Fill(Path::Polygon({{x + 10, y + 40}, {x + 14, y + 40}, {x + 14, y - 10}, {x + 10, y - 10}}), chalk);
    }
    Rect(c, 378, 440, 844, 18, Paint::Of(Hex(0x8A6A48)));
    // windows
    for (double x : {60.0, 1300.0}) {
        c.Fill(Path::RoundRect(x, 110, 240, 320, 8), Hex(0xF4F1E8));
        c.Fill(Path::RoundRect(x + 14, 124, 212, 292, 4), Paint::Vertical(Hex(0x9FD8FF), Hex(0xDFF3FF), 124, 416));
        c.Fill(Path::Ellipse({x + 80, 200}, 50, 20), Hex(0xFFFFFF, 0.9));
        // Drawn after the cloud so that the bar passes in front of it. It spans x + 116 to x +
        // 124, the middle of the 240 wide frame.
        Rect(c, x + 116, 124, 8, 292, Paint::Of(Hex(0xF4F1E8)));
    }
    // clock
    c.Fill(Path::Circle({800, 50}, 34), kInk);
    c.Fill(Path::Circle({800, 50}, 28), Hex(0xFFFFFF));
    c.Stroke(Path::Polygon({{800, 50}, {800, 30}}), 4, kInk, false);
    // The short hand points 14 right and 8 down, about 120 degrees clockwise from the upright long
    // hand, so the clock reads four.
    c.Stroke(Path::Polygon({{800, 50}, {814, 58}}), 4, kInk, false);
    Floor(c, 620, Hex(0xB0804E), Hex(0x7A5230));
    Rect(c, 0, 612, W, 12, Paint::Of(Hex(0x5A3A20)));
    // desks at the front
    for (double x : {140.0, 1300.0}) {
        c.Fill(Path::RoundRect(x, 700, 180, 26, 6), Hex(0xC8925A));
        Rect(c, x + 14, 726, 14, 120, Paint::Of(Hex(0x5A5A66)));
        Rect(c, x + 152, 726, 14, 120, Paint::Of(Hex(0x5A5A66)));
    }
}

// 2: Zephra's synth-wave night: a striped sun over a neon grid.
void Neon(Canvas& c) {
    Rect(c, 0, 0, W, H, Paint::Vertical(Hex(0x120630), Hex(0x6A1B6E), 0, 560));
    // Stars, skyline and lit windows all draw from this one generator in turn. Adding or removing
    // a draw changes everything random that comes after it.
    Rng rng(42);
    for (int k = 0; k < 90; ++k)
        c.Fill(Path::Circle({rng.Range(0, W), rng.Range(0, 420)}, rng.Range(1, 2.6)),
               Hex(0xFFFFFF, rng.Range(0.3, 0.9)));
    Path sun = Path::Circle({800, 470}, 230);
    Mask sunMask = Coverage(sun, W, H);
    Mask stripes(W, H);
    // Bands start every 30 from y 480 and thicken by 2 each: the first covers 480 to 486, the last
    // 660 to 678. The sun's slices therefore get thinner towards the bottom.
    for (int k = 0; k < 7; ++k) {
        double y = 480 + k * 30;
        Mask band = Coverage(Path::Polygon({{0, y}, {W, y}, {W, y + 6 + k * 2.0}, {0, y + 6 + k * 2.0}}), W, H);
        // Taking the larger coverage adds each band to those already gathered; plain assignment
        // would leave just the last one.
        for (int yy = 0; yy < H; ++yy)
            for (int xx = 0; xx < W; ++xx) stripes.at(xx, yy) = std::max(stripes.at(xx, yy), band.at(xx, yy));
    }
    // Cuts the bands out of the sun's mask instead of painting over them, so the sky and the glow
    // show through the gaps. The bands are as wide as the canvas, but only their overlap with the
    // sun matters.
    sunMask.Subtract(stripes);
    c.Fill(Path::Circle({800, 470}, 330), Paint::Glow(Hex(0xFF4FD8, 0.45), Hex(0xFF4FD8, 0.0), {800, 470}, 330));
    // The gradient runs from 240 to 700, the top and bottom of the circle (470 less and plus 230).
    // Move these with the sun.
    c.FillMask(sunMask, Paint::Vertical(Hex(0xFFE36E), Hex(0xFF3FA4), 240, 700));
    // city skyline
    std::vector<Pt> city{{0, 620}};
    double x = 0;
    // Each block adds its two roof corners, and the next one starts where it ends, so the walls
    // come out upright. The last block may pass the right edge by up to 120; the closing point at
    // W then slants back outside the canvas, where it can't be seen.
    while (x < W) {
        double h = rng.Range(60, 200), w = rng.Range(50, 120);
        city.push_back({x, 620 - h});
        city.push_back({x + w, 620 - h});
        x += w;
    }
    city.push_back({W, 620});
    c.Fill(Path::Polygon(city), Hex(0x1A0B3A));
    for (int k = 0; k < 160; ++k)
        c.Fill(Path::RoundRect(rng.Range(0, W), rng.Range(470, 610), 6, 8, 1),
               Hex(rng.Chance(0.5) ? 0xFF7AE6 : 0x7DF9FF, 0.7));
    // the grid floor
    Floor(c, 620, Hex(0x2A0B4E), Hex(0x0B0420));
    // Lines fan out from 40 apart at the horizon to 260 apart at the bottom, with k = 0 upright at
    // x 800. For k = 3 the line goes from x 920 to 1580.
    for (int k = -12; k <= 12; ++k)
        c.Stroke(Path::Polygon({{800 + k * 40.0, 620}, {800 + k * 260.0, 900}}), 3, Hex(0xFF4FD8, 0.8), false);
    for (int k = 0; k < 9; ++k) {
        // The power bunches the cross lines near the horizon to suggest depth. They run from 620
        // to 900; the first gap is about 7 and the last about 60, with k = 4 near y 700 instead of
        // halfway.
        double y = 620 + std::pow(k / 8.0, 1.8) * 280;
        c.Stroke(Path::Polygon({{0, y}, {W, y}}), 2.5, Hex(0x7DF9FF, 0.75), false);
    }
    Rect(c, 0, 612, W, 10, Paint::Of(Hex(0xFF9AF0, 0.8)));
}

// 3: Dorrin's lantern-lit forest at night.
void Forest(Canvas& c) {
    Rect(c, 0, 0, W, H, Paint::Vertical(Hex(0x0E1A3A), Hex(0x2E4A6A), 0, 640));
    c.Fill(Path::Circle({1240, 150}, 200), Paint::Glow(Hex(0xFFF7D6, 0.3), Hex(0xFFF7D6, 0.0), {1240, 150}, 200));
    c.Fill(Path::Circle({1240, 150}, 70), Hex(0xFFF7D6));
    Rng rng(7);
    for (int k = 0; k < 70; ++k)
        c.Fill(Path::Circle({rng.Range(0, W), rng.Range(0, 380)}, rng.Range(1, 2.2)),
               Hex(0xFFFFFF, rng.Range(0.3, 0.8)));
    // two rows of pine silhouettes
    for (int row = 0; row < 2; ++row) {
        // The back row comes first and is lighter; the front row is darker, shorter by 40, shifted
        // 50 to the right and based 20 lower. The floor at 640 then hides the feet of the front
        // row.
        Rgba col = row == 0 ? Hex(0x1A2E4A) : Hex(0x0E1A2A);
        for (int k = 0; k < 16; ++k) {
            double x = k * 110 + rng.Range(-30, 30) + row * 50, base = 640 + row * 20,
                   h = rng.Range(260, 420) - row * 40;
            c.Fill(Path::Polygon({{x, base - h}, {x + 70, base}, {x - 70, base}}), col);
        }
    }
    Floor(c, 640, Hex(0x2E4A2E), Hex(0x14241A));
    // string of lanterns across the stage
    Path string;
    for (int k = 0; k <= 32; ++k) {
        // A broad sag plus a faster wave gives two dips with a rise between them. Both ends sit at
        // y 110, t = 0.25 gives about 196 and the middle gives 151.
        double t = k / 32.0, xx = t * W, yy = 110 + 90 * std::sin(t * kPi) * 0.9 + 40 * std::sin(t * kPi * 3);
        if (k == 0)
            string.MoveTo({xx, yy});
        else
            string.LineTo({xx, yy});
    }
    c.Fill(StrokePath(string, 4, false), Hex(0x101018));
    for (int k = 1; k < 9; ++k) {
        // Same curve as the string above; change the two together or the lanterns leave it.
        // Dividing by 9 with k from 1 to 8 keeps lanterns off both ends.
        double t = k / 9.0, xx = t * W, yy = 110 + 90 * std::sin(t * kPi) * 0.9 + 40 * std::sin(t * kPi * 3);
        Rgba glow = Hex(k % 2 ? 0xFFB347 : 0xFF6F61);
        c.Fill(Path::Circle({xx, yy + 40}, 110),
               Paint::Glow(WithAlpha(glow, 0.35), WithAlpha(glow, 0.0), {xx, yy + 40}, 110));
        c.Outlined(Path::RoundRect(xx - 22, yy + 14, 44, 54, 16),
                   Paint::Vertical(Shade(glow, 0.5), glow, yy + 14, yy + 68), kInk, 3);
    }
    // fireflies
    for (int k = 0; k < 40; ++k) {
        // The position is kept because the circle and its glow must share one centre.
        Pt p{rng.Range(0, W), rng.Range(380, 760)};
        c.Fill(Path::Circle(p, 10), Paint::Glow(Hex(0xE8FF8A, 0.6), Hex(0xE8FF8A, 0.0), p, 10));
    }
}

// 4: Quill's desert road at dusk.
void Road(Canvas& c) {
    Rect(c, 0, 0, W, H, Paint::Vertical(Hex(0x3A1E5A), Hex(0xFF8A4A), 0, 560));
    // Reaches down to y 640, so it has to come before the floor, which hides everything below the
    // horizon at 560.
    c.Fill(Path::Circle({1100, 520}, 120), Hex(0xFFD27A));
    Rng rng(3);
    // mesas
    c.Fill(Path::Polygon({{0, 560}, {80, 400}, {300, 390}, {360, 560}}), Hex(0x7A3A4A));
    c.Fill(Path::Polygon({{1180, 560}, {1260, 360}, {1480, 350}, {1560, 560}}), Hex(0x7A3A4A));
    c.Fill(Path::Polygon({{380, 560}, {430, 470}, {560, 460}, {620, 560}}), Hex(0x94485A));
    Floor(c, 560, Hex(0xD9884A), Hex(0x8A4A2A));
    // the road to the horizon
    c.Fill(Path::Polygon({{760, 560}, {840, 560}, {1300, 900}, {300, 900}}),
           Paint::Vertical(Hex(0x4A3A4A), Hex(0x2A2030), 560, 900));
    for (int k = 0; k < 7; ++k) {
        // Each dash fills the first half of its seventh of the road, and the power stretches
        // dashes as they come nearer. The first spans y 560 to about 565, the last about 826 to
        // 862.
        double t0 = std::pow(k / 7.0, 1.6), t1 = std::pow((k + 0.5) / 7.0, 1.6);
        // w0 and w1 are half widths, since the dash is built to both sides of x 800. They grow
        // with the same t as y, so the sides line up from dash to dash.
        double y0 = 560 + t0 * 340, y1 = 560 + t1 * 340, w0 = 3 + t0 * 14, w1 = 3 + t1 * 14;
        c.Fill(Path::Polygon({{800 - w0, y0}, {800 + w0, y0}, {800 + w1, y1}, {800 - w1, y1}}), Hex(0xFFD45A));
    }
    // cacti
    for (double x : {180.0, 1420.0}) {
        Rgba g = Hex(0x3A7A4A);
        c.Outlined(Path::RoundRect(x - 22, 520, 44, 220, 22), Paint::Of(g), kInk, 4);
        c.Outlined(Path::RoundRect(x - 80, 580, 36, 90, 18), Paint::Of(g), kInk, 4);
        c.Outlined(Path::RoundRect(x + 44, 560, 36, 100, 18), Paint::Of(g), kInk, 4);
        // The two joints have no outline and come last, so they paint over the ink between trunk
        // and arms and the cactus reads as one shape.
        c.Fill(Path::RoundRect(x - 70, 650, 60, 22, 11), g);
        c.Fill(Path::RoundRect(x + 10, 640, 60, 22, 11), g);
    }
    // a road sign
    Rect(c, 1080, 580, 10, 160, Paint::Of(Hex(0x5A5A66)));
    // The diamond is centred on the top of the post, so drawing it second hides the post's upper
    // end.
    c.Outlined(Path::Polygon({{1085, 520}, {1145, 580}, {1085, 640}, {1025, 580}}), Paint::Of(Hex(0xFFD45A)), kInk, 4);
}

// 5: Velk's crystal cave in the drizzle.
void Cave(Canvas& c) {
    Rect(c, 0, 0, W, H, Paint::Vertical(Hex(0x0A0A1E), Hex(0x23225A), 0, 700));
    Rng rng(11);
    // Draws one crystal standing on (x, base), with shoulders at four fifths of its height.
    // Turning about the foot keeps it planted; a positive angle leans the tip to the right. The
    // glow goes down first, so it lies behind the body.
    auto crystal = [&](double x, double base, double h, double w, double angle) {
        Path p = Path::Polygon({{x - w / 2, base},
                                {x - w / 3, base - h * 0.8},
                                {x, base - h},
                                {x + w / 3, base - h * 0.8},
                                {x + w / 2, base}})
                     .Transformed(Affine::RotateAbout(angle, {x, base}));
        c.Fill(Path::Circle({x, base - h / 2}, h * 0.7),
               Paint::Glow(Hex(0x7DF9FF, 0.12), Hex(0x7DF9FF, 0.0), {x, base - h / 2}, h * 0.7));
        c.Outlined(p, Paint::Between(Hex(0xB8F4FF), Hex(0x5B5FEF), {x - w / 2, base - h}, {x + w / 2, base}),
                   Hex(0x0E0D2A), 3);
        // The shaded right side takes the same turn as the body, otherwise it would slip off a
        // leaning crystal.
        Path facet = Path::Polygon({{x, base - h}, {x + w / 3, base - h * 0.8}, {x + w / 2, base}, {x + w * 0.1, base}})
                         .Transformed(Affine::RotateAbout(angle, {x, base}));
        c.Fill(facet, Hex(0x1E1E6A, 0.35));
    };
    // stalactites
    for (int k = 0; k < 18; ++k) {
        double x = k * 95 + rng.Range(-20, 20), h = rng.Range(60, 200);
        c.Fill(Path::Polygon({{x - 40, 0}, {x + 40, 0}, {x, h}}), Hex(0x15143A));
    }
    // The feet are at 660 and the floor is painted next from 650, so the crystals look sunk into
    // the ground.
    for (int k = 0; k < 9; ++k)
        crystal(80 + k * 180 + rng.Range(-30, 30), 660, rng.Range(120, 300), rng.Range(60, 110), rng.Range(-18, 18));
    Floor(c, 650, Hex(0x1E1D4A), Hex(0x0A0A1E));
    c.Fill(Path::Ellipse({800, 760}, 700, 70), Paint::Glow(Hex(0x7DF9FF, 0.25), Hex(0x7DF9FF, 0.0), {800, 760}, 700));
    // These two come after the floor and stand on the bottom edge as foreground. Their opposite
    // angles lean both towards the middle.
    for (double x : {120.0, 1480.0}) crystal(x, 900, 300, 140, x < 800 ? 14 : -14);
    // drizzle
    for (int k = 0; k < 260; ++k) {
        // Streaks go on last, in front of the whole scene. Each drifts left by a fifth of its
        // length, so one 40 long moves 8 sideways.
        double x = rng.Range(0, W), y = rng.Range(0, H), len = rng.Range(18, 40);
        c.Stroke(Path::Polygon({{x, y}, {x - len * 0.2, y + len}}), 1.6, Hex(0xB8F4FF, rng.Range(0.15, 0.4)), false);
    }
}

// Paints just the object, in coordinates fitted to the 420 by 300 canvas, and leaves the area
// around it untouched.
void Speaker(Canvas& c, bool boombox) {
    if (!boombox) {
        // a stage monitor: a dark cabinet with two cones, seen a little from above
        c.Outlined(Path::RoundRect(30, 20, 360, 260, 18), Paint::Vertical(Hex(0x3A3A48), Hex(0x1E1E28), 20, 280), kInk,
                   6);
        // Each triple is centre x, centre y and radius. All the cone's details scale with r, so a
        // size can change here alone; for r = 80 the ink rim is about 11 wide.
        for (auto [cx, cy, r] :
             {std::tuple{130.0, 150.0, 80.0}, std::tuple{290.0, 110.0, 50.0}, std::tuple{290.0, 215.0, 38.0}}) {
            c.Fill(Path::Circle({cx, cy}, r), kInk);
            c.Fill(Path::Circle({cx, cy}, r * 0.86),
                   Paint::Glow(Hex(0x5A5A6A), Hex(0x16161E), {cx - r * 0.2, cy - r * 0.2}, r));
            c.Fill(Path::Circle({cx, cy}, r * 0.3), Hex(0x2A2A34));
            c.Fill(Path::Circle({cx - r * 0.08, cy - r * 0.08}, r * 0.1), Hex(0x8A8A9A));
        }
        c.Fill(Path::RoundRect(50, 36, 320, 10, 4), Hex(0xFFFFFF, 0.1));
    } else {
        // the classroom boombox
        c.Stroke(Path::RoundRect(110, 8, 200, 70, 20), 12, kInk, true);
        // The case starts at y 50 and covers the lower part of the handle's ring, leaving an arch
        // on top.
        c.Outlined(Path::RoundRect(20, 50, 380, 220, 26), Paint::Vertical(Hex(0xE8B730), Hex(0xC0862A), 50, 270), kInk,
                   6);
        for (double cx : {100.0, 320.0}) {
            c.Fill(Path::Circle({cx, 170}, 66), kInk);
            c.Fill(Path::Circle({cx, 170}, 56), Paint::Glow(Hex(0x5A5A6A), Hex(0x16161E), {cx - 12, 158}, 60));
            c.Fill(Path::Circle({cx, 170}, 18), Hex(0x2A2A34));
        }
        c.Outlined(Path::RoundRect(172, 110, 76, 46, 6), Paint::Of(Hex(0x9FD8FF)), kInk, 4);
        // Four buttons fill x 170 to 252, just inside the gap of 166 to 254 between the speaker
        // rims.
        for (int k = 0; k < 4; ++k) c.Fill(Path::RoundRect(170 + k * 22, 178, 16, 12, 3), kInk);
    }
}

}  // namespace

void WriteStageArt(const std::filesystem::path& assets, int stage) {
    // Numbers from 6 up are speakers, with files counted from 0 again: 6 writes speaker0, the
    // monitor, and 7 writes speaker1, the boombox.
    if (stage >= 6) {
        Canvas c(420, 300);
        Speaker(c, stage == 7);
        c.SavePng(ArtFile(assets, "stage/speaker" + std::to_string(stage - 6)));
        return;
    }
    Canvas c(W, H);
    switch (stage) {
        case 0: Studio(c); break;
        case 1: Classroom(c); break;
        case 2: Neon(c); break;
        case 3: Forest(c); break;
        case 4: Road(c); break;
        // Stage 5 lands here.
        default: Cave(c); break;
    }
    c.SavePng(ArtFile(assets, "stage/bg" + std::to_string(stage)));
}

}  // namespace ac::gen
