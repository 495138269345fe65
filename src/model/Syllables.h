#pragma once
// The conventions of the syllable list HyphenArray, shared by everything that
// reads or rebuilds it:
// - entries 0 .. HyphenArrayElements - 1 in song order, each a syllable or "\r"
//   alone for a line break, and a closing entry "\r" at MaxSongPosition + 100000;
// - a syllable that ends a word ends with one blank, "_" is a blank inside one;
// - entry 0 is the song's name at tick 108, entries lie at least 4 ticks apart,
//   and each TimePosition is the time of its SongPosition.
#include <QString>
#include <cstdint>
#include <span>

#include "model/SongRecords.h"

class TSongModel;

constexpr std::int32_t kTitleTick = 108;
constexpr std::int32_t kSyllableGap = 4;
constexpr std::int32_t kClosingEntryDistance = 100000;
// The most entries a syllable list holds: its passes count in 16 bits.
constexpr std::size_t kMostEntries = 65536;

inline const QString kLineBreakText = QStringLiteral("\r");

inline bool IsLineBreak(const THyphens& entry) { return entry.Text == kLineBreakText; }

// No word ends before a line break, however many blanks a text put there,
// and no "_" stands there for a blank: what opening a song makes of each
// entry before a line break, and what every list written back holds there.
template <class Entry>
void DropBlanksBeforeLineBreaks(std::span<Entry> entries) {
  for (std::size_t k = 1; k < entries.size(); ++k) {
    if (entries[k].Text != kLineBreakText) continue;
    QString& before = entries[k - 1].Text;
    while (before.endsWith(u' ') || before.endsWith(u'_')) before.chop(1);
  }
}

// True for an empty text and for one of blanks (U+0020) only.
bool isBlankLine(const QString& text);

// A bar marker such as "4_Takte", which counts the bars of an instrumental gap
// on a line of its own: a text holding "_takt" in any letter case. Its "_" is
// what makes it one, so the file writers and the text forms keep it where the
// "_" of any other syllable becomes the blank it stands for.
bool IsBarMarker(const QString& text);

// The text with the accents and typographic quotes that stand for an
// apostrophe (U+00B4, U+0060, U+201A, U+2018, U+2019) replaced by "'".
QString WithPlainApostrophes(QString text);

// The entry's position text and time from its tick, the zone found once.
void PlaceSyllable(const TSongModel& song, THyphens& entry);

// The entry's time from its tick; an entry whose time cannot be computed
// keeps the time it has.
void SetSyllableTime(const TSongModel& song, THyphens& syllable);

// Tells the user that the lyrics are timed line by line, which most keyboards
// display badly and which keeps chords from standing over their syllables.
void ShowLineWiseMessage();

// What loading does with the list ReadLyrics built: the title block at 108 and
// 112, the closing entry, every line break 4 ticks after the entry before it,
// the position texts, plain apostrophes, and every entry's time anew.
void CompleteLoadedSyllables(TSongModel& song);
