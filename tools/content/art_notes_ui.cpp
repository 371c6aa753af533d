// Notes, receptors, trails, hit effects, rank texts, count-in images and UI.

#include "art_style.h"

#include "core/content_paths.h"

#include <cmath>

namespace ac::gen {

Path ArrowShape(double cx, double cy, double s) {
    // A chunky arrow: a broad head and a short shaft, corners rounded.
    const double h = s * 0.5;
    std::vector<Pt> pts = {{cx + h * 0.92, cy},
                           {cx + h * 0.02, cy - h * 0.86},
                           {cx - h * 0.18, cy - h * 0.66},
                           {cx + h * 0.30, cy - h * 0.22},
                           {cx - h * 0.86, cy - h * 0.26},
                           {cx - h * 0.86, cy + h * 0.26},
                           {cx + h * 0.30, cy + h * 0.22},
                           {cx - h * 0.18, cy + h * 0.66},
                           {cx + h * 0.02, cy + h * 0.86}};
    // round the corners: a blob through points pulled towards their neighbours
    std::vector<Pt> soft;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Pt a = pts[(i + pts.size() - 1) % pts.size()], b = pts[i], c = pts[(i + 1) % pts.size()];
        soft.push_back(b + (a - b) * 0.08);
        soft.push_back(b + (c - b) * 0.08);
    }
    return Path::Polygon(soft);
}

namespace {

void Save(const Canvas& c, const std::filesystem::path& assets, const std::string& path) {
    c.SavePng(ArtFile(assets, path));
}

// A note arrow: colour body with a light top, dark rim and a gloss.
void DrawArrow(Canvas& c, double cx, double cy, double size, Rgba body, bool tintable) {
    Path shape = ArrowShape(cx, cy, size);
    Rgba rim = tintable ? Hex(0x3A3A48) : Shade(body, -0.6);
    c.Fill(StrokePath(shape, size * 0.1), rim);
    c.Fill(shape, rim);
    Path inner = ArrowShape(cx - size * 0.01, cy, size * 0.84);
    c.Fill(inner, Paint::Vertical(Shade(body, 0.35), Shade(body, -0.15), cy - size * 0.45, cy + size * 0.45));
    Mask innerMask = Coverage(inner, c.width(), c.height());
    c.Fill(Path::Ellipse({cx - size * 0.05, cy - size * 0.28}, size * 0.42, size * 0.2), WithAlpha(Hex(0xFFFFFF), 0.35),
           &innerMask);
}

void Receptor(Canvas& c, double cx, double cy, double size) {
    Path shape = ArrowShape(cx, cy, size);
    c.Fill(StrokePath(shape, size * 0.1), Hex(0x20202C, 0.95));
    c.Fill(shape, Hex(0x20202C, 0.95));
    Path inner = ArrowShape(cx - size * 0.01, cy, size * 0.84);
    c.Fill(inner, Paint::Vertical(Hex(0x9EA3B8), Hex(0x5E6278), cy - size * 0.45, cy + size * 0.45));
    c.Fill(ArrowShape(cx - size * 0.03, cy, size * 0.56), Hex(0x2E3040, 0.85));
}

void Text(Canvas& c, const Font& f, const std::string& s, double size, double cx, double cy, const Paint& fill,
          Rgba outline, double ow, double shadow = 6) {
    Path p = f.Centred(s, size, cx, cy);
    if (shadow > 0)
        c.Fill(StrokePath(p.Transformed(Affine::Translate(shadow * 0.6, shadow)), ow * 2), WithAlpha(kInk, 0.45));
    c.Fill(StrokePath(p, ow * 2), outline);
    c.Fill(p, outline);
    c.Fill(p, fill);
}

void Panel(Canvas& c, Rgba top, Rgba bottom, Rgba edge) {
    const double w = c.width(), h = c.height(), r = std::min(w, h) * 0.16;
    c.Fill(Path::RoundRect(4, 8, w - 8, h - 10, r), WithAlpha(kInk, 0.35));
    Path body = Path::RoundRect(3, 3, w - 6, h - 10, r);
    c.Fill(body, edge);
    c.Fill(Path::RoundRect(9, 9, w - 18, h - 22, r * 0.8), Paint::Vertical(top, bottom, 9, h - 13));
    Mask m = Coverage(Path::RoundRect(9, 9, w - 18, h - 22, r * 0.8), c.width(), c.height());
    c.Fill(Path::RoundRect(9, 9, w - 18, (h - 22) * 0.45, r * 0.8), WithAlpha(Hex(0xFFFFFF), 0.12), &m);
}

}  // namespace

void WriteNoteArt(const std::filesystem::path& assets) {
    const int S = 160;
    for (int lane = -1; lane < 4; ++lane) {
        Canvas c(S, S);
        Rgba body = lane < 0 ? Hex(0xF4F4FA) : Hex(kLaneColours[static_cast<std::size_t>(lane)]);
        DrawArrow(c, S / 2.0, S / 2.0, S * 0.86, body, lane < 0);
        Save(c, assets,
             lane < 0 ? "notes/arrow" : std::string("notes/arrow_") + kLaneNames[static_cast<std::size_t>(lane)]);
    }
    // Receptors: one pointing right (the lane turns it), and one per lane already turned.
    {
        Canvas c(S, S);
        Receptor(c, S / 2.0, S / 2.0, S * 0.86);
        Save(c, assets, "notes/receptor");
        for (int lane = 0; lane < 4; ++lane) {
            Canvas t(S, S);
            Path shape =
                ArrowShape(S / 2.0, S / 2.0, S * 0.86)
                    .Transformed(Affine::RotateAbout(kLaneTurn[static_cast<std::size_t>(lane)], {S / 2.0, S / 2.0}));
            t.Fill(StrokePath(shape, S * 0.086), Hex(0x20202C, 0.95));
            t.Fill(shape, Hex(0x20202C, 0.95));
            Path inner =
                ArrowShape(S / 2.0 - 1, S / 2.0, S * 0.72)
                    .Transformed(Affine::RotateAbout(kLaneTurn[static_cast<std::size_t>(lane)], {S / 2.0, S / 2.0}));
            t.Fill(inner, Paint::Vertical(Hex(0x9EA3B8), Hex(0x5E6278), S * 0.1, S * 0.9));
            Path core =
                ArrowShape(S / 2.0 - 2, S / 2.0, S * 0.48)
                    .Transformed(Affine::RotateAbout(kLaneTurn[static_cast<std::size_t>(lane)], {S / 2.0, S / 2.0}));
            t.Fill(core, Hex(0x2E3040, 0.85));
            Save(t, assets, std::string("notes/receptor_") + kLaneNames[static_cast<std::size_t>(lane)]);
        }
        // A glow shown on a receptor when its lane is hit.
        Canvas g(S, S);
        g.Fill(Path::Circle({S / 2.0, S / 2.0}, S * 0.48),
               Paint::Glow(Hex(0xFFFFFF, 0.9), Hex(0xFFFFFF, 0.0), {S / 2.0, S / 2.0}, S * 0.48));
        Save(g, assets, "notes/receptor_glow");
    }
    // Hold trails: a vertical strip, soft-edged, that tiles along its length.
    for (int lane = -1; lane < 4; ++lane) {
        const int W = 48, H = 128;
        Canvas c(W, H);
        Rgba body = lane < 0 ? Hex(0xF4F4FA) : Hex(kLaneColours[static_cast<std::size_t>(lane)]);
        c.Fill(Path::Polygon({{6, 0}, {W - 6.0, 0}, {W - 6.0, H}, {6, H}}),
               lane < 0 ? Hex(0x3A3A48) : Shade(body, -0.55));
        c.Fill(Path::Polygon({{11, 0}, {W - 11.0, 0}, {W - 11.0, H}, {11, H}}),
               Paint::Between(Shade(body, -0.1), Shade(body, 0.3), {11, 0}, {W / 2.0, 0}));
        c.Fill(Path::Polygon({{W / 2.0 - 3, 0}, {W / 2.0 + 4, 0}, {W / 2.0 + 4, H}, {W / 2.0 - 3, H}}),
               WithAlpha(Hex(0xFFFFFF), 0.35));
        Save(c, assets,
             lane < 0 ? "notes/trail" : std::string("notes/trail_") + kLaneNames[static_cast<std::size_t>(lane)]);
    }
    {
        const int W = 48, H = 48;  // the rounded tail end of a trail
        Canvas c(W, H);
        c.Fill(Path::RoundRect(6, -24, W - 12, H + 18, 18), Hex(0x3A3A48));
        c.Fill(Path::RoundRect(11, -24, W - 22, H + 12, 13), Hex(0xF4F4FA));
        Save(c, assets, "notes/trail_end");
    }
    // Hit particles: a four-pointed spark and a ring (white; the emitters tint them).
    {
        const int P = 64;
        Canvas c(P, P);
        c.Fill(Path::Circle({P / 2.0, P / 2.0}, P * 0.45),
               Paint::Glow(Hex(0xFFFFFF, 0.6), Hex(0xFFFFFF, 0), {P / 2.0, P / 2.0}, P * 0.45));
        std::vector<Pt> star;
        for (int k = 0; k < 8; ++k) {
            double a = k * 3.14159265358979 / 4, r = k % 2 == 0 ? P * 0.48 : P * 0.11;
            star.push_back({P / 2.0 + r * std::cos(a), P / 2.0 + r * std::sin(a)});
        }
        c.Fill(Path::Polygon(star), Hex(0xFFFFFF));
        Save(c, assets, "fx/spark");
        Canvas ring(128, 128);
        Path outer = Path::Circle({64, 64}, 50);
        ring.Fill(StrokePath(outer, 10), Hex(0xFFFFFF, 0.9));
        ring.Fill(StrokePath(outer, 22), Hex(0xFFFFFF, 0.25));
        Save(ring, assets, "fx/ring");
    }
}

void WriteUiArt(const std::filesystem::path& assets, const std::filesystem::path& fonts) {
    Font bold(fonts / "DejaVuSans-Bold.ttf");
    // Rank texts.
    struct Rank {
        const char* path;
        const char* text;
        std::uint32_t top, bottom;
    };
    const Rank ranks[] = {{"ranks/sick", "SICK!", 0xFFF27A, 0xFF7AD9},
                          {"ranks/good", "GOOD", 0x9CFF8A, 0x2BC46B},
                          {"ranks/bad", "BAD", 0xFFC07A, 0xE2563B},
                          {"ranks/shizzle", "SHIZZLE", 0xC9C9D6, 0x6F6F86}};
    for (const Rank& r : ranks) {
        Canvas c(420, 140);
        Text(c, bold, r.text, 92, 210, 66, Paint::Vertical(Hex(r.top), Hex(r.bottom), 30, 104), kInk, 7, 7);
        Save(c, assets, r.path);
    }
    // Grade letters of the results, in the rank texts' style: gold for S down
    // to grey for F.
    struct Grade {
        const char* path;
        const char* letter;
        std::uint32_t top, bottom;
    };
    const Grade grades[] = {{"grades/s", "S", 0xFFF27A, 0xFF9A3D}, {"grades/a", "A", 0xFF9AE8, 0xC93BF0},
                            {"grades/b", "B", 0x9CFF8A, 0x2BC46B}, {"grades/c", "C", 0x8FD8FF, 0x2A7FE0},
                            {"grades/d", "D", 0xFFC07A, 0xE2563B}, {"grades/f", "F", 0xC9C9D6, 0x6F6F86}};
    for (const Grade& g : grades) {
        Canvas c(200, 200);
        Text(c, bold, g.letter, 150, 100, 100, Paint::Vertical(Hex(g.top), Hex(g.bottom), 30, 170), kInk, 9, 9);
        Save(c, assets, g.path);
    }
    // Count-in images: the standard set and the classroom set (chalk on a board).
    const std::pair<const char*, const char*> standard[] = {
        {"countin/ready", "READY?"}, {"countin/set", "SET"}, {"countin/go", "GO!"}};
    for (const auto& [path, text] : standard) {
        Canvas c(640, 240);
        Text(c, bold, text, 150, 320, 112, Paint::Vertical(Hex(0xFFFFFF), Hex(0x9FD8FF), 40, 180), kInk, 10, 10);
        Save(c, assets, path);
    }
    const std::pair<const char*, const char*> school[] = {
        {"countin/class", "CLASS"}, {"countin/starts", "STARTS"}, {"countin/now", "NOW!"}};
    for (const auto& [path, text] : school) {
        Canvas c(640, 240);
        c.Fill(Path::RoundRect(16, 24, 608, 196, 18), Hex(0x6B4A2B));
        c.Fill(Path::RoundRect(30, 38, 580, 168, 10), Paint::Vertical(Hex(0x3F6B3A), Hex(0x2C5029), 38, 206));
        Text(c, bold, text, 118, 320, 118, Paint::Of(Hex(0xF5F2E6)), Hex(0xF5F2E6, 0.25), 4, 0);
        Save(c, assets, path);
    }
    // Panels and buttons (nine-slice friendly: flat middle, rounded corners).
    {
        Canvas c(256, 160);
        Panel(c, Hex(0x3B3361), Hex(0x231E3F), kInk);
        Save(c, assets, "ui/panel");
        Canvas d(256, 160);
        Panel(d, Hex(0x1E1A33, 0.92), Hex(0x121022, 0.92), Hex(0x000000, 0.8));
        Save(d, assets, "ui/panel_dark");
        Canvas b(256, 88);
        Panel(b, Hex(0x5BC0FF), Hex(0x2A7FE0), kInk);
        Save(b, assets, "ui/button");
        Canvas bp(256, 88);
        Panel(bp, Hex(0x2A7FE0), Hex(0x1F5FB0), kInk);
        Save(bp, assets, "ui/button_pressed");
        Canvas bl(256, 88);
        Panel(bl, Hex(0x8A8AA0), Hex(0x5C5C70), kInk);
        Save(bl, assets, "ui/button_locked");
    }
    // A white disc: the dots of the results' timing graph.
    {
        Canvas dot(16, 16);
        dot.Fill(Path::Circle({8, 8}, 7.5), Hex(0xFFFFFF));
        Save(dot, assets, "ui/dot");
    }
    // The versus bar: a white rounded bar the bar colours tint, and its frame.
    {
        Canvas bar(600, 40);
        bar.Fill(Path::RoundRect(2, 2, 596, 36, 18), Hex(0xFFFFFF));
        Save(bar, assets, "ui/bar");
        Canvas frame(616, 56);
        frame.Fill(StrokePath(Path::RoundRect(8, 8, 600, 40, 20), 8), kInk);
        Save(frame, assets, "ui/bar_frame");
    }
    // Touch lane buttons and the pause button.
    for (int lane = 0; lane < 4; ++lane) {
        Canvas c(200, 200);
        c.Fill(Path::Circle({100, 100}, 94), Hex(0x000000, 0.35));
        c.Fill(StrokePath(Path::Circle({100, 100}, 90), 6), Hex(0xFFFFFF, 0.5));
        Path a = ArrowShape(100, 100, 110)
                     .Transformed(Affine::RotateAbout(kLaneTurn[static_cast<std::size_t>(lane)], {100, 100}));
        c.Fill(a, WithAlpha(Hex(kLaneColours[static_cast<std::size_t>(lane)]), 0.85));
        Save(c, assets, std::string("ui/touch_") + kLaneNames[static_cast<std::size_t>(lane)]);
    }
    {
        Canvas c(120, 120);
        c.Fill(Path::Circle({60, 60}, 56), kInk);
        c.Fill(Path::Circle({60, 60}, 50), Paint::Vertical(Hex(0x5A5480), Hex(0x35305A), 10, 110));
        c.Fill(Path::RoundRect(40, 34, 14, 52, 4), Hex(0xFFFFFF));
        c.Fill(Path::RoundRect(66, 34, 14, 52, 4), Hex(0xFFFFFF));
        Save(c, assets, "ui/pause");
        Canvas lock(120, 120);
        lock.Fill(StrokePath(Path::RoundRect(36, 14, 48, 62, 24), 12), kInk);
        lock.Fill(Path::RoundRect(22, 50, 76, 60, 12), kInk);
        lock.Fill(Path::RoundRect(28, 56, 64, 48, 8), Paint::Vertical(Hex(0xFFD45A), Hex(0xE09A1A), 56, 104));
        lock.Fill(Path::Circle({60, 76}, 7), kInk);
        Save(lock, assets, "ui/lock");
    }
    // The logo: two crossed arrows behind the name.
    {
        Canvas c(900, 360);
        Path left = ArrowShape(330, 170, 230).Transformed(Affine::RotateAbout(-150, {330, 170}));
        Path right = ArrowShape(570, 170, 230).Transformed(Affine::RotateAbout(-30, {570, 170}));
        c.Outlined(left, Paint::Vertical(Hex(0xF08BFF), Hex(0x9B3BF0), 60, 280), kInk, 9);
        c.Outlined(right, Paint::Vertical(Hex(0xFF9AA8), Hex(0xF0334F), 60, 280), kInk, 9);
        Text(c, bold, "ARROW", 128, 450, 150, Paint::Vertical(Hex(0xFFFFFF), Hex(0x9FD8FF), 90, 210), kInk, 12, 10);
        Text(c, bold, "CLASH", 128, 450, 276, Paint::Vertical(Hex(0xFFF27A), Hex(0xFF8A3D), 216, 336), kInk, 12, 10);
        Save(c, assets, "ui/logo");
    }
}

}  // namespace ac::gen
