#include "platform/sdl/scaled_parts.h"

#include "platform/sdl/pixel_rows.h"
#include "platform/sdl/sized_textures.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ac::sdl {

namespace {

std::size_t Bytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

// Part textures grow in steps, so that a part that grows by a pixel a frame
// does not need a new one each frame.
int RoundUp(int n) { return (n + 63) / 64 * 64; }

// Rows of output per band, and the least a part must have to be split.
constexpr int kBandRows = 64;
constexpr std::size_t kSplitPixels = std::size_t{256} << 10;

}  // namespace

// A few threads that scale one large part, each taking bands of rows, while
// the drawing thread waits: its time is the frame's, and these passes
// over a whole window are what it would spend most of it on. Run returns
// when all bands are done and no helper still holds the work (it may be
// gone after Run).
class ScaledParts::Helpers {
public:
    explicit Helpers(int count) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Serve(); });
    }
    ~Helpers() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void Run(int bands, const std::function<void(int)>& work) {
        {
            std::lock_guard lock(mutex_);
            work_ = &work;
            bands_ = bands;
            next_ = 0;
            finished_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_ == bands_ && busy_ == 0; });
        work_ = nullptr;
    }

private:
    void Take(const std::function<void(int)>& work, int bands) {
        int mine = 0;
        for (int band = next_++; band < bands; band = next_++) {
            work(band);
            ++mine;
        }
        std::lock_guard lock(mutex_);
        finished_ += mine;
        if (finished_ == bands_) done_.notify_all();
    }
    void Serve() {
        std::uint64_t seen = 0;
        while (true) {
            const std::function<void(int)>* work = nullptr;
            int bands = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
                work = work_;
                bands = bands_;
                if (!work) continue;  // that Run is over already
                ++busy_;
            }
            Take(*work, bands);
            std::lock_guard lock(mutex_);
            --busy_;
            done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* work_ = nullptr;
    int bands_ = 0;
    std::atomic<int> next_{0};
    int finished_ = 0;
    int busy_ = 0;  // helpers holding work_
    std::uint64_t generation_ = 0;
    bool quit_ = false;
};

bool ScaledParts::Content::operator==(const Content& o) const {
    return source == o.source && SDL_RectEquals(&drawn, &o.drawn) && SDL_RectEquals(&part, &o.part);
}

ScaledParts::ScaledParts(SDL_Renderer* renderer) : renderer_(renderer) {}

ScaledParts::~ScaledParts() { Clear(); }

int ScaledParts::DefaultHelpers() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 3);
}

void ScaledParts::setHelpers(int count) {
    helpers_.reset();
    helperCount_ = std::max(0, count);
}

// SDL steps through the image in 16.16 fixed point from half a step in, for
// every row and column of what it draws.
void ScaledParts::ScaleNearest(const std::uint32_t* texels, int pitch, int w, int h, int drawnW, int drawnH, int x,
                               int y, int partW, int partH, std::uint32_t* out, int outPitch) {
    ScaleRows(texels, pitch, w, h, drawnW, drawnH, x, y, partW, partH, out, outPitch, 0, partH);
}

void ScaledParts::ScaleRows(const std::uint32_t* texels, int pitch, int w, int h, int drawnW, int drawnH, int x, int y,
                            int partW, int partH, std::uint32_t* out, int outPitch, int firstRow, int endRow) {
    const std::uint64_t stepX = (static_cast<std::uint64_t>(w) << 16) / static_cast<std::uint64_t>(drawnW);
    const std::uint64_t stepY = (static_cast<std::uint64_t>(h) << 16) / static_cast<std::uint64_t>(drawnH);
    thread_local std::vector<int> columns;
    // A row as runs of neighbouring texels: at a zoom near 1 (a camera's)
    // the columns step by one texel but for one repeat or skip in many, and
    // each run is a plain copy.
    struct Run {
        int to, from, length;
    };
    thread_local std::vector<Run> runs;
    columns.resize(static_cast<std::size_t>(partW));
    runs.clear();
    for (int i = 0; i < partW; ++i) {
        const std::uint64_t at = static_cast<std::uint64_t>(x + i) * stepX + stepX / 2;
        const int c = std::min(w - 1, static_cast<int>(at >> 16));
        columns[static_cast<std::size_t>(i)] = c;
        if (!runs.empty() && runs.back().from + runs.back().length == c) {
            ++runs.back().length;
        } else {
            runs.push_back({i, c, 1});
        }
    }
    const bool byRuns = runs.size() * 4 <= static_cast<std::size_t>(partW);
    const int* column = columns.data();
    int previous = -1;
    const std::uint32_t* previousOut = nullptr;
    for (int j = firstRow; j < std::min(endRow, partH); ++j) {
        const std::uint64_t at = static_cast<std::uint64_t>(y + j) * stepY + stepY / 2;
        const int row = std::min(h - 1, static_cast<int>(at >> 16));
        auto* to = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                    static_cast<std::ptrdiff_t>(j) * outPitch);
        // An enlarged image repeats rows: those are copied whole.
        if (row == previous) {
            std::copy(previousOut, previousOut + partW, to);
            continue;
        }
        const auto* from = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(texels) +
                                                                  static_cast<std::ptrdiff_t>(row) * pitch);
        if (byRuns) {
            for (const Run& r : runs) std::copy(from + r.from, from + r.from + r.length, to + r.to);
        } else {
            for (int i = 0; i < partW; ++i) to[i] = from[column[i]];
        }
        previous = row;
        previousOut = to;
    }
}

// The texels of a texture can only be had by drawing it into a texture the
// renderer can draw into and reading that back; done once per image.
const ScaledParts::Texels* ScaledParts::TexelsOf(SDL_Texture* source, std::uint32_t format, int w, int h) {
    if (auto it = texels_.find(source); it != texels_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (!readBackWorks_ || !MakeRoom(Bytes(w, h))) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        readBackWorks_ = false;
        return nullptr;
    }
    Texels texels;
    texels.w = w;
    texels.h = h;
    texels.lastUsed = frame_;
    texels.data.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const bool read = CopyTexels(renderer_, source) == 0 &&
                      SDL_RenderReadPixels(renderer_, nullptr, format, texels.data.data(), w * 4) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(target);
    if (!read) {
        readBackWorks_ = false;
        return nullptr;
    }
    bytes_ += Bytes(w, h);
    ++readBack_;
    return &texels_.emplace(source, std::move(texels)).first->second;
}

// SDL's software renderer hands out a streaming texture's own texels when
// it is locked; SDL promises only that what is written then is kept, so it
// is tried once per format.
bool ScaledParts::LockReadsTexels(std::uint32_t format) {
    if (auto it = lockReads_.find(format); it != lockReads_.end()) return it->second;
    return lockReads_[format] = LockLendsTexels(renderer_, format);
}

// The slot that already holds `content`, else a free one of the format big
// enough (the one that held the same source before, else the one unused
// longest), else a new one.
ScaledParts::Slot* ScaledParts::SlotFor(const Content& content, std::uint32_t format) {
    Slot* best = nullptr;
    for (Slot& slot : slots_) {
        if (!slot.texture || slot.lastUsed == frame_ || slot.format != format) continue;
        if (slot.content == content) return &slot;
        if (slot.w < content.part.w || slot.h < content.part.h) continue;
        const bool same = slot.content.source == content.source;
        const bool bestSame = best && best->content.source == content.source;
        if (!best || (same && !bestSame) || (same == bestSame && slot.lastUsed < best->lastUsed)) best = &slot;
    }
    if (best) return best;
    const int w = RoundUp(content.part.w), h = RoundUp(content.part.h);
    if (!MakeRoom(Bytes(w, h))) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return nullptr;
    bytes_ += Bytes(w, h);
    slots_.push_back(Slot{texture, w, h, format, {}, 0});
    return &slots_.back();
}

ScaledParts::Part ScaledParts::Get(SDL_Texture* source, const SDL_Rect& drawn, const SDL_Rect& clip,
                                   const Target* into) {
    Part out;
    SDL_Rect part{};
    if (!source || drawn.w <= 0 || drawn.h <= 0 || !SDL_IntersectRect(&drawn, &clip, &part)) return out;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_QueryTexture(source, &format, &access, &w, &h) != 0 || SDL_BYTESPERPIXEL(format) != 4 ||
        SDL_ISPIXELFORMAT_FOURCC(format)) {
        return out;
    }
    const Content content{source, drawn, part};
    Slot* slot = SlotFor(content, format);
    if (!slot) return out;
    // Taken for this frame: no other part gets it, and making room for the
    // texels below leaves it alone.
    slot->lastUsed = frame_;
    const bool same = slot->content == content;
    // Written into the target too when it lies inside it, and when resting
    // only if the part's texels can be read back where they are kept.
    const bool write = into && into->pixels && into->format == format && part.x >= 0 && part.y >= 0 &&
                       part.x + part.w <= into->w && part.y + part.h <= into->h && (!same || LockReadsTexels(format));
    if (same && !write) {
        ++reused_;
    } else {
        // A streaming source's texels are there to read in place; any other
        // is read back once.
        const std::uint32_t* texels = nullptr;
        int texelPitch = w * 4;
        bool locked = false;
        if (!same && access == SDL_TEXTUREACCESS_STREAMING && LockReadsTexels(format)) {
            void* pixels = nullptr;
            locked = SDL_LockTexture(source, nullptr, &pixels, &texelPitch) == 0;
            texels = static_cast<const std::uint32_t*>(pixels);
        }
        if (!same && !locked) {
            const Texels* read = TexelsOf(source, format, w, h);
            if (!read) return out;
            texels = read->data.data();
            texelPitch = w * 4;
        }
        const SDL_Rect area{0, 0, part.w, part.h};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(slot->texture, &area, &pixels, &pitch) != 0) {
            if (locked) SDL_UnlockTexture(source);
            if (same) ++reused_;
            return same ? Part{slot->texture, area, part, false} : out;
        }
        auto* to = static_cast<std::uint32_t*>(pixels);
        std::uint32_t* target = nullptr;
        if (write) {
            target = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(into->pixels) +
                                                      static_cast<std::ptrdiff_t>(part.y) * into->pitch) +
                     part.x;
        }
        const int x = part.x - drawn.x, y = part.y - drawn.y;
        // Rows [first, end) of the part: scaled when it changed, then copied
        // into the target while they are still in the cache.
        const auto rows = [&](int first, int end) {
            end = std::min(end, part.h);
            if (!same)
                ScaleRows(texels, texelPitch, w, h, drawn.w, drawn.h, x, y, part.w, part.h, to, pitch, first, end);
            if (!target || first >= end) return;
            pixels::Rows copy;
            copy.src = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(to) +
                                                              static_cast<std::ptrdiff_t>(first) * pitch);
            copy.srcPitch = pitch;
            copy.dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                                        static_cast<std::ptrdiff_t>(first) * into->pitch);
            copy.dstPitch = into->pitch;
            copy.width = part.w;
            copy.height = end - first;
            pixels::Copy(copy);
        };
        if (helperCount_ > 0 && static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h) >= kSplitPixels) {
            if (!helpers_) helpers_ = std::make_unique<Helpers>(helperCount_);
            const std::function<void(int)> band = [&](int b) { rows(b * kBandRows, (b + 1) * kBandRows); };
            helpers_->Run((part.h + kBandRows - 1) / kBandRows, band);
        } else {
            rows(0, part.h);
        }
        SDL_UnlockTexture(slot->texture);
        if (locked) SDL_UnlockTexture(source);
        if (same) {
            ++reused_;
        } else {
            slot->content = content;
            ++scaled_;
        }
        out.written = target != nullptr;
        written_ += out.written ? 1 : 0;
    }
    out.texture = slot->texture;
    out.src = SDL_Rect{0, 0, part.w, part.h};
    out.dst = part;
    return out;
}

// Frees the slots and texels used longest ago, but none used this frame
// (they are queued for drawing).
bool ScaledParts::MakeRoom(std::size_t wanted) {
    if (wanted > kBudgetBytes) return false;
    while (bytes_ + wanted > kBudgetBytes) {
        Slot* oldSlot = nullptr;
        for (Slot& slot : slots_) {
            if (slot.texture && slot.lastUsed < frame_ && (!oldSlot || slot.lastUsed < oldSlot->lastUsed)) {
                oldSlot = &slot;
            }
        }
        auto oldTexels = texels_.end();
        for (auto it = texels_.begin(); it != texels_.end(); ++it) {
            if (it->second.lastUsed < frame_ &&
                (oldTexels == texels_.end() || it->second.lastUsed < oldTexels->second.lastUsed)) {
                oldTexels = it;
            }
        }
        const bool slotOlder =
            oldSlot && (oldTexels == texels_.end() || oldSlot->lastUsed <= oldTexels->second.lastUsed);
        // Dropped slots stay in the list until EndFrame: a caller may hold one.
        if (slotOlder) {
            DropSlot(*oldSlot);
        } else if (oldTexels != texels_.end()) {
            bytes_ -= std::min(bytes_, Bytes(oldTexels->second.w, oldTexels->second.h));
            texels_.erase(oldTexels);
        } else {
            return false;
        }
    }
    return true;
}

void ScaledParts::DropSlot(Slot& slot) {
    if (!slot.texture) return;
    bytes_ -= std::min(bytes_, Bytes(slot.w, slot.h));
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
}

void ScaledParts::Clear() {
    for (Slot& slot : slots_) DropSlot(slot);
    slots_.clear();
    texels_.clear();
    bytes_ = 0;
}

void ScaledParts::EndFrame() {
    for (Slot& slot : slots_) {
        if (slot.lastUsed + kKeepFrames < frame_) DropSlot(slot);
    }
    std::erase_if(slots_, [](const Slot& s) { return s.texture == nullptr; });
    std::erase_if(texels_, [&](const auto& entry) {
        if (entry.second.lastUsed + kKeepTexelsFrames >= frame_) return false;
        bytes_ -= std::min(bytes_, Bytes(entry.second.w, entry.second.h));
        return true;
    });
    ++frame_;
}

}  // namespace ac::sdl
