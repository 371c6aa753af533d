#pragma once
// Text as vector paths, from the glyph outlines of a TrueType font (FreeType,
// no display needed), so text gets the same fills, outlines and shading as
// every other shape.

#include "canvas.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ac::gen {

class Font {
public:
    explicit Font(const std::filesystem::path& file);  // throws std::runtime_error
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The outline of `text` (ASCII) at `size` pixels, baseline at (x, y).
    Path Text(const std::string& text, double size, double x, double y) const;
    double Width(const std::string& text, double size) const;
    // Text centred on (cx, cy) (centre of the capital height).
    Path Centred(const std::string& text, double size, double cx, double cy) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ac::gen
