#include "lyrics.h"

#include "core/content_paths.h"
#include "core/song_table.h"

#include <array>
#include <cstdio>
#include <set>
#include <utility>

namespace ac::gen {

namespace {

// One row per song, in the song table's order.
constexpr std::array<Lyric, kSongCount> kLyrics = {{
    // 0 warmup: played, not sung.
    {"", ""},
    // 1 chalkdust
    {"white lines on the board a-gain chalk dust falls like snow "
     "write it out and write it down show me what you know "
     "pen taps on the desk in time count the beats with me "
     "one more sum and one more line then we both run free",
     "chalk dust in the air clap it off your hands "
     "sing it loud and sing it clear the whole class stands"},
    // 2 homeroom
    {"bell rings at eight and the hall fills up names called out in rows "
     "bags on hooks and a coat on a chair each seat still knows "
     "notes get passed from the back to the front rain taps on the glass "
     "I can hear your shoes on the floor here comes the class",
     "home room home room hold your ground call my name and I come round "
     "home room home room one more day sing it back and fade a-way"},
    // 3 recess
    {"doors fly wide and the yard is ours ten good min-its in the sun "
     "kick the ball up past the wall catch me if you can run "
     "jump the rope and skip the cracks swing up high and touch the sky "
     "lose your hat and find your pack wave the clouds good-bye",
     "ree-sess bell ring out hear the whole yard shout "
     "run run round and round feet hit the ground"},
    // 4 circuit
    {"nee-on hums a-long the line bright and cold and blue "
     "each wire is wound in time each spark runs through "
     "pulse goes left and pulse goes right round the loop we ride "
     "light on light on light on light no-thing left to hide",
     "close the sir-kit feel it flow round and round and round we go "
     "hold the cur-rent hold it tight we are run-ning on the light"},
    // 5 marble
    {"cool white stone in a qui-et hall steps ring soft and slow "
     "shapes of light on a mar-bel wall come and watch them glow "
     "roll the glass and watch it spin cul-ers caught in-side "
     "each swirl is draw-ing in each line a tide",
     "mar-bel eyes and mar-bel skies turn it in your hand "
     "all the cul-ers shine and fade then they come a-gain"},
    // 6 nightglass
    {"night falls on the glass to-night stars lie on the pane "
     "cold hands on a frame of light wait for mor-ning rain "
     "I can see the town be-low lights in rows and rows "
     "where the qui-et riv-ers go no one ev-er knows",
     "night glass night glass shine for me show me all I want to see "
     "night glass night glass clear and wide hold the sky in-side"},
    // 7 orbit
    {"round the sun we spin all year far and fast and free "
     "moon goes by and stars draw near pull-ing you to me "
     "out past blue and in-to black no-thing holds us down "
     "once we leave we will not come back round and round and round",
     "or-bit in the dark fall-ing in a curve "
     "all we need is one bright spark and a stead-y nerve"},
    // 8 tidewater
    {"waves come in and waves go out moon pulls on the sea "
     "salt wind turns the boats a-bout call-ing out to me "
     "sand runs cold be-tween my toes shells lie in a line "
     "where the tide wa-ter goes I will fol-low mine",
     "tide wa-ter rise and fall hear the deep sea call "
     "tide wa-ter slow and strong sing the long sea song"},
    // 9 to 12: played, not sung.
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    // 13 hollow-road
    {"dust on the boots and the sun go-ing down miles on the wheel in my hands "
     "one more night in one more town play it loud for the stands "
     "wind through the grass on an emp-ty plain the en-gine sings a low tune "
     "drive all night through the rain un-der a white half moon",
     "hol-low road take me home hol-low road I roam "
     "long way down and a long way round hol-low road hold the ground"},
    // 14 brightwire
    {"strings wound tight and the amps turned high sparks jump off the stage "
     "turn it up till the speak-ers cry let it out of the cage "
     "hands on the neck and the crowd in a roar feel the floor start to shake "
     "one more song and then one more play till the mor-ning breaks",
     "bright wire burn it down loud-est band in town "
     "bright wire hot and clear let the whole street hear"},
    // 15 zenith-drive
    {"top of the hill and the road runs straight stars up o-ver the hood "
     "foot goes down and we can not be late this night feels so good "
     "climb and climb till the air gets thin lights of the town fall a-way "
     "hold on tight and let me in drive to the break of day",
     "zee-nith drive up to the sky zee-nith drive we fly "
     "all the way up to the top we will not stop"},
    // 16 pebble
    {"small and round in a cold dark stream worn down year by year "
     "push and pull in a qui-et dream no-thing left to fear "
     "drop it in and count the rings watch them fade and go "
     "deep down where the wa-ter sings on-ly stones can know",
     "peb-bel drop peb-bel fall down be-neath it all "
     "peb-bel sink peb-bel stay wash the rest a-way"},
    // 17 quartz
    {"clear as ice and hard as night cut in six straight sides "
     "hold it up and catch the light see what it hides "
     "deep in rock for years on years grown in cold and dark "
     "break it o-pen when it clears strike it for a spark",
     "quartz heart cold and bright ring out in the night "
     "quartz heart sharp and clean shine through the gaps be-tween"},
    // 18 lattice
    {"lines cross lines in a sil-ver grid light falls through the gaps "
     "shapes that all the shad-oes hid drawn on old dark maps "
     "step by step and square by square weave the pat-tern tight "
     "each thread is pull-ing there hold-ing up the night",
     "lat-tiss hold me in lat-tiss thick and thin "
     "cross and cross and cross a-gain lat-tiss holds me then"},
    // 19 drizzle
    {"grey sky low on a tin roof town rain comes soft and thin "
     "drop by drop it is run-ning down let the cold come in "
     "street lights blur in a sil-ver haze pud-dels catch the glow "
     "wet leaves drift through the days where the gut-ters flow",
     "driz-zel driz-zel on and on fall till the light is gone "
     "driz-zel driz-zel soft and grey wash the night a-way"},
}};

// Syllables the synthesiser reads otherwise alone than inside their word.
constexpr std::pair<std::string_view, std::string_view> kRespelled[] = {
    {"a", "uh"},   {"bel", "bull"}, {"dels", "dulls"}, {"der", "duh"},  {"est", "ist"},
    {"ly", "lee"}, {"ty", "tee"},   {"y", "ee"},       {"zel", "zull"},
};

}  // namespace

std::string SaidAs(std::string_view syllable) {
    for (const auto& [written, said] : kRespelled)
        if (syllable == written) return std::string(said);
    return std::string(syllable);
}

const Lyric& LyricOf(int song) { return kLyrics.at(static_cast<std::size_t>(song)); }

std::vector<std::string> SplitSyllables(std::string_view text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ' ' || c == '-') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<std::string> AllSyllables() {
    std::set<std::string> all;
    for (const Lyric& l : kLyrics)
        for (std::string_view text : {l.verse, l.chorus})
            for (std::string& s : SplitSyllables(text)) all.insert(std::move(s));
    return {all.begin(), all.end()};
}

std::vector<std::string> SungSyllables(const Score& score) {
    const Lyric& lyric = LyricOf(score.plan.index);
    const std::vector<std::string> verse = SplitSyllables(lyric.verse), chorus = SplitSyllables(lyric.chorus);
    std::vector<std::string> out(score.melody.size());
    std::size_t verseAt = 0, chorusAt = 0;
    int lastSection = -1;
    for (std::size_t i = 0; i < score.melody.size(); ++i) {
        const int section = score.phrases.at(static_cast<std::size_t>(score.melody[i].phrase)).section;
        const SectionKind kind = score.sections.at(static_cast<std::size_t>(section)).kind;
        if (kind == SectionKind::Chorus && section != lastSection) chorusAt = 0;
        lastSection = section;
        if (kind == SectionKind::Verse && !verse.empty()) out[i] = verse[verseAt++ % verse.size()];
        if (kind == SectionKind::Chorus && !chorus.empty()) out[i] = chorus[chorusAt++ % chorus.size()];
    }
    return out;
}

std::string LyricSheet(const Score& score) {
    const std::vector<std::string> sung = SungSyllables(score);
    std::string sheet;
    char line[96];
    for (std::size_t i = 0; i < score.melody.size(); ++i) {
        if (sung[i].empty()) continue;
        const SungNote& n = score.melody[i];
        const int section = score.phrases.at(static_cast<std::size_t>(n.phrase)).section;
        const bool chorus = score.sections.at(static_cast<std::size_t>(section)).kind == SectionKind::Chorus;
        std::snprintf(line, sizeof line, "%.4f %c %c %s\n", n.onset, n.side == Side::Opponent ? 'O' : 'P',
                      chorus ? 'C' : 'V', sung[i].c_str());
        sheet += line;
    }
    return sheet;
}

std::string LyricSheetPath(int song) { return content::SongFolder(song) + "/" + content::SongFolder(song) + "-Lyrics"; }

}  // namespace ac::gen
