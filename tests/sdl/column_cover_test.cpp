// A sprite drawn opaque a few rows from the same sprite drawn before it (a
// lane crowded with arrows) hides most of that one: only what may show of
// the first is drawn, and the frame must be the one drawn with both whole.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/column_cover.h"
#include "platform/sdl/frame_renderer.h"
#include "surface_frame.h"

namespace ac {
namespace {

using Row = sdl::ColumnCover::Row;

// Whether the pixel x of row r of a sprite of `rows` is seen under the same
// rows drawn opaque `offset` rows lower.
bool Shows(const std::vector<Row>& rows, int offset, int r, int x) {
    const Row& row = rows[static_cast<std::size_t>(r)];
    if (x < row.lo || x >= row.hi) return false;
    const int over = r - offset;
    if (over < 0 || over >= static_cast<int>(rows.size())) return true;
    const Row& cover = rows[static_cast<std::size_t>(over)];
    return x < cover.opaqueLo || x >= cover.opaqueHi;
}

int InPieces(const std::vector<sdl::Piece>& pieces, int r, int x) {
    int n = 0;
    for (const sdl::Piece& p : pieces) n += x >= p.x && x < p.x + p.w && r >= p.y && r < p.y + p.h;
    return n;
}

// Every pixel that shows lies in exactly one piece, and the pieces stay
// inside the sprite; for shapes of every kind and offsets either way.
TEST(ColumnCover, ThePiecesHoldEveryPixelThatShowsOnce) {
    std::mt19937 random(29);
    for (int shape = 0; shape < 200; ++shape) {
        const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 40);
        std::vector<Row> rows(static_cast<std::size_t>(h));
        for (Row& row : rows) {
            if (random() % 6 == 0) continue;  // a row with nothing on it
            row.lo = static_cast<int>(random() % static_cast<unsigned>(w));
            row.hi = row.lo + 1 + static_cast<int>(random() % static_cast<unsigned>(w - row.lo));
            if (random() % 4 == 0) continue;  // no opaque texel
            row.opaqueLo = row.lo + static_cast<int>(random() % static_cast<unsigned>(row.hi - row.lo));
            row.opaqueHi = row.opaqueLo + 1 + static_cast<int>(random() % static_cast<unsigned>(row.hi - row.opaqueLo));
        }
        for (int offset = -h - 1; offset <= h + 1; ++offset) {
            for (int band : {1, 3, 4}) {
                const std::vector<sdl::Piece> pieces = sdl::ColumnCover::VisiblePieces(rows, offset, band);
                for (const sdl::Piece& p : pieces) {
                    ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.w > 0 && p.h > 0 && p.x + p.w <= w && p.y + p.h <= h);
                }
                for (int r = 0; r < h; ++r) {
                    for (int x = 0; x < w; ++x) {
                        const int n = InPieces(pieces, r, x);
                        ASSERT_LE(n, 1) << "shape " << shape << " offset " << offset << " at " << x << "," << r;
                        if (Shows(rows, offset, r, x)) {
                            ASSERT_EQ(n, 1) << "shape " << shape << " offset " << offset;
                        }
                    }
                }
            }
        }
    }
}

TEST(ColumnCover, AnOpaqueSquareShowsOnlyWhatTheLaterOneLeaves) {
    const std::vector<Row> square(10, Row{0, 10, 0, 10});
    using Pieces = std::vector<sdl::Piece>;
    struct Case {
        int offset;
        Pieces shown;
    };
    const Case cases[] = {
        {-3, {{0, 7, 10, 3}}},   // the later one three rows higher: the bottom three rows
        {4, {{0, 0, 10, 4}}},    // four rows lower: the top four
        {0, {}},                 // right over it: nothing
        {10, {{0, 0, 10, 10}}},  // beside it: all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Pieces pieces = sdl::ColumnCover::VisiblePieces(square, c.offset, 4);
        ASSERT_EQ(pieces.size(), c.shown.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].x, c.shown[i].x);
            EXPECT_EQ(pieces[i].y, c.shown[i].y);
            EXPECT_EQ(pieces[i].w, c.shown[i].w);
            EXPECT_EQ(pieces[i].h, c.shown[i].h);
        }
    }
}

// What is read of a texture is kept while it is drawn; a texture made at
// the address of one that is gone (user data unset) is read anew.
TEST(ColumnCover, ATextureMadeAfreshIsReadAnew) {
    const test::SoftwareRenderer software(16, 16);
    ASSERT_NE(software.renderer, nullptr);
    SDL_Texture* texture =
        SDL_CreateTexture(software.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 8, 8);
    ASSERT_NE(texture, nullptr);
    auto fill = [&](std::uint32_t texel) {
        const std::vector<std::uint32_t> texels(64, texel);
        ASSERT_EQ(SDL_UpdateTexture(texture, nullptr, texels.data(), 8 * 4), 0);
    };
    sdl::ColumnCover cover;
    fill(0xFF336699);  // opaque: two rows show under one two rows higher
    const std::vector<sdl::Piece>* shown = cover.Visible(texture, 8, 8, -2);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ((*shown)[0].h, 2);
    fill(0x80336699);  // see-through: all of it shows
    SDL_SetTextureUserData(texture, nullptr);
    shown = cover.Visible(texture, 8, 8, -2);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->size(), 1u);
    EXPECT_EQ((*shown)[0].h, 8);
    SDL_DestroyTexture(texture);
}

// A quad of `image` w x h with its top-left corner at x, y, turned a quarter
// when `turned` (as the lanes turn the arrows), in `tint`.
void AddArrow(DrawList& list, const std::string& image, float x, float y, float w, float h, bool turned, Color tint) {
    test::AddSprite(list, image, x, y, x + w, y + h, tint, turned);
}

// Two lanes crowded with the game's arrows as a match draws them, over a
// background, the lanes' arrows interleaved, some faded, one lane tinted:
// the frame drawn with what is hidden left out is the frame drawn whole.
TEST(ColumnCover, ACrowdedLaneDrawsTheFrameItDrawsWhole) {
    test::SurfaceFrame surface(test::ImagesIn(ARROWCLASH_ASSETS_DIR));
    ASSERT_TRUE(surface.ok());
    DrawList list;
    list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
    AddArrow(list, "art/notes/receptor", 0, 0, 1280, 720, false, Color{0.6f, 0.3f, 0.8f, 1});
    for (int i = 0; i < 60; ++i) {
        const float y = 600.0f - 9.0f * static_cast<float>(i);
        const float fade = i % 13 == 5 ? 0.5f : 1.0f;
        AddArrow(list, "art/notes/arrow_down", 300, y, 68, 68, true, Color{1, 1, 1, fade});
        AddArrow(list, "art/notes/arrow", 420, y + 4.0f, 69, 69, false, Color{0.3f, 1.0f, 0.4f, fade});
        // A ragged column: every third one a pixel off across.
        AddArrow(list, "art/notes/arrow", i % 3 == 0 ? 541.0f : 540.0f, y, 60, 60, i % 2 == 0, Color{1, 0.5f, 0.2f, 1});
    }
    for (int frame = 0; frame < 2; ++frame) surface.Draw(list);  // sized copies and tints made
    surface.frame().setColumnCovers(false);
    const std::vector<std::uint32_t> whole = surface.Draw(list);
    surface.frame().setColumnCovers(true);
    const std::vector<std::uint32_t> cut = surface.Draw(list);
    EXPECT_GT(surface.frame().ownBlits(), 100);
    // Most of each arrow lies under the next: well over a screenful of the
    // lanes' pixels is left out.
    EXPECT_GT(surface.frame().hiddenPixels(), 3u * 60u * 60u * 60u / 2u);
    int differ = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differ += ((whole[i] ^ cut[i]) & 0xFFFFFF) != 0;
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace ac
