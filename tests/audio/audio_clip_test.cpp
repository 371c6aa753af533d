#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numbers>
#include <chrono>
#include <thread>

#include "audio_test_util.h"
#include "support/temp_folder.h"
#include "platform/files/log.h"
#include "platform/audio/mixer.h"

namespace ac {
namespace {

using test::TempFolder;
using testing::FirstSound;
using testing::Left;
using testing::MixFrames;
using testing::Right;
using testing::WavLayout;
using testing::WriteWav;

// Interleaved test signal: a different sine on each channel.
std::vector<float> Sines(int channels, int rate, int frames, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double hz = 440.0 * (c + 1);
            s[static_cast<std::size_t>(i) * channels + c] =
                amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
        }
    }
    return s;
}

// Encodes interleaved samples as Ogg Vorbis with libvorbisenc.
void WriteOgg(const std::filesystem::path& file, int channels, int rate, const std::vector<float>& samples) {
    std::ofstream out(file, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.6f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 20240501);
    ogg_page og;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage();
            }
        }
    };
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min<std::size_t>(1024, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c];
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
        done += n;
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

double Correlation(std::span<const float> a, std::span<const float> b) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

// ---------------------------------------------------------------------------
// WAV

struct WavCase {
    const char* label;
    WavLayout layout;
    float tolerance;  // of one decoded sample against the written value
};
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.label; }

class WavFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormats, HeaderGivesTheFormatAndDataDecodes) {
    const WavCase& c = GetParam();
    TempFolder folder;
    const int frames = 1001;
    const std::vector<float> written = Sines(c.layout.channels, c.layout.rate, frames);
    WriteWav(folder.path() / "clip.wav", c.layout, written);

    const auto clip = AudioClip::FromFile(folder.path() / "clip.wav", "Clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Clip");
    EXPECT_EQ(clip->channels(), c.layout.channels);
    EXPECT_EQ(clip->frequency(), c.layout.rate);
    EXPECT_EQ(clip->samples(), frames);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / c.layout.rate);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded) << "the header alone gives the length";

    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    const std::span<const float> data = clip->data();
    ASSERT_EQ(data.size(), written.size());
    for (std::size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(data[i], written[i], c.tolerance) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WavFormats,
    ::testing::Values(WavCase{"pcm8_mono", {.formatTag = 1, .bits = 8, .channels = 1, .rate = 22050}, 1.0f / 100},
                      WavCase{"pcm16_stereo", {.formatTag = 1, .bits = 16, .channels = 2, .rate = 44100}, 1.0f / 30000},
                      WavCase{"pcm24_stereo", {.formatTag = 1, .bits = 24, .channels = 2, .rate = 48000}, 1e-6f},
                      WavCase{"pcm32_mono", {.formatTag = 1, .bits = 32, .channels = 1, .rate = 48000}, 1e-7f},
                      WavCase{"float32_stereo", {.formatTag = 3, .bits = 32, .channels = 2, .rate = 48000}, 0.0f},
                      WavCase{"float64_mono", {.formatTag = 3, .bits = 64, .channels = 1, .rate = 96000}, 1e-7f},
                      WavCase{"extensible_pcm16",
                              {.formatTag = 1, .bits = 16, .channels = 2, .rate = 48000, .extensible = true},
                              1.0f / 30000},
                      WavCase{"extensible_float32_6ch",
                              {.formatTag = 3, .bits = 32, .channels = 6, .rate = 48000, .extensible = true},
                              0.0f},
                      WavCase{"odd_chunk_before_data",
                              {.formatTag = 1,
                               .bits = 16,
                               .channels = 1,
                               .rate = 48000,
                               .extraChunkId = "LIST",
                               .extraChunkBytes = "INFOabc"},
                              1.0f / 30000}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, MissingFileGivesNoClipAndALogLine) {
    TempFolder folder;
    LogCapture log;
    EXPECT_EQ(AudioClip::FromFile(folder.path() / "absent.ogg", "Absent"), nullptr);
    EXPECT_TRUE(log.Contains("Absent"));
    EXPECT_TRUE(log.Contains("absent.ogg"));
}

struct BrokenCase {
    const char* label;
    std::string bytes;
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class UnreadableHeader : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(UnreadableHeader, GivesNoClipAndALogLine) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "broken.wav";
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    LogCapture log;
    EXPECT_EQ(AudioClip::FromFile(file, "Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken"));
}

std::string WavBytes(const WavLayout& layout, int frames) {
    return testing::WavFileBytes(layout, std::vector<float>(static_cast<std::size_t>(frames * layout.channels), 0.25f));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableHeader,
    ::testing::Values(BrokenCase{"empty", ""}, BrokenCase{"text", "these are not the samples you want"},
                      BrokenCase{"riff_without_chunks", std::string("RIFF\x04\x00\x00\x00WAVE", 12)},
                      BrokenCase{"ogg_magic_only", std::string("OggS\0\0\0\0\0\0\0\0\0\0\0\0", 16)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, UnsupportedWavEncodingsAreRefused) {
    LogCapture log;
    TempFolder folder;
    // ADPCM (format 2) and 12-bit integer samples.
    for (const WavLayout& layout : {WavLayout{.formatTag = 2, .bits = 16}, WavLayout{.formatTag = 1, .bits = 12}}) {
        std::string bytes = WavBytes({.formatTag = 1, .bits = 16}, 10);
        bytes[20] = static_cast<char>(layout.formatTag);
        bytes[34] = static_cast<char>(layout.bits);
        std::ofstream(folder.path() / "odd.wav", std::ios::binary) << bytes;
        EXPECT_EQ(AudioClip::FromFile(folder.path() / "odd.wav", "Odd"), nullptr);
    }
    EXPECT_EQ(log.size(), 2u);
}

TEST(AudioClip, DataSizeBeyondTheFileIsCutToWhatTheFileHolds) {
    TempFolder folder;
    std::string bytes = WavBytes({.formatTag = 1, .bits = 16, .channels = 2}, 100);
    bytes.resize(bytes.size() - 2 * 2 * 40 - 1);  // 40 frames and one byte gone
    std::ofstream(folder.path() / "cut.wav", std::ios::binary) << bytes;
    const auto clip = AudioClip::FromFile(folder.path() / "cut.wav", "Cut");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 59);
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_NEAR(clip->data()[117], 0.25f, 1e-4);
}

// Many small chunks before the samples (a writer's padding, or a file made
// to be slow): the header is still found, read in blocks.
TEST(AudioClip, AWavWithManyChunksBeforeItsDataReads) {
    TempFolder folder;
    std::string bytes = WavBytes({.formatTag = 1, .bits = 16, .channels = 2}, 100);
    std::string junk;
    for (int i = 0; i < 200000; ++i) {
        junk += "junk";
        junk += std::string(i % 7 == 0 ? "\x01\0\0\0\0\0" : "\0\0\0\0", i % 7 == 0 ? 6 : 4);  // odd sizes pad
    }
    bytes.insert(12, junk);
    const std::uint32_t riffSize = static_cast<std::uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &riffSize, 4);
    std::ofstream(folder.path() / "chunks.wav", std::ios::binary) << bytes;
    const auto clip = AudioClip::FromFile(folder.path() / "chunks.wav", "Chunks");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 100);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_NEAR(clip->data()[199], 0.25f, 1e-4);
}

// Sound files have a size bound, as charts and input scripts do: checked
// before anything is read (the file here is sparse and costs no disk).
TEST(AudioClip, ASoundFileAboveTheSizeBoundIsRefused) {
    TempFolder folder;
    LogCapture log;
    const std::filesystem::path file = folder.path() / "huge.wav";
    // 25 s of 192 kHz, 8 channels, 64-bit floats: within the length bound,
    // beyond the size bound.
    std::ofstream(file, std::ios::binary) << WavBytes({.formatTag = 3, .bits = 64, .channels = 8, .rate = 192000}, 1);
    std::filesystem::resize_file(file, (std::uint64_t{300} << 20));
    EXPECT_EQ(AudioClip::FromFile(file, "Huge"), nullptr);
    EXPECT_TRUE(log.Contains("MB a sound file may have"));
}

// The file shrinks between reading its header and decoding it: the clip
// keeps its length, what could be read plays, the rest is silence.
TEST(AudioClip, FileThatBreaksOffWhileDecodingPlaysTheRestSilent) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "song.wav";
    WriteWav(file, {.formatTag = 3, .bits = 32}, std::vector<float>(1000, 0.5f));
    const auto clip = AudioClip::FromFile(file, "Song");
    ASSERT_NE(clip, nullptr);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 600 * 4);

    LogCapture log;
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    EXPECT_TRUE(log.Contains("Song"));
    const std::span<const float> data = clip->data();
    ASSERT_EQ(data.size(), 1000u);
    EXPECT_EQ(data[399], 0.5f);
    EXPECT_EQ(data[400], 0.0f);

    Mixer mixer;
    VoiceHandle voice = mixer.Play(clip, {});
    const std::vector<float> out = MixFrames(mixer, 1200, 512);
    EXPECT_EQ(testing::SoundingFrames(out), 400);
    EXPECT_EQ(mixer.State(voice), VoiceState::Ended);
}

TEST(AudioClip, NonFiniteFloatSamplesPlayAsSilence) {
    TempFolder folder;
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    for (const int bits : {32, 64}) {
        SCOPED_TRACE(bits);
        WriteWav(folder.path() / "odd.wav", {.formatTag = 3, .bits = bits}, {0.25f, nan, inf, -inf, -0.5f});
        const auto clip = AudioClip::FromFile(folder.path() / "odd.wav", "Odd");
        ASSERT_NE(clip, nullptr);
        const std::span<const float> data = clip->data();
        EXPECT_EQ(std::vector<float>(data.begin(), data.end()), (std::vector<float>{0.25f, 0.0f, 0.0f, 0.0f, -0.5f}));
    }
}

TEST(AudioClip, AFileSwappedForAFifoAfterItsHeaderDecodesAsSilenceWithoutWaiting) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "song.wav";
    WriteWav(file, {.formatTag = 1, .bits = 16}, std::vector<float>(500, 0.5f));
    const auto clip = AudioClip::FromFile(file, "Song");
    ASSERT_NE(clip, nullptr);
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // opening it for reading would wait for a writer
    LogCapture log;
    clip->PreloadAsync();
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    EXPECT_TRUE(log.Contains("not a regular file"));
    EXPECT_EQ(clip->data().size(), 500u);
}

// ---------------------------------------------------------------------------
// Ogg Vorbis

TEST(AudioClip, OggVorbisLengthComesFromTheHeaderAndDataDecodes) {
    TempFolder folder;
    const int rate = 44100;
    const int frames = 44100 + 123;
    const std::vector<float> written = Sines(2, rate, frames);
    WriteOgg(folder.path() / "tune.ogg", 2, rate, written);

    const auto clip = AudioClip::FromFile(folder.path() / "tune.ogg", "Tune");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), rate);
    EXPECT_EQ(clip->samples(), frames);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / rate);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);

    EXPECT_TRUE(clip->LoadAudioData());
    const std::span<const float> data = clip->data();
    ASSERT_EQ(data.size(), written.size());
    // Lossy, but the same signal on the same channels.
    std::vector<float> left, right, wantLeft, wantRight;
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
        left.push_back(data[2 * i]);
        right.push_back(data[2 * i + 1]);
        wantLeft.push_back(written[2 * i]);
        wantRight.push_back(written[2 * i + 1]);
    }
    EXPECT_GT(Correlation(left, wantLeft), 0.99);
    EXPECT_GT(Correlation(right, wantRight), 0.99);
    EXPECT_LT(Correlation(left, wantRight), 0.2);
}

TEST(AudioClip, PreloadAsyncThenPlayPlaysTheDecodedData) {
    TempFolder folder;
    WriteOgg(folder.path() / "song.ogg", 1, 48000, Sines(1, 48000, 48000 * 3));
    const auto clip = AudioClip::FromFile(folder.path() / "song.ogg", "Song");
    ASSERT_NE(clip, nullptr);

    clip->PreloadAsync();
    clip->PreloadAsync();  // a second request changes nothing
    EXPECT_NE(clip->loadState(), AudioDataLoadState::Unloaded);
    std::vector<std::thread> readers;
    std::vector<std::size_t> sizes(4);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        readers.emplace_back([&, i] { sizes[i] = clip->data().size(); });
    }

    Mixer mixer(48000);
    VoiceHandle voice = mixer.Play(clip, {});  // waits for the preload
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    const std::vector<float> out = MixFrames(mixer, 2048, 512);
    for (std::size_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(Left(out, i), clip->data()[i]);
        ASSERT_EQ(Right(out, i), clip->data()[i]);
    }
    EXPECT_TRUE(mixer.IsPlaying(voice));
    for (auto& t : readers) t.join();
    for (std::size_t n : sizes) EXPECT_EQ(n, 48000u * 3);
}

// A streamed song sounds exactly as its full decode: from a scheduled start
// in the middle of it, through a seek, a pause and its loop back to the start;
// decoded ahead on the streamer's thread (mixed once it is ahead, as a real
// device's pace allows) or by the mixing thread itself (a mix written to a
// file: mixed at once, nothing waited for).
class StreamedOgg : public ::testing::TestWithParam<Mixer::StreamDecoding> {};

TEST_P(StreamedOgg, SoundsLikeItsFullDecode) {
    const bool ahead = GetParam() == Mixer::StreamDecoding::Ahead;
    TempFolder folder;
    const int rate = 48000, frames = 2 * rate + 77;
    WriteOgg(folder.path() / "song.ogg", 2, rate, Sines(2, rate, frames));
    const auto streamed = AudioClip::FromFile(folder.path() / "song.ogg", "Song", ClipKind::Music, rate);
    const auto reference = AudioClip::FromFile(folder.path() / "song.ogg", "Reference");
    const std::span<const float> want = reference->data();
    streamed->PreloadAsync();
    EXPECT_EQ(streamed->loadState(), AudioDataLoadState::Loaded) << "ready to play as it is";

    Mixer mixer(rate);
    mixer.SetStreaming(true, GetParam());
    // Mixes `n` frames, each part once the decoder is ahead when it decodes ahead.
    auto mix = [&](int n) {
        std::vector<float> out;
        for (int done = 0; done < n;) {
            for (int i = 0; ahead && i < 5000 && !mixer.StreamsPrimed(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const int part = std::min(n - done, 4000);
            const std::vector<float> more = MixFrames(mixer, part, 480);
            out.insert(out.end(), more.begin(), more.end());
            done += part;
        }
        return out;
    };
    auto expectClip = [&](const std::vector<float>& out, int outFrom, int clipFrom, int n) {
        for (int i = 0; i < n; ++i) {
            const std::size_t f = static_cast<std::size_t>((clipFrom + i) % frames);
            ASSERT_EQ(Left(out, static_cast<std::size_t>(outFrom + i)), want[2 * f]) << "frame " << i;
            ASSERT_EQ(Right(out, static_cast<std::size_t>(outFrom + i)), want[2 * f + 1]) << "frame " << i;
        }
    };
    VoiceHandle voice = mixer.Play(streamed, {.dspTime = 100.0 / rate, .position = 0.5, .loop = true});
    std::vector<float> out = mix(10000);
    EXPECT_EQ(FirstSound(out), 100);
    expectClip(out, 100, rate / 2, 9900);

    mixer.Seek(voice, 1.9);
    out = mix(12000);  // over the end and on from the start
    expectClip(out, 0, 91200, 12000);

    mixer.Pause(voice);
    EXPECT_EQ(FirstSound(mix(1000)), -1);
    mixer.Resume(voice);
    out = mix(3000);
    expectClip(out, 0, (91200 + 12000) % frames, 3000);
    EXPECT_EQ(streamed->loadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    mixer.Update();
    // Asked for, the samples are decoded in full (the editor's waveform).
    const std::span<const float> all = streamed->data();
    EXPECT_TRUE(std::equal(all.begin(), all.end(), want.begin(), want.end()));
}

INSTANTIATE_TEST_SUITE_P(Decoding, StreamedOgg,
                         ::testing::Values(Mixer::StreamDecoding::Ahead, Mixer::StreamDecoding::Inline),
                         [](const auto& info) {
                             return info.param == Mixer::StreamDecoding::Ahead ? "Ahead" : "Inline";
                         });

TEST(AudioClip, ClipMayGoWhileItsPreloadRuns) {
    TempFolder folder;
    WriteOgg(folder.path() / "song.ogg", 2, 44100, Sines(2, 44100, 44100));
    auto clip = AudioClip::FromFile(folder.path() / "song.ogg", "Song");
    ASSERT_NE(clip, nullptr);
    clip->PreloadAsync();
    clip.reset();  // joins the worker; nothing dangles
    SUCCEED();
}

// ---------------------------------------------------------------------------
// Clips made in code

TEST(AudioClip, FromSamplesIsLoadedAndDropsAPartialFrame) {
    const auto clip = AudioClip::FromSamples("Beep", 2, 8000, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->data().size(), 4u);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000);

    std::vector<float> copy(4, 9.0f);
    EXPECT_TRUE(clip->GetData(copy, 1));
    EXPECT_EQ(copy, (std::vector<float>{0.3f, 0.4f, 0.0f, 0.0f}));
    EXPECT_FALSE(clip->GetData(copy, 3));
}

TEST(AudioClip, FromSamplesRefusesAnImpossibleFormat) {
    LogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("Bad", 0, 48000, {0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("Bad", 1, 0, {0.0f}), nullptr);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace ac
