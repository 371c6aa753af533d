#pragma once
// Vector drawing for the art: paths of lines and curves, filled with exact
// horizontal and 8-fold vertical coverage (smooth edges without a large
// supersampled buffer), solid and gradient paints, and clip masks.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ac::gen {

struct Pt {
    double x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
Rgba Hex(std::uint32_t rgb, double alpha = 1.0);
Rgba Mix(Rgba a, Rgba b, double t);
Rgba Shade(Rgba c, double amount);  // > 0 towards white, < 0 towards black
Rgba WithAlpha(Rgba c, double a);

// 2D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Pt operator()(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(double degrees);
    static Affine RotateAbout(double degrees, Pt centre);
    Affine Then(const Affine& next) const;  // this first, then next
};

class Path {
public:
    Path& MoveTo(Pt p);
    Path& LineTo(Pt p);
    Path& QuadTo(Pt c, Pt p);
    Path& CubicTo(Pt c1, Pt c2, Pt p);
    Path& Close();

    Path& Add(const Path& other);
    Path Transformed(const Affine& m) const;

    static Path Circle(Pt c, double r) { return Ellipse(c, r, r); }
    static Path Ellipse(Pt c, double rx, double ry);
    static Path RoundRect(double x, double y, double w, double h, double r);
    static Path Polygon(const std::vector<Pt>& pts);
    // A closed smooth shape through the points (Catmull-Rom as cubic curves).
    static Path Blob(const std::vector<Pt>& pts, double tension = 1.0);
    // A tapered stroke along a curve from width w0 to w1.
    static Path Taper(const std::vector<Pt>& pts, double w0, double w1);

    const std::vector<std::vector<Pt>>& contours() const { return contours_; }
    bool empty() const { return contours_.empty(); }

private:
    std::vector<std::vector<Pt>> contours_;
};

// The outline of a path drawn with a pen of the given width, as a fillable path.
Path StrokePath(const Path& path, double width, bool closed = true);

class Mask {
public:
    Mask(int w, int h) : w_(w), h_(h), v_(static_cast<std::size_t>(w) * h, 0.0f), box_{0, 0, w, h} {}
    int width() const { return w_; }
    int height() const { return h_; }
    float at(int x, int y) const { return v_[static_cast<std::size_t>(y) * w_ + x]; }
    float& at(int x, int y) { return v_[static_cast<std::size_t>(y) * w_ + x]; }
    Mask& Subtract(const Mask& other);

    // The columns [x0, x1) and rows [y0, y1) outside which every value is 0:
    // the whole mask, unless Coverage drew it and knows better. Painting
    // looks only inside.
    struct Box {
        int x0, y0, x1, y1;
    };
    const Box& box() const { return box_; }
    void SetBox(Box b) { box_ = b; }

private:
    int w_, h_;
    std::vector<float> v_;
    Box box_;
};

Mask Coverage(const Path& path, int w, int h);

struct Paint {
    enum Kind { Solid, Linear, Radial } kind = Solid;
    Rgba c0, c1;
    Pt p0, p1;  // linear: from p0 (c0) to p1 (c1); radial: centre p0, p1.x = radius
    static Paint Of(Rgba c) { return {Solid, c, c, {}, {}}; }
    static Paint Vertical(Rgba top, Rgba bottom, double y0, double y1) {
        return {Linear, top, bottom, {0, y0}, {0, y1}};
    }
    static Paint Between(Rgba c0, Rgba c1, Pt p0, Pt p1) { return {Linear, c0, c1, p0, p1}; }
    static Paint Glow(Rgba centre, Rgba edge, Pt c, double r) { return {Radial, centre, edge, c, {r, 0}}; }
    Rgba At(double x, double y) const;
};

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    void Fill(const Path& path, const Paint& paint, const Mask* clip = nullptr);
    void Fill(const Path& path, Rgba c, const Mask* clip = nullptr) { Fill(path, Paint::Of(c), clip); }
    void FillMask(const Mask& mask, const Paint& paint, const Mask* clip = nullptr);
    void Stroke(const Path& path, double width, Rgba c, bool closed = true);
    // Fill with a dark outline outside: the look of every character and icon.
    void Outlined(const Path& path, const Paint& paint, Rgba outline, double width);
    void Clear(Rgba c);

    std::vector<std::uint8_t> Rgba8() const;
    void SavePng(const std::filesystem::path& file) const;

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace ac::gen
