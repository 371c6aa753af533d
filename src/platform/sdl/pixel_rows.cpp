#include "platform/sdl/pixel_rows.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if AC_PIXELS_SSE2

// Two pixels' channels as eight 16-bit lanes: B G R A B G R A.
inline __m128i Low(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i High(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha lane copied into its four lanes.
inline __m128i AlphaLanes(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Whether all four pixels have alpha 0 (`kAlpha` 0) or 255 (0xFF000000):
// sprites are mostly margins and insides, which need no arithmetic.
template <std::uint32_t kAlpha>
inline bool AllAlpha(__m128i s) {
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i want = _mm_set1_epi32(static_cast<int>(kAlpha));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, top), want)) == 0xFFFF;
}

// Where the source `s` is transparent the destination, where it is opaque
// `source` (its pixels as they are drawn), elsewhere `blended`.
inline __m128i ClearOrOpaque(__m128i s, __m128i blended, __m128i d, __m128i source) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    const __m128i rest = _mm_andnot_si128(_mm_or_si128(clear, opaque), blended);
    return _mm_or_si128(rest, _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, source)));
}

// Four pixels of BlendPixel.
inline __m128i Blend4(__m128i s, __m128i d) {
    if (AllAlpha<0>(s)) return d;
    if (AllAlpha<0xFF000000u>(s)) return s;
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i k255 = _mm_set1_epi16(255);
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i sc = h ? High(s) : Low(s), dc = h ? High(d) : Low(d);
        const __m128i a = AlphaLanes(sc);
        const __m128i sourceFactor = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, k255));
        const __m128i fromSource = _mm_srli_epi16(_mm_mullo_epi16(sc, sourceFactor), 8);
        const __m128i fromDest = _mm_srli_epi16(_mm_mullo_epi16(dc, _mm_sub_epi16(k255, a)), 8);
        halves[h] = _mm_add_epi16(fromSource, fromDest);
    }
    return ClearOrOpaque(s, _mm_packus_epi16(halves[0], halves[1]), d, s);
}

// Red and blue swapped in each pixel's lanes.
inline __m128i SwapLanes(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

// Four pixels of BlendAbgrPixel.
// Red and blue swapped in four ABGR8888 pixels.
inline __m128i SwapRedBlue4(__m128i s) {
    const __m128i low = _mm_set1_epi32(0xFF), keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    return _mm_or_si128(_mm_and_si128(s, keep), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(s, 16), low),
                                                             _mm_slli_epi32(_mm_and_si128(s, low), 16)));
}

inline __m128i BlendAbgr4(__m128i s, __m128i d) {
    if (AllAlpha<0>(s)) return d;
    if (AllAlpha<0xFF000000u>(s)) return SwapRedBlue4(s);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i k255 = _mm_set1_epi16(255), k256 = _mm_set1_epi16(256);
    __m128i halves[2], swapped[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i sc = SwapLanes(h ? High(s) : Low(s)), dc = h ? High(d) : Low(d);
        swapped[h] = sc;
        const __m128i a = AlphaLanes(sc);
        const __m128i colour =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sc, a), _mm_mullo_epi16(dc, _mm_sub_epi16(k256, a))), 8);
        const __m128i alpha = _mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(dc, _mm_sub_epi16(k255, a)), 8));
        halves[h] = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, alpha));
    }
    return ClearOrOpaque(s, _mm_packus_epi16(halves[0], halves[1]), d, _mm_packus_epi16(swapped[0], swapped[1]));
}

// Four pixels of BlendModulatedPixel; `mod` holds the colour and alpha in
// each pixel's lanes.
// Two pixels' lanes of the source times `mod`, the colour lanes then times
// the alpha that gives, the alpha lane that alpha.
template <bool kSwap>
inline __m128i PremultipliedHalf(__m128i source, __m128i mod) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i k255 = _mm_set1_epi16(255);
    if constexpr (kSwap) source = SwapLanes(source);
    const __m128i sc = Div255(_mm_mullo_epi16(source, mod));  // alpha lane: its alpha
    const __m128i factor = _mm_or_si128(_mm_andnot_si128(alphaLanes, AlphaLanes(sc)), _mm_and_si128(alphaLanes, k255));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, Div255(_mm_mullo_epi16(sc, factor))),
                        _mm_and_si128(alphaLanes, sc));
}

template <bool kSwap>
inline __m128i BlendModulated4(__m128i s, __m128i d, __m128i mod, bool fullAlpha) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    if (AllAlpha<0>(s)) return _mm_and_si128(d, colour);
    if (fullAlpha && AllAlpha<0xFF000000u>(s)) {
        // Opaque and not faded: the tinted colour alone.
        __m128i source = s;
        if constexpr (kSwap) source = SwapRedBlue4(s);
        const __m128i lo = Div255(_mm_mullo_epi16(Low(source), mod)), hi = Div255(_mm_mullo_epi16(High(source), mod));
        return _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
    }
    const __m128i k255 = _mm_set1_epi16(255);
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i premultiplied = PremultipliedHalf<kSwap>(h ? High(s) : Low(s), mod);
        const __m128i rest = _mm_sub_epi16(k255, AlphaLanes(premultiplied));
        halves[h] = _mm_add_epi16(premultiplied, Div255(_mm_mullo_epi16(rest, h ? High(d) : Low(d))));
    }
    return _mm_and_si128(_mm_packus_epi16(halves[0], halves[1]), colour);
}

template <bool kSwap>
inline __m128i Premultiply4(__m128i s, __m128i mod) {
    return _mm_packus_epi16(PremultipliedHalf<kSwap>(Low(s), mod), PremultipliedHalf<kSwap>(High(s), mod));
}

inline __m128i BlendFaded4(__m128i s, __m128i d, __m128i a, __m128i rest, __m128i keepTop) {
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(Low(s), a), _mm_mullo_epi16(Low(d), rest)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(High(s), a), _mm_mullo_epi16(High(d), rest)), 8);
    return _mm_or_si128(_mm_andnot_si128(top, _mm_packus_epi16(lo, hi)), _mm_and_si128(keepTop, d));
}

// Four pixels of BlendPremultipliedPixel.
inline __m128i BlendPremultiplied4(__m128i p, __m128i d) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    if (AllAlpha<0>(p)) return _mm_and_si128(d, colour);
    if (AllAlpha<0xFF000000u>(p)) return _mm_and_si128(p, colour);
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i lo = _mm_add_epi16(Low(p), Div255(_mm_mullo_epi16(_mm_sub_epi16(k255, AlphaLanes(Low(p))), Low(d))));
    const __m128i hi =
        _mm_add_epi16(High(p), Div255(_mm_mullo_epi16(_mm_sub_epi16(k255, AlphaLanes(High(p))), High(d))));
    return _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
}

inline __m128i Modulate4(__m128i s, __m128i mod, __m128i alpha) {
    const __m128i lo = Div255(_mm_mullo_epi16(Low(s), mod)), hi = Div255(_mm_mullo_epi16(High(s), mod));
    return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF)), _mm_and_si128(s, alpha));
}

// Runs `four` over each row four pixels at a time and `one` over the rest.
template <typename Four, typename One>
void VectorRows(const Rows& r, Four four, One one) {
    for (int y = 0; y < r.height; ++y) {
        const Pixel* from = SrcRow(r, y);
        Pixel* to = DstRow(r, y);
        int x = 0;
        for (; x + 4 <= r.width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), four(s, d));
        }
        for (; x < r.width; ++x) to[x] = one(from[x], to[x]);
    }
}

inline __m128i ModLanes(const unsigned mod[4]) {
    const auto b = static_cast<short>(mod[2]), g = static_cast<short>(mod[1]), rr = static_cast<short>(mod[0]),
               a = static_cast<short>(mod[3]);
    return _mm_set_epi16(a, rr, g, b, a, rr, g, b);
}

#endif

template <typename One>
void PlainRows(const Rows& r, One one) {
    for (int y = 0; y < r.height; ++y) {
        const Pixel* from = SrcRow(r, y);
        Pixel* to = DstRow(r, y);
        for (int x = 0; x < r.width; ++x) to[x] = one(from[x], to[x]);
    }
}

bool UseVector(Path path) { return path != Path::Plain && HasVector(); }

}  // namespace

bool HasVector() {
#if AC_PIXELS_SSE2
    return true;
#else
    return false;
#endif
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
    const auto one = [&](Pixel s, Pixel d) { return BlendFadedPixel(s, d, alpha); };
#if AC_PIXELS_SSE2
    if (UseVector(path)) {
        const __m128i a = _mm_set1_epi16(static_cast<short>(alpha)),
                      rest = _mm_set1_epi16(static_cast<short>(256 - alpha));
        const __m128i keepTop = _mm_set1_epi32(alpha == 128 ? 0 : static_cast<int>(0xFF000000u));
        return VectorRows(
            r, [&](__m128i s, __m128i d) { return BlendFaded4(s, d, a, rest, keepTop); }, one);
    }
#endif
    (void)path;
    PlainRows(r, one);
}

void Blend(const Rows& r, Order order, Path path) {
    const bool abgr = order == Order::Abgr;
#if AC_PIXELS_SSE2
    // Lambdas, not the functions themselves: a pointer would keep them from
    // being inlined into the rows' loop.
    if (UseVector(path)) {
        if (abgr)
            return VectorRows(
                r, [](__m128i s, __m128i d) { return BlendAbgr4(s, d); }, BlendAbgrPixel);
        return VectorRows(
            r, [](__m128i s, __m128i d) { return Blend4(s, d); }, BlendPixel);
    }
#endif
    (void)path;
    if (abgr) return PlainRows(r, BlendAbgrPixel);
    PlainRows(r, BlendPixel);
}

void BlendModulated(const Rows& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                    Order order, Path path) {
    // In channel order from the lowest byte up, as the pixels hold them.
    const unsigned mod[4] = {blue, green, red, alpha};
    const bool abgr = order == Order::Abgr;
    const auto one = [&](Pixel s, Pixel d) { return BlendModulatedPixel(abgr ? SwapRedBlue(s) : s, d, mod); };
#if AC_PIXELS_SSE2
    if (UseVector(path)) {
        const unsigned lanes[4] = {red, green, blue, alpha};
        const __m128i m = ModLanes(lanes);
        const bool full = alpha == 255;
        const auto swapped = [&](__m128i s, __m128i d) { return BlendModulated4<true>(s, d, m, full); };
        const auto plain = [&](__m128i s, __m128i d) { return BlendModulated4<false>(s, d, m, full); };
        return abgr ? VectorRows(r, swapped, one) : VectorRows(r, plain, one);
    }
#endif
    (void)path;
    PlainRows(r, one);
}

void Premultiply(const Rows& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                 Order order, Path path) {
    const unsigned mod[4] = {blue, green, red, alpha};
    const bool abgr = order == Order::Abgr;
    const auto one = [&](Pixel s, Pixel) { return PremultiplyPixel(abgr ? SwapRedBlue(s) : s, mod); };
#if AC_PIXELS_SSE2
    if (UseVector(path)) {
        const unsigned lanes[4] = {red, green, blue, alpha};
        const __m128i m = ModLanes(lanes);
        const auto swapped = [&](__m128i s, __m128i) { return Premultiply4<true>(s, m); };
        const auto plain = [&](__m128i s, __m128i) { return Premultiply4<false>(s, m); };
        return abgr ? VectorRows(r, swapped, one) : VectorRows(r, plain, one);
    }
#endif
    (void)path;
    PlainRows(r, one);
}

void BlendPremultiplied(const Rows& r, Path path) {
#if AC_PIXELS_SSE2
    if (UseVector(path)) {
        return VectorRows(
            r, [](__m128i p, __m128i d) { return BlendPremultiplied4(p, d); }, BlendPremultipliedPixel);
    }
#endif
    (void)path;
    PlainRows(r, BlendPremultipliedPixel);
}

void Modulate(const Rows& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool keepAlpha, Path path) {
    const unsigned mod[4] = {blue, green, red, 255};
    const auto one = [&](Pixel s, Pixel) { return ModulatePixel(s, mod, keepAlpha); };
#if AC_PIXELS_SSE2
    if (UseVector(path)) {
        const unsigned lanes[4] = {red, green, blue, 255};
        const __m128i m = ModLanes(lanes);
        const __m128i alpha = _mm_set1_epi32(keepAlpha ? static_cast<int>(0xFF000000u) : 0);
        return VectorRows(
            r, [&](__m128i s, __m128i) { return Modulate4(s, m, alpha); }, one);
    }
#endif
    (void)path;
    PlainRows(r, one);
}

}  // namespace ac::sdl::pixels
