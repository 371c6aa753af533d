/*
 * Decodes clips block by block on a worker thread and passes them to the audio thread through a
 * lock-free ring. Control code posts a position with Request; the worker's Run calls Fill on its
 * streams, which takes up the latest request, decodes and publishes by advancing tail_; the audio
 * thread reads with Frames and gives blocks back by advancing head_. Blocks carry the epoch of
 * their request, so those from before a seek are recognised and dropped without clearing the ring.
 */
#include "platform/audio/audio_stream.h"

#include <algorithm>
#include <chrono>

#include "platform/files/log.h"

namespace ac {

AudioStream::AudioStream(std::filesystem::path file, AudioFileFormat format, std::string name)
    : file_(std::move(file)), format_(format), name_(std::move(name)) {}

AudioStream::~AudioStream() = default;

void AudioStream::Request(std::uint32_t epoch, std::int64_t frame) {
    std::lock_guard lock(requestMutex_);
    // Only the latest request is kept. Fill reacts to a changed epoch, so a new frame under the
    // same epoch would go unnoticed.
    requestEpoch_ = epoch;
    requestFrame_ = std::clamp<std::int64_t>(frame, 0, format_.frames);
}

const float* AudioStream::Frames(std::uint32_t epoch, std::int64_t offset, int& available) {
    std::size_t head = head_.load(std::memory_order_relaxed);
    // Pairs with the release store in Fill: once the new tail is seen, the contents of the blocks
    // before it are visible too.
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    while (head != tail) {
        const Block& b = blocks_[head % kBlocks];
        // Epochs only grow, so an older block is stale and a newer one waits for
        // the seek that asked for it to reach the audio thread.
        if (b.epoch > epoch) break;
        // A block is given back only when a call's offset has passed its end, so the pointer
        // returned for it stays valid until then.
        if (b.epoch < epoch || b.offset + b.frames <= offset) {
            head_.store(++head, std::memory_order_release);
            continue;
        }
        // The block starts later than the wanted offset: with the block at 2048 and the offset at
        // 2000, 48 frames of silence bridge the gap.
        if (b.offset > offset) {
            available = static_cast<int>(std::min<std::int64_t>(b.offset - offset, kBlockFrames));
            return nullptr;
        }
        // For a block at offset 1024 with 1024 frames, offset 1500 leaves 548 frames, starting at
        // sample 952.
        available = static_cast<int>(b.offset + b.frames - offset);
        return b.samples.data() + static_cast<std::size_t>(offset - b.offset) * 2;
    }
    available = 0;
    return nullptr;
}

bool AudioStream::Primed(std::uint32_t epoch) const {
    if (filledEpoch_.load(std::memory_order_acquire) < epoch) return false;
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    int ahead = 0;
    for (std::size_t i = head_.load(std::memory_order_acquire); i != tail; ++i) {
        if (blocks_[i % kBlocks].epoch == epoch) ++ahead;
    }
    return ahead >= kAheadBlocks;
}

bool AudioStream::Fill() {
    bool wrote = false;
    while (!cancelled()) {
        {
            std::lock_guard lock(requestMutex_);
            // Checked before each block, so a seek made during decoding takes effect after at most
            // the block under way.
            if (requestEpoch_ != epoch_) {
                epoch_ = requestEpoch_;
                frame_ = requestFrame_;
                offset_ = 0;
                epochStart_ = tail_.load(std::memory_order_relaxed);
                if (reader_ && !reader_->Seek(frame_)) reader_.reset();  // reopened below
            }
        }
        // Epoch 0 means that nothing was requested, so real epochs have to start at 1.
        if (epoch_ == 0) return wrote;  // nothing asked for yet
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        if (tail - head == kBlocks) return wrote;
        // Counts only unread blocks of the current epoch. With head 10, epochStart_ 20 and tail
        // 30, 10 blocks are ahead and decoding goes on, although 20 are waiting in the ring.
        if (tail - std::max(head, epochStart_) >= static_cast<std::size_t>(kAheadBlocks)) return wrote;
        Block& b = blocks_[tail % kBlocks];
        Decode(b);
        // Must follow Decode: from this store on the audio thread may read the block.
        tail_.store(tail + 1, std::memory_order_release);
        filledEpoch_.store(epoch_, std::memory_order_release);
        wrote = true;
    }
    return wrote;
}

// One block from frame_ on, up to the clip's end; past the end the next
// block starts over at frame 0. What cannot be decoded is silence, so a
// broken file keeps the length its header gave.
bool AudioStream::Decode(Block& b) {
    if (frame_ >= format_.frames) frame_ = 0;
    // A block never spans the clip's end. A clip of 2500 frames gives blocks of 1024, 1024 and
    // 452; the next one has offset 2500 but clip frame 0.
    const long want = static_cast<long>(std::min<std::int64_t>(kBlockFrames, format_.frames - frame_));
    b.epoch = epoch_;
    b.offset = offset_;
    b.frames = static_cast<int>(want);
    const std::size_t channels = static_cast<std::size_t>(format_.channels);
    long got = 0;
    if (!failed_ && !reader_) {
        std::string error;
        reader_ = OpenAudioFrameReader(file_, format_, error);
        // A new reader has to be moved to frame_, as it may be opened in the middle of the clip.
        if (reader_ && !reader_->Seek(frame_)) {
            reader_.reset();
            error = "cannot seek to frame " + std::to_string(frame_);
        }
        if (!reader_) {
            LogLine("Audio clip \"" + name_ + "\": " + file_.string() + ": " + error + "; it plays silent");
            failed_ = true;
        }
    }
    if (reader_) {
        scratch_.resize(static_cast<std::size_t>(kBlockFrames) * channels);
        while (got < want) {
            const long n = reader_->Read(scratch_.data() + static_cast<std::size_t>(got) * channels, want - got);
            if (n <= 0) {
                LogLine("Audio clip \"" + name_ + "\": " + file_.string() + ": decoding stops at frame " +
                        std::to_string(frame_ + got) + "; the rest plays silent");
                reader_.reset();
                failed_ = true;
                break;
            }
            got += n;
        }
    }
    const std::size_t right = channels > 1 ? 1 : 0;  // mono feeds both sides
    for (long i = 0; i < got; ++i) {
        b.samples[static_cast<std::size_t>(i) * 2] = scratch_[static_cast<std::size_t>(i) * channels];
        b.samples[static_cast<std::size_t>(i) * 2 + 1] = scratch_[static_cast<std::size_t>(i) * channels + right];
    }
    // The slot still holds samples from its previous use, so the part that was not decoded must be
    // overwritten.
    std::fill(b.samples.begin() + got * 2, b.samples.begin() + want * 2, 0.0f);
    // Advances by want even when fewer frames were decoded, which keeps later offsets on time.
    frame_ += want;
    offset_ += want;
    // At the clip's end the reader goes back to the start for a looping voice.
    if (frame_ >= format_.frames && reader_ && !reader_->Seek(0)) reader_.reset();
    return got == want;
}

AudioStreamer::AudioStreamer() : worker_([this] { Run(); }) {}

AudioStreamer::~AudioStreamer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Lets a Fill in progress leave its loop after the current block, so the join does not
        // wait for a full look-ahead.
        for (auto& s : streams_) s->Cancel();
    }
    wake_.notify_all();
    // Joined after the lock is released, because Run must take the mutex again before it can see
    // stop_.
    worker_.join();
}

void AudioStreamer::Add(std::shared_ptr<AudioStream> stream) {
    {
        std::lock_guard lock(mutex_);
        streams_.push_back(std::move(stream));
        woken_ = true;
    }
    wake_.notify_all();
}

void AudioStreamer::Remove(const std::shared_ptr<AudioStream>& stream) {
    // Cancelling first ends a Fill that Run may be executing on its own copy of the list, which
    // the erase below does not reach.
    stream->Cancel();
    std::lock_guard lock(mutex_);
    std::erase(streams_, stream);
}

void AudioStreamer::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void AudioStreamer::Run() {
    std::vector<std::shared_ptr<AudioStream>> round;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        round = streams_;
        // Cleared together with taking the copy: a Wake or Add during the decoding sets it again,
        // and the wait below is skipped.
        woken_ = false;
        lock.unlock();
        for (const auto& s : round) s->Fill();
        round.clear();  // a removed stream goes here, off the audio thread
        lock.lock();
        // The audio thread cannot wake us (it never locks): look again well
        // within the time one block lasts.
        if (!woken_ && !stop_) wake_.wait_for(lock, std::chrono::milliseconds(4));
    }
}

}  // namespace ac
