/*
 * Turns the loaded scenes into one flat list of window-space triangles and text boxes, to be drawn
 * in list order. BuildDrawList clears the list, sorts the stage renderers and projects them
 * through the main camera, then appends the UI and last an open dropdown's rows, so later entries
 * cover earlier ones. The list's viewport must be set before that call, since the emitters use it
 * to map reference-layout points (y up) to window pixels (y down). Scratch vectors are
 * thread_local and get refilled on each use. ImagesToCome walks the same behaviours separately, to
 * name images before they are drawn.
 */
#include "platform/engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/reference_layout.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/color_block.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace ac {

// Adding a half before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5,
// cut to 255. Clamping first keeps the cast within a byte.
std::uint8_t ColorByte(float channel) {
    const float c = Clamp01(channel) * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(c);
}

// ---------------------------------------------------------------- viewport

LayoutViewport LayoutViewport::Fit(int windowWidth, int windowHeight) {
    LayoutViewport vp;
    // At least one pixel per side keeps the scale above zero.
    vp.windowWidth = std::max(1, windowWidth);
    vp.windowHeight = std::max(1, windowHeight);
    // The smaller ratio lets the whole reference area fit, and the offsets split the spare room
    // evenly. A window twice the reference width but exactly its height gets scale 1 and a margin
    // of half a reference width on each side.
    vp.scale = std::min(static_cast<float>(vp.windowWidth) / kReferenceWidth,
                        static_cast<float>(vp.windowHeight) / kReferenceHeight);
    vp.offsetX = (static_cast<float>(vp.windowWidth) - kReferenceWidth * vp.scale) * 0.5f;
    vp.offsetY = (static_cast<float>(vp.windowHeight) - kReferenceHeight * vp.scale) * 0.5f;
    return vp;
}

// Flips y: the layout's top edge, y = kReferenceHeight, lands on offsetY, and y = 0 lands
// kReferenceHeight * scale below it.
Vec2 LayoutViewport::ToWindow(Vec2 reference) const {
    return {offsetX + reference.x * scale, offsetY + (kReferenceHeight - reference.y) * scale};
}

// Inverse of ToWindow. Points in the margins are not clamped, so they come back outside the
// reference area.
Vec2 LayoutViewport::ToReference(Vec2 window) const {
    const float s = scale > 0.0f ? scale : 1.0f;
    return {(window.x - offsetX) / s, kReferenceHeight - (window.y - offsetY) / s};
}

// ---------------------------------------------------------------- draw list

void DrawList::Clear() {
    // The viewport is left alone on purpose: BuildDrawList reads it right after this call.
    vertices.clear();
    indices.clear();
    commands.clear();
    texts.clear();
}

// Local indices count from 0 within verts, and base shifts them to where those vertices land in
// the shared array: with 8 vertices already stored, local index 2 becomes 10. Each local index
// must be below vertexCount.
void DrawList::AddTriangles(const std::string& texture, const DrawVertex* verts, std::size_t vertexCount,
                            const std::int32_t* localIndices, std::size_t indexCount, const char* source) {
    if (vertexCount == 0 || indexCount == 0) return;
    const auto base = static_cast<std::int32_t>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertexCount);
    const auto first = static_cast<std::uint32_t>(indices.size());
    for (std::size_t i = 0; i < indexCount; ++i) indices.push_back(base + localIndices[i]);
    // Extends the previous command when texture and source match and its indices end where these
    // begin. Just the last command is a candidate, so merging cannot change the drawing order, and
    // a text in between starts a new command.
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture && last.source == source &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += static_cast<std::uint32_t>(indexCount);
            return;
        }
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Triangles;
    command.texture = texture;
    command.firstIndex = first;
    command.indexCount = static_cast<std::uint32_t>(indexCount);
    command.source = source;
    commands.push_back(std::move(command));
}

// Corners must go around the quad in order, because the two triangles share the diagonal from
// corner 0 to corner 2.
void DrawList::AddQuad(const std::string& texture, const DrawVertex (&corners)[4], const char* source) {
    static const std::int32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, corners, 4, kQuad, 6, source);
}

void DrawList::AddText(DrawText text, const char* source) {
    // An empty text with a caret is kept, so a focused input field without content can still show
    // its caret.
    if (text.text.empty() && text.caret < 0) return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    // Read before the push below, so it is the index this text is about to take.
    command.text = static_cast<std::uint32_t>(texts.size());
    command.source = source;
    texts.push_back(std::move(text));
    commands.push_back(std::move(command));
}

namespace {

DrawVertex Vertex(Vec2 window, Color c, float u, float v) {
    DrawVertex out;
    out.x = window.x;
    out.y = window.y;
    out.r = ColorByte(c.r);
    out.g = ColorByte(c.g);
    out.b = ColorByte(c.b);
    out.a = ColorByte(c.a);
    out.u = u;
    out.v = v;
    return out;
}

// The camera's view, worked out once per frame.
struct View {
    Vec3 eye;
    // Inverse of the camera's rotation; in the resulting space z points ahead of the camera.
    Quat toView;
    Vec3 scale{1, 1, 1};
    float ppu = 1.0f;  // reference pixels per unit at view distance 1
    float nearClip = 0.3f;
    LayoutViewport vp;

    // Undoes the camera's transform: position first, then rotation, then scale. The resulting z is
    // the depth that projection divides by, so callers also use it to size lines and particles.
    Vec3 ToView(Vec3 world) const {
        Vec3 v = toView.Rotate(world - eye);
        return {v.x / scale.x, v.y / scale.y, v.z / scale.z};
    }
    // Reference-layout point (y up) of a view-space point; false if it is not
    // in front of the near limit.
    bool ToReference(Vec3 view, Vec2& out) const {
        // The negated comparison also rejects a NaN depth. MakeView keeps nearClip at 1e-4 or
        // more, so the division below cannot meet zero.
        if (!(view.z >= nearClip)) return false;
        // Perspective divide around the layout's centre: with ppu 500, a point 2 units to the
        // right at depth 4 lands 250 pixels right of centre, and at depth 8 only 125.
        out = {kReferenceWidth * 0.5f + view.x / view.z * ppu, kReferenceHeight * 0.5f + view.y / view.z * ppu};
        return true;
    }
    bool ToWindow(Vec3 world, Vec2& out) const {
        Vec2 ref;
        if (!ToReference(ToView(world), ref)) return false;
        out = vp.ToWindow(ref);
        return true;
    }
};

View MakeView(const Camera& camera, const LayoutViewport& vp) {
    View view;
    const Transform& t = camera.transform();
    view.eye = t.position();
    view.toView = t.rotation().Inverse();
    const Vec3 s = t.lossyScale();
    // An axis scaled to almost nothing counts as 1, because ToView divides by these values.
    // Negative scales pass through and mirror the view.
    auto safe = [](float v) { return std::fabs(v) < 1e-6f ? 1.0f : v; };
    view.scale = {safe(s.x), safe(s.y), safe(s.z)};
    // Taken at distance 1 so that dividing by a point's depth gives the pixels per unit there.
    view.ppu = camera.PixelsPerUnitAt(1.0f);
    view.nearClip = std::max(camera.nearClip, 1e-4f);
    view.vp = vp;
    return view;
}

// A texture coordinate range over a quad's parameter 0..1, cut where the
// repeating texture wraps so that every piece samples inside 0..1.
struct Piece {
    float p0, p1;  // quad parameter
    float t0, t1;  // texture coordinate inside 0..1
};

// Limits the pieces per axis, so a huge texture scale costs at most 64 x 64 quads for one image.
constexpr int kMaxPieces = 64;

// Cuts the range at whole numbers. From a = 0.5 to b = 2 it yields parameter 0..1/3 with texture
// 0.5..1, then 1/3..1 with texture 0..1. A falling range works too: a = 1, b = 0 gives one piece
// whose parameter runs from 1 to 0, which mirrors the texture.
void SplitRepeat(float a, float b, std::vector<Piece>& out) {
    out.clear();
    // An infinite or NaN scale or offset would break the loop below, so the whole texture is shown
    // once instead.
    if (!(std::isfinite(a) && std::isfinite(b))) {
        out.push_back({0, 1, 0, 1});
        return;
    }
    // A range without length, as a texture scale of 0 gives, would make the later division by b -
    // a fail. One piece holds the wrapped coordinate constant instead.
    if (std::fabs(b - a) < 1e-6f) {
        const float f = a - std::floor(a);
        out.push_back({0, 1, f, f});
        return;
    }
    const float lo = std::min(a, b);
    const float hi = std::min(std::max(a, b), lo + static_cast<float>(kMaxPieces));
    for (float k = std::floor(lo); k < hi && static_cast<int>(out.size()) < kMaxPieces; k += 1.0f) {
        const float s0 = std::max(lo, k), s1 = std::min(hi, k + 1.0f);
        // Drops slivers that rounding leaves next to a whole number.
        if (s1 - s0 <= 1e-6f) continue;
        out.push_back({(s0 - a) / (b - a), (s1 - a) / (b - a), s0 - k, s1 - k});
    }
    if (out.empty()) out.push_back({0, 1, 0, 1});
}

// Texture coordinate ranges across a quad (u left to right, v bottom to top).
struct UvRange {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};

// Flips before scaling, so the offset shifts texture space the same way for flipped and unflipped
// quads. With flipX, scale 2 and offset 0.5, u runs from 2.5 down to 0.5.
UvRange RangeFor(const Material* material, bool flipX, bool flipY) {
    UvRange r;
    if (flipX) std::swap(r.u0, r.u1);
    if (flipY) std::swap(r.v0, r.v1);
    if (material) {
        r.u0 = r.u0 * material->textureScale.x + material->textureOffset.x;
        r.u1 = r.u1 * material->textureScale.x + material->textureOffset.x;
        r.v0 = r.v0 * material->textureScale.y + material->textureOffset.y;
        r.v1 = r.v1 * material->textureScale.y + material->textureOffset.y;
    }
    return r;
}

// Emits a quad given by `place` (quad parameter s, t in 0..1 -> window
// point; false when it cannot be placed), cut into repeat pieces.
template <class Place>
void EmitQuad(DrawList& list, const std::string& texture, Color color, const UvRange& uv, bool tiled, Place place,
              const char* source) {
    // Kept between calls to spare allocations for every quad; both branches below refill them.
    static thread_local std::vector<Piece> us, vs;
    if (tiled) {
        SplitRepeat(uv.u0, uv.u1, us);
        SplitRepeat(uv.v0, uv.v1, vs);
    } else {
        // Callers pass tiled as false when there is no material, and RangeFor then stays within
        // 0..1, so nothing needs cutting.
        us.assign(1, Piece{0, 1, uv.u0, uv.u1});
        vs.assign(1, Piece{0, 1, uv.v0, uv.v1});
    }
    for (const Piece& pu : us) {
        for (const Piece& pv : vs) {
            Vec2 w[4];
            // For an unflipped quad the corners run top left, top right, bottom right, bottom
            // left. All four arrays must keep this order, as index i pairs a position with its
            // texture coordinate.
            const float ps[4] = {pu.p0, pu.p1, pu.p1, pu.p0};
            const float pt[4] = {pv.p1, pv.p1, pv.p0, pv.p0};  // top edge first (window order)
            const float ts[4] = {pu.t0, pu.t1, pu.t1, pu.t0};
            const float tt[4] = {pv.t1, pv.t1, pv.t0, pv.t0};
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) ok = place(ps[i], pt[i], w[i]);
            // Leaves the whole quad, not just this piece: a corner that cannot be placed means no
            // clipping is attempted. Pieces added earlier stay in the list.
            if (!ok) return;
            // Images store their top row first: texture v runs down.
            const DrawVertex corners[4] = {
                Vertex(w[0], color, ts[0], 1.0f - tt[0]), Vertex(w[1], color, ts[1], 1.0f - tt[1]),
                Vertex(w[2], color, ts[2], 1.0f - tt[2]), Vertex(w[3], color, ts[3], 1.0f - tt[3])};
            list.AddQuad(texture, corners, source);
        }
    }
}

// A material without a texture still tints and tiles the renderer's own image. The result refers
// to one of the two strings passed in, so it must not outlive them.
const std::string& TextureOf(const std::string& own, const Material* material) {
    return (material && !material->texture.empty()) ? material->texture : own;
}

Color Tinted(Color c, const Material* material) { return material ? c * material->color : c; }

// ---------------------------------------------------------------- stage

void EmitSprite(DrawList& list, const View& view, const SpriteRenderer& sprite) {
    const Transform& t = sprite.transform();
    const Material* material = sprite.material.get();
    const UvRange uv = RangeFor(material, sprite.flipX, sprite.flipY);
    // Here u is the vertical quad parameter, not a texture coordinate. Subtracting the pivot puts
    // it at the local origin: with pivot 0.5 and size 2, s = 0 gives x = -1 and s = 1 gives x = 1.
    // Each corner is projected on its own, so a tilted sprite gets a perspective outline.
    auto place = [&](float s, float u, Vec2& out) {
        const Vec3 local{(s - sprite.pivot.x) * sprite.size.x, (u - sprite.pivot.y) * sprite.size.y, 0.0f};
        return view.ToWindow(t.TransformPoint(local), out);
    };
    EmitQuad(list, TextureOf(sprite.sprite, material), Tinted(sprite.color, material), uv, material != nullptr, place,
             "sprite");
}

// Builds one strip in three passes: project the points and add up the length, turn lengths into
// fractions that drive width and colour, then set two vertices per point, one on each side of the
// path. A single point nearer than the near limit drops the whole line.
void EmitLine(DrawList& list, const View& view, const LineRenderer& line) {
    const std::vector<Vec3>& points = line.positions();
    const std::size_t n = points.size();
    if (n < 2) return;
    const Transform& t = line.transform();
    const Material* material = line.material.get();
    static thread_local std::vector<Vec2> screen;
    static thread_local std::vector<float> along, halfWidth;
    screen.resize(n);
    along.resize(n);
    halfWidth.resize(n);
    float total = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 world = line.useWorldSpace ? points[i] : t.TransformPoint(points[i]);
        const Vec3 v = view.ToView(world);
        Vec2 ref;
        if (!view.ToReference(v, ref)) return;
        screen[i] = view.vp.ToWindow(ref);
        // Width is in world units at the point's distance.
        halfWidth[i] = 0.5f * view.ppu / v.z * view.vp.scale;
        // Measured on the points as given, before projection, so the width and colour fractions do
        // not shift as the camera moves.
        if (i > 0) total += Distance(points[i], points[i - 1]);
        along[i] = total;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Points that all coincide have no length to divide by, so the fractions are spread evenly
        // by index. With n at least 2, n - 1 is never zero.
        const float f = total > 1e-6f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        along[i] = f;
        // Up to here the value is half the pixel width of a line one unit wide. With ppu 500,
        // depth 5 and viewport scale 1 that is 50, and a width of 0.2 makes it 10 pixels to each
        // side. Negative widths become 0, as they would swap the strip's sides.
        halfWidth[i] *= std::max(0.0f, line.widthCurve.Evaluate(f) * line.widthMultiplier);
    }

    static thread_local std::vector<DrawVertex> verts;
    static thread_local std::vector<std::int32_t> idx;
    verts.clear();
    idx.clear();
    const Color tint = material ? material->color : Color::white();
    const float su = material ? material->textureScale.x : 1.0f, ou = material ? material->textureOffset.x : 0.0f;
    Vec2 lastNormal{0.0f, 1.0f};
    for (std::size_t i = 0; i < n; ++i) {
        // The strip's side at a point: the mean of the neighbouring segments'
        // normals on screen (joins stay closed; sharp turns thin a little).
        Vec2 dir{0, 0};
        if (i > 0) {
            Vec2 d = screen[i] - screen[i - 1];
            // Adding unit vectors gives a short and a long neighbour equal weight. Segments
            // shorter than 1e-4 pixels have no dependable direction and are left out.
            if (float l = d.length(); l > 1e-4f) dir += d / l;
        }
        if (i + 1 < n) {
            Vec2 d = screen[i + 1] - screen[i];
            if (float l = d.length(); l > 1e-4f) dir += d / l;
        }
        // When both neighbours coincide with the point, or the line doubles straight back so the
        // directions cancel, the side of the previous point is reused and the strip stays
        // continuous.
        Vec2 normal = lastNormal;
        // A line running right has dir (1, 0) and normal (0, 1), which points down in the window.
        // The vertex with v = 0 is then on the lower side and the one with v = 1 on the upper.
        if (float l = dir.length(); l > 1e-4f) normal = Vec2{-dir.y / l, dir.x / l};
        lastNormal = normal;
        const Color c = line.colorGradient.Evaluate(along[i]) * tint;
        const float u = along[i] * su + ou;
        verts.push_back(Vertex(screen[i] + normal * halfWidth[i], c, u, 0.0f));
        verts.push_back(Vertex(screen[i] - normal * halfWidth[i], c, u, 1.0f));
        if (i > 0) {
            // Each point owns two vertices, so a segment starts at the previous point's pair: at i
            // = 1, b is 0 and the triangles are 0, 1, 3 and 0, 3, 2.
            const auto b = static_cast<std::int32_t>(2 * (i - 1));
            idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    list.AddTriangles(material ? material->texture : std::string(), verts.data(), verts.size(), idx.data(), idx.size(),
                      "line");
}

void EmitParticles(DrawList& list, const View& view, const ParticleSystem& system) {
    const auto& particles = system.particles();
    if (particles.empty()) return;
    for (const ParticleSystem::Particle& p : particles) {
        const Vec3 v = view.ToView(p.position);
        Vec2 ref;
        // Skips this particle alone, unlike a line, which is dropped whole.
        if (!view.ToReference(v, ref)) continue;
        const Vec2 center = view.vp.ToWindow(ref);
        // Converts world size to pixels at this depth. Just the centre is projected, so particles
        // always face the screen without perspective distortion.
        const float size = system.CurrentSize(p) * view.ppu / v.z * view.vp.scale;
        const Color c = system.CurrentColor(p);
        if (!system.text.empty()) {
            DrawText text;
            text.text = system.text;
            text.pixelSize = size;
            text.bold = true;
            text.wrap = false;
            text.hAlign = TextHAlignment::Center;
            text.vAlign = TextVAlignment::Middle;
            // The box reaches four sizes to each side and one up and down, which leaves room
            // around the centred text. Size 20 at x = 100 gives a box from 20 to 180.
            text.x = center.x - size * 4.0f;
            text.width = size * 8.0f;
            text.y = center.y - size;
            text.height = size * 2.0f;
            text.color = c;
            text.rotation = -p.rotation;
            list.AddText(std::move(text), "particle");
            continue;
        }
        const float h = size * 0.5f;
        // Aspect stretches just the width: size 10 with aspect 2 is 20 wide and 10 high. Zero or
        // less counts as square.
        const float w = h * (system.aspect > 0.0f ? system.aspect : 1.0f);
        // With y running down, a positive angle in this formula turns clockwise, so the sign is
        // flipped and a positive p.rotation turns counterclockwise.
        const float rad = -p.rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y, float u, float vv) {
            return Vertex(center + Vec2{x * cs - y * sn, x * sn + y * cs}, c, u, vv);
        };
        // The corners start at the top left, and v already runs down here, so the 1 - t of
        // EmitQuad is not needed.
        const DrawVertex corners[4] = {corner(-w, -h, 0, 0), corner(w, -h, 1, 0), corner(w, h, 1, 1),
                                       corner(-w, h, 0, 1)};
        // Quads of one system share a texture and source, so AddTriangles merges them into one
        // command.
        list.AddQuad(system.sprite, corners, "particle");
    }
}

// Sort keys and type tag of one renderer. The tag decides the static_cast in EmitStage, so it must
// match the type found when the item was made. The pointer is meant for the current call only.
struct StageItem {
    int order;
    float distance;
    std::uint64_t created;
    const Behaviour* renderer;
    int kind;  // 0 sprite, 1 line, 2 particles
};

void EmitStage(DrawList& list, const View& view) {
    static thread_local std::vector<StageItem> items;
    items.clear();
    for (Behaviour* b : detail::AllBehaviours()) {
        // Destroyed is tested first, so nothing more is asked of such a behaviour.
        if (b->destroyed() || !b->isActiveAndEnabled()) continue;
        int kind = -1, order = 0;
        if (auto* s = BehaviourAs<SpriteRenderer>(b)) {
            kind = 0;
            order = s->sortingOrder;
        } else if (auto* l = BehaviourAs<LineRenderer>(b)) {
            kind = 1;
            order = l->sortingOrder;
        } else if (auto* p = BehaviourAs<ParticleSystem>(b)) {
            if (p->particleCount() == 0) continue;
            kind = 2;
            order = p->sortingOrder;
        } else {
            continue;
        }
        // Depth of the object's own position, not of its separate points or particles, so
        // overlapping renderers are drawn whole, one after the other.
        const float distance = view.ToView(b->transform().position()).z;
        items.push_back(StageItem{order, distance, b->creationOrder(), b, kind});
    }
    // A higher order ends up on top, and within an order the farther renderer goes first. Items of
    // order 0 at depths 5 and 9 and of order 1 at depth 20 are drawn as 9, 5, 20. Creation order
    // settles ties, because std::sort is not stable and equal sprites could otherwise swap between
    // frames.
    std::sort(items.begin(), items.end(), [](const StageItem& a, const StageItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.created < b.created;
    });
    for (const StageItem& item : items) {
        switch (item.kind) {
            case 0: EmitSprite(list, view, static_cast<const SpriteRenderer&>(*item.renderer)); break;
            case 1: EmitLine(list, view, static_cast<const LineRenderer&>(*item.renderer)); break;
            default: EmitParticles(list, view, static_cast<const ParticleSystem&>(*item.renderer)); break;
        }
    }
}

// ---------------------------------------------------------------- UI

struct WindowBox {
    float x, y, w, h;
};

// A UI area starts at its bottom left with y up, a window box at its top left with y down, so the
// area's top edge is what gets converted.
WindowBox ToWindowBox(const LayoutViewport& vp, const UIRectArea& r) {
    const Vec2 topLeft = vp.ToWindow({r.x, r.y + r.height});
    return {topLeft.x, topLeft.y, r.width * vp.scale, r.height * vp.scale};
}

// Relies on TextAnchor being listed row by row with three to a row, and on both alignment enums
// following that order: value 5 gives horizontal 2 and vertical 1. Reordering one of these enums
// would misplace texts.
void Align(TextAnchor anchor, DrawText& text) {
    const int i = static_cast<int>(anchor);
    text.hAlign = static_cast<TextHAlignment>(i % 3);
    text.vAlign = static_cast<TextVAlignment>(i / 3);
}

// The first match wins, so a control that is not interactable shows no response to the pointer,
// and pressed beats hovered.
Color StateTint(const UISystem& ui, const GameObject& object, bool interactable, const ColorBlock& colors) {
    if (!interactable) return colors.disabledColor;
    if (ui.IsPressed(object)) return colors.pressedColor;
    if (ui.IsHovered(object)) return colors.highlightedColor;
    return colors.normalColor;
}

void EmitRect(DrawList& list, const LayoutViewport& vp, const GameObject& object, const UIRect& rect,
              const std::string& texture, Color color, const Material* material) {
    const Transform& t = object.transform();
    // No camera is involved: the transformed x and y already are reference-layout coordinates, and
    // z is ignored. Using the full transform lets a rotated object get a rotated quad, and since
    // placing cannot fail this returns true.
    auto place = [&](float s, float u, Vec2& out) {
        const Vec3 p = t.TransformPoint(Vec3{(s - rect.pivot.x) * rect.size.x, (u - rect.pivot.y) * rect.size.y, 0.0f});
        out = vp.ToWindow({p.x, p.y});
        return true;
    };
    EmitQuad(list, TextureOf(texture, material), Tinted(color, material), RangeFor(material, false, false),
             material != nullptr, place, "ui");
}

void EmitPlainBox(DrawList& list, const WindowBox& box, Color color) {
    const DrawVertex corners[4] = {Vertex({box.x, box.y}, color, 0, 0), Vertex({box.x + box.w, box.y}, color, 1, 0),
                                   Vertex({box.x + box.w, box.y + box.h}, color, 1, 1),
                                   Vertex({box.x, box.y + box.h}, color, 0, 1)};
    list.AddQuad(std::string(), corners, "ui");
}

// Height alone sets the text size, and a mirrored object still gets a positive one. An object with
// almost no height gives 0.
float TextScale(const GameObject& object) {
    const float s = std::fabs(object.transform().lossyScale().y);
    return s > 1e-6f ? s : 0.0f;
}

// Layers one object from back to front: face, focus frame, text, dropdown caption and arrow, field
// content. The object must have a UIRect, as it is used without a test.
void EmitUIObject(DrawList& list, const LayoutViewport& vp, const UISystem& ui, GameObject& object) {
    auto rect = object.GetBehaviour<UIRect>();
    const UIRectArea area = rect->worldRect();
    const WindowBox box = ToWindowBox(vp, area);
    const float textScale = TextScale(object) * vp.scale;

    auto button = object.GetBehaviour<Button>();
    auto dropdown = object.GetBehaviour<Dropdown>();
    auto field = object.GetBehaviour<InputField>();
    Color tint = Color::white();
    // If an object has several active controls, the last one checked decides: field over dropdown
    // over button. The tint colours the face alone, not the texts.
    if (button && button->isActiveAndEnabled()) tint = StateTint(ui, object, button->interactable, button->colors);
    if (dropdown && dropdown->isActiveAndEnabled())
        tint = StateTint(ui, object, dropdown->interactable, dropdown->colors);
    if (field && field->isActiveAndEnabled()) tint = StateTint(ui, object, field->interactable, field->colors);

    auto image = object.GetBehaviour<Image>();
    if (image && image->isActiveAndEnabled()) {
        EmitRect(list, vp, object, *rect, image->sprite, image->color * tint, image->material.get());
    } else if ((dropdown && dropdown->isActiveAndEnabled()) || (field && field->isActiveAndEnabled())) {
        // A control without an image of its own still needs a face.
        EmitRect(list, vp, object, *rect, std::string(), Color{0.94f, 0.94f, 0.94f, 1.0f} * tint, nullptr);
    }

    if (ui.IsFocused(object)) {
        // The keyboard focus: a bright frame just outside the button.
        const float w = 4.0f * vp.scale;
        const Color focus{1.0f, 0.86f, 0.2f, 1.0f};
        // The top and bottom bars are longer by w at both ends to fill the corners, and the side
        // bars span just the box height, so none overlap. At scale 1 a 100 x 40 box gets bars of
        // 108 x 4 and 4 x 40.
        EmitPlainBox(list, {box.x - w, box.y - w, box.w + 2 * w, w}, focus);
        EmitPlainBox(list, {box.x - w, box.y + box.h, box.w + 2 * w, w}, focus);
        EmitPlainBox(list, {box.x - w, box.y, w, box.h}, focus);
        EmitPlainBox(list, {box.x + box.w, box.y, w, box.h}, focus);
    }

    if (auto text = object.GetBehaviour<Text>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
        DrawText d;
        d.text = text->text;
        d.x = box.x;
        d.y = box.y;
        d.width = box.w;
        d.height = box.h;
        d.pixelSize = static_cast<float>(text->fontSize) * textScale;
        d.bold = text->fontStyle == FontStyle::Bold;
        d.wrap = text->wrap;
        d.color = text->color;
        d.outline = text->outline;
        Align(text->alignment, d);
        // Text under one pixel is left out, which also covers the 0 that TextScale can return.
        if (d.pixelSize >= 1.0f) list.AddText(std::move(d), "ui");
    }

    if (dropdown && dropdown->isActiveAndEnabled()) {
        const float pad = 10.0f * vp.scale;
        DrawText caption;
        caption.text = dropdown->captionText();
        caption.x = box.x + pad;
        caption.y = box.y;
        // Keeps one pad free on the left, and two pads plus a font size on the right for the
        // arrow. At scale 1, a box 200 wide with font size 20 leaves 200 - 30 - 20 = 150.
        caption.width = std::max(0.0f, box.w - 3.0f * pad - static_cast<float>(dropdown->fontSize) * textScale);
        caption.height = box.h;
        caption.pixelSize = static_cast<float>(dropdown->fontSize) * textScale;
        caption.wrap = false;
        caption.color = dropdown->textColor;
        caption.vAlign = TextVAlignment::Middle;
        list.AddText(caption, "ui");
        // Starts as a copy so that the arrow keeps the caption's size, colour and vertical
        // position; this is why the caption is not moved into the list above.
        DrawText arrow = caption;
        arrow.text = dropdown->isExpanded() ? "\u25B2" : "\u25BC";
        arrow.x = box.x;
        arrow.width = box.w - pad;
        arrow.hAlign = TextHAlignment::Right;
        list.AddText(std::move(arrow), "ui");
    }

    if (field && field->isActiveAndEnabled()) {
        const float pad = 8.0f * vp.scale;
        DrawText d;
        const bool empty = field->text().empty();
        d.text = empty ? field->placeholder : field->text();
        d.color = empty ? field->textColor.WithAlpha(field->textColor.a * 0.5f) : field->textColor;
        d.x = box.x + pad;
        d.y = box.y;
        d.width = std::max(0.0f, box.w - 2.0f * pad);
        d.height = box.h;
        d.pixelSize = static_cast<float>(field->fontSize) * textScale;
        d.wrap = false;
        d.vAlign = TextVAlignment::Middle;
        if (field->isFocused()) {
            // Blinks at about 1.9 Hz in real time, like a desktop text box.
            const double now = Engine::CurrentOrNull() ? ac::time().realtimeSinceStartup() : 0.0;
            // The caret shows during the first 0.53 s of every 1.06 s: at 2.5 s the remainder is
            // 0.38, so it is visible. An empty field puts it at 0, whatever placeholder was chosen
            // above.
            if (std::fmod(now, 1.06) < 0.53) d.caret = empty ? 0 : field->caretPosition();
            // The placeholder disappears on focus. AddText then keeps the empty entry while the
            // caret shows and drops it while the caret is off.
            if (empty) d.text.clear();
        }
        list.AddText(std::move(d), "ui");
    }
}

void EmitOpenList(DrawList& list, const LayoutViewport& vp, const Dropdown& dropdown) {
    const UIRectArea area = dropdown.ListArea();
    EmitPlainBox(list, ToWindowBox(vp, area), dropdown.listColor);
    const GameObject& object = dropdown.gameObject();
    const float textScale = TextScale(object) * vp.scale;
    for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
        const WindowBox item = ToWindowBox(vp, dropdown.ItemArea(i));
        if (i == dropdown.value()) {
            // Painted between the panel and the row's text, so the selected row stands out without
            // hiding its label.
            EmitPlainBox(list, item, Color{0.78f, 0.85f, 1.0f, 1.0f} * dropdown.listColor);
        }
        DrawText d;
        d.text = dropdown.options[static_cast<std::size_t>(i)];
        d.x = item.x + 10.0f * vp.scale;
        d.y = item.y;
        d.width = std::max(0.0f, item.w - 20.0f * vp.scale);
        d.height = item.h;
        d.pixelSize = static_cast<float>(dropdown.fontSize) * textScale;
        d.wrap = false;
        d.vAlign = TextVAlignment::Middle;
        d.color = dropdown.textColor;
        list.AddText(std::move(d), "ui");
    }
}

}  // namespace

// Lists each image once: first those of active objects, then those the current and persistent
// scenes announce for later. Without an engine the list is empty.
std::vector<std::string> ImagesToCome() {
    std::vector<std::string> images;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return images;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& image) {
        // The set rejects repeats while the vector keeps the order of first mention.
        if (!image.empty() && seen.insert(image).second) images.push_back(image);
    };
    for (Behaviour* b : detail::AllBehaviours()) {
        // Looks at the object's active state and not the behaviour's own enabled flag, so a
        // disabled renderer's image is listed although EmitStage would skip it.
        if (b->destroyed() || !b->gameObject().activeInHierarchy()) continue;
        if (auto* s = BehaviourAs<SpriteRenderer>(b)) {
            add(s->sprite);
        } else if (auto* i = BehaviourAs<Image>(b)) {
            add(i->sprite);
        } else if (auto* p = BehaviourAs<ParticleSystem>(b)) {
            add(p->sprite);
        } else if (auto* a = BehaviourAs<Animator>(b)) {
            // Takes every pose, not just the one on show, so a later pose is known beforehand.
            for (const std::string& pose : a->sprites()) add(pose);
        }
    }
    for (Scene* scene : {&engine->scenes().current(), &engine->scenes().persistent()}) {
        for (const std::string& image : scene->imagesToCome()) add(image);
    }
    return images;
}

// Without an engine the result is an empty list on black. Without a main camera the stage is left
// out and the background stays black, but the UI is still drawn, since it needs no view.
void BuildDrawList(DrawList& out) {
    out.Clear();
    out.clearColor = Color::black();
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;

    if (Ref<Camera> camera = Camera::Main()) {
        out.clearColor = camera->backgroundColor;
        EmitStage(out, MakeView(*camera, out.viewport));
    }

    UISystem& ui = engine->ui();
    for (GameObject* object : UIObjectsInDrawOrder()) EmitUIObject(out, out.viewport, ui, *object);
    if (Ref<Dropdown> open = ui.openDropdown(); open && open->isExpanded()) EmitOpenList(out, out.viewport, *open);
}

}  // namespace ac
