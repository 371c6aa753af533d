#include "platform/sdl/pixel_rows.h"

#include "platform/sdl/pixel_rows_avx2.h"
#include "platform/sdl/pixel_rows_kernels.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#define AC_PIXELS_SSE2 1
#endif

namespace ac::sdl::pixels {

namespace {

using Pixel = std::uint32_t;

const Pixel* SrcRow(const Rows& r, int y) {
    return reinterpret_cast<const Pixel*>(reinterpret_cast<const std::uint8_t*>(r.src) +
                                          static_cast<std::ptrdiff_t>(y) * r.srcPitch);
}

Pixel* DstRow(const Rows& r, int y) {
    return reinterpret_cast<Pixel*>(reinterpret_cast<std::uint8_t*>(r.dst) +
                                    static_cast<std::ptrdiff_t>(y) * r.dstPitch);
}

// x / 255 rounded down, exact for x up to 255 * 255.
constexpr unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

unsigned Channel(Pixel p, int shift) { return (p >> shift) & 0xFFu; }

// SDL's blend of a pixel with its own alpha: each channel scaled by alpha
// and by 255 - alpha with a shift (not a division), the alpha channel by 255
// and 255 - alpha; a transparent pixel leaves the destination, an opaque one
// replaces it.
Pixel BlendPixel(Pixel s, Pixel d) {
    const unsigned a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    Pixel out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned sourceFactor = shift == 24 ? 255u : a;
        const unsigned v = ((Channel(s, shift) * sourceFactor) >> 8) + ((Channel(d, shift) * (255u - a)) >> 8);
        out |= (v > 255u ? 255u : v) << shift;
    }
    return out;
}

// An ABGR8888 pixel's red and blue swapped into ARGB8888's places.
Pixel SwapRedBlue(Pixel p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

// SDL's blend of an ABGR8888 pixel with its own alpha: each channel moved
// towards the source by alpha / 256 (rounded down), the alpha channel
// raised by alpha and the rest of the destination's scaled with a shift.
Pixel BlendAbgrPixel(Pixel abgr, Pixel d) {
    const Pixel s = SwapRedBlue(abgr);
    const unsigned a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    Pixel out = (a + ((Channel(d, 24) * (255u - a)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((Channel(s, shift) * a + Channel(d, shift) * (256u - a)) >> 8) << shift;
    }
    return out;
}

// SDL's blend with colour and alpha applied: the source channels times the
// colour, the alpha times `a`, each divided by 255; the colour then times
// that alpha, and the destination times 255 - alpha, divided by 255.
Pixel BlendModulatedPixel(Pixel s, Pixel d, const unsigned mod[4]) {
    const unsigned sa = Div255(Channel(s, 24) * mod[3]);
    Pixel out = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 8 * c;
        const unsigned sc = Div255(Div255(Channel(s, shift) * mod[c]) * sa);
        out |= (sc + Div255((255u - sa) * Channel(d, shift))) << shift;
    }
    return out & 0x00FFFFFFu;
}

// BlendModulatedPixel's source half, kept: colour times alpha, alpha on top.
Pixel PremultiplyPixel(Pixel s, const unsigned mod[4]) {
    const unsigned sa = Div255(Channel(s, 24) * mod[3]);
    Pixel out = sa << 24;
    for (int c = 0; c < 3; ++c) out |= Div255(Div255(Channel(s, 8 * c) * mod[c]) * sa) << (8 * c);
    return out;
}

// And its destination half.
Pixel BlendPremultipliedPixel(Pixel p, Pixel d) {
    const unsigned rest = 255u - (p >> 24);
    Pixel out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (Channel(p, shift) + Div255(rest * Channel(d, shift))) << shift;
    }
    return out;
}

// The colour of a source without alpha faded over the destination, with a
// shift: (s * a + d * (256 - a)) / 256, that is d + (s - d) * a / 256 rounded down.
// At half alpha SDL takes a path of its own, which gives the same colour
// and clears the top byte.
Pixel BlendFadedPixel(Pixel s, Pixel d, unsigned a) {
    Pixel out = a == 128 ? 0 : d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((Channel(s, shift) * a + Channel(d, shift) * (256u - a)) >> 8) << shift;
    }
    return out;
}

Pixel ModulatePixel(Pixel s, const unsigned mod[4], bool keepAlpha) {
    Pixel out = keepAlpha ? s & 0xFF000000u : 0;
    for (int c = 0; c < 3; ++c) out |= Div255(Channel(s, 8 * c) * mod[c]) << (8 * c);
    return out;
}

template <typename One>
void PlainRows(const Rows& r, One one) {
    for (int y = 0; y < r.height; ++y) {
        const Pixel* from = SrcRow(r, y);
        Pixel* to = DstRow(r, y);
        for (int x = 0; x < r.width; ++x) to[x] = one(from[x], to[x]);
    }
}

// The rows of `r` from column `done` on.
Rows From(const Rows& r, int done) {
    Rows rest = r;
    rest.src += done;
    rest.dst += done;
    rest.width -= done;
    return rest;
}

// The widest path asked for that runs here over the columns it takes (the
// wide one's in the AVX2 file, `vector` called with the SSE2 kernels), then
// the narrower ones over what is left, pixel by pixel (`one`) last.
template <typename Vector, typename Wide, typename One>
void Dispatch(const Rows& r, Path path, Vector vector, Wide wide, One one) {
    Rows rest = r;
    if ((path == Path::Wide || path == Path::Fastest) && HasWide()) rest = From(rest, wide(rest));
#if AC_PIXELS_SSE2
    if (path != Path::Plain && rest.width > 0) rest = From(rest, vector(Kernels<Sse2>{}, rest));
#else
    (void)vector;
#endif
    if (rest.width > 0) PlainRows(rest, one);
}

}  // namespace

bool HasVector() {
#if AC_PIXELS_SSE2
    return true;
#else
    return false;
#endif
}

bool HasWide() {
    static const bool has = HasVector() && avx2::Available();
    return has;
}

void Copy(const Rows& r) {
    for (int y = 0; y < r.height; ++y) std::memcpy(DstRow(r, y), SrcRow(r, y), static_cast<std::size_t>(r.width) * 4);
}

void CopyColour(const Rows& r) {
    for (int y = 0; y < r.height; ++y) {
        const Pixel* from = SrcRow(r, y);
        Pixel* to = DstRow(r, y);
        for (int x = 0; x < r.width; ++x) to[x] = from[x] & 0x00FFFFFFu;
    }
}

void BlendFaded(const Rows& r, std::uint8_t alpha, Path path) {
    Dispatch(
        r, path, [&](auto k, const Rows& rows) { return decltype(k)::BlendFadedRows(rows, alpha); },
        [&](const Rows& rows) { return avx2::BlendFaded(rows, alpha); },
        [&](Pixel s, Pixel d) { return BlendFadedPixel(s, d, alpha); });
}

void Blend(const Rows& r, Order order, Path path) {
    const bool abgr = order == Order::Abgr;
    Dispatch(
        r, path, [&](auto k, const Rows& rows) { return decltype(k)::BlendRows(rows, order); },
        [&](const Rows& rows) { return avx2::Blend(rows, order); },
        [&](Pixel s, Pixel d) { return abgr ? BlendAbgrPixel(s, d) : BlendPixel(s, d); });
}

void BlendModulated(const Rows& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                    Order order, Path path) {
    // In channel order from the lowest byte up, as the pixels hold them.
    const unsigned mod[4] = {blue, green, red, alpha};
    const std::uint8_t lanes[4] = {red, green, blue, alpha};
    const bool abgr = order == Order::Abgr;
    Dispatch(
        r, path, [&](auto k, const Rows& rows) { return decltype(k)::BlendModulatedRows(rows, lanes, order); },
        [&](const Rows& rows) { return avx2::BlendModulated(rows, lanes, order); },
        [&](Pixel s, Pixel d) { return BlendModulatedPixel(abgr ? SwapRedBlue(s) : s, d, mod); });
}

void Premultiply(const Rows& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                 Order order, Path path) {
    const unsigned mod[4] = {blue, green, red, alpha};
    const std::uint8_t lanes[4] = {red, green, blue, alpha};
    const bool abgr = order == Order::Abgr;
    Dispatch(
        r, path, [&](auto k, const Rows& rows) { return decltype(k)::PremultiplyRows(rows, lanes, order); },
        [&](const Rows& rows) { return avx2::Premultiply(rows, lanes, order); },
        [&](Pixel s, Pixel) { return PremultiplyPixel(abgr ? SwapRedBlue(s) : s, mod); });
}

void BlendPremultiplied(const Rows& r, Path path) {
    Dispatch(
        r, path, [&](auto k, const Rows& rows) { return decltype(k)::BlendPremultipliedRows(rows); },
        [&](const Rows& rows) { return avx2::BlendPremultiplied(rows); }, BlendPremultipliedPixel);
}

void Modulate(const Rows& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool keepAlpha, Path path) {
    const unsigned mod[4] = {blue, green, red, 255};
    const std::uint8_t lanes[4] = {red, green, blue, 255};
    Dispatch(
        r, path, [&](auto k, const Rows& rows) { return decltype(k)::ModulateRows(rows, lanes, keepAlpha); },
        [&](const Rows& rows) { return avx2::Modulate(rows, lanes, keepAlpha); },
        [&](Pixel s, Pixel) { return ModulatePixel(s, mod, keepAlpha); });
}

}  // namespace ac::sdl::pixels
