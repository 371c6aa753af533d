#include "font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdexcept>

namespace ac::gen {

struct Font::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

namespace {

// Glyphs are loaded at 64 px in 26.6 fixed point: a unit is 1/4096 of the size.
constexpr double kUnits = 64.0 * 64.0;

struct Sink {
    Path* path;
    double scale, x, y;
    Pt Map(const FT_Vector* v) const { return {x + v->x / kUnits * scale, y - v->y / kUnits * scale}; }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path->MoveTo(s->Map(to));
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path->LineTo(s->Map(to));
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path->QuadTo(s->Map(c), s->Map(to));
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->path->CubicTo(s->Map(c1), s->Map(c2), s->Map(to));
    return 0;
}

}  // namespace

Font::Font(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->lib) != 0) throw std::runtime_error("freetype: cannot start");
    if (FT_New_Face(impl_->lib, file.string().c_str(), 0, &impl_->face) != 0) {
        FT_Done_FreeType(impl_->lib);
        throw std::runtime_error("freetype: cannot open " + file.string());
    }
    FT_Set_Pixel_Sizes(impl_->face, 0, 64);
}

Font::~Font() {
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->lib);
}

Path Font::Text(const std::string& text, double size, double x, double y) const {
    Path path;
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_UInt prev = 0;
    double pen = x;
    for (unsigned char ch : text) {
        FT_UInt gi = FT_Get_Char_Index(impl_->face, ch);
        if (prev && gi && FT_HAS_KERNING(impl_->face)) {
            FT_Vector k;
            FT_Get_Kerning(impl_->face, prev, gi, FT_KERNING_UNSCALED, &k);
            pen += k.x * size / impl_->face->units_per_EM;
        }
        if (FT_Load_Glyph(impl_->face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        Sink sink{&path, size, pen, y};
        FT_Outline_Decompose(&impl_->face->glyph->outline, &funcs, &sink);
        pen += impl_->face->glyph->metrics.horiAdvance / 64.0 * size / 64.0;
        prev = gi;
    }
    return path;
}

double Font::Width(const std::string& text, double size) const {
    double w = 0;
    for (unsigned char ch : text) {
        FT_UInt gi = FT_Get_Char_Index(impl_->face, ch);
        if (FT_Load_Glyph(impl_->face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        w += impl_->face->glyph->metrics.horiAdvance / 64.0 * size / 64.0;
    }
    return w;
}

Path Font::Centred(const std::string& text, double size, double cx, double cy) const {
    return Text(text, size, cx - Width(text, size) / 2, cy + size * 0.36);
}

}  // namespace ac::gen
