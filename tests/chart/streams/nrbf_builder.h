#pragma once
// A record-by-record builder of MS-NRBF streams for the chart tests. It knows
// the record layouts and nothing about charts, so streams written with it
// check the game's writer and reader from the outside.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ac::test {

class NrbfBuilder {
public:
    // Member type descriptions for records 4 and 5.
    struct Primitive {
        std::uint8_t type;
    };  // BinaryType 0 + PrimitiveType
    struct SystemClass {
        std::string name;
    };  // BinaryType 3 + class name
    struct Class {
        std::string name;
        std::int32_t library;
    };                 // BinaryType 4 + ClassTypeInfo
    struct Object {};  // BinaryType 2
    using MemberType = std::variant<Primitive, SystemClass, Class, Object>;
    struct Member {
        std::string name;
        MemberType type;
    };

    static constexpr std::uint8_t kInt32 = 8, kSingle = 11, kDouble = 6;

    NrbfBuilder& U8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    NrbfBuilder& I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    NrbfBuilder& F32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return I32(static_cast<std::int32_t>(u));
    }
    NrbfBuilder& Str(std::string_view s) {
        auto len = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = len & 0x7F;
            len >>= 7;
            if (len) b |= 0x80;
            bytes_.push_back(b);
        } while (len);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    NrbfBuilder& Raw(std::initializer_list<std::uint8_t> raw) {
        bytes_.insert(bytes_.end(), raw);
        return *this;
    }

    NrbfBuilder& Header(std::int32_t rootId = 1, std::int32_t headerId = -1, std::int32_t major = 1,
                        std::int32_t minor = 0) {
        return U8(0).I32(rootId).I32(headerId).I32(major).I32(minor);
    }
    NrbfBuilder& Library(std::int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    NrbfBuilder& End() { return U8(11); }

    NrbfBuilder& ClassWithId(std::int32_t id, std::int32_t metadataId) { return U8(1).I32(id).I32(metadataId); }
    NrbfBuilder& SystemClassWithMembers(std::int32_t id, std::string_view name,
                                        std::initializer_list<std::string_view> members) {
        U8(2);
        return ClassInfo(id, name, members);
    }
    NrbfBuilder& ClassWithMembers(std::int32_t id, std::string_view name,
                                  std::initializer_list<std::string_view> members, std::int32_t library) {
        U8(3);
        return ClassInfo(id, name, members).I32(library);
    }
    NrbfBuilder& SystemClassWithMembersAndTypes(std::int32_t id, std::string_view name,
                                                const std::vector<Member>& members) {
        U8(4);
        return TypedClassInfo(id, name, members);
    }
    NrbfBuilder& ClassWithMembersAndTypes(std::int32_t id, std::string_view name, const std::vector<Member>& members,
                                          std::int32_t library) {
        U8(5);
        return TypedClassInfo(id, name, members).I32(library);
    }
    NrbfBuilder& String(std::int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
    // Single-dimension BinaryArray of class elements.
    NrbfBuilder& ClassArray(std::int32_t id, std::int32_t length, std::string_view elementClass, std::int32_t library) {
        return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Str(elementClass).I32(library);
    }
    NrbfBuilder& Ref(std::int32_t id) { return U8(9).I32(id); }
    NrbfBuilder& Null() { return U8(10); }
    NrbfBuilder& Nulls256(std::uint8_t count) { return U8(13).U8(count); }
    NrbfBuilder& NullsMany(std::int32_t count) { return U8(14).I32(count); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    NrbfBuilder& ClassInfo(std::int32_t id, std::string_view name, std::initializer_list<std::string_view> members) {
        I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (std::string_view m : members) Str(m);
        return *this;
    }
    NrbfBuilder& TypedClassInfo(std::int32_t id, std::string_view name, const std::vector<Member>& members) {
        I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const Member& m : members) Str(m.name);
        for (const Member& m : members) U8(BinaryTypeOf(m.type));
        for (const Member& m : members) {
            if (auto* p = std::get_if<Primitive>(&m.type)) U8(p->type);
            if (auto* s = std::get_if<SystemClass>(&m.type)) Str(s->name);
            if (auto* c = std::get_if<Class>(&m.type)) Str(c->name).I32(c->library);
        }
        return *this;
    }
    static std::uint8_t BinaryTypeOf(const MemberType& t) {
        switch (t.index()) {
            case 0: return 0;
            case 1: return 3;
            case 2: return 4;
            default: return 2;
        }
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace ac::test
