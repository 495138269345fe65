#pragma once
// Small tests on a lyric text that tell how tap timing treats a line: chord
// names only, or a section label such as "Intro:". Names are looked up exactly
// (case-sensitive) in the chord-name table of the chosen spelling; "blank"
// means U+0020 only, as isBlankLine (model/Syllables.h) says.
#include <QSet>
#include <QString>
#include <cstdint>
#include <span>

using TChordNames = QSet<QString>;
using TKeywords = std::span<const QString>;

// The names of ChordNameTable, or of GermanChordNameTable ("H" is B, "B" is B flat).
const TChordNames& ChordNames(bool german);

// A chord name: "/", "-" and "cc" as they are; a name of the table; or a name
// of the table, "/", and a bass that is one too, or a type that makes one with
// the chord's root ("C/9" counts as "C9").
bool ChordExists(const QString& chord, const TChordNames& names);
// True for an empty text and "\r", false for a blank one; else true when every
// word (a run of characters other than blank, "|" and ":") is a chord name.
bool IsChordLine(const QString& text, const TChordNames& names);
// True for a blank text and "\r"; else true when the text without its outer
// blanks is one of the keywords, compared in lower case.
bool IsInfoLine(const QString& text, TKeywords infoKeywords);
// 0 for "/", "-", "cc" and, without a "/", a chord-line keyword; 1 for a chord
// name; -1 otherwise.
std::int32_t ExtChordExists(const QString& chord, const TChordNames& names, TKeywords chordKeywords);
// The number of chord names of a line of chord names, keywords and marks; 0 for
// a blank line or one with any other word. A ":" stays inside its word unless
// "||" follows it.
std::int32_t IsExtChordLine(const QString& text, const TChordNames& names, TKeywords chordKeywords);
// False for a blank text; true when any chord-line keyword occurs in it.
bool IsChordLineText(const QString& text, TKeywords chordKeywords);
