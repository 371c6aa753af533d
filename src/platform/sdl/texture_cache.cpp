#include "platform/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/files/image_bounds.h"
#include "platform/files/log.h"

namespace ac::sdl {

TextureCache::TextureCache(SDL_Renderer* renderer, Resolver resolve, bool smooth)
    : renderer_(renderer), resolve_(std::move(resolve)), smooth_(smooth) {}

TextureCache::~TextureCache() { Clear(); }

SDL_Texture* TextureCache::Get(const std::string& image) {
    if (image.empty()) return nullptr;
    return Load(image).texture;
}

bool TextureCache::IsOpaque(const std::string& image) {
    if (image.empty()) return false;
    return Load(image).opaque;
}

namespace {

// Alpha is byte 3 of an RGBA32 pixel on either byte order. Rows are stepped by pitch, which can
// exceed w * 4.
bool HasOnlyOpaquePixels(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

// Besides the thread that draws, which decodes too while it waits: none for
// a single image, at most three.
std::size_t WorkerCount(std::size_t images) {
    // hardware_concurrency may return 0, hence the floor of 1. With 8 cores, 2 images give min(7,
    // 1, 3) = 1 worker and 10 images give 3. With no images, images - 1 would wrap around;
    // Prefetch returns before that.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores - 1, images - 1, std::size_t{3}});
}

}  // namespace

// Converted to RGBA32 here: a palette image keeps its transparency in the
// palette or a colour key, not in an alpha channel, and the opacity test
// reads the converted pixels. Safe on any thread once IMG_Init ran.
TextureCache::Decoded TextureCache::Decode(const std::filesystem::path& file) {
    Decoded out;
    // Before the decoder allocates what the header claims.
    if (const std::string refused = RefuseImageFile(file); !refused.empty()) {
        out.error = "image " + file.string() + " refused: " + refused;
        return out;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        out.error = "cannot load " + file.string() + ": " + IMG_GetError();
        return out;
    }
    out.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!out.surface) {
        out.error = "cannot convert " + file.string() + ": " + SDL_GetError();
        return out;
    }
    SDL_LockSurface(out.surface);
    out.opaque = HasOnlyOpaquePixels(out.surface);
    SDL_UnlockSurface(out.surface);
    return out;
}

// One Prefetch's images and the workers decoding them; slots are taken in
// order by whichever worker is free.
struct TextureCache::Batch {
    struct Item {
        std::string image;
        std::filesystem::path file;
        Decoded decoded;
        bool claimed = false;  // a thread is decoding it (or did)
        bool done = false;
        bool taken = false;
    };
    std::vector<Item> items;
    bool later = false;    // nothing waits for it
    std::size_t next = 0;  // no item before it is unclaimed
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t doneCount = 0;
    std::vector<std::thread> workers;

    ~Batch() {
        cancel = true;
        for (std::thread& t : workers) t.join();
        for (Item& item : items) {
            if (item.decoded.surface) SDL_FreeSurface(item.decoded.surface);
        }
    }
    // Decodes the next image nobody has claimed yet; false when none is left.
    bool WorkOne() {
        std::size_t i = 0;
        {
            std::lock_guard lock(mutex);
            while (next < items.size() && items[next].claimed) ++next;
            if (next == items.size()) return false;
            i = next;
        }
        return Work(i);
    }
    // Decodes item i unless it is claimed already.
    bool Work(std::size_t i) {
        if (cancel) return false;
        {
            std::lock_guard lock(mutex);
            if (items[i].claimed) return false;
            items[i].claimed = true;
        }
        // Nothing may escape a thread of ours: an image that could not be
        // decoded (not even its error text) stays undrawn.
        Decoded decoded;
        try {
            decoded = Decode(items[i].file);
        } catch (...) {
            decoded = Decoded{};
        }
        std::lock_guard lock(mutex);
        items[i].decoded = decoded;
        items[i].done = true;
        ++doneCount;
        finished.notify_all();
        return true;
    }
    void Work() {
        while (WorkOne()) {}
    }
    bool allDone() {
        std::lock_guard lock(mutex);
        return doneCount == items.size();
    }
};

std::size_t TextureCache::Prefetch(const std::vector<std::string>& images, bool later) {
    auto batch = std::make_shared<Batch>();
    batch->later = later;
    for (const std::string& image : images) {
        if (image.empty() || textures_.count(image) || pending_.count(image)) continue;
        std::optional<std::filesystem::path> file = resolve_ ? resolve_(image) : std::nullopt;
        // A missing image is remembered (and logged) by Load, at once.
        if (!file) {
            Load(image);
            continue;
        }
        pending_[image] = {batch, batch->items.size()};
        batch->items.push_back({image, *file, {}});
    }
    if (batch->items.empty()) return 0;
    // One worker in the background: the frames go on meanwhile.
    const std::size_t workers = later ? 1 : WorkerCount(batch->items.size());
    try {
        // SDL keeps an error message per thread (a failed decode sets one) and
        // frees it only for threads of its own: a worker of ours frees it itself.
        for (std::size_t i = 0; i < workers; ++i) {
            batch->workers.emplace_back([raw = batch.get()] {
                raw->Work();
                SDL_TLSCleanup();
            });
        }
    } catch (const std::system_error&) {
        // No thread to be had: the frame decodes what it needs itself, and
        // images for later one a frame (UploadDecoded).
    }
    batches_.push_back(batch);
    return batch->items.size();
}

const TextureCache::Entry* TextureCache::TakePending(const std::string& image) {
    const auto it = pending_.find(image);
    if (it == pending_.end()) return nullptr;
    // A copy, not a reference: it keeps the batch alive after the entry is erased here and the
    // batch leaves batches_ below.
    const auto [batch, slot] = it->second;
    pending_.erase(it);
    Batch::Item& item = batch->items[slot];
    // Decoding it here rather than waiting (there may be no worker, or it
    // waits behind others). The images the frame needs at once are decoded
    // here in any order while their workers have some left.
    while (true) {
        {
            std::unique_lock lock(batch->mutex);
            if (item.done) break;
        }
        if (batch->Work(slot)) continue;
        // Another thread has claimed this image, so decode others of the batch until it is done.
        // For a background batch go straight to waiting, as its other images are not needed now.
        if (!batch->later && batch->WorkOne()) continue;
        std::unique_lock lock(batch->mutex);
        batch->finished.wait(lock, [&] { return item.done; });
        break;
    }
    item.taken = true;
    Decoded decoded = item.decoded;
    // Upload frees the surface, so the item lets go of it here; otherwise ~Batch would free it
    // again.
    item.decoded = {};
    const Entry& entry = textures_.emplace(image, Upload(item.file, decoded)).first->second;
    std::erase_if(batches_, [](const std::shared_ptr<Batch>& b) {
        return std::all_of(b->items.begin(), b->items.end(), [](const Batch::Item& i) { return i.taken; });
    });
    return &entry;
}

bool TextureCache::UploadDecoded() {
    for (const std::shared_ptr<Batch>& batch : batches_) {
        if (batch->later && batch->workers.empty() && batch->WorkOne()) break;
    }
    std::vector<std::string> ready;
    std::size_t later = 0;
    bool waiting = false;  // for an image the frame needs
    for (const auto& [image, where] : pending_) {
        std::lock_guard lock(where.first->mutex);
        if (!where.first->items[where.second].done) {
            waiting = waiting || !where.first->later;
            continue;
        }
        // Images for later take their turn, a few a frame: each upload is a
        // copy of all its pixels on this thread.
        if (where.first->later && later++ >= kLaterUploadsPerCall) continue;
        ready.push_back(image);
    }
    for (const std::string& image : ready) TakePending(image);
    return !waiting;
}

std::size_t TextureCache::pendingLater() const {
    return static_cast<std::size_t>(
        std::count_if(pending_.begin(), pending_.end(), [](const auto& entry) { return entry.second.first->later; }));
}

bool TextureCache::DecodeOne() {
    for (const std::shared_ptr<Batch>& batch : batches_) {
        // Background batches are passed over, so the drawing thread spends no time here on images
        // that nothing waits for.
        if (!batch->later && batch->WorkOne()) return true;
    }
    return false;
}

void TextureCache::WaitForDecoded(std::chrono::milliseconds timeout) {
    for (const std::shared_ptr<Batch>& batch : batches_) {
        if (batch->later) continue;
        std::unique_lock lock(batch->mutex);
        if (batch->doneCount == batch->items.size()) continue;
        // Sleeps on the first unfinished foreground batch alone. A changed count, not a bare
        // notification, ends the wait early, so a spurious wakeup does not.
        const std::size_t seen = batch->doneCount;
        batch->finished.wait_for(lock, timeout, [&] { return batch->doneCount != seen; });
        return;
    }
}

TextureCache::Entry TextureCache::Upload(const std::filesystem::path& file, Decoded decoded) {
    Entry entry;
    if (!decoded.surface) {
        LogLine("renderer: " + decoded.error);
        return entry;
    }
    entry.opaque = decoded.opaque;
    SDL_Surface* surface = decoded.surface;
    if (entry.opaque && opaqueFormat_ != 0 && surface->format->format != opaqueFormat_) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, opaqueFormat_, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    entry.texture = Upload(surface);
    SDL_FreeSurface(surface);
    if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        LogLine("renderer: cannot make a texture of " + file.string() + ": " + SDL_GetError());
    }
    return entry;
}

// Pending images are looked up before the file is read, so one a worker is on is not decoded
// twice. The returned reference survives later insertions, as unordered_map does not move its
// elements, but not Clear.
const TextureCache::Entry& TextureCache::Load(const std::string& image) {
    if (auto it = textures_.find(image); it != textures_.end()) return it->second;
    if (const Entry* prefetched = TakePending(image)) return *prefetched;

    Entry entry;
    std::optional<std::filesystem::path> file = resolve_ ? resolve_(image) : std::nullopt;
    if (!file) {
        LogLine("renderer: no image for \"" + image + "\"");
    } else {
        entry = Upload(*file, Decode(*file));
    }
    return textures_.emplace(image, entry).first->second;
}

SDL_Texture* TextureCache::White() {
    if (white_) return white_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    return white_;
}

SDL_Texture* UploadSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool streaming) {
    if (streaming) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, surface->format->format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0) return texture;
        if (texture) SDL_DestroyTexture(texture);
    }
    return SDL_CreateTextureFromSurface(renderer, surface);
}

SDL_Texture* TextureCache::Oriented(const std::string& image, int orientation) {
    if (orientation < 0 || orientation > 7) return nullptr;
    Turned& turned = oriented_[image];
    SDL_Texture*& texture = turned.texture[static_cast<std::size_t>(orientation)];
    const auto bit = static_cast<std::uint8_t>(1u << orientation);
    if (turned.tried & bit) return texture;
    turned.tried |= bit;
    std::optional<std::filesystem::path> file = (Get(image) && resolve_) ? resolve_(image) : std::nullopt;
    SDL_Surface* src = file ? Decode(*file).surface : nullptr;
    if (!src) return texture;
    const bool transposed = (orientation & 4) != 0, mirrorX = (orientation & 2) != 0, mirrorY = (orientation & 1) != 0;
    const int w = transposed ? src->h : src->w, h = transposed ? src->w : src->h;
    if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        SDL_LockSurface(src);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * out->pitch);
            const int along = mirrorY ? h - 1 - y : y;
            for (int x = 0; x < w; ++x) {
                const int across = mirrorX ? w - 1 - x : x;
                const int sx = transposed ? along : across, sy = transposed ? across : along;
                row[x] = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                          static_cast<std::ptrdiff_t>(sy) * src->pitch + sx * 4);
            }
        }
        SDL_UnlockSurface(src);
        texture = Upload(out);
        SDL_FreeSurface(out);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    SDL_FreeSurface(src);
    return texture;
}

void TextureCache::Clear() {
    // The workers stop before the renderer their images were for goes.
    pending_.clear();
    batches_.clear();
    ++generation_;
    for (auto& [image, turned] : oriented_) {
        for (SDL_Texture* texture : turned.texture) {
            if (texture) SDL_DestroyTexture(texture);
        }
    }
    oriented_.clear();
    for (auto& [name, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    textures_.clear();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

}  // namespace ac::sdl
