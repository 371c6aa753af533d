#include "support/hostile_files.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "chart/streams/nrbf_builder.h"
#include "core/chart_file.h"

namespace ac::test {
namespace {

constexpr std::size_t kPageHeader = 27;

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, not reflected, over
// the page with its checksum field zeroed.
std::uint32_t OggCrc(const std::uint8_t* data, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

struct Page {
    std::size_t start;
    std::size_t length;
    std::size_t body;  // offset of the body from the page start
};

std::vector<Page> Pages(const std::vector<std::uint8_t>& ogg) {
    std::vector<Page> pages;
    std::size_t at = 0;
    while (at + kPageHeader <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
        const std::size_t segments = ogg[at + 26];
        if (at + kPageHeader + segments > ogg.size()) break;
        std::size_t bodyBytes = 0;
        for (std::size_t i = 0; i < segments; ++i) bodyBytes += ogg[at + kPageHeader + i];
        const Page page{at, kPageHeader + segments + bodyBytes, kPageHeader + segments};
        if (page.start + page.length > ogg.size()) break;
        pages.push_back(page);
        at += page.length;
    }
    if (pages.empty()) throw std::invalid_argument("not an Ogg stream");
    return pages;
}

void Reseal(std::vector<std::uint8_t>& ogg, const Page& page) {
    std::memset(&ogg[page.start + 22], 0, 4);
    const std::uint32_t crc = OggCrc(&ogg[page.start], page.length);
    for (int i = 0; i < 4; ++i) ogg[page.start + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

void PutLE(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendLE(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The chart stream with note ids step * (k + 1) and enumeration value ids
// -step * (2k + 1), -step * (2k + 2).
std::vector<std::uint8_t> ChartWithIdStep(const Chart& chart, std::int32_t step) {
    using B = NrbfBuilder;
    const std::string library(kChartLibraryName);
    const std::string list = ChartListClassName(kChartLibraryName);
    const auto n = static_cast<std::int32_t>(chart.Notes.Count());
    const auto noteId = [&](std::int32_t k) { return step * (k + 1); };
    const auto dirId = [&](std::int32_t k) { return -step * (2 * k + 1); };
    const auto typeId = [&](std::int32_t k) { return -step * (2 * k + 2); };
    B b;
    b.Header().Library(2, library);
    b.ClassWithMembersAndTypes(1, "Chart",
                               {{"BPS", B::Primitive{B::kSingle}},
                                {"Subdivisions", B::Primitive{B::kSingle}},
                                {"Notes", B::SystemClass{list}}},
                               2)
        .F32(chart.BPS)
        .F32(chart.Subdivisions)
        .Ref(3);
    b.SystemClassWithMembersAndTypes(
         3, list,
         {{"_items", B::Class{"Note[]", 2}}, {"_size", B::Primitive{B::kInt32}}, {"_version", B::Primitive{B::kInt32}}})
        .Ref(4)
        .I32(n)
        .I32(n);
    b.ClassArray(4, n, "Note", 2);
    for (std::int32_t k = 0; k < n; ++k) b.Ref(noteId(k));
    const std::vector<B::Member> enumMembers = {{"value__", B::Primitive{B::kInt32}}};
    for (std::int32_t k = 0; k < n; ++k) {
        const Note& note = chart.Notes[static_cast<std::size_t>(k)];
        if (k == 0) {
            b.ClassWithMembersAndTypes(noteId(0), "Note",
                                       {{"SpawnTime", B::Primitive{B::kSingle}},
                                        {"Dir", B::Class{"Direction", 2}},
                                        {"Type", B::Class{"NoteType", 2}},
                                        {"TrailLenght", B::Primitive{B::kSingle}}},
                                       2)
                .F32(note.SpawnTime);
            b.ClassWithMembersAndTypes(dirId(0), "Direction", enumMembers, 2).I32(static_cast<std::int32_t>(note.Dir));
            b.ClassWithMembersAndTypes(typeId(0), "NoteType", enumMembers, 2).I32(static_cast<std::int32_t>(note.Type));
        } else {
            b.ClassWithId(noteId(k), noteId(0)).F32(note.SpawnTime);
            b.ClassWithId(dirId(k), dirId(0)).I32(static_cast<std::int32_t>(note.Dir));
            b.ClassWithId(typeId(k), typeId(0)).I32(static_cast<std::int32_t>(note.Type));
        }
        b.F32(note.TrailLenght);
    }
    return b.End().take();
}

}  // namespace

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> OggWithLastGranule(std::vector<std::uint8_t> ogg, std::int64_t granule) {
    const Page last = Pages(ogg).back();
    PutLE(ogg, last.start + 6, static_cast<std::uint64_t>(granule), 8);
    Reseal(ogg, last);
    return ogg;
}

std::vector<std::uint8_t> OggWithRate(std::vector<std::uint8_t> ogg, std::uint32_t rate) {
    const Page first = Pages(ogg).front();
    // Identification packet: type 1, "vorbis", version (4), channels (1), rate (4).
    const std::size_t packet = first.start + first.body;
    if (ogg[packet] != 1 || std::memcmp(&ogg[packet + 1], "vorbis", 6) != 0) {
        throw std::invalid_argument("no Vorbis identification header on the first page");
    }
    PutLE(ogg, packet + 12, rate, 4);
    Reseal(ogg, first);
    return ogg;
}

std::vector<std::uint8_t> LyingWav(int channels, std::uint32_t rate, std::uint32_t claimedDataBytes,
                                   std::uint32_t actualDataBytes) {
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + actualDataBytes);
    const auto append = [&](const char* tag) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(tag[i]));
    };
    append("RIFF");
    AppendLE(wav, 36 + static_cast<std::uint64_t>(claimedDataBytes), 4);
    append("WAVE");
    append("fmt ");
    AppendLE(wav, 16, 4);
    AppendLE(wav, 1, 2);  // integer PCM
    AppendLE(wav, static_cast<std::uint64_t>(channels), 2);
    AppendLE(wav, rate, 4);
    AppendLE(wav, static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(channels) * 2, 4);
    AppendLE(wav, static_cast<std::uint64_t>(channels) * 2, 2);
    AppendLE(wav, 16, 2);
    append("data");
    AppendLE(wav, claimedDataBytes, 4);
    wav.resize(wav.size() + actualDataBytes, 0);
    return wav;
}

std::vector<std::uint8_t> CollidingIdsChart(const Chart& chart) {
    // The ids the reader cannot index directly go to a hash map; it ends up
    // holding every note and enumeration value id.
    const std::size_t ids = 3 * chart.Notes.Count();
    std::unordered_map<std::int32_t, std::uint32_t> model;
    for (std::size_t i = 0; i < ids; ++i) model.emplace(static_cast<std::int32_t>(i), 0u);
    const auto buckets = static_cast<std::int64_t>(model.bucket_count());
    // Past the directly indexed range, which grows with the input's size (an
    // eighth of it); the size does not depend on the id values.
    const std::int64_t direct = static_cast<std::int64_t>(ChartWithIdStep(chart, 1).size() / 8 + 64);
    const std::int64_t step = buckets * ((direct + buckets - 1) / buckets);
    if (step * static_cast<std::int64_t>(2 * chart.Notes.Count() + 2) > INT32_MAX) {
        throw std::invalid_argument("too many notes for colliding 32-bit ids");
    }
    return ChartWithIdStep(chart, static_cast<std::int32_t>(step));
}

std::uint64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

}  // namespace ac::test
