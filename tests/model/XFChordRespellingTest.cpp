/*
 * Checks RespelledXFChords, which turns a loaded song's XF chord events into entries holding the
 * respelled meta, its display name and its tick. Each case builds a two-track file with one chord
 * event and loads it through TSongModel with the given German setting, and the single resulting
 * entry is compared. Roots and basses with one sharp or one flat trade bytes, such as 0x27 Bb and
 * 0x46 A#. Double accidentals, German B, unchanged spellings and the no-chord byte keep their
 * bytes.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "model/SongModel.h"
#include "model/XFChordRespelling.h"
#include "support/SmfBuilder.h"

namespace {

struct TChordBytes {
  int Root, Type, Bass, BassType;
};

// A song whose one chord at tick 240 has these bytes.
TSongModel SongWithChord(const TChordBytes& chord, bool german) {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).NoteOn(0, 48, 90).At(1920).NoteOff(0, 48).End();
  file.AddTrack().At(240).XFChord(chord.Root, chord.Type, chord.Bass, chord.BassType).End();
  TSongModel song;
  song.Configuration.UseGermanChords = german;
  song.LoadSongData(file.Bytes(), QStringLiteral("chord.mid"));
  return song;
}

QByteArray Meta(const TChordBytes& chord) {
  return Bytes({0x43, 0x7B, 0x01, chord.Root, chord.Type, chord.Bass, chord.BassType});
}

}  // namespace

TEST(RespelledXFChords, SingleAccidentalsTradeTheirBytes) {
  struct Case {
    TChordBytes stored;
    bool german;
    TChordSpelling to;
    TChordBytes result;
    const char* name;
  };
  const Case cases[] = {
      {{0x27, 0x0A, 0x23, 0x7F}, false, TChordSpelling::Sharps, {0x46, 0x0A, 0x42, 0x7F}, "A#m7/D#"},
      {{0x27, 0x0A, 0x23, 0x7F}, false, TChordSpelling::Flats, {0x27, 0x0A, 0x23, 0x7F}, "Bbm7/Eb"},
      {{0x26, 0x08, 0x7F, 0x7F}, false, TChordSpelling::Sharps, {0x45, 0x08, 0x7F, 0x7F}, "G#m"},
      {{0x26, 0x08, 0x7F, 0x7F}, false, TChordSpelling::Flats, {0x26, 0x08, 0x7F, 0x7F}, "Abm"},
      {{0x31, 0x7F, 0x7F, 0x7F}, false, TChordSpelling::Sharps, {0x31, 0x7F, 0x7F, 0x7F}, ""},
      {{0x31, 0x7F, 0x7F, 0x7F}, false, TChordSpelling::Flats, {0x31, 0x7F, 0x7F, 0x7F}, ""},
      {{0x17, 0x13, 0x7F, 0x7F}, false, TChordSpelling::Sharps, {0x17, 0x13, 0x7F, 0x7F}, "Bbb7"},
      {{0x17, 0x13, 0x7F, 0x7F}, false, TChordSpelling::Flats, {0x17, 0x13, 0x7F, 0x7F}, "Bbb7"},
      {{0x27, 0x00, 0x7F, 0x7F}, false, TChordSpelling::Sharps, {0x46, 0x00, 0x7F, 0x7F}, "A#"},
      {{0x27, 0x00, 0x7F, 0x7F}, true, TChordSpelling::Sharps, {0x27, 0x00, 0x7F, 0x7F}, "B"},
      {{0x27, 0x00, 0x7F, 0x7F}, true, TChordSpelling::Flats, {0x27, 0x00, 0x7F, 0x7F}, "B"},
      {{0x46, 0x00, 0x7F, 0x7F}, false, TChordSpelling::Sharps, {0x46, 0x00, 0x7F, 0x7F}, "A#"},
      {{0x46, 0x00, 0x7F, 0x7F}, false, TChordSpelling::Flats, {0x27, 0x00, 0x7F, 0x7F}, "Bb"},
      {{0x46, 0x00, 0x7F, 0x7F}, true, TChordSpelling::Flats, {0x27, 0x00, 0x7F, 0x7F}, "B"},
      // an unknown type and the other spellings stay as stored
      {{0x22, 0x50, 0x7F, 0x7F}, false, TChordSpelling::Sharps, {0x41, 0x50, 0x7F, 0x7F}, "C#???"},
      {{0x37, 0x00, 0x33, 0x00}, false, TChordSpelling::Flats, {0x37, 0x00, 0x33, 0x00}, "B/E"},
  };
  for (const Case& c : cases) {
    const TSongModel song = SongWithChord(c.stored, c.german);
    // The loader must have counted exactly one XF chord; otherwise the entry checks could compare
    // the wrong event.
    ASSERT_EQ(song.XF_Counter, 1);
    const AXFArrayRec entries = RespelledXFChords(song, c.to);
    ASSERT_EQ(entries.size(), 1u);
    // The failure label names the stored bytes, the language and the target spelling.
    const std::string what = Meta(c.stored).toHex(' ').toStdString() + (c.german ? " German" : "") +
                             (c.to == TChordSpelling::Sharps ? " to sharps" : " to flats");
    EXPECT_EQ(entries[0].NewMeta.toHex(' '), Meta(c.result).toHex(' ')) << what;
    EXPECT_EQ(entries[0].Chord, QString::fromUtf8(c.name)) << what;
    EXPECT_EQ(entries[0].TickPosition, 240) << what;
  }
}
