// The characters: the player and the seven opponents, each in ten poses, and
// their versus-bar icons. One figure builder, styled per character.

#include "art_style.h"

#include <cmath>
#include <functional>

namespace ac::gen {

namespace {

enum class Mouth { Smile, Open, Frown, Grin };
enum class HairStyle { Spiky, Ponytail, Balding, Long, Beard, Swept, Hood };

struct Design {
    const char* name;
    std::uint32_t outfit, skin, hair, pants, shoes;
    HairStyle hairStyle;
    bool glasses = false, mustache = false, cap = false, headphones = false, visor = false, hat = false;
    bool tie = false, whistle = false, lantern = false, mic = false, jacket = false, horns = false;
    std::uint32_t accent = 0xFFFFFF;
};

// One row a character, read across like a table.
// clang-format off
const Design kDesigns[kCharacterCount] = {
    {"player", kPlayerColour, 0xFFD9B8, 0x2E7BFF, 0x25305C, 0xE83F5B, HairStyle::Spiky, false, false, true, false, false, false, false, false, false, true, false, false, 0xE83F5B},
    {"tessa", kGroupColours[0], 0xF7C9A3, 0x7A4A2A, 0x3A2E4A, 0xFFFFFF, HairStyle::Ponytail, false, false, false, true, false, false, false, false, false, false, false, false, 0x2B2B3A},
    {"orvin", kGroupColours[1], 0xEBC29B, 0x9A9A9A, 0x4A4036, 0x3A2A20, HairStyle::Balding, true, true, false, false, false, false, true, false, false, false, false, false, 0xD0392B},
    {"orvin_recess", kGroupColours[2], 0xEBC29B, 0x9A9A9A, 0x2F3A6B, 0xFFFFFF, HairStyle::Balding, true, true, true, false, false, false, false, true, false, false, false, false, 0xE8B730},
    {"zephra", kGroupColours[3], 0xF3D1C0, 0x3EE6E0, 0x2A1A40, 0xE040FB, HairStyle::Long, false, false, false, false, true, false, false, false, false, false, false, false, 0x3EE6E0},
    {"dorrin", kGroupColours[4], 0xE2B48E, 0x6B4A2B, 0x3A3024, 0x2A2018, HairStyle::Beard, false, false, false, false, false, true, false, false, true, false, false, false, 0xFFD45A},
    {"quill", kGroupColours[5], 0xEFC3A0, 0x1E1E26, 0x22222E, 0x111111, HairStyle::Swept, false, false, false, false, false, false, false, false, false, false, true, false, 0x22222E},
    {"velk", kGroupColours[6], 0xB9B6E8, 0x2B2A5E, 0x1C1B3A, 0x14132A, HairStyle::Hood, false, false, false, false, false, false, false, false, false, false, false, true, 0x7DF9FF},
};
// clang-format on

struct Pose {
    const char* name;
    double lean = 0, squash = 1, tilt = 0;
    Pt handL{-22, 80}, handR{22, 80};  // from the shoulders
    double lookX = 0, lookY = 0;
    Mouth mouth = Mouth::Smile;
    bool miss = false;
};

std::vector<Pose> Poses() {
    std::vector<Pose> p;
    p.push_back({"idle", 0, 1, 0, {-22, 80}, {22, 80}, 0, 0, Mouth::Smile, false});
    p.push_back({"beat", 0, 0.94, 4, {-34, 70}, {34, 70}, 0, 1, Mouth::Grin, false});
    p.push_back({"hit_left", -9, 1, -6, {-104, -6}, {18, 74}, -6, 0, Mouth::Open, false});
    p.push_back({"hit_down", 0, 0.9, 0, {-52, 96}, {52, 96}, 0, 5, Mouth::Open, false});
    p.push_back({"hit_up", 0, 1.04, 3, {-20, 76}, {34, -112}, 2, -6, Mouth::Open, false});
    p.push_back({"hit_right", 9, 1, 6, {-18, 74}, {104, -6}, 6, 0, Mouth::Open, false});
    for (int k = 2; k < 6; ++k) {
        Pose m = p[static_cast<std::size_t>(k)];
        m.name = k == 2 ? "miss_left" : k == 3 ? "miss_down" : k == 4 ? "miss_up" : "miss_right";
        m.handL = m.handL * 0.7;
        m.handR = m.handR * 0.7;
        m.lean *= 0.5;
        m.mouth = Mouth::Frown;
        m.miss = true;
        m.lookY = 4;
        p.push_back(m);
    }
    return p;
}

// Everything drawn through one map from the figure's frame (360 x 440,
// feet at y 410) to the canvas.
struct Figure {
    Canvas& c;
    const Design& d;
    const Pose& pose;
    Affine base;
    double ow = 5;  // outline width

    Affine Upper() const {
        // The upper body leans about the hips and squashes towards the feet.
        Affine squash = Affine::Translate(-180, -410)
                            .Then(Affine::Scale(1.0 + (1 - pose.squash) * 0.5, pose.squash))
                            .Then(Affine::Translate(180, 410));
        return Affine::RotateAbout(pose.lean, {180, 300}).Then(squash).Then(base);
    }
    Affine Head() const { return Affine::RotateAbout(pose.tilt, {180, 190}).Then(Upper()); }

    void Part(const Path& p, const Affine& m, const Paint& paint) { c.Outlined(p.Transformed(m), paint, kInk, ow); }
    void Flat(const Path& p, const Affine& m, Rgba col) { c.Fill(p.Transformed(m), col); }

    Paint Shaded(std::uint32_t col, double y0, double y1, const Affine& m) const {
        Pt a = m({180, y0}), b = m({180, y1});
        return Paint::Between(Shade(Hex(col), 0.18), Shade(Hex(col), -0.22), a, b);
    }

    void Arm(bool left, const Affine& up) {
        Pt shoulder{left ? 122.0 : 238.0, 226};
        Pt hand = shoulder + (left ? pose.handL : pose.handR);
        Pt elbow = (shoulder + hand) * 0.5 + Pt{left ? -8.0 : 8.0, 6};
        Path arm = Path::Taper({shoulder, elbow, hand}, 34, 24);
        Part(arm, up, Paint::Of(Hex(d.jacket ? d.pants : d.outfit)));
        Part(Path::Circle(hand, 15), up, Paint::Of(Hex(d.skin)));
        if (!left && d.mic) {
            Path mic = Path::RoundRect(hand.x - 6, hand.y - 34, 12, 34, 5);
            Part(mic, up, Paint::Of(Hex(0x30303C)));
            Part(Path::Circle({hand.x, hand.y - 38}, 11), up, Paint::Of(Hex(0xB8BCC8)));
        }
        if (left && d.lantern) {
            Pt l = hand + Pt{0, 26};
            c.Fill(Path::Circle(up(l), 60), Paint::Glow(Hex(0xFFD45A, 0.55), Hex(0xFFD45A, 0.0), up(l), 60));
            Part(Path::RoundRect(l.x - 16, l.y - 20, 32, 40, 8), up, Paint::Of(Hex(0xFFE9A0)));
            Flat(Path::RoundRect(l.x - 18, l.y - 26, 36, 8, 3), up, kInk);
            Flat(Path::RoundRect(l.x - 18, l.y + 18, 36, 8, 3), up, kInk);
        }
    }

    void Body() {
        const Affine up = Upper();
        // legs and shoes (not leaning)
        for (double side : {-1.0, 1.0}) {
            double spread = pose.squash < 0.95 ? 8 : 0;
            Part(Path::RoundRect(180 + side * (30 + spread) - 18, 296, 36, 104, 14), base, Paint::Of(Hex(d.pants)));
            Part(Path::Ellipse({180 + side * (34 + spread), 408}, 30, 14), base, Paint::Of(Hex(d.shoes)));
        }
        Arm(true, up);
        // torso
        Path torso = Path::Blob(
            {{124, 222}, {180, 206}, {236, 222}, {246, 262}, {228, 318}, {180, 324}, {132, 318}, {114, 262}});
        Part(torso, up, Shaded(d.jacket ? d.pants : d.outfit, 206, 324, up));
        if (d.jacket) {
            Flat(Path::Polygon({{162, 214}, {198, 214}, {192, 318}, {168, 318}}), up, Hex(d.outfit));
        }
        if (d.tie) {
            Flat(Path::Polygon({{170, 212}, {190, 212}, {180, 224}}), up, Hex(0xFFFFFF));
            Part(Path::Polygon({{176, 222}, {184, 222}, {190, 282}, {180, 294}, {170, 282}}), up,
                 Paint::Of(Hex(d.accent)));
        }
        if (d.whistle) {
            c.Stroke(Path::Polygon({{150, 214}, {180, 262}, {210, 214}}).Transformed(up), 3, Hex(0xE0E0E0), false);
            Part(Path::RoundRect(172, 258, 18, 12, 4), up, Paint::Of(Hex(0xC8CCD8)));
        }
        // belt line
        Flat(Path::RoundRect(132, 306, 96, 8, 3), up, WithAlpha(kInk, 0.5));
        if (!RaisedRight()) Arm(false, up);
    }

    // A hand raised above the shoulder is drawn in front of the head.
    bool RaisedRight() const { return pose.handR.y < -40; }

    void HairBack(const Affine& h) {
        switch (d.hairStyle) {
            case HairStyle::Ponytail:
                Part(Path::Blob({{236, 100}, {292, 120}, {300, 190}, {270, 230}, {252, 170}}), h,
                     Paint::Of(Hex(d.hair)));
                break;
            case HairStyle::Long:
                Part(
                    Path::Blob(
                        {{104, 120}, {180, 60}, {256, 120}, {268, 250}, {224, 236}, {180, 210}, {136, 236}, {92, 250}}),
                    h, Paint::Of(Hex(d.hair)));
                break;
            case HairStyle::Hood:
                Part(Path::Blob(
                         {{92, 150}, {118, 70}, {180, 44}, {242, 70}, {268, 150}, {256, 230}, {180, 244}, {104, 230}}),
                     h, Shaded(d.outfit, 50, 240, h));
                break;
            default: break;
        }
    }

    void HairFront(const Affine& h) {
        Paint hair = Paint::Of(Hex(d.hair));
        switch (d.hairStyle) {
            case HairStyle::Spiky:
                Part(Path::Polygon({{102, 130},
                                    {96, 84},
                                    {124, 96},
                                    {126, 56},
                                    {158, 80},
                                    {176, 40},
                                    {198, 78},
                                    {232, 52},
                                    {234, 92},
                                    {266, 86},
                                    {258, 130},
                                    {222, 104},
                                    {180, 96},
                                    {138, 104}}),
                     h, hair);
                break;
            case HairStyle::Ponytail:
            case HairStyle::Long:
                Part(Path::Blob({{100, 140},
                                 {116, 76},
                                 {180, 50},
                                 {244, 76},
                                 {260, 140},
                                 {236, 104},
                                 {196, 94},
                                 {150, 112},
                                 {118, 120}}),
                     h, hair);
                break;
            case HairStyle::Balding:
                Part(Path::Blob({{100, 150}, {104, 112}, {124, 104}, {128, 152}, {116, 170}}), h, hair);
                Part(Path::Blob({{260, 150}, {256, 112}, {236, 104}, {232, 152}, {244, 170}}), h, hair);
                break;
            case HairStyle::Beard:
                Part(Path::Blob({{112, 150},
                                 {126, 196},
                                 {180, 222},
                                 {234, 196},
                                 {248, 150},
                                 {226, 176},
                                 {180, 186},
                                 {134, 176}}),
                     h, hair);
                break;
            case HairStyle::Swept:
                Part(Path::Polygon({{100, 132},
                                    {108, 80},
                                    {150, 52},
                                    {210, 44},
                                    {276, 58},
                                    {246, 80},
                                    {262, 100},
                                    {226, 96},
                                    {200, 112},
                                    {150, 104},
                                    {118, 126}}),
                     h, hair);
                break;
            case HairStyle::Hood: break;
        }
        if (d.cap) {
            Path cap = Path::Blob({{108, 104}, {126, 62}, {180, 46}, {234, 62}, {252, 104}, {180, 92}});
            Part(cap, h, Paint::Of(Hex(d.accent)));
            Part(Path::Ellipse({d.whistle ? 236.0 : 120.0, 100}, 44, 12), h, Paint::Of(Shade(Hex(d.accent), -0.25)));
        }
        if (d.hat) {
            Part(Path::Ellipse({180, 92}, 112, 22), h, Paint::Of(Hex(0x5A3A22)));
            Part(Path::Blob({{124, 92}, {132, 40}, {180, 28}, {228, 40}, {236, 92}}), h, Paint::Of(Hex(0x6E4A2C)));
            Flat(Path::RoundRect(126, 78, 108, 10, 3), h, Hex(d.accent));
        }
        if (d.headphones) {
            c.Stroke(Path::Blob({{104, 140}, {120, 64}, {180, 40}, {240, 64}, {256, 140}}).Transformed(h), 10, kInk,
                     true);
            Part(Path::RoundRect(90, 118, 26, 50, 10), h, Paint::Of(Hex(d.accent)));
            Part(Path::RoundRect(244, 118, 26, 50, 10), h, Paint::Of(Hex(d.accent)));
        }
        if (d.horns) {
            Part(Path::Polygon({{128, 70}, {112, 22}, {150, 58}}), h,
                 Paint::Vertical(Hex(0xDFFBFF), Hex(0x7DF9FF), h({0, 22}).y, h({0, 70}).y));
            Part(Path::Polygon({{232, 70}, {248, 22}, {210, 58}}), h,
                 Paint::Vertical(Hex(0xDFFBFF), Hex(0x7DF9FF), h({0, 22}).y, h({0, 70}).y));
        }
    }

    void Face(const Affine& h, Mouth mouth) {
        const double lx = pose.lookX, ly = pose.lookY;
        if (d.hairStyle == HairStyle::Hood) {
            // a face in shadow with glowing eyes
            Flat(Path::Ellipse({180, 150}, 62, 58), h, WithAlpha(Hex(0x0E0D22), 0.85));
            for (double side : {-1.0, 1.0}) {
                Pt e = h({180 + side * 24 + lx, 142 + ly});
                c.Fill(Path::Circle(e, 22), Paint::Glow(Hex(d.accent, 0.7), Hex(d.accent, 0.0), e, 22));
                Flat(Path::Ellipse({180 + side * 24 + lx, 142 + ly}, 10, pose.miss ? 3 : 7), h, Hex(0xE8FFFF));
            }
        } else if (d.visor) {
            Part(Path::RoundRect(116, 122, 128, 34, 16), h,
                 Paint::Between(Hex(0x7DF9FF), Hex(0x1E8FFF), h({116, 0}), h({244, 0})));
            Flat(Path::RoundRect(128, 128, 50, 8, 4), h, WithAlpha(Hex(0xFFFFFF), 0.6));
        } else {
            for (double side : {-1.0, 1.0}) {
                double ex = 180 + side * 27;
                if (pose.miss) {
                    // screwed-up eyes
                    c.Stroke(Path::Polygon({{ex - 10, 134}, {ex + 10, 142}, {ex - 10, 150}}).Transformed(h), 5, kInk,
                             false);
                } else {
                    Part(Path::Ellipse({ex, 140}, 14, 18), h, Paint::Of(Hex(0xFFFFFF)));
                    Flat(Path::Circle({ex + lx * 0.9, 142 + ly * 0.9}, 8), h, kInk);
                    Flat(Path::Circle({ex + lx * 0.9 + 3, 138 + ly * 0.9}, 3), h, Hex(0xFFFFFF));
                }
                // brows
                double tilt = mouth == Mouth::Frown ? -6 * side : 3 * side;
                c.Stroke(Path::Polygon({{ex - 13, 116 - tilt}, {ex + 13, 116 + tilt}}).Transformed(h), 5,
                         Shade(Hex(d.hair), -0.4), false);
            }
            if (d.glasses)
                for (double side : {-1.0, 1.0})
                    c.Stroke(Path::Circle({180 + side * 27, 140}, 20).Transformed(h), 4, kInk, true);
            Flat(Path::Ellipse({132, 164}, 12, 7), h, WithAlpha(Hex(0xFF7A8A), 0.45));
            Flat(Path::Ellipse({228, 164}, 12, 7), h, WithAlpha(Hex(0xFF7A8A), 0.45));
        }
        if (d.mustache)
            Part(Path::Blob({{156, 170}, {180, 162}, {204, 170}, {194, 178}, {180, 172}, {166, 178}}), h,
                 Paint::Of(Hex(d.hair)));
        // mouth
        const double my = d.mustache ? 186 : 180;
        switch (mouth) {
            case Mouth::Smile:
                c.Stroke(Path::Polygon({{166, my - 4}, {173, my + 2}, {180, my + 4}, {187, my + 2}, {194, my - 4}})
                             .Transformed(h),
                         4.5, kInk, false);
                break;
            case Mouth::Grin:
                Part(Path::Blob(
                         {{160, my - 6}, {180, my - 4}, {200, my - 6}, {192, my + 10}, {180, my + 14}, {168, my + 10}}),
                     h, Paint::Of(Hex(0xB8324A)));
                break;
            case Mouth::Open:
                Part(Path::Ellipse({180, my + 4}, 12, 15), h, Paint::Of(Hex(0x8E2438)));
                Flat(Path::Ellipse({180, my + 12}, 7, 5), h, Hex(0xFF8A9A));
                break;
            case Mouth::Frown:
                c.Stroke(
                    Path::Polygon({{164, my + 8}, {172, my}, {180, my - 2}, {188, my}, {196, my + 8}}).Transformed(h),
                    4.5, kInk, false);
                break;
        }
    }

    void Head(Mouth mouth) {
        const Affine h = Head();
        HairBack(h);
        if (d.horns || d.hairStyle == HairStyle::Hood) {
            Part(Path::Ellipse({180, 150}, 74, 70), h, Paint::Of(Hex(d.skin)));
        } else {
            Part(Path::Ellipse({180, 142}, 80, 82), h,
                 Paint::Between(Shade(Hex(d.skin), 0.1), Shade(Hex(d.skin), -0.12), h({150, 80}), h({210, 220})));
            for (double side : {-1.0, 1.0})
                Part(Path::Ellipse({180 + side * 80, 150}, 12, 18), h, Paint::Of(Hex(d.skin)));
        }
        Face(h, mouth);
        HairFront(h);
    }

    void Draw() {
        Body();
        Head(pose.mouth);
        if (RaisedRight()) Arm(false, Upper());
    }
};

void DrawFigure(Canvas& c, const Design& d, const Pose& pose, const Affine& base, double outline) {
    Figure f{c, d, pose, base, outline};
    f.Draw();
}

}  // namespace

void WriteCharacterArt(const std::filesystem::path& assets, int character) {
    const Design& d = kDesigns[character];
    for (const Pose& p : Poses()) {
        // 400 x 440 with the figure's centre line at x 200, so a pointing arm fits.
        const Affine place = Affine::Translate(20, 0);
        Canvas c(400, 440);
        c.Fill(Path::Ellipse({200, 414}, 110, 16), WithAlpha(kInk, 0.25));
        DrawFigure(c, d, p, place, 5);
        if (p.miss) {
            // The miss look: the figure's silhouette laid over in a bruised purple.
            Canvas shade(400, 440);
            DrawFigure(shade, d, p, place, 5);
            Mask m(400, 440);
            auto px = shade.Rgba8();
            for (int y = 0; y < 440; ++y)
                for (int x = 0; x < 400; ++x) m.at(x, y) = px[(static_cast<std::size_t>(y) * 400 + x) * 4 + 3] / 255.0f;
            c.FillMask(m, Paint::Of(Hex(0x4B2C7A, 0.38)));
        }
        c.SavePng(ArtFile(assets, std::string("chars/") + d.name + "/" + p.name));
    }
    // Versus-bar icons: the head, in three moods.
    const std::vector<Pose> poses = Poses();
    struct Mood {
        const char* suffix;
        Pose pose;
    };
    Pose middle = poses[0], losing = poses[0], winning = poses[1];
    losing.mouth = Mouth::Frown;
    losing.miss = true;
    losing.lookY = 4;
    losing.squash = 1;
    winning.squash = 1;
    winning.tilt = -5;
    for (const Mood& m : {Mood{"middle", middle}, Mood{"losing", losing}, Mood{"winning", winning}}) {
        Canvas c(160, 160);
        Affine fit = Affine::Translate(-180, -138).Then(Affine::Scale(0.7, 0.7)).Then(Affine::Translate(80, 90));
        Figure f{c, d, m.pose, fit, 4};
        f.Head(m.pose.mouth);
        c.SavePng(ArtFile(assets, std::string("icons/") + d.name + "_" + m.suffix));
    }
}

}  // namespace ac::gen
