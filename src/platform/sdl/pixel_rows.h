#pragma once

// Copying and blending rectangles of 32-bit pixels (ARGB8888 or RGB888
// sources as each operation says, into RGB888, its unused top byte too) with the results of SDL's
// software renderer bit for bit: the frame renderer draws its upright copies
// into the window's surface with these instead of SDL's blitters, which blend
// a pixel at a time when a colour or alpha is applied, and copy with
// non-temporal stores that push the pixels out of the cache right before the
// next blend reads them back.
//
// Each operation has a plain path and, where the target has SSE2 (the
// baseline on x86-64), a vector path; the blends also have a wide one of
// eight pixels a step on CPUs with AVX2 (asked at run time). Path::Fastest
// is the widest the build and the CPU have. All give the same bits.

#include <cstdint>

namespace ac::sdl::pixels {

enum class Path : std::uint8_t { Plain, Vector, Wide, Fastest };

// Whether this build has the vector path (else Vector runs the plain one).
bool HasVector();
// Whether the blends' wide path runs here (else Wide runs the vector one).
bool HasWide();

struct Rows {
    const std::uint32_t* src = nullptr;
    int srcPitch = 0;  // bytes
    std::uint32_t* dst = nullptr;
    int dstPitch = 0;  // bytes
    int width = 0, height = 0;
};

// dst = src, row by row (plain stores: what is drawn next reads them back):
// SDL_BLENDMODE_NONE from a source in the destination's format.
void Copy(const Rows& rows);
// The colour of src with the top byte cleared: SDL_BLENDMODE_NONE from
// ARGB8888, or SDL_BLENDMODE_BLEND from RGB888 at full alpha.
void CopyColour(const Rows& rows);
// SDL_BLENDMODE_BLEND from RGB888 (no alpha channel of its own) at alpha
// `a`; the destination's top byte is kept.
void BlendFaded(const Rows& rows, std::uint8_t a, Path path = Path::Fastest);
// The order of a source's channels: ARGB8888 or ABGR8888 (the layout
// images with transparency are decoded in), which SDL blends by other rules.
enum class Order : std::uint8_t { Argb, Abgr };

// SDL_BLENDMODE_BLEND with no colour or alpha modulation.
void Blend(const Rows& rows, Order order = Order::Argb, Path path = Path::Fastest);
// SDL_BLENDMODE_BLEND with the source times colour (r, g, b) and alpha `a`.
void BlendModulated(const Rows& rows, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                    Order order = Order::Argb, Path path = Path::Fastest);
// The source times colour (r, g, b) and alpha `a` as BlendModulated takes
// it, kept for many draws: its colour times its alpha in ARGB order, that
// alpha in the top byte. BlendPremultiplied of the result gives what
// BlendModulated of the source gives, with a third of the arithmetic.
void Premultiply(const Rows& rows, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                 Order order = Order::Argb, Path path = Path::Fastest);
void BlendPremultiplied(const Rows& rows, Path path = Path::Fastest);
// SDL_BLENDMODE_NONE with the source times colour (r, g, b) (its channels
// in either order alike: each is multiplied on its own). Into RGB888 the top
// byte is cleared; into a texture with alpha (`keepAlpha`) the source's kept.
void Modulate(const Rows& rows, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool keepAlpha = false,
              Path path = Path::Fastest);

}  // namespace ac::sdl::pixels
