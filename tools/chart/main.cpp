// arrowclash-chart: chart files to JSON and back, for chart authors and tests.
//
//   arrowclash-chart dump FILE           print FILE as JSON
//   arrowclash-chart make IN.json OUT    write the chart described by IN.json
//
// JSON: {"BPS": 0.6, "Subdivisions": 16, "Capacity": 10, "Version": 2,
//        "Notes": [{"SpawnTime": 1.5, "Dir": 3, "Type": 0, "TrailLenght": 0}]}
// Every float reads back bit-exact. Values that are not finite numbers are
// written as the string "bits:0x" followed by the eight hex digits of the
// float. In `make` every field is optional: missing note fields take a new
// note's values, a missing Capacity that of a new chart filled note by note,
// a missing Version the count of notes added. Dir and Type also take names
// ("Left", "Trail").

#include "core/atomic_file.h"
#include "core/chart.h"
#include "core/chart_file.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The shortest decimal that reads back as `f` through a double, which is how
// JSON readers take numbers.
json FloatToJson(float f) {
    if (!std::isfinite(f)) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "bits:0x%08x", static_cast<unsigned>(Bits(f)));
        return buf;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = std::strtod(std::string(buf, end).c_str(), nullptr);
    if (ec != std::errc() || Bits(static_cast<float>(d)) != Bits(f)) d = static_cast<double>(f);
    return d;
}

float FloatFromJson(const json& v, const char* what) {
    if (v.is_number()) {
        const double d = v.get<double>();
        const float f = static_cast<float>(d);
        if (std::isfinite(d) && !std::isfinite(f)) throw std::runtime_error(std::string(what) + " is out of range");
        return f;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.rfind("bits:0x", 0) == 0 && s.size() == 15) {
            std::uint32_t u = 0;
            auto [p, ec] = std::from_chars(s.data() + 7, s.data() + s.size(), u, 16);
            if (ec == std::errc() && p == s.data() + s.size()) {
                float f;
                std::memcpy(&f, &u, 4);
                return f;
            }
        }
    }
    throw std::runtime_error(std::string(what) + " must be a number");
}

std::int32_t IntFromJson(const json& v, const char* what) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT32_MAX)) return static_cast<std::int32_t>(u);
        throw std::runtime_error(std::string(what) + " is out of range");
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<std::int32_t>(i);
        throw std::runtime_error(std::string(what) + " is out of range");
    }
    throw std::runtime_error(std::string(what) + " must be a whole number");
}

template <typename Enum, std::size_t N>
Enum EnumFromJson(const json& v, const char* what, const char* const (&names)[N]) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) return static_cast<Enum>(i);
        throw std::runtime_error(std::string(what) + " \"" + s + "\" is not a known name");
    }
    return static_cast<Enum>(IntFromJson(v, what));
}

const char* const kDirections[] = {"Up", "Down", "Left", "Right"};
const char* const kNoteTypes[] = {"Normal", "Trail"};

std::optional<std::vector<std::uint8_t>> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

json ChartToJson(const ac::Chart& chart) {
    json notes = json::array();
    for (const ac::Note& n : chart.Notes) {
        notes.push_back(json{{"SpawnTime", FloatToJson(n.SpawnTime)},
                             {"Dir", static_cast<std::int32_t>(n.Dir)},
                             {"Type", static_cast<std::int32_t>(n.Type)},
                             {"TrailLenght", FloatToJson(n.TrailLenght)}});
    }
    json out = json::object();
    out["BPS"] = FloatToJson(chart.BPS);
    out["Subdivisions"] = FloatToJson(chart.Subdivisions);
    out["Capacity"] = chart.Notes.Capacity();
    out["Version"] = chart.Notes.Version();
    out["Notes"] = std::move(notes);
    return out;
}

ac::Chart ChartFromJson(const json& in) {
    if (!in.is_object()) throw std::runtime_error("the top level must be an object");
    ac::Chart chart;
    if (in.contains("BPS")) chart.BPS = FloatFromJson(in["BPS"], "BPS");
    if (in.contains("Subdivisions")) chart.Subdivisions = FloatFromJson(in["Subdivisions"], "Subdivisions");
    if (in.contains("Notes")) {
        const json& notes = in["Notes"];
        if (!notes.is_array()) throw std::runtime_error("Notes must be an array");
        for (const json& jn : notes) {
            if (!jn.is_object()) throw std::runtime_error("each note must be an object");
            ac::Note n;
            if (jn.contains("SpawnTime")) n.SpawnTime = FloatFromJson(jn["SpawnTime"], "SpawnTime");
            if (jn.contains("Dir")) n.Dir = EnumFromJson<ac::Direction>(jn["Dir"], "Dir", kDirections);
            if (jn.contains("Type")) n.Type = EnumFromJson<ac::NoteType>(jn["Type"], "Type", kNoteTypes);
            if (jn.contains("TrailLenght")) n.TrailLenght = FloatFromJson(jn["TrailLenght"], "TrailLenght");
            chart.Notes.Add(n);
        }
    }
    std::int32_t capacity = chart.Notes.Capacity();
    std::int32_t version = chart.Notes.Version();
    if (in.contains("Capacity")) {
        capacity = IntFromJson(in["Capacity"], "Capacity");
        if (capacity < chart.Notes.Count())
            throw std::runtime_error("Capacity " + std::to_string(capacity) + " is less than the " +
                                     std::to_string(chart.Notes.Count()) + " notes");
    }
    if (in.contains("Version")) version = IntFromJson(in["Version"], "Version");
    chart.Notes = ac::NoteList::FromParts(chart.Notes.notes(), capacity, version);
    return chart;
}

int Dump(const char* path) {
    const auto bytes = ReadFile(path);
    if (!bytes) {
        std::cerr << "arrowclash-chart: cannot read " << path << "\n";
        return 1;
    }
    const std::optional<ac::Chart> chart = ac::ReadChartFile(*bytes);
    if (!chart) {
        std::cerr << "arrowclash-chart: " << path << " is not a chart file\n";
        return 1;
    }
    std::cout << ChartToJson(*chart).dump(2) << "\n";
    return 0;
}

int Make(const char* inPath, const char* outPath) {
    std::ifstream in(inPath);
    if (!in) {
        std::cerr << "arrowclash-chart: cannot read " << inPath << "\n";
        return 1;
    }
    ac::Chart chart;
    try {
        chart = ChartFromJson(json::parse(in));
    } catch (const std::exception& e) {
        std::cerr << "arrowclash-chart: " << inPath << ": " << e.what() << "\n";
        return 1;
    }
    if (auto error = ac::WriteFileAtomically(outPath, ac::WriteChartFile(chart))) {
        std::cerr << "arrowclash-chart: " << *error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    if (command == "make" && argc == 4) return Make(argv[2], argv[3]);
    std::cerr << "usage: arrowclash-chart dump FILE\n"
                 "       arrowclash-chart make IN.json OUT.bytes\n";
    return 2;
}
