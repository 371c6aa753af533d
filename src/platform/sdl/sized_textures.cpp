/*
 * Keeps copies of source textures at the size they are drawn at, so that later draws are plain
 * blits. Get counts how often a size is asked for and, when it is worth a copy, goes through
 * MakeRoomBeside, Make and MakeRoom before storing it in the entry; byCopy_ leads from a copy back
 * to that entry for Premultiplied. bytes_ counts the copies and their premultiplied texels, and
 * Drop gives both back. frame_ moves only in EndFrame, and making room for a new copy spares those
 * stamped with the current frame.
 */
#include "platform/sdl/sized_textures.h"

#include <SDL.h>

#include "platform/sdl/pixel_rows.h"
#include "platform/sdl/scaled_parts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace ac::sdl {

int CopyTexels(SDL_Renderer* renderer, SDL_Texture* source, std::uint32_t tint) {
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    // These defaults stand if a query below fails, so the restore at the end still writes ordinary
    // modes.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    // Each cast keeps the low byte of the shifted tint: 0xFF8040 gives 255, 128 and 64, and bits
    // above the red byte fall away.
    SDL_SetTextureColorMod(source, static_cast<Uint8>(tint >> 16), static_cast<Uint8>(tint >> 8),
                           static_cast<Uint8>(tint));
    SDL_SetTextureAlphaMod(source, 255);
    // Null rectangles stretch the whole source over the whole target. The result is held back so
    // that the modes are restored after a failed draw too.
    const int drawn = SDL_RenderCopy(renderer, source, nullptr, nullptr);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    return drawn;
}

bool LockLendsTexels(SDL_Renderer* renderer, std::uint32_t format) {
    bool lends = false;
    if (SDL_Texture* probe = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, 2, 1)) {
        // Two different texels go in by SDL_UpdateTexture and must both come back through the
        // lock. A row is 8 bytes, so the test suits formats of 4 bytes per texel; Make checks that
        // first. A failing step leaves the answer false.
        const std::uint32_t written[2] = {0x8844CC22u, 0x11EE7799u};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_UpdateTexture(probe, nullptr, written, 8) == 0 &&
            SDL_LockTexture(probe, nullptr, &pixels, &pitch) == 0) {
            const auto* read = static_cast<const std::uint32_t*>(pixels);
            lends = read[0] == written[0] && read[1] == written[1];
            SDL_UnlockTexture(probe);
        }
        SDL_DestroyTexture(probe);
    }
    return lends;
}

std::size_t SizedTextures::KeyHash::operator()(const Key& k) const {
    const std::size_t h = std::hash<const void*>()(k.source);
    // Different multipliers for width and height keep 20x10 and 10x20 apart. Collisions are
    // settled by Key's operator==.
    return h ^ (static_cast<std::size_t>(k.width) * 0x9E3779B1u + static_cast<std::size_t>(k.height) * 0x85EBCA77u +
                static_cast<std::size_t>(k.tint) * 0xC2B2AE3Du);
}

SizedTextures::SizedTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

SizedTextures::~SizedTextures() { Clear(); }

SDL_Texture* SizedTextures::Get(SDL_Texture* source, int width, int height, bool opaque, std::uint32_t tint) {
    // Sizes of zero or less stop here, since MakeRoomBeside divides by the height.
    if (!source || !targetsWork_ || width <= 0 || height <= 0) return nullptr;
    // A new entry starts with lastUsed 0 while frame_ starts at 1, so a first request never looks
    // like a repeat within the frame.
    Entry& entry = entries_[Key{source, width, height, tint}];
    // Frames in a row: two sprites growing together ask for each size twice
    // in one frame.
    if (entry.lastUsed == frame_) {
        ++entry.askedNow;
    } else {
        // Asked for on frames 5, 6 and 7, the streak runs 1, 2, 3 and the copy is made on 7. Asked
        // for next on 9, it starts again at 1.
        entry.streak = entry.lastUsed + 1 == frame_ ? entry.streak + 1 : 1;
        entry.askedNow = 1;
    }
    entry.lastUsed = frame_;
    const bool wanted = entry.streak >= kSteadyFrames || entry.askedNow >= kManyInAFrame;
    // A copy already made is returned even if its streak has just restarted. MakeRoomBeside comes
    // last because it may drop another copy, which is worth doing only when a new one is about to
    // be made.
    if (entry.copy || !wanted || !MakeRoomBeside(source, width, height, tint)) return entry.copy;
    entry.copy = Make(source, width, height, opaque, tint);
    if (entry.copy) {
        // Counted as 4 bytes a texel whatever the format; Drop must subtract by the same formula.
        bytes_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        ++made_;
        byCopy_[entry.copy] = &entry;
    }
    return entry.copy;
}

// A sprite drawn at a size that eases from one to another between beats
// would otherwise leave a copy at every size it rests at for a moment. Its
// sizes keep its shape; boxes of other shapes or colours made from the same
// white texel are other things on the screen.
bool SizedTextures::MakeRoomBeside(SDL_Texture* source, int width, int height, std::uint32_t tint) {
    const float shape = static_cast<float>(width) / static_cast<float>(height);
    std::size_t count = 0;
    Entry* oldest = nullptr;
    for (auto& [key, entry] : entries_) {
        if (key.source != source || key.tint != tint || !entry.copy) continue;
        const float other = static_cast<float>(key.width) / static_cast<float>(key.height);
        // The ratios may differ by 2 percent, as rounding to whole pixels bends them: beside
        // 64x64, a copy of 100x99 (1.010) counts as the same shape and one of 100x97 (1.031) does
        // not.
        if (std::fabs(other - shape) > 0.02f * shape) continue;
        ++count;
        if (entry.lastUsed < frame_ && (!oldest || entry.lastUsed < oldest->lastUsed)) oldest = &entry;
    }
    // The limit follows the size now asked for, not those already copied: 160x160 is 25600 pixels
    // and still small, so 48 copies are allowed instead of 2.
    const bool small = static_cast<long>(width) * height <= kSmallPixels;
    if (count < (small ? kCopiesPerSmallSource : kCopiesPerSource)) return true;
    // Every matching copy was used this frame and may be queued for drawing, so the new size gets
    // no copy for now.
    if (!oldest) return false;
    Drop(*oldest);
    return true;
}

// Chooses between scaling the texels here and letting the renderer draw them. The copy returned is
// not yet counted or listed; Get does that.
SDL_Texture* SizedTextures::Make(SDL_Texture* source, int width, int height, bool opaque, std::uint32_t tint) {
    Uint32 format = 0;
    int access = 0, sourceW = 0, sourceH = 0;
    if (SDL_QueryTexture(source, &format, &access, &sourceW, &sourceH) != 0) return nullptr;
    // Room is made before a texture is created. Copies dropped for it stay dropped even if a later
    // step fails.
    if (!MakeRoom(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)) return nullptr;
    const std::uint32_t copyFormat = opaque && opaqueFormat_ != 0 ? opaqueFormat_ : format;
    // Texels copied as they are: the copy in the source's layout, or an
    // opaque one's colour in the layout drawn into.
    const auto argb = [](std::uint32_t f) { return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888; };
    const bool layout = copyFormat == format || (argb(format) && argb(copyFormat));
    // The cheap tests stand first, as LendsTexels creates a probe texture the first time it meets
    // a format. Both formats are asked about because the copy is locked as well as the source.
    if (access == SDL_TEXTUREACCESS_STREAMING && layout && SDL_BYTESPERPIXEL(format) == 4 &&
        !SDL_ISPIXELFORMAT_FOURCC(format) && LendsTexels(format) && LendsTexels(copyFormat)) {
        return MakeFromTexels(source, sourceW, sourceH, copyFormat, width, height, tint);
    }
    format = copyFormat;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, copy) != 0) {
        // This renderer cannot draw into textures: stop asking.
        SDL_DestroyTexture(copy);
        // This holds for the life of the object: Clear does not set it back, and Get returns
        // nullptr from here on.
        targetsWork_ = false;
        return nullptr;
    }
    // The source's texels (times the tint), alpha included: no blending.
    const int drawn = CopyTexels(renderer_, source, tint);
    // The previous target returns before the result is looked at, so a failed draw cannot leave
    // the rest of the frame going into the copy.
    SDL_SetRenderTarget(renderer_, previous);
    if (drawn != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &scale);
    SDL_SetTextureScaleMode(copy, scale);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

bool SizedTextures::LendsTexels(std::uint32_t format) {
    if (auto it = lends_.find(format); it != lends_.end()) return it->second;
    // A false answer is remembered too, so each format is probed once.
    return lends_[format] = LockLendsTexels(renderer_, format);
}

// The source's texels scaled as SDL scales them, times the tint as SDL
// applies a colour with no blending; the alpha byte is kept (a copy in an
// opaque format ignores it).
SDL_Texture* SizedTextures::MakeFromTexels(SDL_Texture* source, int sourceW, int sourceH, std::uint32_t copyFormat,
                                           int width, int height, std::uint32_t tint) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, copyFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!copy) return nullptr;
    void* texels = nullptr;
    void* out = nullptr;
    int texelPitch = 0, outPitch = 0;
    // The source stays locked until the scaling is done, because texels points into it. Each early
    // return undoes just the locks and textures made so far.
    if (SDL_LockTexture(source, nullptr, &texels, &texelPitch) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    if (SDL_LockTexture(copy, nullptr, &out, &outPitch) != 0) {
        SDL_UnlockTexture(source);
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    auto* to = static_cast<std::uint32_t*>(out);
    ScaledParts::ScaleNearest(static_cast<const std::uint32_t*>(texels), texelPitch, sourceW, sourceH, width, height, 0,
                              0, width, height, to, outPitch);
    // A white tint would multiply by one, so the pass is skipped; the mask ignores the top byte.
    if ((tint & 0xFFFFFF) != 0xFFFFFF) {
        // Each channel times its part of the tint, wherever the layout keeps it.
        SDL_PixelFormat* layout = SDL_AllocFormat(copyFormat);
        // An untinted copy must not be returned here, as Get would store it under the key of this
        // tint.
        if (!layout) {
            SDL_UnlockTexture(copy);
            SDL_UnlockTexture(source);
            SDL_DestroyTexture(copy);
            return nullptr;
        }
        // Indexed by a channel's byte within the texel: ARGB8888 has red at shift 16, so its tint
        // goes to slot 2, while ABGR8888 has red at shift 0 and uses slot 0.
        std::uint8_t byShift[4] = {255, 255, 255, 255};
        byShift[layout->Rshift / 8] = static_cast<std::uint8_t>(tint >> 16);
        byShift[layout->Gshift / 8] = static_cast<std::uint8_t>(tint >> 8);
        byShift[layout->Bshift / 8] = static_cast<std::uint8_t>(tint);
        SDL_FreeFormat(layout);
        pixels::Modulate(pixels::Rows{to, outPitch, to, outPitch, width, height}, byShift[2], byShift[1], byShift[0],
                         true);
    }
    // Unlocking hands the written texels to the texture, so it must come before the copy is drawn.
    SDL_UnlockTexture(copy);
    SDL_UnlockTexture(source);
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &scale);
    SDL_SetTextureScaleMode(copy, scale);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

// Frees the copies used longest ago, but none used this frame (they are
// queued for drawing).
bool SizedTextures::MakeRoom(std::size_t wanted) {
    // Refused before anything is dropped, since an empty cache could not hold it either. The
    // budget is 50331648 bytes: 4096x3072 just fits, one more row does not.
    if (wanted > kBudgetBytes) return false;
    if (bytes_ + wanted <= kBudgetBytes) return true;
    std::vector<std::pair<std::uint64_t, Entry*>> old;
    for (auto& [key, entry] : entries_) {
        // The pointers stay good through the loop below because Drop empties an entry without
        // erasing it from the map.
        if (entry.copy && entry.lastUsed < frame_) old.emplace_back(entry.lastUsed, &entry);
    }
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [used, entry] : old) {
        if (bytes_ + wanted <= kBudgetBytes) break;
        Drop(*entry);
    }
    // Still false when the copies used this frame fill too much of the budget on their own.
    return bytes_ + wanted <= kBudgetBytes;
}

void SizedTextures::Drop(Entry& entry) {
    if (!entry.copy) return;
    int w = 0, h = 0;
    // The entry does not store its size, so the texture is asked. If that fails, both stay 0 and
    // nothing is subtracted for it.
    SDL_QueryTexture(entry.copy, nullptr, nullptr, &w, &h);
    // bytes_ is unsigned; the minimum keeps it from wrapping below zero.
    bytes_ -= std::min(bytes_, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (const Entry::Tinted& t : entry.premultiplied) bytes_ -= std::min(bytes_, t.texels.size() * 4);
    entry.premultiplied.clear();
    // Unlisted before it is destroyed, since SDL may give a later texture the same address.
    byCopy_.erase(entry.copy);
    SDL_DestroyTexture(entry.copy);
    entry.copy = nullptr;
}

// The pointer returned lasts until the copy is dropped or newer tints push this one out. Adding a
// tint moves the vectors but not their texel buffers, so pointers to the others hold.
const std::uint32_t* SizedTextures::Premultiplied(SDL_Texture* copy, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                                  std::uint8_t a) {
    const auto found = byCopy_.find(copy);
    if (found == byCopy_.end()) return nullptr;
    Entry& entry = *found->second;
    const std::uint32_t mod = (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    for (Entry::Tinted& t : entry.premultiplied) {
        if (t.mod == mod) return t.texels.data();
    }
    // Premultiplied from the second draw in one frame on.
    bool again = false;
    for (Entry::Asked& asked : entry.asked) {
        // Unused slots have frame 0 and frame_ starts at 1, so a blank slot never matches.
        if (asked.mod == mod && asked.frame == frame_) again = true;
    }
    if (!again) {
        Entry::Asked* slot = &entry.asked[0];
        for (Entry::Asked& asked : entry.asked) {
            // The slot asked for longest ago is overwritten, the first one on a tie: after four
            // tints in one frame, a fifth takes slot 0.
            if (asked.frame < slot->frame) slot = &asked;
        }
        *slot = {mod, frame_};
        return nullptr;
    }
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(copy, &format, nullptr, &w, &h) != 0 ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888)) {
        return nullptr;
    }
    void* texels = nullptr;
    int pitch = 0;
    // SDL locks only streaming textures, so a copy drawn by the renderer ends here. Nothing has
    // been evicted yet, and the tints already kept survive a failure.
    if (SDL_LockTexture(copy, nullptr, &texels, &pitch) != 0) return nullptr;
    // A sprite is drawn in a few tints at most (a lane's colour, a fade).
    constexpr std::size_t kTints = 4;
    if (entry.premultiplied.size() == kTints) {
        bytes_ -= std::min(bytes_, entry.premultiplied.back().texels.size() * 4);
        // The last one is the oldest made, not the least used, since a hit above does not reorder
        // the list.
        entry.premultiplied.pop_back();
    }
    Entry::Tinted tinted{mod, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
    pixels::Premultiply(
        pixels::Rows{static_cast<const std::uint32_t*>(texels), pitch, tinted.texels.data(), w * 4, w, h}, r, g, b, a,
        format == SDL_PIXELFORMAT_ABGR8888 ? pixels::Order::Abgr : pixels::Order::Argb);
    SDL_UnlockTexture(copy);
    bytes_ += tinted.texels.size() * 4;
    entry.premultiplied.insert(entry.premultiplied.begin(), std::move(tinted));
    return entry.premultiplied.front().texels.data();
}

void SizedTextures::Forget(SDL_Texture* source) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.source == source) {
            // Drop must come before the erase, which alone would free neither the texture nor its
            // place in byCopy_.
            Drop(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void SizedTextures::Clear() {
    for (auto& [key, entry] : entries_) Drop(entry);
    entries_.clear();
    byCopy_.clear();
    bytes_ = 0;
}

void SizedTextures::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // A size not copied yet is forgotten once it misses a frame.
        const std::uint64_t keep = e.copy ? kKeepFrames : 1;
        // A copy last used on frame 10 goes at the end of frame 71, as 10 + 60 < 71; a size
        // without a copy goes at the end of frame 12.
        if (e.lastUsed + keep < frame_) {
            Drop(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Advanced last, so the tests above still see the frame just drawn.
    ++frame_;
}

std::size_t SizedTextures::copies() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.copy != nullptr;
    return n;
}

}  // namespace ac::sdl
