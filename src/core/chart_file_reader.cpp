// Reads a chart from any well-formed MS-NRBF stream of our object graph.
//
// Two passes. The first walks the records once, front to back, and keeps each
// object of the graph in a compact table (a note costs a few dozen bytes
// however it was written). Member types come from the record when it has them
// and from the known graph when it has not. The second pass resolves the
// references, which may point forward, checks that every reference lands on an
// object of the kind its slot holds and that no object is held twice, and then
// builds the Chart from the root.
//
// Safety: every read is bounds-checked; counts and lengths from the stream are
// checked against the bytes left before anything is sized from them; nesting
// of inline records is bounded by kMaxDepth; every loop step consumes input.

#include "core/chart_file.h"
#include "core/nrbf.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

namespace ac {
namespace {

using namespace nrbf;

// Legal streams nest at most five deep (chart > list > array > note > enum).
constexpr int kMaxDepth = 8;
// No class of our graph has more members than this.
constexpr std::int32_t kMaxMembers = 4;

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - pos_; }

    bool Peek(std::uint8_t& v) const {
        if (pos_ >= bytes_.size()) return false;
        v = bytes_[pos_];
        return true;
    }
    bool U8(std::uint8_t& v) {
        if (!Peek(v)) return false;
        ++pos_;
        return true;
    }
    bool I32(std::int32_t& v) {
        if (left() < 4) return false;
        const std::uint8_t* p = bytes_.data() + pos_;
        const std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                std::uint32_t(p[3]) << 24;
        v = static_cast<std::int32_t>(u);
        pos_ += 4;
        return true;
    }
    bool F32(float& v) {
        std::int32_t bits;
        if (!I32(bits)) return false;
        std::memcpy(&v, &bits, 4);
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
        s = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

enum class Kind : std::uint8_t { Chart, List, Array, Note, Direction, NoteType, String };

// The members of our graph, by class.
enum class Field : std::uint8_t {
    BPS, Subdivisions, Notes,   // Chart
    Items, Size, Version,       // the note list
    SpawnTime, Dir, Type, Trail,  // Note
    EnumValue,                  // Direction, NoteType
};

// How a member's value is laid out in the stream.
enum class Repr : std::uint8_t { Single, Int32, Record };

struct ClassMeta {
    Kind kind;
    std::uint8_t count;
    std::array<Field, kMaxMembers> field;
    std::array<Repr, kMaxMembers> repr;
};

// A member or array slot: null, a reference by id (resolved later), an inline
// object (index into the table of its kind), or an enumeration value folded in.
struct Value {
    enum Tag : std::uint8_t { Missing, Null, Ref, Inline, Int } tag = Missing;
    std::int32_t x = 0;
};

struct ChartObj { float bps = 0, subdivisions = 0; Value notes; };
struct ListObj { Value items; std::int32_t size = 0, version = 0; };
struct ArrayObj { std::int32_t length = 0; std::vector<std::pair<std::int32_t, Value>> entries; };
struct NoteObj { float spawnTime = 0, trail = 0; Value dir, type; };

// What an object id stands for: the object's kind and its index in the table
// of that kind. Four bytes, so that the dense id tables stay small.
struct IdEntry {
    static constexpr std::uint32_t kMaxIndex = (1u << 27) - 1;

    IdEntry() : index(0), kind(0), held(0), used(0) {}
    IdEntry(std::uint32_t i, Kind k, bool h)
        : index(i & kMaxIndex), kind(static_cast<std::uint32_t>(k)), held(h), used(1) {}

    Kind what() const { return static_cast<Kind>(kind); }

    std::uint32_t index : 27;  // into the table of its kind
    std::uint32_t kind : 3;
    std::uint32_t held : 1;    // inline in a container, or already referenced
    std::uint32_t used : 1;
};
static_assert(sizeof(IdEntry) == 4);

// Object id -> entry. Ids of real streams are small and dense around zero, so
// they index two zero-filled tables directly (the memory comes from the
// system untouched; only pages that ids land on are ever used). The tables
// cover ids up to a bound proportional to the input; others go to a hash map.
class IdTable {
public:
    // Every object record takes at least nine bytes.
    explicit IdTable(std::size_t inputSize)
        : denseLimit_(inputSize / 8 + 64),
          positive_(Zeroed(denseLimit_)),
          negative_(Zeroed(denseLimit_)) {}

    // False for a duplicate id.
    bool Insert(std::int32_t id, IdEntry entry) {
        if (IdEntry* slot = Dense(id)) {
            if (slot->used) return false;
            *slot = entry;
            return true;
        }
        return sparse_.emplace(id, entry).second;
    }
    IdEntry* Find(std::int32_t id) {
        if (IdEntry* slot = Dense(id)) return slot->used ? slot : nullptr;
        auto it = sparse_.find(id);
        return it == sparse_.end() ? nullptr : &it->second;
    }
private:
    struct Free {
        void operator()(IdEntry* p) const { std::free(p); }
    };
    using Table = std::unique_ptr<IdEntry[], Free>;

    static Table Zeroed(std::size_t n) {
        void* p = std::calloc(n, sizeof(IdEntry));
        if (!p) throw std::bad_alloc();
        return Table(static_cast<IdEntry*>(p));
    }

    IdEntry* Dense(std::int32_t id) {
        const std::int64_t wide = id;
        const auto i = static_cast<std::uint64_t>(wide >= 0 ? wide : -wide);
        if (i >= denseLimit_) return nullptr;
        return (wide >= 0 ? positive_ : negative_).get() + i;
    }

    std::size_t denseLimit_;
    Table positive_, negative_;
    std::unordered_map<std::int32_t, IdEntry> sparse_;
};

// A few entries in the usual stream (five classes, one library), but any
// number in a hostile one: linear while small, hashed beyond.
template <typename V>
class SmallIdMap {
public:
    // False for a duplicate id.
    bool Insert(std::int32_t id, const V& value) {
        if (Find(id)) return false;
        if (small_.size() < kSmall) {
            small_.emplace_back(id, value);
        } else {
            large_.emplace(id, value);
        }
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
    std::unordered_map<std::int32_t, V> large_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes), ids_(bytes.size()) {}

    std::optional<Chart> Read() {
        if (!ReadHeader()) return std::nullopt;
        for (;;) {
            std::uint8_t record;
            if (!in_.U8(record)) return std::nullopt;
            if (record == kMessageEnd) break;  // anything after it is not ours
            if (record == kBinaryLibrary) {
                if (!ReadLibrary()) return std::nullopt;
                continue;
            }
            Value unused;
            if (!ReadObjectRecord(record, std::nullopt, 1, unused)) return std::nullopt;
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

    // Skips library records, which may precede any value.
    bool NextRecord(std::uint8_t& record) {
        for (;;) {
            if (!in_.U8(record)) return false;
            if (record != kBinaryLibrary) return true;
            if (!ReadLibrary()) return false;
        }
    }

    // One class, array or string record (its type byte already read). When
    // `expected` is set the record stands inline in a slot of that kind; its
    // value comes back in `out` (an enumeration folded to its number).
    bool ReadObjectRecord(std::uint8_t record, std::optional<Kind> expected, int depth, Value& out) {
        if (depth > kMaxDepth) return false;
        switch (record) {
            case kClassWithId: {
                std::int32_t id, metadataId;
                if (!in_.I32(id) || !in_.I32(metadataId)) return false;
                const ClassMeta* meta = metas_.Find(metadataId);
                if (!meta) return false;
                return ReadClassValues(id, *meta, expected, depth, out);
            }
            case kSystemClassWithMembers:
            case kClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                std::int32_t id;
                ClassMeta meta;
                if (!ReadClassMeta(record, id, meta)) return false;
                // Registered before the values: the ids are unique, so a
                // second record with this id fails in ReadClassValues.
                if (!metas_.Insert(id, meta)) return false;
                return ReadClassValues(id, meta, expected, depth, out);
            }
            case kBinaryObjectString: {
                std::int32_t id;
                std::string_view text;
                if (!in_.I32(id) || !in_.Str(text)) return false;
                if (expected) return false;  // no slot of our graph holds a string
                return id != 0 && ids_.Insert(id, IdEntry{0, Kind::String, false});
            }
            case kBinaryArray:
                // Arrays stand only at the top level; members and entries
                // refer to them.
                if (expected) return false;
                return ReadArray(depth, out);
            default:
                // Method calls and returns, arrays of other element types, and
                // values out of place are not part of a chart file.
                return false;
        }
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

        const bool typed = record == kSystemClassWithMembersAndTypes || record == kClassWithMembersAndTypes;
        for (std::size_t i = 0; i < meta.count; ++i) meta.repr[i] = NaturalRepr(meta.field[i]);
        if (typed && !ReadMemberTypes(meta)) return false;

        if (record == kClassWithMembers || record == kClassWithMembersAndTypes) {
            std::int32_t library;
            if (!in_.I32(library) || !KnownLibrary(library)) return false;
        }
        return true;
    }

    // Which class of our graph this is. The list is known by its members, not
    // by its class name, which names the platform list and our library.
    static bool Classify(std::string_view name, const std::array<std::string_view, kMaxMembers>& names,
                         ClassMeta& meta) {
        struct Shape { Kind kind; std::string_view className; std::array<std::pair<std::string_view, Field>, 4> members; std::uint8_t count; };
        static constexpr Shape kShapes[] = {
            {Kind::Chart, "Chart", {{{"BPS", Field::BPS}, {"Subdivisions", Field::Subdivisions}, {"Notes", Field::Notes}, {}}}, 3},
            {Kind::Note, "Note", {{{"SpawnTime", Field::SpawnTime}, {"Dir", Field::Dir}, {"Type", Field::Type}, {"TrailLenght", Field::Trail}}}, 4},
            {Kind::Direction, "Direction", {{{"value__", Field::EnumValue}, {}, {}, {}}}, 1},
            {Kind::NoteType, "NoteType", {{{"value__", Field::EnumValue}, {}, {}, {}}}, 1},
            {Kind::List, {}, {{{"_items", Field::Items}, {"_size", Field::Size}, {"_version", Field::Version}, {}}}, 3},
        };
        for (const Shape& shape : kShapes) {
            if (!shape.className.empty() && shape.className != name) continue;
            if (shape.className.empty() && (name == "Chart" || name == "Note" || name == "Direction" || name == "NoteType"))
                return false;
            if (meta.count != shape.count) return false;
            // Members in any order, each exactly once.
            bool seen[4] = {false, false, false, false};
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

    static Repr NaturalRepr(Field f) {
        switch (f) {
            case Field::BPS: case Field::Subdivisions: case Field::SpawnTime: case Field::Trail:
                return Repr::Single;
            case Field::Size: case Field::Version: case Field::EnumValue:
                return Repr::Int32;
            default:
                return Repr::Record;
        }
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
            switch (types[i]) {
                case kPrimitive: {
                    std::uint8_t prim;
                    if (!in_.U8(prim)) return false;
                    const bool isEnum = f == Field::Dir || f == Field::Type;
                    if (natural == Repr::Single && prim == kSingle) break;
                    if ((natural == Repr::Int32 || isEnum) && prim == kInt32) {
                        meta.repr[i] = Repr::Int32;
                        break;
                    }
                    return false;
                }
                case kSystemClass: {
                    std::string_view typeName;
                    if (!in_.Str(typeName) || natural != Repr::Record) return false;
                    break;
                }
                case kClass: {
                    std::string_view typeName;
                    std::int32_t library;
                    if (!in_.Str(typeName) || !in_.I32(library)) return false;
                    if (!KnownLibrary(library) || natural != Repr::Record) return false;
                    break;
                }
                case kObject:
                    if (natural != Repr::Record) return false;
                    break;
                default:
                    return false;
            }
        }
        return true;
    }

    static Kind SlotKind(Field f) {
        switch (f) {
            case Field::Notes: return Kind::List;
            case Field::Items: return Kind::Array;
            case Field::Dir: return Kind::Direction;
            default: return Kind::NoteType;
        }
    }

    // A value written as a record: a reference, a null or an inline object.
    bool ReadSlot(Kind expected, int depth, Value& out) {
        std::uint8_t record;
        if (!NextRecord(record)) return false;
        return ReadSlotRecord(record, expected, depth, out);
    }

    bool ReadSlotRecord(std::uint8_t record, Kind expected, int depth, Value& out) {
        if (record == kMemberReference) {
            std::int32_t id;
            if (!in_.I32(id) || id <= 0) return false;
            out = Value{Value::Ref, id};
            return true;
        }
        if (record == kObjectNull) {
            out = Value{Value::Null, 0};
            return true;
        }
        return ReadObjectRecord(record, expected, depth + 1, out);
    }

    bool ReadClassValues(std::int32_t id, const ClassMeta& meta, std::optional<Kind> expected, int depth,
                         Value& out) {
        if (id == 0) return false;
        if (expected && *expected != meta.kind) return false;
        float singles[2] = {0, 0};
        std::int32_t ints[2] = {0, 0};
        Value slots[2];
        for (std::size_t i = 0; i < meta.count; ++i) {
            const Field f = meta.field[i];
            const std::size_t at = FieldSlot(f);
            switch (meta.repr[i]) {
                case Repr::Single:
                    if (!in_.F32(singles[at])) return false;
                    break;
                case Repr::Int32:
                    if (f == Field::Dir || f == Field::Type) {
                        std::int32_t v;
                        if (!in_.I32(v)) return false;
                        slots[at] = Value{Value::Int, v};
                    } else if (!in_.I32(ints[at])) {
                        return false;
                    }
                    break;
                case Repr::Record:
                    if (!ReadSlot(SlotKind(f), depth, slots[at])) return false;
                    break;
            }
        }

        // More objects of one kind than an entry can index: not a chart of
        // any size the game could hold.
        if (std::max({charts_.size(), lists_.size(), notes_.size(), enums_.size()}) >= IdEntry::kMaxIndex)
            return false;
        IdEntry entry{0, meta.kind, expected.has_value()};
        switch (meta.kind) {
            case Kind::Chart:
                entry.index = static_cast<std::uint32_t>(charts_.size());
                charts_.push_back(ChartObj{singles[0], singles[1], slots[0]});
                break;
            case Kind::List:
                entry.index = static_cast<std::uint32_t>(lists_.size());
                lists_.push_back(ListObj{slots[0], ints[0], ints[1]});
                break;
            case Kind::Note:
                entry.index = static_cast<std::uint32_t>(notes_.size());
                notes_.push_back(NoteObj{singles[0], singles[1], slots[0], slots[1]});
                break;
            case Kind::Direction:
            case Kind::NoteType:
                if (expected) {
                    // Held by its note alone: keep only the number.
                    if (!ids_.Insert(id, entry)) return false;
                    out = Value{Value::Int, ints[0]};
                    return true;
                }
                entry.index = static_cast<std::uint32_t>(enums_.size());
                enums_.push_back(ints[0]);
                break;
            default:
                return false;
        }
        if (!ids_.Insert(id, entry)) return false;
        out = Value{Value::Inline, static_cast<std::int32_t>(entry.index)};
        return true;
    }

    // Where a field's value sits in ReadClassValues' scratch arrays (by class:
    // the two floats, the two ints, the two record slots).
    static std::size_t FieldSlot(Field f) {
        switch (f) {
            case Field::BPS: case Field::SpawnTime: case Field::Size: case Field::EnumValue:
            case Field::Notes: case Field::Items: case Field::Dir:
                return 0;
            default:
                return 1;
        }
    }

    // BinaryArray of a single dimension whose entries are notes, references to
    // notes, or runs of nulls. Only the non-null entries are kept.
    bool ReadArray(int depth, Value& out) {
        std::int32_t id, rank, length;
        std::uint8_t arrayType, elementType;
        if (!in_.I32(id) || id == 0 || !in_.U8(arrayType) || !in_.I32(rank)) return false;
        if (arrayType != kSingleDimension || rank != 1) return false;
        if (!in_.I32(length) || length < 0) return false;
        if (!in_.U8(elementType)) return false;
        switch (elementType) {
            case kClass: {
                std::string_view typeName;
                std::int32_t library;
                if (!in_.Str(typeName) || !in_.I32(library) || !KnownLibrary(library)) return false;
                break;
            }
            case kSystemClass: {
                std::string_view typeName;
                if (!in_.Str(typeName)) return false;
                break;
            }
            case kObject:
                break;
            default:
                return false;
        }

        ArrayObj array;
        array.length = length;
        std::int64_t slot = 0;
        while (slot < length) {
            std::uint8_t record;
            if (!NextRecord(record)) return false;
            std::int64_t nulls = 0;
            if (record == kObjectNullMultiple256) {
                std::uint8_t count;
                if (!in_.U8(count)) return false;
                nulls = count;
            } else if (record == kObjectNullMultiple) {
                std::int32_t count;
                if (!in_.I32(count)) return false;
                nulls = count;
            }
            if (record == kObjectNullMultiple256 || record == kObjectNullMultiple) {
                if (nulls < 0 || nulls > length - slot) return false;
                slot += nulls;
                continue;
            }
            Value v;
            if (!ReadSlotRecord(record, Kind::Note, depth, v)) return false;
            if (v.tag != Value::Null) array.entries.emplace_back(static_cast<std::int32_t>(slot), v);
            ++slot;
        }

        if (arrays_.size() >= IdEntry::kMaxIndex) return false;
        const IdEntry entry{static_cast<std::uint32_t>(arrays_.size()), Kind::Array, false};
        if (!ids_.Insert(id, entry)) return false;
        arrays_.push_back(std::move(array));
        out = Value{Value::Inline, static_cast<std::int32_t>(entry.index)};
        return true;
    }

    // ---- second pass: references ------------------------------------------

    // Every reference must land on an object of its slot's kind, and no object
    // may be held twice (inline counts as held). Replaces references by the
    // index of their target. As the kinds only ever point down the graph
    // (chart, list, array, note, enumeration), this also rules out cycles.
    bool Resolve(Value& v, Kind expected) {
        if (v.tag != Value::Ref) return true;
        IdEntry* target = ids_.Find(v.x);
        if (!target || target->what() != expected || target->held) return false;
        target->held = true;
        if (expected == Kind::Direction || expected == Kind::NoteType)
            v = Value{Value::Int, enums_[target->index]};
        else
            v = Value{Value::Inline, static_cast<std::int32_t>(target->index)};
        return true;
    }

    bool ResolveReferences() {
        for (ChartObj& c : charts_)
            if (!Resolve(c.notes, Kind::List)) return false;
        for (ListObj& l : lists_)
            if (!Resolve(l.items, Kind::Array)) return false;
        for (ArrayObj& a : arrays_)
            for (auto& [slot, v] : a.entries)
                if (!Resolve(v, Kind::Note)) return false;
        for (NoteObj& n : notes_)
            if (!Resolve(n.dir, Kind::Direction) || !Resolve(n.type, Kind::NoteType)) return false;
        return true;
    }

    std::optional<Chart> BuildRoot() {
        const IdEntry* root = ids_.Find(rootId_);
        if (!root || root->what() != Kind::Chart || root->held) return std::nullopt;
        const ChartObj& c = charts_[root->index];
        if (c.notes.tag != Value::Inline) return std::nullopt;
        const ListObj& list = lists_[static_cast<std::size_t>(c.notes.x)];
        if (list.items.tag != Value::Inline) return std::nullopt;
        const ArrayObj& items = arrays_[static_cast<std::size_t>(list.items.x)];
        if (list.size < 0 || list.size > items.length) return std::nullopt;
        if (items.entries.size() < static_cast<std::size_t>(list.size)) return std::nullopt;

        std::vector<Note> notes;
        notes.reserve(static_cast<std::size_t>(list.size));
        for (std::int32_t i = 0; i < list.size; ++i) {
            const auto& [slot, v] = items.entries[static_cast<std::size_t>(i)];
            if (slot != i) return std::nullopt;  // a null inside the list
            const NoteObj& n = notes_[static_cast<std::size_t>(v.x)];
            if (n.dir.tag != Value::Int || n.type.tag != Value::Int) return std::nullopt;
            notes.push_back(Note{n.spawnTime, static_cast<Direction>(n.dir.x), static_cast<NoteType>(n.type.x),
                                 n.trail});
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
    std::vector<ChartObj> charts_;
    std::vector<ListObj> lists_;
    std::vector<ArrayObj> arrays_;
    std::vector<NoteObj> notes_;
    std::vector<std::int32_t> enums_;
};

}  // namespace

std::optional<Chart> ReadChartFile(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Read();
}

}  // namespace ac
