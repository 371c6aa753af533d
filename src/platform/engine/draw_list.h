#pragma once

// One frame of drawing, flattened from the render model (render/, ui/)
// into textured triangles and text boxes in window pixels (x right, y down).
// The SDL backend turns it into SDL_RenderGeometry calls; tests build it on
// the headless backend to check where things land without a window.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ac {

// Laid out like SDL_Vertex (position, 8-bit colour, texture coordinates), so
// the SDL backend hands the arrays to the renderer without copying.
struct DrawVertex {
    float x = 0.0f, y = 0.0f;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0.0f, v = 0.0f;  // 0,0 = the image's top-left corner
};
static_assert(sizeof(DrawVertex) == 20);

std::uint8_t ColorByte(float channel);

enum class TextHAlignment : std::uint8_t { Left, Center, Right };
enum class TextVAlignment : std::uint8_t { Top, Middle, Bottom };

// A text laid out by the backend inside a box (window pixels).
struct DrawText {
    std::string text;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float pixelSize = 14.0f;
    bool bold = false;
    bool wrap = true;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    Color color;
    int caret = -1;         // code point index of a text caret to draw, or -1
    float rotation = 0.0f;  // degrees, clockwise on screen, about the box centre
    bool outline = false;   // drawn first in near black around the glyphs
};

struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, Text };
    Kind kind = Kind::Triangles;
    std::string texture;           // image resource path; empty = untextured
    std::uint32_t firstIndex = 0;  // Triangles: range of `indices`
    std::uint32_t indexCount = 0;
    std::uint32_t text = 0;  // Text: index into `texts`
    // What produced it, for tests and debugging: "sprite", "line", "particle", "ui".
    const char* source = "";
};

// Window placement of the 1280 x 720 reference layout: scale and letterbox.
struct LayoutViewport {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int windowWidth = 1280;
    int windowHeight = 720;

    static LayoutViewport Fit(int windowWidth, int windowHeight);
    // Reference point (y up) -> window pixel (y down), and back.
    Vec2 ToWindow(Vec2 reference) const;
    Vec2 ToReference(Vec2 window) const;
};

class DrawList {
public:
    Color clearColor{0, 0, 0, 1};
    LayoutViewport viewport;
    std::vector<DrawVertex> vertices;
    std::vector<std::int32_t> indices;
    std::vector<DrawCommand> commands;
    std::vector<DrawText> texts;

    void Clear();
    // Appends triangles; joins the previous command when it uses the same
    // texture, so runs of sprites of one image become one draw call.
    void AddTriangles(const std::string& texture, const DrawVertex* verts, std::size_t vertexCount,
                      const std::int32_t* localIndices, std::size_t indexCount, const char* source);
    // A quad of four corners in order (a, b, c, d) around its edge.
    void AddQuad(const std::string& texture, const DrawVertex (&corners)[4], const char* source);
    void AddText(DrawText text, const char* source);

    std::size_t triangleCount() const { return indices.size() / 3; }
};

// Fills `out` with everything the loaded scenes show: the stage as the main
// camera sees it (sprites, lines and particles, back to front), then the UI.
// `out.viewport` must be set first.
void BuildDrawList(DrawList& out);

// The images the loaded scenes may show besides those drawn now, each once:
// those of the sprite renderers, particle systems and UI images of active
// objects (enabled or not: a glow at rest, a popup waiting), the poses of
// their animators, and what the scenes named with Scene::WillShow. Inactive
// objects are left out: a scene may hold sets of art of which it shows one
// (a stage per song), and templates are named by the scene that has them.
std::vector<std::string> ImagesToCome();

}  // namespace ac
