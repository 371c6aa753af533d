/*
 * Turns planar float samples into Ogg Vorbis or WAV bytes in memory, decodes Vorbis back to
 * samples, and puts finished bytes on disk. The functions share no state: an encoder's result can
 * go to WriteFile to be stored or, for Vorbis, to DecodeVorbis to be measured. The Vorbis calls
 * follow the libraries' strict order of setup, headers, audio blocks, end mark and teardown.
 */
#include "audio_out.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace ac::gen {

namespace {

// The page points into libogg's own memory, which later stream calls may reuse, so both parts are
// copied at once, header first.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(const std::vector<std::span<const float>>& channels, int sampleRate,
                                       float quality, int serial) {
    const int nch = static_cast<int>(channels.size());
    // The first channel sets the length for all; a shorter one would be read past its end.
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, nch, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "arrowclash-content");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // The three headers must go in this order before any audio. The flush below then closes their
    // last page early, so audio starts on a fresh one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

    const std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Reaches 0 once all input is consumed, or at once for empty input. 10000 frames give
        // 4096, 4096, 1808, then 0.
        const std::size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            // A zero count tells the encoder the input has ended, so it releases its last blocks
            // and marks the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int c = 0; c < nch; ++c)
                std::memcpy(buffer[c], channels[static_cast<std::size_t>(c)].data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Hands out pages only as they fill up; the rest waits in the stream for later
                // packets.
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // all packets are out; flush what is left
            while (ogg_stream_flush(&os, &page) != 0) {
                Append(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Ends the loop even if no page carried the end mark.
            eos = true;
        }
    }
    // Teardown runs in reverse: the block before the encoder state it belongs to, and the info
    // that state refers to last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

// A read position over borrowed bytes. pos never passes the size, so the subtraction in ReadMemory
// can't wrap.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Behaves like fread for vorbisfile: copies what is left at most and returns whole items, with 0
// meaning the end.
std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<MemoryStream*>(source);
    const std::size_t n = std::min(size * count, m->bytes.size() - m->pos);
    std::memcpy(out, m->bytes.data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}

}  // namespace

std::vector<std::vector<float>> DecodeVorbis(std::span<const std::uint8_t> bytes, std::size_t frames) {
    MemoryStream stream{bytes, 0};
    OggVorbis_File vf;
    // No seek callback: read straight through, as the encoder wrote it.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0)
        throw std::runtime_error("not an Ogg Vorbis stream");
    const int nch = ov_info(&vf, -1)->channels;
    std::vector<std::vector<float>> out(static_cast<std::size_t>(nch));
    for (auto& c : out) c.reserve(frames);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // May return fewer than 4096 samples per channel. The pcm arrays belong to the decoder, so
        // they are copied before the next read.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            throw std::runtime_error("damaged Ogg Vorbis stream");
        }
        if (n == 0) break;
        for (int c = 0; c < nch; ++c)
            out[static_cast<std::size_t>(c)].insert(out[static_cast<std::size_t>(c)].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&vf);
    return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::span<const float>>& channels, int sampleRate) {
    const std::uint16_t nch = static_cast<std::uint16_t>(channels.size());
    const std::uint32_t frames = channels.empty() ? 0 : static_cast<std::uint32_t>(channels[0].size());
    // Two bytes per sample: 48000 stereo frames make 192000. WAV size fields have 32 bits, so the
    // data must stay below 4 GiB.
    const std::uint32_t dataBytes = frames * nch * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    // Shifting writes the low byte first, as WAV needs, whatever the machine's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The 44 header bytes less the 8 of the tag and this field.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(nch);
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * nch * 2);
    u16(static_cast<std::uint16_t>(nch * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    // Interleaves the planar input: one sample from each channel per frame.
    for (std::uint32_t i = 0; i < frames; ++i)
        for (std::uint16_t c = 0; c < nch; ++c) {
            // Without the clamp a loud sample would wrap round: 1.2 scales to 39320, which 16 bits
            // hold as -26216.
            float v = std::clamp(channels[c][i], -1.0f, 1.0f);
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(v * 32767.0f))));
        }
    return out;
}

void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::path tmp = file;
    // The temporary name sits beside the target, so the rename stays within one directory.
    tmp += ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Throwing here leaves an existing target untouched.
        if (!f) throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, file);
}

}  // namespace ac::gen
