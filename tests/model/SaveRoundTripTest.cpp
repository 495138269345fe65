// Every file of the test-song folder that loads is saved in both formats; the
// saved file loads again, and saving that song once more gives the same bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "base/MidiError.h"
#include "model/Syllables.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"
#include "LyricsSong.h"
#include "support/WrittenFile.h"

namespace {

// Every channel message of the song (tick, status, data bytes) and every lyric
// as a file holds it, in a fixed order.
std::vector<std::string> MusicOf(const TSongModel& song) {
  std::vector<std::string> music;
  for (const TMyTrack& track : song.MidiTrack) {
    for (PtrMidiEvent e : ChainNodes(track)) {
      if (e->DType == 1)
        music.push_back(QStringLiteral("%1 %2 %3 %4")
                            .arg(e->Position, 8, 10, QLatin1Char('0'))
                            .arg(e->Command, 2, 16)
                            .arg(e->Value[0])
                            .arg(e->DLength == 3 ? e->Value[1] : 0)
                            .toStdString());
      if (e->MType == 0x05 && e->DLength > 0)
        music.push_back(
            QStringLiteral("%1 lyric ").arg(e->Position, 8, 10, QLatin1Char('0')).toStdString() +
            e->Meta.left(e->DLength).replace('_', ' ').toStdString());
    }
  }
  std::sort(music.begin(), music.end());
  return music;
}

using TSave = bool (TSongModel::*)(const QString&);

// Saves the song, checks the file is well formed and loads it into `reloaded`.
QByteArray SaveAndReload(TSongModel& song, TSave save, const QString& path, TSongModel& reloaded) {
  EXPECT_TRUE((song.*save)(path));
  const QByteArray bytes = ReadTestFile(path);
  ParseWrittenFile(bytes);
  reloaded.LoadSongFile(path);
  EXPECT_TRUE(ChainInvariantsHold(reloaded));
  return bytes;
}

}  // namespace

class SaveRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(SaveRoundTrip, SavedSongsLoadAndSaveAgainToTheSameBytes) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  const TTodayScope today(FixtureDate());
  TNotifyRecorder messages;
  TSongModel song;
  try {
    song.LoadSongFile(TestFolder().filePath(QString::fromStdString(GetParam())));
  } catch (const EMidiError&) {
    GTEST_SKIP() << "refused on loading";
  }
  QTemporaryDir dir;
  for (const auto& [save, format] : {std::pair{&TSongModel::SaveToFileFormat0, 0},
                                     std::pair{&TSongModel::SaveToFileFormat1, 1}}) {
    SCOPED_TRACE(format);
    const QString path = dir.filePath(QStringLiteral("saved.mid"));
    TSongModel first, second;
    const QByteArray written = SaveAndReload(song, save, path, first);
    EXPECT_EQ(first.MidiFileFormat, format);
    EXPECT_EQ(MusicOf(first), MusicOf(song));
    const QByteArray rewritten = SaveAndReload(first, save, path, second);
    EXPECT_EQ(rewritten.toHex(' ').toStdString(), written.toHex(' ').toStdString());
  }
  EXPECT_TRUE(messages.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(TestSongs, SaveRoundTrip, testing::ValuesIn(MidiFiles()), TestName);

// The syllables of texts that writing them back splits into events of their
// own (lines, slash lines, control characters, blank lines, comments) are the
// same after a save and a second opening, in either format.
TEST(SaveRoundTrip, TheSyllablesOfASavedSongOpenAgainAsTheyWere) {
  constexpr int L = kLyricType, T = kTextType;
  const TTextTrack lyrics = {{0, L, "Song"},
                             {480, L, "a\tb\rc\x01"},
                             {600, L, "xy "},
                             {960, L, "/e\tf"},
                             {1200, L, "/g\rh\x13"},
                             {1440, L, "i\r \r/j\r%k"},
                             {1700, L, "//l"},
                             {1800, L, "m\r"},
                             {1850, L,
                              "n\n\x01"
                              "d\n\x01 \n\x0b\x01/"}};
  const TTextTrack karaoke = {{0, T, "@TTitle"}, {480, T, "\\Hel"}, {600, T, "lo\r/ \\x"},
                              {960, T, " \\wor"}, {1200, T, "ld\r%no"}, {1440, T, "end"}};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.mid"));
  for (const TTextTrack& track : {lyrics, karaoke}) {
    for (const TSave save : {&TSongModel::SaveToFileFormat0, &TSongModel::SaveToFileFormat1}) {
      TSongModel song;
      LoadFixture(song, LyricsTestFile({track}));
      const TEntries loaded = Entries(song);
      ASSERT_GT(loaded.size(), 5u);
      ASSERT_TRUE((song.*save)(path));
      TSongModel reopened;
      reopened.LoadSongFile(path);
      EXPECT_EQ(Entries(reopened), loaded);
    }
  }
}

// Format 0 puts every track into one, so the text events of several tracks,
// none of which has enough of them to be read as karaoke lyrics, become one
// track that has: the saved song opens with syllables that the song itself
// did not show. Format 1 keeps the tracks apart. Once saved with them, the
// syllables are the song's lyric events and stay as they are.
TEST(SaveRoundTrip, TextsOfSeveralTracksBecomeSyllablesInFormat0) {
  const TTextTrack first = EventsOf(kTextType, {"one ", "two ", "three "}, 480);
  const TTextTrack second = {{240, kTextType, "four "}, {720, kTextType, "five"}};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.mid"));
  TSongModel song;
  LoadFixture(song, LyricsTestFile({first, second}));
  ASSERT_TRUE(Entries(song).empty());

  TSongModel format1;
  ASSERT_TRUE(song.SaveToFileFormat1(path));
  format1.LoadSongFile(path);
  EXPECT_TRUE(Entries(format1).empty());

  TSongModel format0;
  ASSERT_TRUE(song.SaveToFileFormat0(path));
  format0.LoadSongFile(path);
  const TEntries gained = Entries(format0);
  ASSERT_GE(gained.size(), 5u);
  EXPECT_EQ(gained.front().first, "one ");
  ASSERT_TRUE(format0.SaveToFileFormat0(path));
  const QByteArray resaved = ReadTestFile(path);
  TSongModel again;
  again.LoadSongFile(path);
  EXPECT_EQ(Entries(again), gained);
  ASSERT_TRUE(again.SaveToFileFormat0(path));
  EXPECT_EQ(ReadTestFile(path), resaved);
}

// Tempo and time signatures count in the first track alone. Format 0 puts
// every track into one, so those of a later track count in the saved song;
// format 1 keeps them where they were.
TEST(SaveRoundTrip, TimingOfALaterTrackCountsInFormat0) {
  TSmfFile file(1, 480);
  file.AddTrack().End();
  file.AddTrack().NoteOn(0, 60, 100).At(960).Tempo(1000000).TimeSig(3, 2).At(1920).NoteOff(0, 60).End();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.mid"));
  TSongModel song;
  LoadFixture(song, file.Bytes());
  const auto tempoAt960 = [](const TSongModel& s) {
    return std::any_of(s.TempoArray.begin(), s.TempoArray.end(),
                       [](const TTempo& t) { return t.SongPosition == 960 && t.Tempo == 60; });
  };
  const auto metreAt960 = [](const TSongModel& s) {
    return std::any_of(s.TimeSignature.begin(), s.TimeSignature.end(),
                       [](const TTimeSign& t) { return t.SongPosition == 960 && t.Numerator == 3; });
  };
  ASSERT_FALSE(tempoAt960(song));
  ASSERT_FALSE(metreAt960(song));

  for (const bool format0 : {false, true}) {
    ASSERT_TRUE(format0 ? song.SaveToFileFormat0(path) : song.SaveToFileFormat1(path));
    TSongModel reopened;
    reopened.LoadSongFile(path);
    EXPECT_EQ(tempoAt960(reopened), format0);
    EXPECT_EQ(metreAt960(reopened), format0);
  }
}

namespace {

// A bar marker and its line breaks, and a syllable with a blank of its own,
// built byte by byte in a file of either format.
QByteArray BarMarkerSong(int format) {
  TSmfFile file(format, 480);
  file.AddTrack()
      .Tempo(500000)
      .TimeSig(4, 2)
      .NoteOn(0, 60, 100)
      .Lyric("Song\r")
      .At(1920).Lyric("Singer\r")
      .At(3840).Lyric("Hel")
      .At(4080).Lyric("lo ")
      .At(4320).Lyric("a_b ")
      .At(4800).Lyric("world\r")
      .At(7664).Lyric("4_Takte\r")
      .At(7668).Lyric("\r")
      .At(7672).Lyric("\r")
      .At(7680).Lyric("Sing ")
      .At(7920).Lyric("on\r")
      .At(9600).NoteOff(0, 60)
      .End();
  return file.Bytes();
}

}  // namespace

// Both format 1 forms are written: the spread one for a song read from a
// format 0 file, the track-by-track one for a song read from format 1, which
// also gives the song's own events the blanks that the file holds.
TEST(SaveRoundTrip, ABarMarkerIsOneAgainWithItsLineBreaksAfterASaveInEitherFormat) {
  const TTodayScope today(FixtureDate());
  TNotifyRecorder messages;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("marker.mid"));
  for (const int source : {0, 1}) {
    for (const auto& [save, format] : {std::pair{&TSongModel::SaveToFileFormat0, 0},
                                       std::pair{&TSongModel::SaveToFileFormat1, 1}}) {
      SCOPED_TRACE(testing::Message() << "read from format " << source << ", saved in format " << format);
      TSongModel song;
      LoadFixture(song, BarMarkerSong(source));
      TEntries loaded = Entries(song);
      const auto marker = std::find(loaded.begin(), loaded.end(), TEntries::value_type("4_Takte", 7664));
      ASSERT_NE(marker, loaded.end());
      ASSERT_EQ(TEntries(marker + 1, marker + 4), TEntries({{"\r", 7668}, {"\r", 7672}, {"\r", 7676}}));

      ASSERT_TRUE((song.*save)(path));
      QByteArrayList written;
      for (const TWrittenChunk& chunk : ParseWrittenFile(ReadTestFile(path)).Chunks)
        for (const TWrittenEvent& lyric : chunk.Metas(kLyricType)) written << lyric.Data;
      EXPECT_TRUE(written.contains("4_Takte"));
      EXPECT_TRUE(written.contains("a b "));
      EXPECT_FALSE(written.contains("a_b "));
      const bool trackByTrack = source == 1 && format == 1;
      EXPECT_EQ(LyricEvents(song).at(std::size_t(marker - loaded.begin())).first, "4_Takte");
      EXPECT_EQ(LyricEvents(song).at(6).first, trackByTrack ? "a b " : "a_b ");

      TSongModel reopened;
      reopened.LoadSongFile(path);
      loaded.at(6).first = "a b ";  // an ordinary "_" is the blank it stood for
      EXPECT_EQ(Entries(reopened), loaded);
      EXPECT_TRUE(IsBarMarker(reopened.HyphenArray.at(std::size_t(marker - loaded.begin())).Text));
      EXPECT_TRUE(SongInvariantsHold(reopened));
    }
  }
}
