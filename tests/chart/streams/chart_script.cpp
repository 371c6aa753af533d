#include "streams/chart_script.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace ac::test {
namespace {

float ParseFloat(const std::string& s) {
    if (s.rfind("0x", 0) == 0) {
        const auto bits = static_cast<std::uint32_t>(std::stoul(s.substr(2), nullptr, 16));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    return std::stof(s);
}

Note ParseNote(std::istringstream& in) {
    std::string t, len;
    int dir = 0, type = 0;
    if (!(in >> t >> dir >> type >> len)) throw std::invalid_argument("note needs T DIR TYPE LEN");
    return Note{ParseFloat(t), static_cast<Direction>(dir), static_cast<NoteType>(type), ParseFloat(len)};
}

}  // namespace

Chart ApplyScript(std::string_view script) {
    Chart chart;
    std::istringstream lines{std::string(script)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string op;
        if (!(in >> op) || op[0] == '#') continue;
        if (op == "bps" || op == "subdivisions") {
            std::string v;
            in >> v;
            (op == "bps" ? chart.BPS : chart.Subdivisions) = ParseFloat(v);
        } else if (op == "capacity") {
            std::int32_t c;
            in >> c;
            chart.Notes.SetCapacity(c);
        } else if (op == "clear") {
            chart.Notes.Clear();
        } else if (op == "removeat") {
            std::size_t i;
            in >> i;
            chart.Notes.RemoveAt(i);
        } else if (op == "add") {
            chart.Notes.Add(ParseNote(in));
        } else if (op == "insert" || op == "set") {
            std::size_t i;
            in >> i;
            const Note n = ParseNote(in);
            if (op == "insert")
                chart.Notes.Insert(i, n);
            else
                chart.Notes.Set(i, n);
        } else {
            throw std::invalid_argument("unknown chart script line: " + line);
        }
    }
    return chart;
}

std::vector<ScriptCase> ScriptCases() {
    std::vector<ScriptCase> cases = {
        {"new_chart", ""},
        {"one_note", "add 1.5 3 0 0\n"},
        {"sample", "bps 2.5\nsubdivisions 8\nadd 0.5 2 0 0\nadd 1.25 0 1 0.75\nadd 2 3 0 0\n"},
        {"every_direction_and_type",
         "add 0.25 0 0 0\nadd 0.5 1 0 0\nadd 0.75 2 0 0\nadd 1 3 0 0\n"
         "add 1.25 0 1 0.5\nadd 1.5 1 1 1\nadd 1.75 2 1 2\nadd 2 3 1 4.5\n"},
        {"edited",
         "add 1 0 0 0\nadd 2 1 0 0\nadd 3 2 1 0.5\nremoveat 1\ninsert 0 0.5 3 0 0\n"
         "set 2 3.5 1 1 0.25\nadd 4 0 0 0\n"},
        {"cleared", "add 1 0 0 0\nadd 2 1 0 0\nclear\nadd 3 2 0 0\n"},
        {"zero_capacity", "capacity 0\nadd 1 0 0 0\n"},
        {"odd_bits",
         "bps 0x80000000\nsubdivisions 0x7f800000\nadd 0x7fc00123 1 1 0x00000001\n"
         "add 0x7f7fffff 2 0 0xff800000\n"},
    };
    auto fill = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "add " + std::to_string(0.125 * i) + " " + std::to_string(i % 4) + " " + std::to_string(i % 3 == 0) +
                 " " + std::to_string(0.0625 * (i % 5)) + "\n";
        return s;
    };
    cases.push_back({"full_ten", fill(10)});
    cases.push_back({"one_free_slot", fill(9)});
    cases.push_back({"two_free_slots", fill(8)});
    cases.push_back({"grown_to_twenty", fill(11)});
    cases.push_back({"grown_to_forty", fill(21)});
    cases.push_back({"free_255", "capacity 258\n" + fill(3)});
    cases.push_back({"free_256", "capacity 259\n" + fill(3)});
    cases.push_back({"free_1000", "capacity 1000\n"});
    cases.push_back({"many_notes", fill(1500)});
    return cases;
}

}  // namespace ac::test
