/*
 * Swaps the one-flat and one-sharp spellings of the five black-key pitch classes in XF note bytes.
 * From the song's chord list it builds entries ready for writing, with the current root and bass
 * respelled and the types and positions unchanged.
 */
#include "model/XFChordRespelling.h"

#include <array>
#include <utility>

#include "model/SongModel.h"
#include "model/XFChordCodes.h"
#include "model/XFChordEvents.h"
#include "model/XFChordNames.h"

namespace {

// Letters D, E, G, A, B with one flat, and C, D, F, G, A with one sharp.
constexpr int kDb = 1, kEb = 2, kGb = 4, kAb = 5, kBb = 6;
// Each pair holds a flat and the sharp a letter below it, such as Db (0x22) and C# (0x41). Any
// other byte, including double accidentals, is never matched.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 5> kFlatSharpPairs{{
    {MakeXFNoteByte(kDb, -1), MakeXFNoteByte(kDb - 1, +1)},
    {MakeXFNoteByte(kEb, -1), MakeXFNoteByte(kEb - 1, +1)},
    {MakeXFNoteByte(kGb, -1), MakeXFNoteByte(kGb - 1, +1)},
    {MakeXFNoteByte(kAb, -1), MakeXFNoteByte(kAb - 1, +1)},
    {MakeXFNoteByte(kBb, -1), MakeXFNoteByte(kBb - 1, +1)},
}};
constexpr std::uint8_t kBFlat = MakeXFNoteByte(kBb, -1);

}  // namespace

std::uint8_t RespelledXFNote(std::uint8_t note, TChordSpelling to, bool useGermanChords) {
  // With German names, B flat stays B flat when respelling to sharps.
  if (to == TChordSpelling::Sharps && useGermanChords && note == kBFlat) return note;
  for (const auto& [flat, sharp] : kFlatSharpPairs) {
    if (to == TChordSpelling::Sharps && note == flat) return sharp;
    if (to == TChordSpelling::Flats && note == sharp) return flat;
  }
  return note;
}

AXFArrayRec RespelledXFChords(const TSongModel& song, TChordSpelling to) {
  const bool german = song.Configuration.UseGermanChords;
  AXFArrayRec entries;
  for (std::int32_t i = 0; i < song.XF_Counter && std::size_t(i) < song.XF_ChordsArray.size(); ++i) {
    const TXF_Chords& chord = song.XF_ChordsArray[std::size_t(i)];
    const std::uint8_t root = RespelledXFNote(chord.ChordTone, to, german);
    const std::uint8_t bass = RespelledXFNote(chord.BassTone, to, german);
    TXFArrayRec entry;
    entry.NewMeta = XFChordData(root, chord.ChordIndex, bass, chord.BassIndex);
    entry.Chord = XFChordName(root, chord.ChordIndex, bass, chord.BassIndex, german);
    // TimePosition stays 0, because the insertion derives each event's time from its tick.
    entry.TickPosition = chord.Position;
    entries.push_back(std::move(entry));
  }
  return entries;
}
