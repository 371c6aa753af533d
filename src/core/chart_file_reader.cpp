// Reads a chart from any well-formed MS-NRBF stream of our object graph.
//
// Two passes. The first walks the records once, front to back, and keeps each
// object of the graph in a compact table (a note costs its sixteen bytes plus
// its id). Member types come from the record when it has them and from the
// known graph when it has not. The second pass resolves the references, which
// may point forward, checks that every reference lands on an object of the
// kind its slot holds and that no object is held twice, and then builds the
// Chart from the root.
//
// Safety: every read is bounds-checked; counts and lengths from the stream are
// checked against the bytes left before anything is sized from them; nesting
// of inline records is bounded by kMaxDepth; every loop step consumes input.

#include "core/chart_file.h"
#include "core/nrbf.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>

namespace ac {
namespace {

using namespace nrbf;

// Legal streams nest at most four deep (chart > list, array > note > enum).
constexpr int kMaxDepth = 8;
// No class of our graph has more members than this.
constexpr std::int32_t kMaxMembers = 4;
// What a note takes in the usual stream (by metadata id, enumerations
// inline): the note table is sized for this many up front.
constexpr std::size_t kTypicalNoteBytes = 43;

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

    bool U8(std::uint8_t& v) {
        if (p_ == end_) return false;
        v = *p_++;
        return true;
    }
    bool I32(std::int32_t& v) {
        if (end_ - p_ < 4) return false;
        v = static_cast<std::int32_t>(std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 |
                                      std::uint32_t(p_[3]) << 24);
        p_ += 4;
        return true;
    }
    bool F32(float& v) {
        if (end_ - p_ < 4) return false;
        std::uint32_t bits =
            std::uint32_t(p_[0]) | std::uint32_t(p_[1]) << 8 | std::uint32_t(p_[2]) << 16 | std::uint32_t(p_[3]) << 24;
        std::memcpy(&v, &bits, 4);
        p_ += 4;
        return true;
    }
    // LengthPrefixedString: length in 7-bit groups (at most five bytes, at
    // most INT32_MAX), then that many bytes.
    bool Str(std::string_view& s) {
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b;
            if (!U8(b)) return false;
            if (i == 4 && b > 0x07) return false;
            len |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (len > left()) return false;
        s = std::string_view(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        return true;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

enum class Kind : std::uint8_t { Chart, List, Array, Note, Direction, NoteType, String };

// The members of our graph, by class.
enum class Field : std::uint8_t {
    BPS,
    Subdivisions,
    Notes,  // Chart
    Items,
    Size,
    Version,  // the note list
    SpawnTime,
    Dir,
    Type,
    Trail,      // Note
    EnumValue,  // Direction, NoteType
};

// How a member's value is laid out in the stream.
enum class Repr : std::uint8_t { Single, Int32, Record };

struct ClassMeta {
    Kind kind;
    std::uint8_t count;
    std::array<Field, kMaxMembers> field;
    std::array<Repr, kMaxMembers> repr;
};

// A member slot holding an object: null, a reference by id (resolved later),
// or an inline object (index into the table of its kind).
struct Value {
    enum Tag : std::uint8_t { Null, Ref, Inline } tag = Null;
    std::int32_t x = 0;
};

struct ChartObj {
    float bps, subdivisions;
    Value notes;
};
struct ListObj {
    Value items;
    std::int32_t size, version;
};
// A non-null array entry: a note by id (> 0, until resolved) or by index.
struct Entry {
    std::int32_t slot;
    std::int32_t note;
    bool byId;
};
struct ArrayObj {
    std::int32_t length;
    std::vector<Entry> entries;
};
// An enumeration value of a note given by reference, filled in on resolving.
struct EnumRef {
    std::uint32_t note;
    bool isType;
    std::int32_t id;
};

// What an object id stands for: the object's kind and its index in the table
// of that kind. Four bytes, all zero for an unused id, so that the dense id
// tables stay small.
struct IdEntry {
    static constexpr std::uint32_t kMaxIndex = (1u << 27) - 1;

    static IdEntry Of(std::uint32_t index, Kind kind, bool held) {
        return IdEntry{(index & kMaxIndex) | static_cast<std::uint32_t>(kind) << 27 | (held ? kHeld : 0u) | kUsed};
    }
    std::uint32_t index() const { return bits & kMaxIndex; }
    Kind what() const { return static_cast<Kind>((bits >> 27) & 7u); }
    // Inline in a container, or already referenced.
    bool held() const { return bits & kHeld; }
    bool used() const { return bits & kUsed; }
    void MarkHeld() { bits |= kHeld; }

    static constexpr std::uint32_t kHeld = 1u << 30;
    static constexpr std::uint32_t kUsed = 1u << 31;
    std::uint32_t bits;
};

// The hash of the id maps. The standard one is the identity, so a file whose
// ids are all multiples of the table's bucket count puts every id into one
// bucket and loading turns quadratic (a few megabytes took minutes). Keyed
// with a secret drawn once per run, a file cannot aim at a bucket.
struct SeededIdHash {
    static std::uint64_t RunKey() {
        static const std::uint64_t key = [] {
            std::random_device device;
            return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                   static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }();
        return key;
    }
    std::size_t operator()(std::int32_t id) const {
        // splitmix64's finaliser over the keyed id: every input bit moves
        // every output bit.
        std::uint64_t x = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) ^ key) + 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return static_cast<std::size_t>(x ^ (x >> 31));
    }
    std::uint64_t key = RunKey();
};

// Ids outside the dense range: open addressing from the keyed hash, probing
// linearly, at most half full, so that a stream of sparse ids costs about
// what a dense one does. A found entry stays where it is until the next
// Insert.
class SparseIds {
public:
    // False for a duplicate id.
    bool Insert(std::int32_t id, IdEntry entry) {
        if ((count_ + 1) * 2 > entries_.size()) Grow();
        std::size_t i = Home(id);
        while (entries_[i].used()) {
            if (keys_[i] == id) return false;
            i = (i + 1) & (entries_.size() - 1);
        }
        keys_[i] = id;
        entries_[i] = entry;
        ++count_;
        return true;
    }
    IdEntry* Find(std::int32_t id) {
        if (entries_.empty()) return nullptr;
        for (std::size_t i = Home(id); entries_[i].used(); i = (i + 1) & (entries_.size() - 1))
            if (keys_[i] == id) return &entries_[i];
        return nullptr;
    }

private:
    std::size_t Home(std::int32_t id) const { return hash_(id) & (entries_.size() - 1); }
    void Grow() {
        std::vector<std::int32_t> keys(std::max<std::size_t>(64, keys_.size() * 2));
        std::vector<IdEntry> entries(keys.size(), IdEntry{0});
        keys.swap(keys_);
        entries.swap(entries_);
        count_ = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].used()) Insert(keys[i], entries[i]);
    }

    SeededIdHash hash_;
    std::vector<std::int32_t> keys_;
    std::vector<IdEntry> entries_;  // an unused slot is all zero
    std::size_t count_ = 0;
};

// Object id -> entry. Ids of real streams are small and dense around zero, so
// they index two vectors directly, which grow to the largest id seen as long
// as that stays within a bound proportional to the input; others go to a
// table of their own (SparseIds).
class IdTable {
public:
    // Every object record takes at least nine bytes.
    explicit IdTable(std::size_t inputSize) : denseLimit_(inputSize / 8 + 64) {
        // About what a stream of notes needs, so that the tables seldom move.
        const std::size_t expected = std::min(denseLimit_, inputSize / 16 + 16);
        positive_.reserve(expected / 2);
        negative_.reserve(expected);
    }

    // False for a duplicate id.
    bool Insert(std::int32_t id, IdEntry entry) {
        if (IdEntry* slot = Dense(id, true)) {
            if (slot->used()) return false;
            *slot = entry;
            return true;
        }
        return sparse_.Insert(id, entry);
    }
    IdEntry* Find(std::int32_t id) {
        if (Magnitude(id) < denseLimit_) {
            IdEntry* slot = Dense(id, false);
            return slot && slot->used() ? slot : nullptr;
        }
        return sparse_.Find(id);
    }

private:
    static std::uint64_t Magnitude(std::int32_t id) {
        const std::int64_t wide = id;
        return static_cast<std::uint64_t>(wide >= 0 ? wide : -wide);
    }

    // nullptr beyond the dense bound, or not yet covered when not growing.
    IdEntry* Dense(std::int32_t id, bool grow) {
        const std::uint64_t i = Magnitude(id);
        if (i >= denseLimit_) return nullptr;
        std::vector<IdEntry>& v = id >= 0 ? positive_ : negative_;
        if (i >= v.size()) {
            if (!grow) return nullptr;
            v.resize(std::clamp<std::size_t>(v.size() * 2, static_cast<std::size_t>(i) + 1, denseLimit_), IdEntry{0});
        }
        return &v[static_cast<std::size_t>(i)];
    }

    std::size_t denseLimit_;
    std::vector<IdEntry> positive_, negative_;
    SparseIds sparse_;
};

// A few entries in the usual stream (five classes, one library), but any
// number in a hostile one: linear while small, hashed beyond.
template <typename V>
class SmallIdMap {
public:
    // Found values stay where they are while more are inserted.
    SmallIdMap() { small_.reserve(kSmall); }

    // False for a duplicate id.
    bool Insert(std::int32_t id, const V& value) {
        if (Find(id)) return false;
        if (small_.size() < kSmall)
            small_.emplace_back(id, value);
        else
            large_.emplace(id, value);
        return true;
    }
    const V* Find(std::int32_t id) const {
        for (const auto& [key, value] : small_)
            if (key == id) return &value;
        if (large_.empty()) return nullptr;
        auto it = large_.find(id);
        return it == large_.end() ? nullptr : &it->second;
    }

private:
    static constexpr std::size_t kSmall = 16;
    std::vector<std::pair<std::int32_t, V>> small_;
    std::unordered_map<std::int32_t, V, SeededIdHash> large_;
};

// Which class of our graph a record describes. The list is known by its
// members, not by its class name, which names the platform list and our
// library.
bool Classify(std::string_view name, const std::array<std::string_view, kMaxMembers>& names, ClassMeta& meta) {
    struct Shape {
        Kind kind;
        std::string_view className;
        std::uint8_t count;
        std::array<std::pair<std::string_view, Field>, kMaxMembers> members;
    };
    static constexpr Shape kShapes[] = {
        {Kind::Chart,
         "Chart",
         3,
         {{{"BPS", Field::BPS}, {"Subdivisions", Field::Subdivisions}, {"Notes", Field::Notes}, {}}}},
        {Kind::Note,
         "Note",
         4,
         {{{"SpawnTime", Field::SpawnTime},
           {"Dir", Field::Dir},
           {"Type", Field::Type},
           {"TrailLenght", Field::Trail}}}},
        {Kind::Direction, "Direction", 1, {{{"value__", Field::EnumValue}, {}, {}, {}}}},
        {Kind::NoteType, "NoteType", 1, {{{"value__", Field::EnumValue}, {}, {}, {}}}},
        {Kind::List, {}, 3, {{{"_items", Field::Items}, {"_size", Field::Size}, {"_version", Field::Version}, {}}}},
    };
    for (const Shape& shape : kShapes) {
        if (!shape.className.empty() && shape.className != name) continue;
        if (meta.count != shape.count) return false;
        // Members in any order, each exactly once.
        bool seen[kMaxMembers] = {false, false, false, false};
        for (std::size_t i = 0; i < meta.count; ++i) {
            std::size_t j = 0;
            while (j < shape.count && shape.members[j].first != names[i]) ++j;
            if (j == shape.count || seen[j]) return false;
            seen[j] = true;
            meta.field[i] = shape.members[j].second;
        }
        meta.kind = shape.kind;
        return true;
    }
    return false;
}

Repr NaturalRepr(Field f) {
    switch (f) {
        case Field::BPS:
        case Field::Subdivisions:
        case Field::SpawnTime:
        case Field::Trail: return Repr::Single;
        case Field::Size:
        case Field::Version:
        case Field::EnumValue: return Repr::Int32;
        default: return Repr::Record;
    }
}

bool IsEnumField(Field f) { return f == Field::Dir || f == Field::Type; }

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes), ids_(bytes.size()) {
        notes_.reserve(bytes.size() / kTypicalNoteBytes);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::optional<Chart> Read() {
        if (!ReadHeader()) return std::nullopt;
        for (;;) {
            std::uint8_t record;
            if (!in_.U8(record)) return std::nullopt;
            if (record == kMessageEnd) break;  // anything after it is not ours
            if (record == kBinaryLibrary) {
                if (!ReadLibrary()) return std::nullopt;
            } else if (!ReadTopLevel(record)) {
                return std::nullopt;
            }
        }
        if (!ResolveReferences()) return std::nullopt;
        return BuildRoot();
    }

private:
    // ---- first pass: records ------------------------------------------------

    bool ReadHeader() {
        std::uint8_t record;
        std::int32_t headerId, major, minor;
        if (!in_.U8(record) || record != kHeader) return false;
        if (!in_.I32(rootId_) || !in_.I32(headerId) || !in_.I32(major) || !in_.I32(minor)) return false;
        return rootId_ != 0 && major == 1 && minor == 0;
    }

    bool ReadLibrary() {
        std::int32_t id;
        std::string_view name;
        if (!in_.I32(id) || !in_.Str(name)) return false;
        return libraries_.Insert(id, true);
    }

    bool KnownLibrary(std::int32_t id) const { return libraries_.Find(id) != nullptr; }

    // The next record's type, past any library records (which may precede
    // any value).
    bool NextRecord(std::uint8_t& record) {
        for (;;) {
            if (!in_.U8(record)) return false;
            if (record != kBinaryLibrary) return true;
            if (!ReadLibrary()) return false;
        }
    }

    // An object standing on its own: a class, an array or a string. Method
    // calls and returns, arrays of other element types, and values out of
    // place are not part of a chart file.
    bool ReadTopLevel(std::uint8_t record) {
        if (record == kBinaryArray) return ReadArray();
        if (record == kBinaryObjectString) {
            std::int32_t id;
            std::string_view text;
            if (!in_.I32(id) || !in_.Str(text) || id == 0) return false;
            return ids_.Insert(id, IdEntry::Of(0, Kind::String, false));
        }
        std::int32_t id;
        const ClassMeta* meta = ReadClassHead(record, id);
        if (!meta) return false;
        if (meta->kind == Kind::Direction || meta->kind == Kind::NoteType) {
            std::int32_t value;
            if (!in_.I32(value) || !Room(enums_)) return false;
            enums_.push_back(value);
            return ids_.Insert(id, IdEntry::Of(static_cast<std::uint32_t>(enums_.size() - 1), meta->kind, false));
        }
        Value unused;
        return ReadObjectValues(id, *meta, false, 1, unused);
    }

    // A class record's head, up to its member values: the object id and the
    // class, either described here or by an earlier record (ClassWithId).
    // Nothing for anything but a class record of our graph.
    const ClassMeta* ReadClassHead(std::uint8_t record, std::int32_t& id) {
        if (record == kClassWithId) {
            std::int32_t metadataId;
            if (!in_.I32(id) || !in_.I32(metadataId) || id == 0) return nullptr;
            return FindMeta(metadataId);
        }
        if (record < kSystemClassWithMembers || record > kClassWithMembersAndTypes) return nullptr;
        ClassMeta meta;
        if (!ReadClassMeta(record, id, meta) || id == 0) return nullptr;
        // The ids are unique, so a second record with this id fails here or
        // when the object's id is registered.
        if (!metas_.Insert(id, meta)) return nullptr;
        return metas_.Find(id);
    }

    // Streams name the same few classes again and again (a note, then its
    // two enumerations, per note): remember the last few.
    const ClassMeta* FindMeta(std::int32_t id) {
        auto& hit = metaCache_[static_cast<std::uint32_t>(id) & 3u];
        if (hit.second && hit.first == id) return hit.second;
        const ClassMeta* meta = metas_.Find(id);
        if (meta) hit = {id, meta};
        return meta;
    }

    // ClassInfo, then member types (records 4 and 5) and a library id (3 and 5).
    bool ReadClassMeta(std::uint8_t record, std::int32_t& id, ClassMeta& meta) {
        std::string_view className;
        std::int32_t count;
        if (!in_.I32(id) || !in_.Str(className) || !in_.I32(count)) return false;
        if (count < 1 || count > kMaxMembers) return false;
        std::array<std::string_view, kMaxMembers> names;
        for (std::int32_t i = 0; i < count; ++i)
            if (!in_.Str(names[static_cast<std::size_t>(i)])) return false;
        meta.count = static_cast<std::uint8_t>(count);
        if (!Classify(className, names, meta)) return false;
        for (std::size_t i = 0; i < meta.count; ++i) meta.repr[i] = NaturalRepr(meta.field[i]);

        if (record == kSystemClassWithMembersAndTypes || record == kClassWithMembersAndTypes)
            if (!ReadMemberTypes(meta)) return false;
        if (record == kClassWithMembers || record == kClassWithMembersAndTypes) {
            std::int32_t library;
            if (!in_.I32(library) || !KnownLibrary(library)) return false;
        }
        // An enumeration's one member is its number.
        return (meta.kind != Kind::Direction && meta.kind != Kind::NoteType) || meta.repr[0] == Repr::Int32;
    }

    // BinaryTypeEnums, then their additional infos. Primitive members must have
    // the graph's primitive type; object members may be described as a class,
    // a system class or plain object. An enumeration member described as a
    // primitive Int32 carries its number directly.
    bool ReadMemberTypes(ClassMeta& meta) {
        std::array<std::uint8_t, kMaxMembers> types{};
        for (std::size_t i = 0; i < meta.count; ++i)
            if (!in_.U8(types[i])) return false;
        for (std::size_t i = 0; i < meta.count; ++i) {
            const Field f = meta.field[i];
            const Repr natural = NaturalRepr(f);
            std::string_view typeName;
            std::uint8_t primitive;
            std::int32_t library;
            switch (types[i]) {
                case kPrimitive:
                    if (!in_.U8(primitive)) return false;
                    if (natural == Repr::Single && primitive == kSingle) break;
                    if ((natural == Repr::Int32 || IsEnumField(f)) && primitive == kInt32) {
                        meta.repr[i] = Repr::Int32;
                        break;
                    }
                    return false;
                case kSystemClass:
                    if (!in_.Str(typeName) || natural != Repr::Record) return false;
                    break;
                case kClass:
                    if (!in_.Str(typeName) || !in_.I32(library)) return false;
                    if (!KnownLibrary(library) || natural != Repr::Record) return false;
                    break;
                case kObject:
                    if (natural != Repr::Record) return false;
                    break;
                default: return false;
            }
        }
        return true;
    }

    // The member values of a chart, list or note, which becomes an object of
    // its table; `out` tells where it went (for an inline object).
    bool ReadObjectValues(std::int32_t id, const ClassMeta& meta, bool held, int depth, Value& out) {
        if (depth > kMaxDepth) return false;
        float singles[2] = {0, 0};
        std::int32_t ints[2] = {0, 0};
        Value slots[1];
        Note note;
        std::optional<std::int32_t> enumRefs[2];
        for (std::size_t i = 0; i < meta.count; ++i) {
            switch (meta.field[i]) {
                case Field::BPS:
                case Field::SpawnTime:
                    if (!in_.F32(singles[0])) return false;
                    break;
                case Field::Subdivisions:
                case Field::Trail:
                    if (!in_.F32(singles[1])) return false;
                    break;
                case Field::Size:
                    if (!in_.I32(ints[0])) return false;
                    break;
                case Field::Version:
                    if (!in_.I32(ints[1])) return false;
                    break;
                case Field::Notes:
                    if (!ReadObjectSlot(Kind::List, depth, slots[0])) return false;
                    break;
                case Field::Items:
                    if (!ReadObjectSlot(Kind::Array, depth, slots[0])) return false;
                    break;
                case Field::Dir:
                case Field::Type: {
                    const bool isType = meta.field[i] == Field::Type;
                    std::int32_t value = 0;
                    if (meta.repr[i] == Repr::Int32) {
                        if (!in_.I32(value)) return false;
                    } else if (!ReadEnumSlot(isType ? Kind::NoteType : Kind::Direction, depth, value,
                                             enumRefs[isType])) {
                        return false;
                    }
                    if (isType)
                        note.Type = static_cast<NoteType>(value);
                    else
                        note.Dir = static_cast<Direction>(value);
                    break;
                }
                case Field::EnumValue: return false;  // enumerations are read by their slots
            }
        }

        std::uint32_t index = 0;
        switch (meta.kind) {
            case Kind::Chart:
                if (!Room(charts_)) return false;
                index = static_cast<std::uint32_t>(charts_.size());
                charts_.push_back(ChartObj{singles[0], singles[1], slots[0]});
                break;
            case Kind::List:
                if (!Room(lists_)) return false;
                index = static_cast<std::uint32_t>(lists_.size());
                lists_.push_back(ListObj{slots[0], ints[0], ints[1]});
                break;
            case Kind::Note:
                if (!Room(notes_)) return false;
                index = static_cast<std::uint32_t>(notes_.size());
                note.SpawnTime = singles[0];
                note.TrailLenght = singles[1];
                notes_.push_back(note);
                for (int t = 0; t < 2; ++t)
                    if (enumRefs[t]) enumRefs_.push_back(EnumRef{index, t == 1, *enumRefs[t]});
                break;
            default: return false;
        }
        if (!ids_.Insert(id, IdEntry::Of(index, meta.kind, held))) return false;
        out = Value{Value::Inline, static_cast<std::int32_t>(index)};
        return true;
    }

    // More objects of one kind than an entry can index: no chart the game
    // could hold.
    template <typename Table>
    static bool Room(const Table& t) {
        return t.size() < IdEntry::kMaxIndex;
    }

    // A chart's list or a list's item array: a reference, a null, or (the
    // list) an inline record. Arrays stand only at the top level.
    bool ReadObjectSlot(Kind expected, int depth, Value& out) {
        std::uint8_t record;
        if (!NextRecord(record)) return false;
        if (record == kMemberReference) return ReadReference(out);
        if (record == kObjectNull) {
            out = Value{Value::Null, 0};
            return true;
        }
        std::int32_t id;
        const ClassMeta* meta = ReadClassHead(record, id);
        if (!meta || meta->kind != expected) return false;
        return ReadObjectValues(id, *meta, true, depth + 1, out);
    }

    bool ReadReference(Value& out) {
        std::int32_t id;
        if (!in_.I32(id) || id <= 0) return false;
        out = Value{Value::Ref, id};
        return true;
    }

    // A note's Dir or Type: an inline enumeration record (its number comes
    // back in `value`) or a reference (its id in `ref`). An enumeration is a
    // value and cannot be null.
    bool ReadEnumSlot(Kind expected, int depth, std::int32_t& value, std::optional<std::int32_t>& ref) {
        if (depth + 1 > kMaxDepth) return false;
        std::uint8_t record;
        if (!NextRecord(record)) return false;
        if (record == kMemberReference) {
            Value v;
            if (!ReadReference(v)) return false;
            ref = v.x;
            return true;
        }
        std::int32_t id;
        const ClassMeta* meta = ReadClassHead(record, id);
        if (!meta || meta->kind != expected || !in_.I32(value)) return false;
        // Held by its note alone: only the id is kept, to refuse duplicates.
        return ids_.Insert(id, IdEntry::Of(0, expected, true));
    }

    // BinaryArray of a single dimension whose entries are notes, references to
    // notes, or runs of nulls. Only the non-null entries are kept.
    bool ReadArray() {
        std::int32_t id, rank, length;
        std::uint8_t arrayType, elementType;
        if (!in_.I32(id) || id == 0 || !in_.U8(arrayType) || !in_.I32(rank)) return false;
        if (arrayType != kSingleDimension || rank != 1) return false;
        if (!in_.I32(length) || length < 0) return false;
        if (!in_.U8(elementType)) return false;
        std::string_view typeName;
        std::int32_t library;
        switch (elementType) {
            case kClass:
                if (!in_.Str(typeName) || !in_.I32(library) || !KnownLibrary(library)) return false;
                break;
            case kSystemClass:
                if (!in_.Str(typeName)) return false;
                break;
            case kObject: break;
            default: return false;
        }

        ArrayObj array{length, {}};
        // Each non-null entry takes at least five bytes.
        array.entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(length), in_.left() / 5));
        std::int64_t slot = 0;
        while (slot < length) {
            std::uint8_t record;
            if (!NextRecord(record)) return false;
            std::int64_t nulls = -1;
            if (record == kObjectNull) {
                nulls = 1;
            } else if (record == kObjectNullMultiple256) {
                std::uint8_t count;
                if (!in_.U8(count)) return false;
                nulls = count;
            } else if (record == kObjectNullMultiple) {
                std::int32_t count;
                if (!in_.I32(count) || count < 0) return false;
                nulls = count;
            }
            if (nulls >= 0) {
                if (nulls > length - slot) return false;
                slot += nulls;
                continue;
            }
            const auto at = static_cast<std::int32_t>(slot++);
            if (record == kMemberReference) {
                Value v;
                if (!ReadReference(v)) return false;
                array.entries.push_back(Entry{at, v.x, true});
                continue;
            }
            std::int32_t noteId;
            const ClassMeta* meta = ReadClassHead(record, noteId);
            Value v;
            if (!meta || meta->kind != Kind::Note || !ReadObjectValues(noteId, *meta, true, 2, v)) return false;
            array.entries.push_back(Entry{at, v.x, false});
        }

        if (!Room(arrays_)) return false;
        const auto index = static_cast<std::uint32_t>(arrays_.size());
        if (!ids_.Insert(id, IdEntry::Of(index, Kind::Array, false))) return false;
        arrays_.push_back(std::move(array));
        return true;
    }

    // ---- second pass: references ------------------------------------------

    // The object `id` refers to, which must be of the slot's kind and not
    // held already (inline counts as held). As the kinds only ever point down
    // the graph (chart, list, array, note, enumeration), this also rules out
    // cycles.
    const IdEntry* Take(std::int32_t id, Kind expected) {
        IdEntry* target = ids_.Find(id);
        if (!target || target->what() != expected || target->held()) return nullptr;
        target->MarkHeld();
        return target;
    }

    bool Resolve(Value& v, Kind expected) {
        if (v.tag != Value::Ref) return true;
        const IdEntry* target = Take(v.x, expected);
        if (!target) return false;
        v = Value{Value::Inline, static_cast<std::int32_t>(target->index())};
        return true;
    }

    bool ResolveReferences() {
        for (ChartObj& c : charts_)
            if (!Resolve(c.notes, Kind::List)) return false;
        for (ListObj& l : lists_)
            if (!Resolve(l.items, Kind::Array)) return false;
        for (ArrayObj& a : arrays_) {
            for (Entry& e : a.entries) {
                if (!e.byId) continue;
                const IdEntry* target = Take(e.note, Kind::Note);
                if (!target) return false;
                e = Entry{e.slot, static_cast<std::int32_t>(target->index()), false};
            }
        }
        for (const EnumRef& r : enumRefs_) {
            const IdEntry* target = Take(r.id, r.isType ? Kind::NoteType : Kind::Direction);
            if (!target) return false;
            const std::int32_t value = enums_[target->index()];
            Note& n = notes_[r.note];
            if (r.isType)
                n.Type = static_cast<NoteType>(value);
            else
                n.Dir = static_cast<Direction>(value);
        }
        return true;
    }

    std::optional<Chart> BuildRoot() {
        const IdEntry* root = ids_.Find(rootId_);
        if (!root || root->what() != Kind::Chart || root->held()) return std::nullopt;
        const ChartObj& c = charts_[root->index()];
        if (c.notes.tag != Value::Inline) return std::nullopt;
        const ListObj& list = lists_[static_cast<std::size_t>(c.notes.x)];
        if (list.items.tag != Value::Inline) return std::nullopt;
        const ArrayObj& items = arrays_[static_cast<std::size_t>(list.items.x)];
        if (list.size < 0 || list.size > items.length) return std::nullopt;

        // Entries come in slot order. A null slot inside the list is an empty
        // entry of the list: it holds no note and is left out, so the other
        // notes still play, in their order. Slots past the size are ignored.
        std::size_t count = 0;
        while (count < items.entries.size() && items.entries[count].slot < list.size) ++count;
        bool inOrder = notes_.size() == count;
        for (std::size_t i = 0; i < count && inOrder; ++i)
            inOrder = static_cast<std::size_t>(items.entries[i].note) == i;
        // Usually the stream's notes are the list, in order; else gather them.
        std::vector<Note> notes;
        if (inOrder) {
            notes = std::move(notes_);
        } else {
            notes.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                notes.push_back(notes_[static_cast<std::size_t>(items.entries[i].note)]);
        }
        Chart chart;
        chart.BPS = c.bps;
        chart.Subdivisions = c.subdivisions;
        chart.Notes = NoteList::FromParts(std::move(notes), items.length, list.version);
        return chart;
    }

    Cursor in_;
    IdTable ids_;
    std::int32_t rootId_ = 0;
    SmallIdMap<bool> libraries_;
    SmallIdMap<ClassMeta> metas_;
    std::array<std::pair<std::int32_t, const ClassMeta*>, 4> metaCache_{};
    std::vector<ChartObj> charts_;
    std::vector<ListObj> lists_;
    std::vector<ArrayObj> arrays_;
    std::vector<Note> notes_;
    std::vector<EnumRef> enumRefs_;
    std::vector<std::int32_t> enums_;
};

}  // namespace

std::optional<Chart> ReadChartFile(std::span<const std::uint8_t> bytes) { return Reader(bytes).Read(); }

}  // namespace ac
