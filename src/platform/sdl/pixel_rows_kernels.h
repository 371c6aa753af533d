#pragma once

// The pixel rows' vector blends, written once over a vector of 32-bit pixels
// and built twice: with SSE2 (four pixels a step) in pixel_rows.cpp and with
// AVX2 (eight) in pixel_rows_avx2.cpp, the one file built with AVX2 enabled.
// Included by those two files only, before anything else of theirs that
// defines functions. Everything here has internal linkage, so no function
// built for AVX2 is shared with code that runs on CPUs without it.
//
// A vector type `V` gives the operations on its register `V::T`. The channel
// lanes are each pixel's bytes widened to 16 bits, the low half's and the
// high half's pixels apart (within each 128-bit half: the AVX2 unpacks and
// packs stay inside them, so a pack after the unpacks gives the order back).
// Each row function blends the columns up to the last whole vector, in every
// row, and returns how many that is: the caller does the rest.

#include <cstddef>
#include <cstdint>

#include "platform/sdl/pixel_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace ac::sdl::pixels {
namespace {

#if defined(__SSE2__)
struct Sse2 {
    using T = __m128i;
    static constexpr int kPixels = 4;
    static T Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T Zero() { return _mm_setzero_si128(); }
    static T Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static T Set32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static T Set64(std::uint64_t v) { return _mm_set1_epi64x(static_cast<long long>(v)); }
    static T And(T a, T b) { return _mm_and_si128(a, b); }
    static T Or(T a, T b) { return _mm_or_si128(a, b); }
    static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }  // ~a & b
    static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
    template <int kBits>
    static T Shr16(T v) {
        return _mm_srli_epi16(v, kBits);
    }
    template <int kBits>
    static T Shr32(T v) {
        return _mm_srli_epi32(v, kBits);
    }
    template <int kBits>
    static T Shl32(T v) {
        return _mm_slli_epi32(v, kBits);
    }
    static T Equal32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static bool AllSet(T v) { return _mm_movemask_epi8(v) == 0xFFFF; }
    static T Low(T v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static T High(T v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    static T Pack(T lo, T hi) { return _mm_packus_epi16(lo, hi); }
    // The four 16-bit lanes of each pixel reordered.
    template <int kOrder>
    static T Shuffle(T v) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kOrder), kOrder);
    }
};
#endif

#if defined(__AVX2__)
struct Avx2 {
    using T = __m256i;
    static constexpr int kPixels = 8;
    static T Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T Zero() { return _mm256_setzero_si256(); }
    static T Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static T Set32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static T Set64(std::uint64_t v) { return _mm256_set1_epi64x(static_cast<long long>(v)); }
    static T And(T a, T b) { return _mm256_and_si256(a, b); }
    static T Or(T a, T b) { return _mm256_or_si256(a, b); }
    static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
    static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    template <int kBits>
    static T Shr16(T v) {
        return _mm256_srli_epi16(v, kBits);
    }
    template <int kBits>
    static T Shr32(T v) {
        return _mm256_srli_epi32(v, kBits);
    }
    template <int kBits>
    static T Shl32(T v) {
        return _mm256_slli_epi32(v, kBits);
    }
    static T Equal32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static bool AllSet(T v) { return _mm256_movemask_epi8(v) == -1; }
    static T Low(T v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static T High(T v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static T Pack(T lo, T hi) { return _mm256_packus_epi16(lo, hi); }
    template <int kOrder>
    static T Shuffle(T v) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, kOrder), kOrder);
    }
};
#endif

#if defined(__SSE2__)
template <typename V>
struct Kernels {
    using T = typename V::T;

    // x / 255 rounded down in each 16-bit lane, exact up to 255 * 255.
    static T Div255(T x) { return V::template Shr16<8>(V::Add16(V::Add16(x, V::Set16(1)), V::template Shr16<8>(x))); }
    // The alpha lane of each pixel, and a mask of those lanes.
    static T AlphaLanes(T v) { return V::template Shuffle<_MM_SHUFFLE(3, 3, 3, 3)>(v); }
    static T AlphaLaneMask() { return V::Set64(0xFFFF000000000000ull); }
    // Red and blue swapped in each pixel's lanes.
    static T SwapLanes(T v) { return V::template Shuffle<_MM_SHUFFLE(3, 0, 1, 2)>(v); }
    // The colour lanes of `colour`, the alpha lanes of `alpha`.
    static T ColourAndAlpha(T colour, T alpha) {
        const T mask = AlphaLaneMask();
        return V::Or(V::AndNot(mask, colour), V::And(mask, alpha));
    }

    // Whether all pixels have alpha 0 (`kAlpha` 0) or 255 (0xFF000000):
    // sprites are mostly margins and insides, which need no arithmetic.
    template <std::uint32_t kAlpha>
    static bool AllAlpha(T s) {
        return V::AllSet(V::Equal32(V::And(s, V::Set32(0xFF000000u)), V::Set32(kAlpha)));
    }

    // Where the source `s` is transparent the destination, where it is
    // opaque `source` (its pixels as they are drawn), elsewhere `blended`.
    static T ClearOrOpaque(T s, T blended, T d, T source) {
        const T alpha = V::template Shr32<24>(s);
        const T clear = V::Equal32(alpha, V::Zero());
        const T opaque = V::Equal32(alpha, V::Set32(255));
        const T rest = V::AndNot(V::Or(clear, opaque), blended);
        return V::Or(rest, V::Or(V::And(clear, d), V::And(opaque, source)));
    }

    // Red and blue swapped in ABGR8888 pixels.
    static T SwapRedBlue(T s) {
        const T low = V::Set32(0xFF), keep = V::Set32(0xFF00FF00u);
        return V::Or(V::And(s, keep),
                     V::Or(V::And(V::template Shr32<16>(s), low), V::template Shl32<16>(V::And(s, low))));
    }

    // BlendPixel.
    static T Blend(T s, T d) {
        if (AllAlpha<0>(s)) return d;
        if (AllAlpha<0xFF000000u>(s)) return s;
        const T k255 = V::Set16(255);
        T halves[2];
        for (int h = 0; h < 2; ++h) {
            const T sc = h ? V::High(s) : V::Low(s), dc = h ? V::High(d) : V::Low(d);
            const T a = AlphaLanes(sc);
            const T fromSource = V::template Shr16<8>(V::Mul16(sc, ColourAndAlpha(a, k255)));
            const T fromDest = V::template Shr16<8>(V::Mul16(dc, V::Sub16(k255, a)));
            halves[h] = V::Add16(fromSource, fromDest);
        }
        return ClearOrOpaque(s, V::Pack(halves[0], halves[1]), d, s);
    }

    // BlendAbgrPixel.
    static T BlendAbgr(T s, T d) {
        if (AllAlpha<0>(s)) return d;
        if (AllAlpha<0xFF000000u>(s)) return SwapRedBlue(s);
        const T k255 = V::Set16(255), k256 = V::Set16(256);
        T halves[2], swapped[2];
        for (int h = 0; h < 2; ++h) {
            const T sc = SwapLanes(h ? V::High(s) : V::Low(s)), dc = h ? V::High(d) : V::Low(d);
            swapped[h] = sc;
            const T a = AlphaLanes(sc);
            const T colour = V::template Shr16<8>(V::Add16(V::Mul16(sc, a), V::Mul16(dc, V::Sub16(k256, a))));
            const T alpha = V::Add16(a, V::template Shr16<8>(V::Mul16(dc, V::Sub16(k255, a))));
            halves[h] = ColourAndAlpha(colour, alpha);
        }
        return ClearOrOpaque(s, V::Pack(halves[0], halves[1]), d, V::Pack(swapped[0], swapped[1]));
    }

    // The lanes of a colour (r, g, b) and alpha `a` as the pixels hold them.
    static T ModLanes(unsigned r, unsigned g, unsigned b, unsigned a) {
        return V::Set64(std::uint64_t{a} << 48 | std::uint64_t{r} << 32 | std::uint64_t{g} << 16 | b);
    }

    // Half the pixels' lanes of the source times `mod`, the colour lanes
    // then times the alpha that gives, the alpha lane that alpha.
    template <bool kSwap>
    static T PremultipliedHalf(T source, T mod) {
        if constexpr (kSwap) source = SwapLanes(source);
        const T sc = Div255(V::Mul16(source, mod));  // alpha lane: its alpha
        return ColourAndAlpha(Div255(V::Mul16(sc, ColourAndAlpha(AlphaLanes(sc), V::Set16(255)))), sc);
    }

    // BlendModulatedPixel; `mod` from ModLanes.
    template <bool kSwap>
    static T BlendModulated(T s, T d, T mod, bool fullAlpha) {
        const T colour = V::Set32(0x00FFFFFF);
        if (AllAlpha<0>(s)) return V::And(d, colour);
        if (fullAlpha && AllAlpha<0xFF000000u>(s)) {
            // Opaque and not faded: the tinted colour alone.
            T source = s;
            if constexpr (kSwap) source = SwapRedBlue(s);
            const T lo = Div255(V::Mul16(V::Low(source), mod)), hi = Div255(V::Mul16(V::High(source), mod));
            return V::And(V::Pack(lo, hi), colour);
        }
        const T k255 = V::Set16(255);
        T halves[2];
        for (int h = 0; h < 2; ++h) {
            const T premultiplied = PremultipliedHalf<kSwap>(h ? V::High(s) : V::Low(s), mod);
            const T rest = V::Sub16(k255, AlphaLanes(premultiplied));
            halves[h] = V::Add16(premultiplied, Div255(V::Mul16(rest, h ? V::High(d) : V::Low(d))));
        }
        return V::And(V::Pack(halves[0], halves[1]), colour);
    }

    template <bool kSwap>
    static T Premultiply(T s, T mod) {
        return V::Pack(PremultipliedHalf<kSwap>(V::Low(s), mod), PremultipliedHalf<kSwap>(V::High(s), mod));
    }

    // BlendFadedPixel; `a` and `rest` (256 - a) in every lane.
    static T BlendFaded(T s, T d, T a, T rest, T keepTop) {
        const T lo = V::template Shr16<8>(V::Add16(V::Mul16(V::Low(s), a), V::Mul16(V::Low(d), rest)));
        const T hi = V::template Shr16<8>(V::Add16(V::Mul16(V::High(s), a), V::Mul16(V::High(d), rest)));
        return V::Or(V::AndNot(V::Set32(0xFF000000u), V::Pack(lo, hi)), V::And(keepTop, d));
    }

    // BlendPremultipliedPixel.
    static T BlendPremultiplied(T p, T d) {
        const T colour = V::Set32(0x00FFFFFF);
        if (AllAlpha<0>(p)) return V::And(d, colour);
        if (AllAlpha<0xFF000000u>(p)) return V::And(p, colour);
        const T k255 = V::Set16(255);
        const T lo = V::Add16(V::Low(p), Div255(V::Mul16(V::Sub16(k255, AlphaLanes(V::Low(p))), V::Low(d))));
        const T hi = V::Add16(V::High(p), Div255(V::Mul16(V::Sub16(k255, AlphaLanes(V::High(p))), V::High(d))));
        return V::And(V::Pack(lo, hi), colour);
    }

    // ModulatePixel; `alpha` the top bytes kept.
    static T Modulate(T s, T mod, T alpha) {
        const T lo = Div255(V::Mul16(V::Low(s), mod)), hi = Div255(V::Mul16(V::High(s), mod));
        return V::Or(V::And(V::Pack(lo, hi), V::Set32(0x00FFFFFF)), V::And(s, alpha));
    }

    // Runs `step` over each row a vector at a time, up to the last whole one.
    // With `kKeepUnderClear` a wholly transparent source leaves the
    // destination as it is, unread and unwritten (the margins of sprites).
    template <bool kKeepUnderClear = false, typename Step>
    static int Rows(const pixels::Rows& r, Step step) {
        const int width = r.width / V::kPixels * V::kPixels;
        for (int y = 0; y < r.height; ++y) {
            const auto* from = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(r.src) +
                                                                      static_cast<std::ptrdiff_t>(y) * r.srcPitch);
            auto* to = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(r.dst) +
                                                        static_cast<std::ptrdiff_t>(y) * r.dstPitch);
            for (int x = 0; x < width; x += V::kPixels) {
                const T s = V::Load(from + x);
                if (kKeepUnderClear && AllAlpha<0>(s)) continue;
                V::Store(to + x, step(s, V::Load(to + x)));
            }
        }
        return width;
    }

    // The operations of pixel_rows.h over the columns up to the last whole
    // vector; each returns how many columns that is.
    static int BlendRows(const pixels::Rows& r, Order order) {
        if (order == Order::Abgr) return Rows<true>(r, [](T s, T d) { return BlendAbgr(s, d); });
        return Rows<true>(r, [](T s, T d) { return Blend(s, d); });
    }
    static int BlendFadedRows(const pixels::Rows& r, std::uint8_t alpha) {
        const T a = V::Set16(alpha), rest = V::Set16(256 - alpha);
        // At half alpha SDL clears the top byte.
        const T keepTop = V::Set32(alpha == 128 ? 0 : 0xFF000000u);
        return Rows(r, [&](T s, T d) { return BlendFaded(s, d, a, rest, keepTop); });
    }
    static int BlendModulatedRows(const pixels::Rows& r, const std::uint8_t mod[4], Order order) {
        const T m = ModLanes(mod[0], mod[1], mod[2], mod[3]);
        const bool full = mod[3] == 255;
        if (order == Order::Abgr) return Rows(r, [&](T s, T d) { return BlendModulated<true>(s, d, m, full); });
        return Rows(r, [&](T s, T d) { return BlendModulated<false>(s, d, m, full); });
    }
    static int PremultiplyRows(const pixels::Rows& r, const std::uint8_t mod[4], Order order) {
        const T m = ModLanes(mod[0], mod[1], mod[2], mod[3]);
        if (order == Order::Abgr) return Rows(r, [&](T s, T) { return Premultiply<true>(s, m); });
        return Rows(r, [&](T s, T) { return Premultiply<false>(s, m); });
    }
    static int BlendPremultipliedRows(const pixels::Rows& r) {
        return Rows(r, [](T p, T d) { return BlendPremultiplied(p, d); });
    }
    static int ModulateRows(const pixels::Rows& r, const std::uint8_t mod[4], bool keepAlpha) {
        const T m = ModLanes(mod[0], mod[1], mod[2], 255), alpha = V::Set32(keepAlpha ? 0xFF000000u : 0);
        return Rows(r, [&](T s, T) { return Modulate(s, m, alpha); });
    }
};
#endif

}  // namespace
}  // namespace ac::sdl::pixels
