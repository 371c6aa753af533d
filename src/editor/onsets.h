#pragma once
// Suggestions from the song for a first draft: where sounds begin in a
// clip (a rise of its loudness well above the loudness around it), and the
// sung syllables of a lyric sheet ("<seconds> <O|P> <V|C> <syllable>" a
// line, the side that sings it second).

#include <string_view>
#include <vector>

namespace ac {

class AudioClip;

// Song seconds of the onsets of `clip`, in order, at least 60 ms apart.
std::vector<double> DetectOnsets(AudioClip& clip);

// Song seconds of the syllables `side` ('O' or 'P') sings, in the sheet's
// order; lines that do not read are skipped.
std::vector<double> SungSyllableTimes(std::string_view sheet, char side);

}  // namespace ac
