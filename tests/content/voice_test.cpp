// The sung words: every sung song ships a lyric sheet beside its vocal clip,
// one syllable per chart note, in the order of the song's words; in the
// decoded vocal clip a syllable starts on every chart note, and nowhere else,
// and it is the sheet's syllable.

#include "content_fixture.h"

#include "lyrics.h"
#include "render.h"
#include "voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace ac::testing {
namespace {

struct SheetLine {
    double onset = 0;
    char side = 0, section = 0;  // 'O' / 'P', 'V' / 'C'
    std::string syllable;
};

std::vector<SheetLine> LoadSheet(int song) {
    std::ifstream f(AssetsDir() / (gen::LyricSheetPath(song) + ".txt"));
    std::vector<SheetLine> lines;
    for (SheetLine l; f >> l.onset >> l.side >> l.section >> l.syllable;) lines.push_back(l);
    return lines;
}

std::vector<int> SungSongs() {
    std::vector<int> songs;
    for (int i = 0; i < kSongCount; ++i)
        if (content::HasVocalClip(i)) songs.push_back(i);
    return songs;
}

// Syllable starts in a clip: where the level, in 1 ms frames, rises above
// 45 dB under the clip's loudest frame after at least 15 ms below it and
// goes on to a sung level (20 dB under the loudest) within 40 ms, a bump of
// the codec's noise in a silence does not; then to the first sample above
// the lower level.
std::vector<double> SyllableStarts(const std::vector<float>& x, int rate) {
    const std::size_t frame = static_cast<std::size_t>(rate / 1000);
    std::vector<double> rms(x.size() / frame);
    double loudest = 0;
    for (std::size_t f = 0; f < rms.size(); ++f) {
        double sum = 0;
        for (std::size_t i = f * frame; i < (f + 1) * frame; ++i) sum += static_cast<double>(x[i]) * x[i];
        rms[f] = std::sqrt(sum / static_cast<double>(frame));
        loudest = std::max(loudest, rms[f]);
    }
    const double quiet = loudest * std::pow(10.0, -45.0 / 20.0), sung = loudest * std::pow(10.0, -20.0 / 20.0);
    std::vector<double> starts;
    int below = 15;
    for (std::size_t f = 0; f < rms.size(); ++f) {
        if (rms[f] < quiet) {
            ++below;
            continue;
        }
        bool rises = false;
        for (std::size_t g = f; g < std::min(rms.size(), f + 40); ++g) rises = rises || rms[g] >= sung;
        if (below >= 15 && rises) {
            std::size_t i = f > 0 ? (f - 1) * frame : 0;
            while (i < (f + 1) * frame && std::fabs(x[i]) < quiet) ++i;
            starts.push_back(static_cast<double>(i) / rate);
        }
        below = 0;
    }
    return starts;
}

TEST(ContentVoice, SheetsHoldOneSyllablePerChartNote) {
    for (int song : SungSongs()) {
        SCOPED_TRACE("song " + std::to_string(song));
        const std::vector<SheetLine> sheet = LoadSheet(song);
        ASSERT_FALSE(sheet.empty());
        for (std::size_t k = 1; k < sheet.size(); ++k) ASSERT_GT(sheet[k].onset, sheet[k - 1].onset) << k;
        for (gen::Side side : {gen::Side::Opponent, gen::Side::Player}) {
            const char code = side == gen::Side::Opponent ? 'O' : 'P';
            std::vector<double> lines;
            for (const SheetLine& l : sheet)
                if (l.side == code) lines.push_back(l.onset);
            for (int d : {content::kDifficultyNormal, content::kDifficultyHard}) {
                auto chart = LoadShippedChart(side == gen::Side::Opponent ? content::LeftChartPath(song, d)
                                                                          : content::RightChartPath(song, d));
                ASSERT_TRUE(chart);
                std::vector<double> onsets;  // distinct note times (a chord is one syllable)
                for (const Note& n : chart->Notes)
                    if (onsets.empty() || std::fabs(n.SpawnTime - onsets.back()) > 1e-4) onsets.push_back(n.SpawnTime);
                for (double t : onsets) {
                    auto it = std::lower_bound(lines.begin(), lines.end(), t - 1e-3);
                    EXPECT_TRUE(it != lines.end() && std::fabs(*it - t) < 1e-3)
                        << code << " note at " << t << " has no syllable";
                }
                // The hard chart plays every sung note, so it has exactly the sheet's syllables.
                if (d == content::kDifficultyHard) {
                    EXPECT_EQ(onsets.size(), lines.size()) << code;
                }
            }
        }
    }
}

// The verse reads on through the song (wrapping to its start), each chorus
// starts the chorus's words again, and both singers share the lines.
TEST(ContentVoice, SheetsFollowTheLyrics) {
    for (int song : SungSongs()) {
        SCOPED_TRACE("song " + std::to_string(song));
        const gen::Score& score = Scores()[static_cast<std::size_t>(song)];
        const auto verse = gen::SplitSyllables(gen::LyricOf(song).verse);
        const auto chorus = gen::SplitSyllables(gen::LyricOf(song).chorus);
        ASSERT_GE(verse.size(), 20u);
        ASSERT_GE(chorus.size(), 12u);
        const std::vector<SheetLine> sheet = LoadSheet(song);
        EXPECT_EQ(sheet.size(), score.melody.size());
        std::size_t verseAt = 0, chorusAt = 0;
        const gen::Section* lastChorus = nullptr;
        std::string sides;
        for (const SheetLine& l : sheet) {
            const gen::Section* section = nullptr;
            for (const auto& s : score.sections)
                if (l.onset >= s.start - 1e-3 && l.onset < s.end - 1e-3) section = &s;  // the sheet rounds to 0.1 ms
            ASSERT_NE(section, nullptr) << l.onset;
            if (section->kind == gen::SectionKind::Chorus) {
                ASSERT_EQ(l.section, 'C') << l.onset;
                if (section != lastChorus) chorusAt = 0;
                lastChorus = section;
                EXPECT_EQ(l.syllable, chorus[chorusAt++ % chorus.size()]) << l.onset;
            } else {
                ASSERT_EQ(section->kind, gen::SectionKind::Verse) << l.onset;
                ASSERT_EQ(l.section, 'V') << l.onset;
                EXPECT_EQ(l.syllable, verse[verseAt++ % verse.size()]) << l.onset;
            }
            if (sides.empty() || sides.back() != l.side) sides += l.side;
        }
        EXPECT_GE(sides.size(), 8u) << "the singers take turns";
    }
}

// Decoded as the game decodes it, the vocal clip starts a syllable within
// 3 ms of every sheet line (so of every chart note) and has no syllable
// start anywhere else.
TEST(ContentVoice, SyllablesStartOnTheNotes) {
    constexpr double kTolerance = 0.003;
    double worst = 0, sum = 0;
    std::size_t count = 0;
    for (int song : SungSongs()) {
        SCOPED_TRACE("song " + std::to_string(song));
        auto clip = LoadShippedClip(content::VoicesPath(song));
        ASSERT_NE(clip, nullptr);
        const std::vector<double> starts = SyllableStarts(MonoSamples(*clip), clip->frequency());
        const std::vector<SheetLine> sheet = LoadSheet(song);
        double songWorst = 0;
        for (const SheetLine& l : sheet) {
            auto it = std::lower_bound(starts.begin(), starts.end(), l.onset);
            double off = 1e9;
            if (it != starts.end()) off = *it - l.onset;
            if (it != starts.begin() && l.onset - *(it - 1) < std::fabs(off)) off = *(it - 1) - l.onset;
            EXPECT_LE(std::fabs(off), kTolerance) << l.syllable << " at " << l.onset << " starts " << off << " s off";
            songWorst = std::max(songWorst, std::fabs(off));
            sum += std::fabs(off);
            ++count;
        }
        EXPECT_EQ(starts.size(), sheet.size()) << "syllable starts in the clip against sung notes";
        for (double t : starts) {
            auto it = std::lower_bound(sheet.begin(), sheet.end(), t - kTolerance,
                                       [](const SheetLine& l, double v) { return l.onset < v; });
            EXPECT_TRUE(it != sheet.end() && std::fabs(it->onset - t) <= kTolerance)
                << "a syllable starts at " << t << " s, on no note";
        }
        std::printf("song %2d: %zu syllables, %zu starts in the clip, furthest %.2f ms from its note\n", song,
                    sheet.size(), starts.size(), songWorst * 1000);
        worst = std::max(worst, songWorst);
    }
    std::printf("all sung songs: %zu syllables, mean %.2f ms and furthest %.2f ms from their notes\n", count,
                count ? sum / static_cast<double>(count) * 1000 : 0.0, worst * 1000);
}

// What the clip sings on each note is the sheet's syllable: the note's first
// 120 ms (at most its length) in the decoded clip, before any vibrato, matches that syllable sung
// alone on the note far better than the lyric's next syllable sung there.
TEST(ContentVoice, EachNoteSingsItsSyllable) {
    double worstOwn = 1, ownSum = 0, otherSum = 0;
    int compared = 0, beaten = 0;
    for (int song : {3, 16}) {  // a high and a low singer on both sides
        SCOPED_TRACE("song " + std::to_string(song));
        const gen::Score& score = Scores()[static_cast<std::size_t>(song)];
        auto clip = LoadShippedClip(content::VoicesPath(song));
        ASSERT_NE(clip, nullptr);
        const std::vector<float> sung = MonoSamples(*clip);
        const int rate = clip->frequency();
        const std::vector<SheetLine> sheet = LoadSheet(song);
        ASSERT_EQ(sheet.size(), score.melody.size());
        auto match = [&](const gen::SungNote& note, const std::string& syllable) {
            const std::size_t span = static_cast<std::size_t>(std::min(0.12, note.length) * rate);
            gen::SungNote alone = note;
            alone.onset = 0;
            std::vector<float> ref(span, 0.0f);
            const gen::VoiceStyle& v = note.side == gen::Side::Opponent ? score.style.opponentVoice : score.playerVoice;
            gen::SingNote(ref, rate, alone, syllable, v, 1);
            const std::size_t at = static_cast<std::size_t>(std::llround(note.onset * rate));
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < span && at + i < sung.size(); ++i) {
                xy += static_cast<double>(ref[i]) * sung[at + i];
                xx += static_cast<double>(ref[i]) * ref[i];
                yy += static_cast<double>(sung[at + i]) * sung[at + i];
            }
            return xy / std::sqrt(xx * yy + 1e-20);
        };
        for (std::size_t k = 0; k + 1 < sheet.size(); ++k) {
            const gen::SungNote& note = score.melody[k];
            ASSERT_NEAR(note.onset, sheet[k].onset, 1e-3);
            if (sheet[k + 1].syllable == sheet[k].syllable) continue;
            const double own = match(note, sheet[k].syllable), other = match(note, sheet[k + 1].syllable);
            worstOwn = std::min(worstOwn, own);
            ownSum += own;
            otherSum += other;
            ++compared;
            beaten += other >= own;
            EXPECT_GT(own, 0.9) << sheet[k].syllable << " at " << sheet[k].onset;
        }
    }
    std::printf(
        "%d notes: correlation with their own syllable %.3f on average (lowest %.3f), with the next one "
        "%.3f; the next one matched better on %d\n",
        compared, ownSum / compared, worstOwn, otherSum / compared, beaten);
    EXPECT_EQ(beaten, 0);
}

}  // namespace
}  // namespace ac::testing
