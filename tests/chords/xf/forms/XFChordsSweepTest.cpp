// Every test song that loads, through the chord editor: OK on an untouched
// sheet or list changes no byte, and respelling to sharps and back to flats
// changes only the accidentals of the chords.
#include <gtest/gtest.h>

#include <QPushButton>
#include <array>
#include <set>

#include "base/MidiError.h"
#include "chords/xf/XFChordCommands.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "support/ChainImage.h"
#include "support/ChordLyricsSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/TestFiles.h"

namespace {

class TQuietHost : public IXFChordsHost {
 public:
  bool StopPlayback() override { return false; }
  void ChordsRewritten() override {}
};

// The song's events but its XF chord events and those a rewrite neutralised,
// track by track.
std::vector<QByteArray> ImagesWithoutChords(const TSongModel& song) {
  std::vector<QByteArray> images;
  for (const TMyTrack& track : song.MidiTrack) {
    QByteArray image;
    for (const TypMidiEvent* e : ChainNodes(track)) {
      const bool neutralised = e->Command == 0xFF && e->DLength == 0 && e->Meta.isEmpty();
      if (IsXFChordEvent(*e) || neutralised) continue;
      image += QByteArray::number(e->Position) + ' ' + QByteArray::number(e->Command) + ' ' +
               QByteArray::number(e->MType) + ' ' + QByteArray::number(e->Value[0]) + ' ' +
               QByteArray::number(e->Value[1]) + ' ' + e->Meta.toHex() + '\n';
    }
    images.push_back(image);
  }
  return images;
}

struct TStoredChord {
  std::int32_t Position;
  std::array<std::uint8_t, 4> Bytes;  // root, type, bass, bass type
};

std::vector<TStoredChord> StoredChords(const TSongModel& song) {
  std::vector<TStoredChord> chords;
  for (std::int32_t i = 0; i < song.XF_Counter; ++i) {
    const TXF_Chords& c = song.XF_ChordsArray[std::size_t(i)];
    chords.push_back({c.Position, {c.ChordTone, c.ChordIndex, c.BassTone, c.BassIndex}});
  }
  return chords;
}

// A root or bass byte that a respelling may give: a single flat and the sharp
// of the note below it.
bool SameNoteRespelled(std::uint8_t before, std::uint8_t after) {
  static const std::set<std::pair<int, int>> kPairs = {
      {0x22, 0x41}, {0x23, 0x42}, {0x25, 0x44}, {0x26, 0x45}, {0x27, 0x46}};
  return kPairs.contains({before, after}) || kPairs.contains({after, before});
}

void ExpectUntouchedOkAndRespellingToChangeNothingElse(TSongModel& song) {
  TNotifyRecorder notes;
  TQuietHost host;
  TXFChordsForm form(song, host);
  const std::vector<QByteArray> loaded = ChainImages(song);

  if (ChordSheetRefusal(song, false).isEmpty()) {
    form.OpenChordSheet();
    EXPECT_TRUE(form.isVisible());
    form.Btn_Save->click();
    EXPECT_EQ(ChainImages(song), loaded);
  }
  form.OpenChordList();
  form.Btn_Save->click();
  EXPECT_EQ(ChainImages(song), loaded);
  EXPECT_FALSE(form.isVisible());

  const std::vector<QByteArray> events = ImagesWithoutChords(song);
  const std::vector<TStoredChord> chords = StoredChords(song);
  form.ConvertBH();
  form.ConvertHB();
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(ImagesWithoutChords(song), events);
  const std::vector<TStoredChord> respelled = StoredChords(song);
  ASSERT_EQ(respelled.size(), chords.size());
  for (std::size_t i = 0; i < chords.size(); ++i) {
    EXPECT_EQ(respelled[i].Position, chords[i].Position);
    for (const std::size_t b : {0u, 2u}) {
      const bool same = respelled[i].Bytes[b] == chords[i].Bytes[b];
      EXPECT_TRUE(same || SameNoteRespelled(chords[i].Bytes[b], respelled[i].Bytes[b])) << i;
    }
    EXPECT_EQ(respelled[i].Bytes[1], chords[i].Bytes[1]);
    EXPECT_EQ(respelled[i].Bytes[3], chords[i].Bytes[3]);
  }
  EXPECT_TRUE(notes.Texts().isEmpty());
}

class ChordEditorOnTestFile : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ChordEditorOnTestFile, UntouchedOkAndRespellingChangeNothingElse) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TSongModel song;
  try {
    song.LoadSongFile(TestFolder().filePath(QString::fromStdString(GetParam())));
  } catch (const EMidiError&) {
    GTEST_SKIP() << "refused with the load message";
  }
  ExpectUntouchedOkAndRespellingToChangeNothingElse(song);
}

// The test songs hold neither lyrics nor chords: the sheet's road on one that does.
TEST(ChordEditorOnSongWithChords, UntouchedOkAndRespellingChangeNothingElse) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TSongModel song;
  song.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
  ASSERT_TRUE(ChordSheetRefusal(song, false).isEmpty());
  ASSERT_EQ(song.XF_Counter, 3);
  ExpectUntouchedOkAndRespellingToChangeNothingElse(song);
}

INSTANTIATE_TEST_SUITE_P(TestFiles, ChordEditorOnTestFile, testing::ValuesIn(MidiFiles()), TestName);
