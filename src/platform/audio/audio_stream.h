#pragma once

// Songs are not decoded in full to be played: an AudioStream decodes a clip a
// few hundred milliseconds ahead of the audio thread, on the streamer's
// worker thread, into a ring of blocks that the audio thread reads without
// locking or allocating.
//
// Positions. The mixer owns a voice's position; the stream only follows it.
// Each start or seek opens an epoch at a clip frame; the stream's frames are
// numbered from there (the "offset"), running on through the clip's end into
// its start again (what a looping voice reads next). The audio thread asks for
// the frames at its own epoch and offset: blocks of older epochs or offsets
// are dropped, and frames that are not decoded yet sound as silence while the
// position moves on exactly (an underrun costs sound, never timing).

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_decode.h"

namespace ac {

class AudioStream {
public:
    static constexpr int kBlockFrames = 1024;
    // The ring holds twice the look-ahead: after a seek the blocks of the old
    // epoch wait there until the audio thread drops them, and the new epoch's
    // look-ahead must still fit beside them.
    static constexpr int kAheadBlocks = 16;  // 341 ms ahead at 48 kHz
    static constexpr int kBlocks = 2 * kAheadBlocks;

    AudioStream(std::filesystem::path file, AudioFileFormat format, std::string name);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Control side: from now on the stream decodes from `frame` for `epoch`
    // (which only grows).
    void Request(std::uint32_t epoch, std::int64_t frame);

    // Audio thread: stereo frames (left, right interleaved) of `epoch` from
    // `offset` on. Returns a pointer to `available` frames, or null with
    // `available` the frames to sound as silence (0: as many as needed).
    const float* Frames(std::uint32_t epoch, std::int64_t offset, int& available);

    // Worker thread: decodes blocks until the ring is full or a newer request
    // or a cancel comes. True when it wrote anything.
    bool Fill();
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // Control side, for tests, while the audio thread is not mixing: the whole
    // look-ahead holds frames of `epoch` (older blocks may still wait in the
    // ring for the audio thread to drop them).
    bool Primed(std::uint32_t epoch) const;
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    struct Block {
        std::uint32_t epoch = 0;
        std::int64_t offset = 0;
        int frames = 0;
        std::array<float, kBlockFrames * 2> samples{};
    };

    bool Decode(Block& block);

    const std::filesystem::path file_;
    const AudioFileFormat format_;
    const std::string name_;

    // The ring: the worker writes blocks at tail_, the audio thread reads at head_.
    std::array<Block, kBlocks> blocks_;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};

    std::mutex requestMutex_;  // control side and worker only
    std::uint32_t requestEpoch_ = 0;
    std::int64_t requestFrame_ = 0;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint32_t> filledEpoch_{0};  // the epoch of the last block written

    // Worker only.
    std::unique_ptr<AudioFrameReader> reader_;
    std::uint32_t epoch_ = 0;
    std::int64_t offset_ = 0;     // of the next block
    std::int64_t frame_ = 0;      // clip frame of the next block
    std::size_t epochStart_ = 0;  // ring index of the current epoch's first block
    std::vector<float> scratch_;  // one block in the file's channels
    bool failed_ = false;         // logged; the rest of this epoch is silence
};

// The worker thread behind a mixer's streams.
class AudioStreamer {
public:
    AudioStreamer();
    ~AudioStreamer();
    AudioStreamer(const AudioStreamer&) = delete;
    AudioStreamer& operator=(const AudioStreamer&) = delete;

    void Add(std::shared_ptr<AudioStream> stream);
    // Stops decoding it at once (a block under way is finished).
    void Remove(const std::shared_ptr<AudioStream>& stream);
    // A request was made: decode without waiting for the next round.
    void Wake();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<AudioStream>> streams_;
    bool woken_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace ac
