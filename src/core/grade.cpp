#include "core/grade.h"

#include <array>

namespace ac {
namespace {

constexpr std::array<std::string_view, 6> kGrades{"S", "A", "B", "C", "D", "F"};

// The lowest accuracy of each letter, S to D; below D's is F.
constexpr std::array<float, 5> kAccuracyFloor{97.0f, 92.0f, 85.0f, 75.0f, 60.0f};

}  // namespace

std::string GradeOf(float accuracyPercent, int hits, int misses) {
    if (hits <= 0) return std::string(kGrades.back());
    std::size_t place = kAccuracyFloor.size();
    for (std::size_t i = 0; i < kAccuracyFloor.size(); ++i) {
        if (accuracyPercent >= kAccuracyFloor[i]) {
            place = i;
            break;
        }
    }
    const double missShare = static_cast<double>(misses) / static_cast<double>(hits + (misses > 0 ? misses : 0));
    std::size_t best = 0;            // S
    if (misses > 0) best = 1;        // A at most
    if (missShare > 0.05) best = 2;  // B
    if (missShare > 0.15) best = 3;  // C
    if (missShare > 0.30) best = 4;  // D
    if (missShare > 0.50) best = 5;  // F
    return std::string(kGrades[place > best ? place : best]);
}

int GradeRank(std::string_view grade) {
    for (std::size_t i = 0; i < kGrades.size(); ++i) {
        if (kGrades[i] == grade) return static_cast<int>(i);
    }
    return -1;
}

bool GradeBeats(std::string_view grade, std::string_view than) {
    const int rank = GradeRank(grade);
    if (rank < 0) return false;
    const int other = GradeRank(than);
    return other < 0 || rank < other;
}

}  // namespace ac
