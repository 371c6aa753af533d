// Ogg Vorbis reader over libvorbisfile. Opening a file reads its headers and
// seeks to the last page for the total length; no audio is decoded until
// DecodeVorbis.

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio_decode.h"
#include "platform/files/file_access.h"

namespace ac {
namespace {

// Owns an open OggVorbis_File over a regular file (ov_fopen would wait
// forever on a FIFO).
class VorbisFile {
public:
    explicit VorbisFile(const std::filesystem::path& file) {
        std::string error;
        RegularFile in = RegularFile::OpenForRead(file, error);
        if (!in.open()) return;
        size_ = in.size();
        // From here the descriptor no longer belongs to RegularFile, so each failure path below
        // has to close it itself: directly while there is no stream, through fclose afterwards.
        const int fd = in.Release();
        FILE* stream = ::fdopen(fd, "rb");
        if (stream == nullptr) {
            ::close(fd);
            return;
        }
        open_ = ov_open(stream, &vf_, nullptr, 0) == 0;
        if (!open_) std::fclose(stream);  // ov_open owns the stream only when it succeeds
    }
    ~VorbisFile() {
        // ov_clear also closes the stream that ov_open took over. After a failed open there is
        // nothing left to release.
        if (open_) ov_clear(&vf_);
    }
    // A copy would share the decoder's buffers and the stream, and both would be released twice.
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    bool open() const { return open_; }
    OggVorbis_File* get() { return &vf_; }
    std::uint64_t fileSize() const { return size_; }

private:
    OggVorbis_File vf_{};
    bool open_ = false;
    std::uint64_t size_ = 0;
};

}  // namespace

std::optional<AudioFileFormat> ReadVorbisHeader(const std::filesystem::path& file, std::string& error) {
    VorbisFile vf(file);
    if (!vf.open()) {
        error = "not a readable Ogg Vorbis stream";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(vf.get(), -1);
    // With -1 the total covers all links of a chained file, not just the first; a negative result
    // reports an error.
    const ogg_int64_t total = ov_pcm_total(vf.get(), -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1 || total < 0) {
        error = "Ogg Vorbis stream without a usable format or length";
        return std::nullopt;
    }
    // The length comes from the last page's granule position, which a file can
    // set to anything. Each audio packet takes at least a byte and brings at
    // most half a long block of new frames, so that bounds what the file holds.
    const std::uint64_t framesPerByte =
        static_cast<std::uint64_t>(std::max(vorbis_info_blocksize(const_cast<vorbis_info*>(info), 1), 2)) / 2;
    // Dividing the claim avoids the overflow that multiplying the file size could cause. With a
    // long block of 2048 samples a byte can bring 1024 frames, so a 1000-byte file claiming
    // 2000000 frames is refused (1953 > 1000). The minimum of 2 above keeps the divisor from being
    // 0.
    if (static_cast<std::uint64_t>(total) / framesPerByte > vf.fileSize()) {
        error = "Ogg Vorbis stream claims " + std::to_string(total) + " frames, more than its " +
                std::to_string(vf.fileSize()) + " bytes can hold";
        return std::nullopt;
    }
    AudioFileFormat format;
    format.codec = AudioCodec::Vorbis;
    format.channels = info->channels;
    format.frequency = static_cast<int>(info->rate);
    format.frames = static_cast<std::int64_t>(total);
    return format;
}

bool DecodeVorbis(const std::filesystem::path& file, const AudioFileFormat& format, std::vector<float>& out,
                  std::string& error) {
    const std::size_t channels = static_cast<std::size_t>(format.channels);
    VorbisFile vf(file);
    if (!vf.open()) {
        error = "cannot reopen the Ogg Vorbis stream";
        return false;
    }
    // Sized from the header's frame count, which ReadVorbisHeader has bounded by the file size. If
    // decoding fails later, out holds the frames decoded so far, followed by zeros.
    out.assign(static_cast<std::size_t>(format.frames) * channels, 0.0f);
    std::int64_t frame = 0;
    int section = 0;
    while (frame < format.frames) {
        float** pcm = nullptr;
        // Never asks for more than is still missing, so the copy below stays inside out even if
        // the stream runs longer than format says.
        const int want = static_cast<int>(std::min<std::int64_t>(4096, format.frames - frame));
        const long got = ov_read_float(vf.get(), &pcm, want, &section);
        // OV_HOLE is itself negative, so it has to be tested before the general error check.
        if (got == OV_HOLE) continue;  // a gap in the page sequence; decoding resumes after it
        if (got < 0) {
            error = "Ogg Vorbis decoding failed at frame " + std::to_string(frame);
            return false;
        }
        if (got == 0) {
            error = "Ogg Vorbis stream ends early at frame " + std::to_string(frame);
            return false;
        }
        const vorbis_info* info = ov_info(vf.get(), section);
        // Links of a chained file can differ in format. This is checked before copying, because
        // pcm has one array per channel of the current link while the loop below reads
        // format.channels of them.
        if (info == nullptr || info->channels != format.channels || info->rate != format.frequency) {
            error = "Ogg Vorbis stream changes its format midway";
            return false;
        }
        float* dst = out.data() + static_cast<std::size_t>(frame) * channels;
        for (long i = 0; i < got; ++i) {
            // libvorbisfile returns one array per channel; for stereo this writes pcm[0][0],
            // pcm[1][0], pcm[0][1] and so on.
            for (std::size_t c = 0; c < channels; ++c) *dst++ = pcm[c][i];
        }
        frame += got;
    }
    return true;
}

namespace {

// Keeps the file open between calls, so consecutive reads continue where the last one stopped and
// Seek moves that shared position.
class VorbisFrameReader final : public AudioFrameReader {
public:
    // Opening can fail without a sign from the constructor; open() has to be checked before Seek
    // or Read.
    VorbisFrameReader(const std::filesystem::path& file, const AudioFileFormat& format) : vf_(file), format_(format) {}
    bool open() const { return vf_.open(); }

    bool Seek(std::int64_t frame) override { return ov_pcm_seek(vf_.get(), frame) == 0; }

    // Repeats short library reads until the request is filled. Fewer frames than asked for, down
    // to 0, mean the end of the stream or an error after some frames had been decoded.
    long Read(float* out, long frames) override {
        const std::size_t channels = static_cast<std::size_t>(format_.channels);
        long done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(vf_.get(), &pcm, static_cast<int>(frames - done), &section);
            if (got == OV_HOLE) continue;
            // Frames already decoded are delivered first: an error after 300 of 1024 frames
            // returns 300, and only an error with nothing decoded returns -1.
            if (got < 0) return done > 0 ? done : -1;
            if (got == 0) break;
            const vorbis_info* info = ov_info(vf_.get(), section);
            // out is laid out for format_.channels, so a link with another channel count cannot be
            // copied into it; the call then fails even if earlier frames were read.
            if (info == nullptr || info->channels != format_.channels) return -1;
            float* dst = out + static_cast<std::size_t>(done) * channels;
            for (long i = 0; i < got; ++i) {
                for (std::size_t c = 0; c < channels; ++c) *dst++ = pcm[c][i];
            }
            done += got;
        }
        return done;
    }

private:
    VorbisFile vf_;
    AudioFileFormat format_;
};

}  // namespace

std::unique_ptr<AudioFrameReader> OpenVorbisFrameReader(const std::filesystem::path& file,
                                                        const AudioFileFormat& format, std::string& error) {
    auto reader = std::make_unique<VorbisFrameReader>(file, format);
    // Turns a failed open into a null result with a message, so callers receive only readers whose
    // file is open.
    if (!reader->open()) {
        error = "cannot reopen the Ogg Vorbis stream";
        return nullptr;
    }
    return reader;
}

}  // namespace ac
