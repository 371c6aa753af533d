#include "streams/chart_streams.h"

#include "streams/nrbf_builder.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ac::test {
namespace {

using B = NrbfBuilder;

std::vector<B::Member> ChartMembers(const std::string& listName) {
    return {{"BPS", B::Primitive{B::kSingle}},
            {"Subdivisions", B::Primitive{B::kSingle}},
            {"Notes", B::SystemClass{listName}}};
}
std::vector<B::Member> ListMembers(std::int32_t library) {
    return {{"_items", B::Class{"Note[]", library}},
            {"_size", B::Primitive{B::kInt32}},
            {"_version", B::Primitive{B::kInt32}}};
}
std::vector<B::Member> NoteMembers(std::int32_t library) {
    return {{"SpawnTime", B::Primitive{B::kSingle}},
            {"Dir", B::Class{"Direction", library}},
            {"Type", B::Class{"NoteType", library}},
            {"TrailLenght", B::Primitive{B::kSingle}}};
}
const std::vector<B::Member> kEnumMembers = {{"value__", B::Primitive{B::kInt32}}};

std::int32_t I(Direction d) { return static_cast<std::int32_t>(d); }
std::int32_t I(NoteType t) { return static_cast<std::int32_t>(t); }

const std::string kLib(kChartLibraryName);
const std::string kList = ChartListClassName(kChartLibraryName);

// The sample chart's records up to the item array's header, as the writer
// lays them out (ids 1 to 4, library 2).
B SampleHead(std::int32_t capacity = 10, std::int32_t size = 3) {
    const Chart s = SampleChart();
    B b;
    b.Header().Library(2, kLib);
    b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(s.BPS).F32(s.Subdivisions).Ref(3);
    b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(size).I32(3);
    b.ClassArray(4, capacity, "Note", 2);
    return b;
}

// The sample's three notes written after the array (ids 5, 6, 7), first in
// full, then by metadata id, enumeration values inline.
void SampleNotes(B& b, std::int32_t library = 2) {
    const Chart s = SampleChart();
    for (std::int32_t k = 0; k < 3; ++k) {
        const Note& n = s.Notes[static_cast<std::size_t>(k)];
        if (k == 0) {
            b.ClassWithMembersAndTypes(5, "Note", NoteMembers(library), library).F32(n.SpawnTime);
            b.ClassWithMembersAndTypes(-8, "Direction", kEnumMembers, library).I32(I(n.Dir));
            b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, library).I32(I(n.Type));
        } else {
            b.ClassWithId(5 + k, 5).F32(n.SpawnTime);
            b.ClassWithId(-8 - 2 * k, -8).I32(I(n.Dir));
            b.ClassWithId(-9 - 2 * k, -9).I32(I(n.Type));
        }
        b.F32(n.TrailLenght);
    }
}

std::vector<std::uint8_t> Canonical() {
    B b = SampleHead();
    b.Ref(5).Ref(6).Ref(7).Nulls256(7);
    SampleNotes(b);
    return b.End().take();
}

Chart WithCapacity(Chart c, std::int32_t capacity) {
    c.Notes = NoteList::FromParts(c.Notes.notes(), capacity, c.Notes.Version());
    return c;
}

NamedStream Accept(std::string name, std::vector<std::uint8_t> bytes, Chart expected, bool platformReads = true) {
    return NamedStream{std::move(name), std::move(bytes), std::move(expected), platformReads};
}
NamedStream Reject(std::string name, std::vector<std::uint8_t> bytes) {
    return NamedStream{std::move(name), std::move(bytes), std::nullopt, false};
}

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

Chart SampleChart() {
    Chart c;
    c.BPS = 2.5f;
    c.Subdivisions = 8.0f;
    c.Notes.Add(Note{0.5f, Direction::Left, NoteType::Normal, 0.0f});
    c.Notes.Add(Note{1.25f, Direction::Up, NoteType::Trail, 0.75f});
    c.Notes.Add(Note{2.0f, Direction::Right, NoteType::Normal, 0.0f});
    return c;
}

bool SameChart(const Chart& a, const Chart& b) {
    if (Bits(a.BPS) != Bits(b.BPS) || Bits(a.Subdivisions) != Bits(b.Subdivisions)) return false;
    if (a.Notes.Count() != b.Notes.Count() || a.Notes.Capacity() != b.Notes.Capacity() ||
        a.Notes.Version() != b.Notes.Version())
        return false;
    for (std::int32_t i = 0; i < a.Notes.Count(); ++i) {
        const Note& x = a.Notes[static_cast<std::size_t>(i)];
        const Note& y = b.Notes[static_cast<std::size_t>(i)];
        if (Bits(x.SpawnTime) != Bits(y.SpawnTime) || x.Dir != y.Dir || x.Type != y.Type ||
            Bits(x.TrailLenght) != Bits(y.TrailLenght))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> ExpectedChartStream(const Chart& chart, NullRun nulls, std::string_view library) {
    const std::string lib(library);
    const std::string list = ChartListClassName(library);
    const std::int32_t n = chart.Notes.Count();
    B b;
    b.Header(1, -1, 1, 0).Library(2, lib);
    b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(list), 2).F32(chart.BPS).F32(chart.Subdivisions).Ref(3);
    b.SystemClassWithMembersAndTypes(3, list, ListMembers(2)).Ref(4).I32(n).I32(chart.Notes.Version());
    b.ClassArray(4, chart.Notes.Capacity(), "Note", 2);
    for (std::int32_t k = 1; k <= n; ++k) b.Ref(4 + k);
    switch (nulls.kind) {
        case NullRun::None: break;
        case NullRun::One: b.Null(); break;
        case NullRun::Multiple256: b.Nulls256(static_cast<std::uint8_t>(nulls.count)); break;
        case NullRun::Multiple: b.NullsMany(nulls.count); break;
    }
    for (std::int32_t k = 1; k <= n; ++k) {
        const Note& note = chart.Notes[static_cast<std::size_t>(k - 1)];
        if (k == 1) {
            b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(note.SpawnTime);
            b.ClassWithMembersAndTypes(-(n + 5), "Direction", kEnumMembers, 2).I32(I(note.Dir));
            b.ClassWithMembersAndTypes(-(n + 6), "NoteType", kEnumMembers, 2).I32(I(note.Type));
        } else {
            b.ClassWithId(4 + k, 5).F32(note.SpawnTime);
            b.ClassWithId(-(n + 3 + 2 * k), -(n + 5)).I32(I(note.Dir));
            b.ClassWithId(-(n + 4 + 2 * k), -(n + 6)).I32(I(note.Type));
        }
        b.F32(note.TrailLenght);
    }
    return b.End().take();
}

std::vector<NamedStream> AcceptedVariants() {
    const Chart sample = SampleChart();
    std::vector<NamedStream> out;

    out.push_back(Accept("as written by the game", Canonical(), sample));

    {
        // Empty entries inside the list (a list may hold nulls): left out, the
        // other notes keep their order and the file's capacity stays.
        B b = SampleHead();
        b.Ref(5).Null().Ref(7).Nulls256(7);
        SampleNotes(b);
        Chart expected = sample;
        expected.Notes = NoteList::FromParts({sample.Notes[0], sample.Notes[2]}, 10, sample.Notes.Version());
        out.push_back(Accept("empty entries inside the list are left out", b.End().take(), expected, false));
    }

    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembers(1, "Chart", {"BPS", "Subdivisions", "Notes"}, 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembers(3, kList, {"_items", "_size", "_version"}).Ref(4).I32(3).I32(3);
        b.ClassArray(4, 10, "Note", 2).Ref(5).Ref(6).Ref(7).Nulls256(7);
        b.ClassWithMembers(5, "Note", {"SpawnTime", "Dir", "Type", "TrailLenght"}, 2).F32(0.5f);
        b.ClassWithMembers(-8, "Direction", {"value__"}, 2).I32(2);
        b.ClassWithMembers(-9, "NoteType", {"value__"}, 2).I32(0).F32(0.0f);
        b.ClassWithId(6, 5).F32(1.25f).ClassWithId(-10, -8).I32(0).ClassWithId(-11, -9).I32(1).F32(0.75f);
        b.ClassWithId(7, 5).F32(2.0f).ClassWithId(-12, -8).I32(3).ClassWithId(-13, -9).I32(0).F32(0.0f);
        out.push_back(Accept("classes without member types (records 3 and 2)", b.End().take(), sample));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(3).I32(3);
        b.ClassArray(4, 10, "Note", 2);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(0.5f);
        b.ClassWithMembersAndTypes(-20, "Direction", kEnumMembers, 2).I32(2);
        b.ClassWithMembersAndTypes(-21, "NoteType", kEnumMembers, 2).I32(0).F32(0.0f);
        b.ClassWithId(6, 5).F32(1.25f).ClassWithId(-22, -20).I32(0).ClassWithId(-23, -21).I32(1).F32(0.75f);
        b.ClassWithId(7, 5).F32(2.0f).ClassWithId(-24, -20).I32(3).ClassWithId(-25, -21).I32(0).F32(0.0f);
        b.Nulls256(7);
        out.push_back(Accept("list inline in the chart, notes inline in the array", b.End().take(), sample));
    }
    {
        // Everything before its user, root last; enumeration values as
        // objects of their own, referenced from the notes.
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(20, "Direction", kEnumMembers, 2).I32(2);
        b.ClassWithMembersAndTypes(21, "NoteType", kEnumMembers, 2).I32(0);
        b.ClassWithId(22, 20).I32(0).ClassWithId(23, 21).I32(1).ClassWithId(24, 20).I32(3).ClassWithId(25, 21).I32(0);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(0.5f).Ref(20).Ref(21).F32(0.0f);
        b.ClassWithId(6, 5).F32(1.25f).Ref(22).Ref(23).F32(0.75f);
        b.ClassWithId(7, 5).F32(2.0f).Ref(24).Ref(25).F32(0.0f);
        b.ClassArray(4, 10, "Note", 2).Ref(5).Ref(6).Ref(7).Nulls256(7);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(3).I32(3);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        out.push_back(Accept("backward references, referenced enumeration values", b.End().take(), sample));
    }
    {
        const std::string other = "Other.Library, Version=2.3.4.5, Culture=neutral, PublicKeyToken=null";
        B b;
        b.Header(1000, 0).Library(77, other);
        b.ClassWithMembersAndTypes(1000, "Chart", ChartMembers("MyNoteList"), 77).F32(2.5f).F32(8.0f).Ref(500);
        b.SystemClassWithMembersAndTypes(500, "MyNoteList", ListMembers(77)).Ref(9).I32(3).I32(3);
        b.ClassArray(9, 10, "Note", 77).Ref(42).Ref(40).Ref(41).Nulls256(7);
        b.ClassWithMembersAndTypes(40, "Note", NoteMembers(77), 77).F32(1.25f);
        b.ClassWithMembersAndTypes(-1, "Direction", kEnumMembers, 77).I32(0);
        b.ClassWithMembersAndTypes(123456, "NoteType", kEnumMembers, 77).I32(1).F32(0.75f);
        b.ClassWithId(41, 40).F32(2.0f).ClassWithId(-7, -1).I32(3).ClassWithId(2000000000, 123456).I32(0).F32(0.0f);
        b.ClassWithId(42, 40)
            .F32(0.5f)
            .ClassWithId(-2147483647 - 1, -1)
            .I32(2)
            .ClassWithId(-3, 123456)
            .I32(0)
            .F32(0.0f);
        out.push_back(Accept("other ids, library name and list class name", b.End().take(), sample, false));
    }
    {
        // Library 7 first appears inside the array, right before the note
        // that uses it; library 8 inside a note, before the value using it.
        B b = SampleHead();
        b.Library(7, kLib);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(7), 7).F32(0.5f);
        b.Library(8, kLib);
        b.ClassWithMembersAndTypes(-8, "Direction", kEnumMembers, 8).I32(2);
        b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, 7).I32(0).F32(0.0f);
        b.ClassWithId(6, 5).F32(1.25f).ClassWithId(-10, -8).I32(0).ClassWithId(-11, -9).I32(1).F32(0.75f);
        b.Ref(7).Nulls256(7);
        b.ClassWithId(7, 5).F32(2.0f).ClassWithId(-12, -8).I32(3).ClassWithId(-13, -9).I32(0).F32(0.0f);
        out.push_back(Accept("library records late, before their first use", b.End().take(), sample));
    }
    {
        B b = SampleHead(600);
        b.Ref(5).Ref(6).Ref(7).Null().Null().Nulls256(3).NullsMany(300).Nulls256(200).Nulls256(91).Null();
        SampleNotes(b);
        out.push_back(Accept("null-run records mixed", b.End().take(), WithCapacity(sample, 600)));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7);
        for (int i = 0; i < 7; ++i) b.Null();
        SampleNotes(b);
        out.push_back(Accept("repeated ObjectNull instead of one null run", b.End().take(), sample));
    }
    {
        std::vector<std::uint8_t> bytes = Canonical();
        for (std::uint8_t x : {0xDE, 0xAD, 0x00, 0x0B, 0xFF}) bytes.push_back(x);
        out.push_back(Accept("bytes after the end record", std::move(bytes), sample));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        std::int32_t enumId = -100;
        for (std::int32_t k = 0; k < 3; ++k) {
            const Note& n = sample.Notes[static_cast<std::size_t>(k)];
            b.ClassWithMembersAndTypes(5 + k, "Note", NoteMembers(2), 2).F32(n.SpawnTime);
            b.ClassWithMembersAndTypes(enumId--, "Direction", kEnumMembers, 2).I32(I(n.Dir));
            b.ClassWithMembersAndTypes(enumId--, "NoteType", kEnumMembers, 2).I32(I(n.Type));
            b.F32(n.TrailLenght);
        }
        out.push_back(Accept("every note described in full", b.End().take(), sample));
    }
    {
        const std::vector<B::Member> chartMembers = {{"Notes", B::SystemClass{kList}},
                                                     {"Subdivisions", B::Primitive{B::kSingle}},
                                                     {"BPS", B::Primitive{B::kSingle}}};
        const std::vector<B::Member> listMembers = {{"_version", B::Primitive{B::kInt32}},
                                                    {"_items", B::Class{"Note[]", 2}},
                                                    {"_size", B::Primitive{B::kInt32}}};
        const std::vector<B::Member> noteMembers = {{"TrailLenght", B::Primitive{B::kSingle}},
                                                    {"Type", B::Class{"NoteType", 2}},
                                                    {"SpawnTime", B::Primitive{B::kSingle}},
                                                    {"Dir", B::Class{"Direction", 2}}};
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", chartMembers, 2).Ref(3).F32(8.0f).F32(2.5f);
        b.SystemClassWithMembersAndTypes(3, kList, listMembers).I32(3).Ref(4).I32(3);
        b.ClassArray(4, 10, "Note", 2).Ref(5).Ref(6).Ref(7).Nulls256(7);
        b.ClassWithMembersAndTypes(5, "Note", noteMembers, 2).F32(0.0f);
        b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, 2).I32(0).F32(0.5f);
        b.ClassWithMembersAndTypes(-8, "Direction", kEnumMembers, 2).I32(2);
        b.ClassWithId(6, 5).F32(0.75f).ClassWithId(-11, -9).I32(1).F32(1.25f).ClassWithId(-10, -8).I32(0);
        b.ClassWithId(7, 5).F32(0.0f).ClassWithId(-13, -9).I32(0).F32(2.0f).ClassWithId(-12, -8).I32(3);
        out.push_back(Accept("members in another order", b.End().take(), sample));
    }
    {
        B b;
        b.Header().String(50, "a loose string").Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.String(51, "another");
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(3).I32(3);
        b.ClassArray(4, 10, "Note", 2).Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        b.ClassWithId(60, 5).F32(9.0f).ClassWithId(-70, -8).I32(1).ClassWithId(-71, -9).I32(1).F32(1.0f);
        out.push_back(Accept("string records and an unreferenced note", b.End().take(), sample));
    }
    {
        Chart two;
        two.BPS = 2.5f;
        two.Subdivisions = 8.0f;
        two.Notes = NoteList::FromParts({sample.Notes[0], sample.Notes[1]}, 10, 3);
        B b = SampleHead(10, 2);
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        out.push_back(Accept("entries past the list's size are ignored", b.End().take(), two));
    }
    {
        const std::vector<B::Member> noteMembers = {{"SpawnTime", B::Primitive{B::kSingle}},
                                                    {"Dir", B::Primitive{B::kInt32}},
                                                    {"Type", B::Primitive{B::kInt32}},
                                                    {"TrailLenght", B::Primitive{B::kSingle}}};
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        b.ClassWithMembersAndTypes(5, "Note", noteMembers, 2).F32(0.5f).I32(2).I32(0).F32(0.0f);
        b.ClassWithId(6, 5).F32(1.25f).I32(0).I32(1).F32(0.75f);
        b.ClassWithId(7, 5).F32(2.0f).I32(3).I32(0).F32(0.0f);
        out.push_back(Accept("enumerations as plain Int32 members", b.End().take(), sample));
    }
    {
        const std::vector<B::Member> chartMembers = {
            {"BPS", B::Primitive{B::kSingle}}, {"Subdivisions", B::Primitive{B::kSingle}}, {"Notes", B::Object{}}};
        const std::vector<B::Member> listMembers = {
            {"_items", B::Object{}}, {"_size", B::Primitive{B::kInt32}}, {"_version", B::Primitive{B::kInt32}}};
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", chartMembers, 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, listMembers).Ref(4).I32(3).I32(3);
        b.ClassArray(4, 10, "Note", 2).Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        out.push_back(Accept("object-typed members", b.End().take(), sample));
    }
    {
        // A capacity of two billion costs five bytes in the file and nothing
        // in memory.
        B b = SampleHead(0x7FFFFFFF);
        b.Ref(5).Ref(6).Ref(7).NullsMany(0x7FFFFFFF - 3);
        SampleNotes(b);
        out.push_back(Accept("huge capacity in one null run", b.End().take(), WithCapacity(sample, 0x7FFFFFFF), false));
    }
    {
        Chart empty;
        empty.Notes = NoteList(0);
        out.push_back(Accept("empty item array", ExpectedChartStream(empty, {}), empty));
    }
    {
        Chart odd;
        odd.BPS = -0.0f;
        odd.Subdivisions = std::numeric_limits<float>::infinity();
        float nan;
        const std::uint32_t nanBits = 0x7FC00123u;
        std::memcpy(&nan, &nanBits, 4);
        odd.Notes.Add(Note{nan, static_cast<Direction>(7), static_cast<NoteType>(-1), -1e-45f});
        odd.Notes.Add(Note{std::numeric_limits<float>::max(), Direction::Down, NoteType::Trail,
                           -std::numeric_limits<float>::infinity()});
        out.push_back(Accept("odd floats and enumeration values outside their names",
                             ExpectedChartStream(odd, {NullRun::Multiple256, 8}), odd));
    }
    return out;
}

std::vector<NamedStream> RejectedStreams() {
    std::vector<NamedStream> out;
    const std::vector<std::uint8_t> canonical = Canonical();

    out.push_back(Reject("empty input", {}));
    out.push_back(Reject("header only", B().Header().take()));
    out.push_back(Reject("header and end only", B().Header().End().take()));
    {
        std::vector<std::uint8_t> bytes(canonical.begin(), canonical.end() - 1);
        out.push_back(Reject("no end record", std::move(bytes)));
    }
    {
        B b;
        b.Library(2, kLib).Header();
        out.push_back(Reject("first record is not the header", b.End().take()));
    }
    {
        std::vector<std::uint8_t> bytes = canonical;
        bytes[9] = 2;  // MajorVersion
        out.push_back(Reject("major version 2", std::move(bytes)));
    }
    {
        std::vector<std::uint8_t> bytes = canonical;
        bytes[1] = 0;  // RootId
        out.push_back(Reject("root id 0", std::move(bytes)));
    }
    for (std::uint8_t record : {21, 22}) {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        b.U8(record).I32(0x12).U8(0x12).Str("Method").U8(0x12).Str("Type");
        out.push_back(Reject(record == 21 ? "method call record" : "method return record", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(99).Nulls256(7);
        SampleNotes(b);
        out.push_back(Reject("dangling reference in the array", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(33);
        out.push_back(Reject("dangling reference to the list", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        b.ClassWithId(5, 5).F32(3.0f).ClassWithId(-30, -8).I32(1).ClassWithId(-31, -9).I32(0).F32(0.0f);
        out.push_back(Reject("two objects with one id", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib).Library(2, kLib);
        out.push_back(Reject("two libraries with one id", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(5).Ref(6).Nulls256(7);
        SampleNotes(b);
        out.push_back(Reject("one note referenced twice", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        b.ClassWithId(90, 1).F32(1.0f).F32(1.0f).Ref(3);
        out.push_back(Reject("one list held by two charts", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(1);
        out.push_back(Reject("cycle: the chart as its own list", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(3).I32(0).I32(0);
        out.push_back(Reject("cycle: the list as its own items", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(1).I32(1);
        b.ClassArray(4, 1, "Note", 2).Ref(5);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(0.5f).Ref(1).Ref(3).F32(0.0f);
        out.push_back(Reject("cycle: a note's values refer back up", b.End().take()));
    }
    for (std::int32_t root : {3, 4, 5}) {
        std::vector<std::uint8_t> bytes = canonical;
        bytes[1] = static_cast<std::uint8_t>(root);
        out.push_back(Reject("root is object " + std::to_string(root) + " (not a chart)", std::move(bytes)));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "NotAChart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(0).I32(0);
        b.ClassArray(4, 10, "Note", 2).Nulls256(10);
        out.push_back(Reject("root of another class", b.End().take()));
    }
    {
        B b;
        b.Header(50).String(50, "Chart");
        out.push_back(Reject("root is a string", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2));
        b.ClassArray(4, 10, "Note", 2).Ref(5).Ref(6).Ref(7).Nulls256(7);
        b.I32(3).I32(3);
        SampleNotes(b);
        out.push_back(Reject("item array inline in the list (arrays are never member values)", b.End().take()));
    }
    {
        B b = SampleHead(10, 11);
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        out.push_back(Reject("size beyond the array", b.End().take()));
    }
    {
        B b = SampleHead(10, -1);
        b.Ref(5).Ref(6).Ref(7).Nulls256(7);
        SampleNotes(b);
        out.push_back(Reject("negative size", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Null();
        out.push_back(Reject("null note list", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Null().I32(0).I32(0);
        out.push_back(Reject("null item array", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).Nulls256(8);
        SampleNotes(b);
        out.push_back(Reject("null run past the array's end", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Ref(6).Ref(7).NullsMany(-7);
        SampleNotes(b);
        out.push_back(Reject("negative null run", b.End().take()));
    }
    {
        B b = SampleHead(3);
        b.Ref(5).Ref(6).Ref(7).Null();
        SampleNotes(b);
        out.push_back(Reject("more entries than the array holds", b.End().take()));
    }
    {
        B b = SampleHead(-1, 0);
        out.push_back(Reject("negative array length", b.End().take()));
    }
    {
        // Two billion claimed entries that are not there.
        B b = SampleHead(0x7FFFFFFF);
        b.Ref(5).Ref(6).Ref(7);
        out.push_back(Reject("array length far beyond the data", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(0).I32(0);
        b.U8(7).I32(4).U8(2).I32(2).I32(1).I32(1).U8(4).Str("Note").I32(2).Null();  // rectangular, rank 2
        out.push_back(Reject("two-dimensional item array", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(0).I32(0);
        b.U8(16).I32(4).I32(1).Null();  // ArraySingleObject
        out.push_back(Reject("item array of plain objects", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.U8(5).I32(1).Str("Chart").I32(0x7FFFFFFF).Str("BPS");
        out.push_back(Reject("member count far beyond the data", b.End().take()));
    }
    {
        B b;
        b.Header().U8(12).I32(2).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).Raw({'A', 'r'});
        out.push_back(Reject("string length far beyond the data", b.End().take()));
    }
    {
        B b;
        b.Header().U8(12).I32(2).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
        out.push_back(Reject("overlong string length prefix", b.End().take()));
    }
    {
        B b;
        b.Header();
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Ref(3);
        b.Library(2, kLib);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(0).I32(0);
        b.ClassArray(4, 10, "Note", 2).Nulls256(10);
        out.push_back(Reject("library used before its record", b.End().take()));
    }
    {
        B b = SampleHead();
        b.Ref(5).Nulls256(9);
        b.ClassWithId(5, 77).F32(0.5f).I32(0).I32(0).F32(0.0f);
        out.push_back(Reject("metadata id not seen before", b.End().take()));
    }
    {
        const std::vector<B::Member> chartMembers = {{"BPS", B::Primitive{B::kDouble}},
                                                     {"Subdivisions", B::Primitive{B::kSingle}},
                                                     {"Notes", B::SystemClass{kList}}};
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", chartMembers, 2).I32(0).I32(0).F32(8.0f).Ref(3);
        b.SystemClassWithMembersAndTypes(3, kList, ListMembers(2)).Ref(4).I32(0).I32(0);
        b.ClassArray(4, 10, "Note", 2).Nulls256(10);
        out.push_back(Reject("BPS declared as a double", b.End().take()));
    }
    {
        const std::vector<B::Member> noteMembers = {{"SpawnTime", B::Primitive{B::kSingle}},
                                                    {"Dir", B::Class{"Direction", 2}},
                                                    {"TrailLenght", B::Primitive{B::kSingle}}};
        B b = SampleHead(10, 1);
        b.Ref(5).Nulls256(9);
        b.ClassWithMembersAndTypes(5, "Note", noteMembers, 2).F32(0.5f);
        b.ClassWithMembersAndTypes(-8, "Direction", kEnumMembers, 2).I32(2).F32(0.0f);
        out.push_back(Reject("note without its Type member", b.End().take()));
    }
    {
        std::vector<B::Member> noteMembers = NoteMembers(2);
        noteMembers.push_back({"Extra", B::Primitive{B::kInt32}});
        B b = SampleHead(10, 1);
        b.Ref(5).Nulls256(9);
        b.ClassWithMembersAndTypes(5, "Note", noteMembers, 2).F32(0.5f);
        b.ClassWithMembersAndTypes(-8, "Direction", kEnumMembers, 2).I32(2);
        b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, 2).I32(0).F32(0.0f).I32(5);
        out.push_back(Reject("note with a member too many", b.End().take()));
    }
    {
        B b = SampleHead(10, 1);
        b.Ref(5).Nulls256(9);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(0.5f);
        b.ClassWithMembersAndTypes(-8, "Direction", kEnumMembers, 2).I32(2);
        b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, 2).I32(0).F32(0.0f);
        b.ClassWithMembersAndTypes(70, "Foo", kEnumMembers, 2).I32(0);
        out.push_back(Reject("a class from outside the chart's graph", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).String(3, "Notes");
        out.push_back(Reject("a string where the list belongs", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).U8(8).U8(8).I32(3);
        out.push_back(Reject("a primitive record where the list belongs", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        b.ClassWithMembersAndTypes(1, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f).Nulls256(1);
        out.push_back(Reject("a null run as a member value", b.End().take()));
    }
    {
        B b = SampleHead(10, 1);
        b.Ref(5).Nulls256(9);
        b.ClassWithMembersAndTypes(20, "NoteType", kEnumMembers, 2).I32(1);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(0.5f).Ref(20);
        b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, 2).I32(0).F32(0.0f);
        out.push_back(Reject("a NoteType where a Direction belongs", b.End().take()));
    }
    {
        B b = SampleHead(10, 1);
        b.Ref(5).Nulls256(9);
        b.ClassWithMembersAndTypes(5, "Note", NoteMembers(2), 2).F32(0.5f).Null();
        b.ClassWithMembersAndTypes(-9, "NoteType", kEnumMembers, 2).I32(0).F32(0.0f);
        out.push_back(Reject("a null enumeration value", b.End().take()));
    }
    {
        B b;
        b.Header().Library(2, kLib);
        for (int i = 0; i < 20000; ++i)
            b.ClassWithMembersAndTypes(1 + i, "Chart", ChartMembers(kList), 2).F32(2.5f).F32(8.0f);
        out.push_back(Reject("charts nested inline twenty thousand deep", b.End().take()));
    }
    {
        std::vector<std::uint8_t> bytes = canonical;
        const std::vector<std::uint8_t> header = B().Header().take();
        bytes.insert(bytes.end() - 1, header.begin(), header.end());
        out.push_back(Reject("a second header", std::move(bytes)));
    }
    return out;
}

}  // namespace ac::test
