#include "canvas.h"

#include "audio_out.h"
#include "png.h"

#include <algorithm>
#include <cmath>

namespace ac::gen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kSub = 8;  // sub-scanlines per pixel row
}  // namespace

Rgba Hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}
Rgba Mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba Shade(Rgba c, double amount) {
    Rgba target = amount > 0 ? Rgba{1, 1, 1, c.a} : Rgba{0, 0, 0, c.a};
    return Mix(c, target, std::fabs(amount));
}
Rgba WithAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }

Affine Affine::Rotate(double degrees) {
    double r = degrees * kPi / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}
Affine Affine::RotateAbout(double degrees, Pt c) {
    return Translate(-c.x, -c.y).Then(Rotate(degrees)).Then(Translate(c.x, c.y));
}
Affine Affine::Then(const Affine& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b,       n.a * c + n.c * d,
            n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
}

// ---------------------------------------------------------------- paths

Path& Path::MoveTo(Pt p) {
    contours_.push_back({p});
    return *this;
}
Path& Path::LineTo(Pt p) {
    if (contours_.empty()) contours_.push_back({});
    contours_.back().push_back(p);
    return *this;
}
Path& Path::QuadTo(Pt c, Pt p) {
    Pt s = contours_.back().back();
    const int n = 16;
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        contours_.back().push_back(s * (u * u) + c * (2 * u * t) + p * (t * t));
    }
    return *this;
}
Path& Path::CubicTo(Pt c1, Pt c2, Pt p) {
    Pt s = contours_.back().back();
    double len =
        std::hypot(c1.x - s.x, c1.y - s.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) + std::hypot(p.x - c2.x, p.y - c2.y);
    const int n = std::clamp(static_cast<int>(len / 3), 4, 64);
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        contours_.back().push_back(s * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p * (t * t * t));
    }
    return *this;
}
Path& Path::Close() { return *this; }  // every contour is filled as closed
Path& Path::Add(const Path& o) {
    contours_.insert(contours_.end(), o.contours_.begin(), o.contours_.end());
    return *this;
}
Path Path::Transformed(const Affine& m) const {
    Path p = *this;
    for (auto& c : p.contours_)
        for (auto& pt : c) pt = m(pt);
    return p;
}
Path Path::Ellipse(Pt c, double rx, double ry) {
    Path p;
    const int n = std::clamp(static_cast<int>((rx + ry) * 0.9), 24, 256);
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        Pt q{c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
        if (i == 0)
            p.MoveTo(q);
        else
            p.LineTo(q);
    }
    return p;
}
Path Path::RoundRect(double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    Path p;
    const int n = std::clamp(static_cast<int>(r * 0.7), 4, 48);
    auto arc = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= n; ++i) {
            double a = a0 + kPi / 2 * i / n;
            Pt q{cx + r * std::cos(a), cy + r * std::sin(a)};
            if (p.empty())
                p.MoveTo(q);
            else
                p.LineTo(q);
        }
    };
    arc(x + w - r, y + h - r, 0);
    arc(x + r, y + h - r, kPi / 2);
    arc(x + r, y + r, kPi);
    arc(x + w - r, y + r, 3 * kPi / 2);
    return p;
}
Path Path::Polygon(const std::vector<Pt>& pts) {
    Path p;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
            p.MoveTo(pts[i]);
        else
            p.LineTo(pts[i]);
    }
    return p;
}
Path Path::Blob(const std::vector<Pt>& pts, double tension) {
    Path p;
    const std::size_t n = pts.size();
    p.MoveTo(pts[0]);
    for (std::size_t i = 0; i < n; ++i) {
        Pt p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        Pt c1 = p1 + (p2 - p0) * (tension / 6.0);
        Pt c2 = p2 - (p3 - p1) * (tension / 6.0);
        p.CubicTo(c1, c2, p2);
    }
    return p;
}
Path Path::Taper(const std::vector<Pt>& pts, double w0, double w1) {
    // smooth the centre line first
    std::vector<Pt> line;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Pt p0 = pts[i > 0 ? i - 1 : 0], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, n - 1)];
        for (int k = 0; k < 12; ++k) {
            double t = k / 12.0, t2 = t * t, t3 = t2 * t;
            Pt q = (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                   0.5;
            line.push_back(q);
        }
    }
    line.push_back(pts.back());
    std::vector<Pt> left, right;
    for (std::size_t i = 0; i < line.size(); ++i) {
        Pt a = line[i > 0 ? i - 1 : 0], b = line[std::min(i + 1, line.size() - 1)];
        Pt d = b - a;
        double len = std::hypot(d.x, d.y);
        if (len < 1e-9) len = 1;
        Pt nrm{-d.y / len, d.x / len};
        double t = static_cast<double>(i) / (line.size() - 1);
        double w = (w0 + (w1 - w0) * t) * 0.5;
        left.push_back(line[i] + nrm * w);
        right.push_back(line[i] - nrm * w);
    }
    std::vector<Pt> poly = left;
    poly.insert(poly.end(), right.rbegin(), right.rend());
    Path p = Polygon(poly);
    p.Add(Circle(line.front(), w0 * 0.5));
    p.Add(Circle(line.back(), std::max(w1 * 0.5, 0.01)));
    return p;
}

namespace {
double SignedArea(const std::vector<Pt>& c) {
    double a = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Pt& p = c[i];
        const Pt& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5;
}
}  // namespace

Path StrokePath(const Path& path, double width, bool closed) {
    // Union of one quad per segment and a disc per corner, all wound the same
    // way so that the non-zero fill adds them up.
    Path out;
    const double hw = width * 0.5;
    auto addOriented = [&](std::vector<Pt> poly) {
        if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
        out.Add(Path::Polygon(poly));
    };
    for (const auto& c : path.contours()) {
        const std::size_t n = c.size();
        if (n < 2) continue;
        const std::size_t segs = closed ? n : n - 1;
        for (std::size_t i = 0; i < segs; ++i) {
            Pt a = c[i], b = c[(i + 1) % n];
            Pt d = b - a;
            double len = std::hypot(d.x, d.y);
            if (len < 1e-9) continue;
            Pt nn{-d.y / len * hw, d.x / len * hw};
            addOriented({a + nn, b + nn, b - nn, a - nn});
        }
        // Discs only where the direction turns noticeably (a polyline of a curve needs few).
        for (std::size_t i = 0; i < n; ++i) {
            if (!closed && (i == 0 || i == n - 1)) {
                addOriented(Path::Circle(c[i], hw).contours()[0]);
                continue;
            }
            Pt a = c[(i + n - 1) % n], b = c[i], d = c[(i + 1) % n];
            Pt u = b - a, v = d - b;
            double cr = u.x * v.y - u.y * v.x, dt = u.x * v.x + u.y * v.y;
            double ang = std::atan2(std::fabs(cr), dt);
            if (ang > 0.15) addOriented(Path::Ellipse(c[i], hw, hw).contours()[0]);
        }
    }
    return out;
}

// ---------------------------------------------------------------- coverage

Mask Coverage(const Path& path, int w, int h) {
    Mask m(w, h);
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double ymin = 1e9, ymax = -1e9;
    for (const auto& c : path.contours()) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            Pt a = c[i], b = c[(i + 1) % c.size()];
            if (a.y == b.y) continue;
            Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
            edges.push_back(e);
            ymin = std::min(ymin, e.y0);
            ymax = std::max(ymax, e.y1);
        }
    }
    if (edges.empty()) {
        m.SetBox({0, 0, 0, 0});
        return m;
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    const int y0 = std::max(0, static_cast<int>(std::floor(ymin)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(ymax)));
    std::vector<const Edge*> active;
    std::size_t nextEdge = 0;
    std::vector<std::pair<double, int>> xs;
    std::vector<float> row(static_cast<std::size_t>(w) + 2), delta(static_cast<std::size_t>(w) + 2);
    const float wgt = 1.0f / kSub;
    Mask::Box box{w, h, 0, 0};  // grows around every value written that is not 0
    for (int y = y0; y <= y1; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        std::fill(delta.begin(), delta.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSub; ++s) {
            const double sy = y + (s + 0.5) / kSub;
            while (nextEdge < edges.size() && edges[nextEdge].y0 <= sy) active.push_back(&edges[nextEdge++]);
            xs.clear();
            for (std::size_t i = 0; i < active.size();) {
                const Edge* e = active[i];
                if (e->y1 <= sy) {
                    active[i] = active.back();
                    active.pop_back();
                    continue;
                }
                if (e->y0 <= sy) xs.push_back({e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
                ++i;
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].second;
                if (wind == 0) continue;
                double xa = std::clamp(xs[i].first, 0.0, static_cast<double>(w));
                double xb = std::clamp(xs[i + 1].first, 0.0, static_cast<double>(w));
                if (xb <= xa) continue;
                any = true;
                int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
                if (ia == ib) {
                    row[static_cast<std::size_t>(ia)] += static_cast<float>(xb - xa) * wgt;
                } else {
                    row[static_cast<std::size_t>(ia)] += static_cast<float>(ia + 1 - xa) * wgt;
                    delta[static_cast<std::size_t>(ia + 1)] += wgt;
                    delta[static_cast<std::size_t>(ib)] -= wgt;
                    row[static_cast<std::size_t>(ib)] += static_cast<float>(xb - ib) * wgt;
                }
            }
        }
        if (!any) continue;
        float run = 0;
        for (int x = 0; x < w; ++x) {
            run += delta[static_cast<std::size_t>(x)];
            float v = row[static_cast<std::size_t>(x)] + run;
            m.at(x, y) = std::min(1.0f, v);
            if (v != 0.0f) {
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x + 1);
                box.y0 = std::min(box.y0, y);
                box.y1 = y + 1;
            }
        }
    }
    m.SetBox(box.x0 < box.x1 ? box : Mask::Box{0, 0, 0, 0});
    return m;
}

Mask& Mask::Subtract(const Mask& o) {
    for (std::size_t i = 0; i < v_.size(); ++i) v_[i] = std::max(0.0f, v_[i] - o.v_[i]);
    return *this;
}
// ---------------------------------------------------------------- painting

Rgba Paint::At(double x, double y) const {
    if (kind == Solid) return c0;
    double t;
    if (kind == Linear) {
        Pt d = p1 - p0;
        double len2 = d.x * d.x + d.y * d.y;
        t = len2 > 0 ? ((x - p0.x) * d.x + (y - p0.y) * d.y) / len2 : 0;
    } else {
        t = std::hypot(x - p0.x, y - p0.y) / std::max(p1.x, 1e-9);
    }
    return Mix(c0, c1, std::clamp(t, 0.0, 1.0));
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0.0f) {}

void Canvas::Clear(Rgba c) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = static_cast<float>(c.r * c.a);
        px_[i + 1] = static_cast<float>(c.g * c.a);
        px_[i + 2] = static_cast<float>(c.b * c.a);
        px_[i + 3] = static_cast<float>(c.a);
    }
}

void Canvas::FillMask(const Mask& mask, const Paint& paint, const Mask* clip) {
    Mask::Box b = mask.box();
    if (clip) {
        const Mask::Box& c = clip->box();
        b = {std::max(b.x0, c.x0), std::max(b.y0, c.y0), std::min(b.x1, c.x1), std::min(b.y1, c.y1)};
    }
    b = {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, w_), std::min(b.y1, h_)};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            float cov = mask.at(x, y);
            if (clip) cov *= clip->at(x, y);
            if (cov <= 0.0f) continue;
            Rgba c = paint.At(x + 0.5, y + 0.5);
            float a = static_cast<float>(c.a) * cov;
            float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
            p[0] = static_cast<float>(c.r) * a + p[0] * (1 - a);
            p[1] = static_cast<float>(c.g) * a + p[1] * (1 - a);
            p[2] = static_cast<float>(c.b) * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
}

void Canvas::Fill(const Path& path, const Paint& paint, const Mask* clip) {
    FillMask(Coverage(path, w_, h_), paint, clip);
}

void Canvas::Stroke(const Path& path, double width, Rgba c, bool closed) { Fill(StrokePath(path, width, closed), c); }

void Canvas::Outlined(const Path& path, const Paint& paint, Rgba outline, double width) {
    Fill(StrokePath(path, width * 2, true), outline);
    Fill(path, outline);
    Fill(path, paint);
}

std::vector<std::uint8_t> Canvas::Rgba8() const {
    std::vector<std::uint8_t> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        for (int k = 0; k < 3; ++k) {
            float v = a > 1e-6f ? px_[i + k] / a : 0.0f;
            out[i + k] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        out[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
    return out;
}

void Canvas::SavePng(const std::filesystem::path& file) const { WriteFile(file, EncodePng(w_, h_, Rgba8())); }

}  // namespace ac::gen
