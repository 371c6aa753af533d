// Writes a chart exactly as the platform serializer lays out our object graph:
// chart, library, list, item array, then the notes in list order, each note
// carrying its two enumeration values inline.

#include "core/chart_file.h"
#include "core/nrbf.h"

#include <algorithm>
#include <cstring>

namespace ac {
namespace {

// Appends little-endian values to a byte vector. Writes go through a raw
// cursor into room made ahead (Reserve); running out of room only costs a
// reallocation, never correctness.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void U8(std::uint8_t v) {
        Room(1);
        *p_++ = v;
    }
    void I32(std::int32_t v) {
        Room(4);
        const auto u = static_cast<std::uint32_t>(v);
        p_[0] = static_cast<std::uint8_t>(u);
        p_[1] = static_cast<std::uint8_t>(u >> 8);
        p_[2] = static_cast<std::uint8_t>(u >> 16);
        p_[3] = static_cast<std::uint8_t>(u >> 24);
        p_ += 4;
    }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        I32(static_cast<std::int32_t>(bits));
    }
    // Length as 7-bit groups, low first, then the UTF-8 bytes.
    void Str(std::string_view s) {
        auto len = static_cast<std::uint32_t>(s.size());
        while (len >= 0x80) {
            U8(static_cast<std::uint8_t>(len | 0x80));
            len >>= 7;
        }
        U8(static_cast<std::uint8_t>(len));
        Room(s.size());
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }

    // Makes room for at least `bytes` more.
    void Reserve(std::size_t bytes) { Room(bytes); }
    // Trims the vector to what was written; call once, at the end.
    void Finish() { out_.resize(Written()); }

private:
    std::size_t Written() const { return out_.empty() ? 0 : static_cast<std::size_t>(p_ - out_.data()); }
    void Room(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - p_) >= bytes) return;
        const std::size_t written = Written();
        out_.resize(std::max(out_.size() * 2, written + bytes + 64));
        p_ = out_.data() + written;
        end_ = out_.data() + out_.size();
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t* p_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

using namespace nrbf;

constexpr std::int32_t kChartId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kArrayId = 4;
constexpr std::int32_t kFirstNoteId = 5;

void WriteEnumInline(ByteWriter& w, std::int32_t objectId, std::string_view name, std::int32_t value) {
    w.U8(kClassWithMembersAndTypes);
    w.I32(objectId);
    w.Str(name);
    w.I32(1);
    w.Str("value__");
    w.U8(kPrimitive);
    w.U8(kInt32);
    w.I32(kLibraryId);
    w.I32(value);
}

void WriteEnumById(ByteWriter& w, std::int32_t objectId, std::int32_t metadataId, std::int32_t value) {
    w.U8(kClassWithId);
    w.I32(objectId);
    w.I32(metadataId);
    w.I32(value);
}

void WriteTrailingNulls(ByteWriter& w, std::int64_t count) {
    if (count <= 0) return;
    if (count == 1) {
        w.U8(kObjectNull);
    } else if (count < 256) {
        w.U8(kObjectNullMultiple256);
        w.U8(static_cast<std::uint8_t>(count));
    } else {
        w.U8(kObjectNullMultiple);
        w.I32(static_cast<std::int32_t>(count));
    }
}

}  // namespace

std::string ChartListClassName(std::string_view libraryName) {
    std::string name = "System.Collections.Generic.List`1[[Note, ";
    name.append(libraryName);
    name.append("]]");
    return name;
}

std::vector<std::uint8_t> WriteChartFile(const Chart& chart, std::string_view libraryName) {
    const std::int32_t n = chart.Notes.Count();
    const std::int32_t c = chart.Notes.Capacity();
    const std::string listName = ChartListClassName(libraryName);

    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    // Everything but the notes fits in 1 KiB besides the names; a note after
    // the first takes 48 bytes with its reference.
    w.Reserve(1024 + 2 * listName.size() + libraryName.size() + static_cast<std::size_t>(n) * 48);

    w.U8(kHeader);
    w.I32(kChartId);  // root
    w.I32(-1);        // header id
    w.I32(1);         // major version
    w.I32(0);         // minor version

    w.U8(kBinaryLibrary);
    w.I32(kLibraryId);
    w.Str(libraryName);

    w.U8(kClassWithMembersAndTypes);
    w.I32(kChartId);
    w.Str("Chart");
    w.I32(3);
    w.Str("BPS");
    w.Str("Subdivisions");
    w.Str("Notes");
    w.U8(kPrimitive);
    w.U8(kPrimitive);
    w.U8(kSystemClass);
    w.U8(kSingle);
    w.U8(kSingle);
    w.Str(listName);
    w.I32(kLibraryId);
    w.F32(chart.BPS);
    w.F32(chart.Subdivisions);
    w.U8(kMemberReference);
    w.I32(kListId);

    w.U8(kSystemClassWithMembersAndTypes);
    w.I32(kListId);
    w.Str(listName);
    w.I32(3);
    w.Str("_items");
    w.Str("_size");
    w.Str("_version");
    w.U8(kClass);
    w.U8(kPrimitive);
    w.U8(kPrimitive);
    w.Str("Note[]");
    w.I32(kLibraryId);
    w.U8(kInt32);
    w.U8(kInt32);
    w.U8(kMemberReference);
    w.I32(kArrayId);
    w.I32(n);
    w.I32(chart.Notes.Version());

    w.U8(kBinaryArray);
    w.I32(kArrayId);
    w.U8(kSingleDimension);
    w.I32(1);  // rank
    w.I32(c);
    w.U8(kClass);
    w.Str("Note");
    w.I32(kLibraryId);
    for (std::int32_t k = 0; k < n; ++k) {
        w.U8(kMemberReference);
        w.I32(kFirstNoteId + k);
    }
    WriteTrailingNulls(w, static_cast<std::int64_t>(c) - n);

    // Enumeration values are boxed inside their note and numbered from the
    // same counter as everything else, negated: the counter stands at n + 5
    // once the notes have their ids.
    const std::int32_t dirMetaId = -(n + 5);
    const std::int32_t typeMetaId = -(n + 6);
    for (std::int32_t k = 0; k < n; ++k) {
        const Note& note = chart.Notes[static_cast<std::size_t>(k)];
        const std::int32_t dirId = -(n + 5 + 2 * k);
        const std::int32_t typeId = dirId - 1;
        const auto dir = static_cast<std::int32_t>(note.Dir);
        const auto type = static_cast<std::int32_t>(note.Type);
        if (k == 0) {
            w.U8(kClassWithMembersAndTypes);
            w.I32(kFirstNoteId);
            w.Str("Note");
            w.I32(4);
            w.Str("SpawnTime");
            w.Str("Dir");
            w.Str("Type");
            w.Str("TrailLenght");
            w.U8(kPrimitive);
            w.U8(kClass);
            w.U8(kClass);
            w.U8(kPrimitive);
            w.U8(kSingle);
            w.Str("Direction");
            w.I32(kLibraryId);
            w.Str("NoteType");
            w.I32(kLibraryId);
            w.U8(kSingle);
            w.I32(kLibraryId);
            w.F32(note.SpawnTime);
            WriteEnumInline(w, dirId, "Direction", dir);
            WriteEnumInline(w, typeId, "NoteType", type);
        } else {
            w.U8(kClassWithId);
            w.I32(kFirstNoteId + k);
            w.I32(kFirstNoteId);
            w.F32(note.SpawnTime);
            WriteEnumById(w, dirId, dirMetaId, dir);
            WriteEnumById(w, typeId, typeMetaId, type);
        }
        w.F32(note.TrailLenght);
    }

    w.U8(kMessageEnd);
    w.Finish();
    return out;
}

}  // namespace ac
