#pragma once
// The words the singers sing: a verse and a chorus for every song with a
// vocal clip, one syllable on each sung note. Both singers share the lines:
// the call takes the next syllables and the answer goes on from there. The
// verses read on through the song (wrapping to the start when the song has
// more verse notes than words); every chorus starts the chorus again.
//
// A word's syllables are written apart with '-', spelled so that each reads
// right on its own ("zee-nith"), as the synthesiser says every syllable alone.

#include "score.h"

#include <string>
#include <string_view>
#include <vector>

namespace ac::gen {

struct Lyric {
    std::string_view verse, chorus;  // empty for a song without a vocal clip
};

const Lyric& LyricOf(int song);

// The syllables of a text: words at spaces, a word's syllables at '-'.
std::vector<std::string> SplitSyllables(std::string_view text);

// Every distinct syllable of every song, sorted: what the voice has said.
std::vector<std::string> AllSyllables();

// The text the synthesiser says for a syllable: itself, or a spelling that
// it reads right alone ("a" alone is read as the letter's name).
std::string SaidAs(std::string_view syllable);

// The syllable of every note of score.melody (same index), empty where the
// note is outside a verse or a chorus or the song has no words.
std::vector<std::string> SungSyllables(const Score& score);

// The lyric sheet the generator writes beside the vocal clip: one line per
// sung note in time order, "<onset seconds> <O|P> <V|C> <syllable>" (side:
// opponent or player; section: verse or chorus).
std::string LyricSheet(const Score& score);

// "<folder>/<folder>-Lyrics" (the file adds ".txt").
std::string LyricSheetPath(int song);

}  // namespace ac::gen
