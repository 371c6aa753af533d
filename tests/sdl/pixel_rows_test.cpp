// The frame renderer's own copies and blends against SDL's software renderer
// doing the same draw: the same bits in the colour channels, for every
// source alpha, on the plain, the vector and the wide path.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/pixel_rows.h"

namespace ac {
namespace {

using sdl::pixels::Path;

// Every path; the wide one runs the vector one where the CPU has no AVX2.
constexpr Path kPaths[] = {Path::Plain, Path::Vector, Path::Wide};

std::string PathName(Path path) { return path == Path::Plain ? " plain" : path == Path::Vector ? " vector" : " wide"; }

// Pixels whose alphas run through every value, in rows of a width that is
// not a multiple of the vector's four; every second row of one alpha.
constexpr int kW = 67, kH = 41;

std::vector<std::uint32_t> Noise(std::uint32_t seed, bool everyAlpha) {
    std::vector<std::uint32_t> v(kW * kH);
    for (std::size_t i = 0; i < v.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Every second row wholly transparent or wholly opaque (the margins
        // and insides of sprites), the others through every alpha.
        const std::size_t row = i / kW;
        const std::uint32_t alpha = row % 4 == 1 ? 0 : row % 4 == 3 ? 255 : static_cast<std::uint32_t>(i % 256);
        v[i] = everyAlpha ? (seed & 0x00FFFFFFu) | alpha << 24 : seed | 0xFF000000u;
    }
    return v;
}

struct Mods {
    std::uint8_t r, g, b, a;
    SDL_BlendMode blend;
};

// What SDL draws for `source` copied over `under` with `mods`.
std::vector<std::uint32_t> SdlDraws(const std::vector<std::uint32_t>& source, const std::vector<std::uint32_t>& under,
                                    const Mods& mods, std::uint32_t sourceFormat) {
    std::vector<std::uint32_t> out(kW * kH);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, sourceFormat, SDL_TEXTUREACCESS_STATIC, kW, kH) : nullptr;
    if (!texture) {
        ADD_FAILURE() << SDL_GetError();
        return out;
    }
    SDL_UpdateTexture(texture, nullptr, source.data(), kW * 4);
    SDL_SetTextureBlendMode(texture, mods.blend);
    SDL_SetTextureColorMod(texture, mods.r, mods.g, mods.b);
    SDL_SetTextureAlphaMod(texture, mods.a);
    for (int y = 0; y < kH; ++y)
        std::memcpy(static_cast<std::uint8_t*>(target->pixels) + y * target->pitch, &under[y * kW], kW * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    for (int y = 0; y < kH; ++y)
        std::memcpy(&out[y * kW], static_cast<std::uint8_t*>(target->pixels) + y * target->pitch, kW * 4);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return out;
}

int Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(PixelRows, DrawWhatSdlDraws) {
#if defined(__x86_64__) && defined(__GNUC__)
    // On a CPU with AVX2 the wide path is there to test (its file is built for it).
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_TRUE(sdl::pixels::HasWide());
    }
#endif
    // The sources' top bytes run through every value: an ARGB8888 source's
    // alpha, the unused byte of an RGB888 one. The destination's is kept or
    // written as SDL does, so every bit is compared.
    const std::vector<std::uint32_t> source = Noise(7, true), under = Noise(3, true);
    constexpr std::uint32_t kArgb = SDL_PIXELFORMAT_ARGB8888, kRgb = SDL_PIXELFORMAT_RGB888,
                            kAbgr = SDL_PIXELFORMAT_ABGR8888;
    struct Case {
        std::uint32_t format;
        Mods mods;
    };
    const Case cases[] = {
        {kArgb, {255, 255, 255, 255, SDL_BLENDMODE_BLEND}}, {kArgb, {255, 255, 255, 200, SDL_BLENDMODE_BLEND}},
        {kArgb, {200, 100, 50, 255, SDL_BLENDMODE_BLEND}},  {kArgb, {17, 255, 128, 77, SDL_BLENDMODE_BLEND}},
        {kArgb, {0, 0, 0, 0, SDL_BLENDMODE_BLEND}},         {kArgb, {255, 255, 255, 255, SDL_BLENDMODE_NONE}},
        {kArgb, {200, 100, 50, 255, SDL_BLENDMODE_NONE}},   {kArgb, {0, 1, 254, 255, SDL_BLENDMODE_NONE}},
        {kRgb, {255, 255, 255, 255, SDL_BLENDMODE_NONE}},   {kRgb, {255, 255, 255, 255, SDL_BLENDMODE_BLEND}},
        {kRgb, {255, 255, 255, 128, SDL_BLENDMODE_BLEND}},  {kRgb, {255, 255, 255, 1, SDL_BLENDMODE_BLEND}},
        {kRgb, {255, 255, 255, 235, SDL_BLENDMODE_BLEND}},  {kAbgr, {255, 255, 255, 255, SDL_BLENDMODE_BLEND}},
        {kAbgr, {200, 100, 50, 255, SDL_BLENDMODE_BLEND}},  {kAbgr, {17, 255, 128, 77, SDL_BLENDMODE_BLEND}},
        {kAbgr, {255, 255, 255, 130, SDL_BLENDMODE_BLEND}},
    };
    for (const Case& c : cases) {
        const Mods& m = c.mods;
        const bool none = m.blend == SDL_BLENDMODE_NONE, argb = c.format != kRgb;
        const auto order = c.format == kAbgr ? sdl::pixels::Order::Abgr : sdl::pixels::Order::Argb;
        const bool colour = m.r != 255 || m.g != 255 || m.b != 255;
        const std::vector<std::uint32_t> expected = SdlDraws(source, under, m, c.format);
        for (const Path path : kPaths) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " " + std::to_string(m.r) + " " +
                         std::to_string(m.g) + " " + std::to_string(m.b) + " " + std::to_string(m.a) +
                         (none ? " none" : " blend") + PathName(path));
            std::vector<std::uint32_t> got = under;
            const sdl::pixels::Rows rows{source.data(), kW * 4, got.data(), kW * 4, kW, kH};
            if (!argb && none) {
                sdl::pixels::Copy(rows);
            } else if (!argb && m.a == 255) {
                sdl::pixels::CopyColour(rows);
            } else if (!argb) {
                sdl::pixels::BlendFaded(rows, m.a, path);
            } else if (none && !colour) {
                sdl::pixels::CopyColour(rows);
            } else if (none) {
                sdl::pixels::Modulate(rows, m.r, m.g, m.b, false, path);
            } else if (!colour && m.a == 255) {
                sdl::pixels::Blend(rows, order, path);
            } else {
                sdl::pixels::BlendModulated(rows, m.r, m.g, m.b, m.a, order, path);
            }
            EXPECT_EQ(Differences(got, expected), 0);
        }
    }
}

// A source premultiplied once and blended many times draws what the
// modulated blend draws (and so what SDL draws), in either channel order.
TEST(PixelRows, PremultipliedBlendsAsTheModulatedOne) {
    const std::vector<std::uint32_t> source = Noise(13, true), under = Noise(17, true);
    const std::uint8_t mods[][4] = {{200, 100, 50, 255}, {17, 255, 128, 77}, {255, 255, 255, 130}, {0, 0, 0, 0}};
    for (const auto order : {sdl::pixels::Order::Argb, sdl::pixels::Order::Abgr}) {
        for (const auto& m : mods) {
            std::vector<std::uint32_t> expected = under;
            sdl::pixels::BlendModulated(sdl::pixels::Rows{source.data(), kW * 4, expected.data(), kW * 4, kW, kH}, m[0],
                                        m[1], m[2], m[3], order, Path::Plain);
            for (const Path path : kPaths) {
                std::vector<std::uint32_t> premultiplied(source.size());
                sdl::pixels::Premultiply(sdl::pixels::Rows{source.data(), kW * 4, premultiplied.data(), kW * 4, kW, kH},
                                         m[0], m[1], m[2], m[3], order, path);
                SCOPED_TRACE(std::to_string(m[0]) + " " + std::to_string(m[3]) +
                             (order == sdl::pixels::Order::Abgr ? " ABGR" : " ARGB") + PathName(path));
                std::vector<std::uint32_t> got = under;
                sdl::pixels::BlendPremultiplied(
                    sdl::pixels::Rows{premultiplied.data(), kW * 4, got.data(), kW * 4, kW, kH}, path);
                EXPECT_EQ(Differences(got, expected), 0);
            }
        }
    }
}

// Part of a row and of the rows: what lies around the rectangle is kept.
TEST(PixelRows, TouchOnlyTheirRectangle) {
    const std::vector<std::uint32_t> source = Noise(5, true), under = Noise(9, false);
    for (const Path path : kPaths) {
        std::vector<std::uint32_t> got = under;
        const int x = 3, y = 2, w = 13, h = 5;
        sdl::pixels::Rows rows{source.data(), kW * 4, got.data() + y * kW + x, kW * 4, w, h};
        sdl::pixels::BlendModulated(rows, 90, 80, 70, 60, sdl::pixels::Order::Argb, path);
        int changed = 0, outside = 0;
        for (int j = 0; j < kH; ++j) {
            for (int i = 0; i < kW; ++i) {
                const bool in = i >= x && i < x + w && j >= y && j < y + h;
                const bool differs = got[j * kW + i] != under[j * kW + i];
                changed += in && differs;
                outside += !in && differs;
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(changed, w * h / 2);
    }
}

}  // namespace
}  // namespace ac
