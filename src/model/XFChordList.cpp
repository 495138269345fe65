#include <algorithm>

#include "base/CheckedMath.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "model/XFChordNames.h"

namespace {

TXF_Chords ChordOf(const TSongModel& song, const TypMidiEvent& event) {
  const auto byte = [&](qsizetype i) { return std::uint8_t(event.Meta.at(i)); };
  TXF_Chords chord;
  chord.ChordOrgTone = chord.ChordTone = byte(3);
  chord.ChordIndex = byte(4);
  chord.BassOrgTone = chord.BassTone = byte(5);
  chord.BassIndex = byte(6);
  chord.Position = event.Position;
  chord.MTC = song.SongPositionToMTC(event.Position);
  return chord;
}

}  // namespace

// The chords of every track are read, as the commands that rewrite chords
// remove them all and a save that merges the tracks writes them all into one.
// The list is sized by the chords found, whatever
// count the caller left in XF_Counter; a count of 0 leaves the list as it is.
void TSongModel::ReadXFChords() {
  if (XF_Counter <= 0) return;
  if (!IsSourceTrack(*this, XF_TrackNb)) {
    XF_Counter = 0;
    return;
  }
  AXF_Chords chords;
  for (PtrMidiEvent node : XFChordEventsInSongOrder(*this)) chords.push_back(ChordOf(*this, *node));
  XF_ChordsArray = std::move(chords);
  XF_Counter = CheckedNarrow<std::int32_t>(XF_ChordsArray.size());
  SetXFChordNames();
}

void TSongModel::SetXFChordNames() {
  if (XF_Counter <= 0 || XF_TrackNb < 0) return;
  const auto count = std::min<std::size_t>(std::size_t(XF_Counter), XF_ChordsArray.size());
  for (std::size_t i = 0; i < count; ++i) {
    TXF_Chords& chord = XF_ChordsArray[i];
    chord.ChordName = XFChordName(chord.ChordTone, chord.ChordIndex, chord.BassTone,
                                  chord.BassIndex, Configuration.UseGermanChords);
  }
}
