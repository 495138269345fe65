// A song survives the program: a file it saved, opened and saved again in the
// same format, gives the same bytes, with the chord display on and off, and
// the save keeps every note, syllable, chord, tempo, metre and key of the song
// it was made from.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/MidiFileWriters.h"
#include "support/KaraokeSongs.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/SongContent.h"
#include "support/SyllableLists.h"
#include "support/WrittenFile.h"

namespace {

QByteArray Saved(TSongModel& song, int format) {
  return format == 0 ? EncodeFormat0(song, QStringLiteral("saved.mid")) : EncodeFormat1AsSaved(song);
}

void Open(TSongModel& song, const QByteArray& file, bool chordDisplay) {
  song.ShowXFChords = chordDisplay;
  LoadFixture(song, file, QStringLiteral("saved.mid"));
  EXPECT_TRUE(SongInvariantsHold(song));
}

// The first byte where two files differ, and the bytes around it.
std::string FirstDifference(const QByteArray& expected, const QByteArray& found) {
  const auto [e, f] = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
  const qsizetype at = e - expected.begin();
  return "at byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + "/" +
         std::to_string(found.size()) + ": " + expected.mid(at - 8, 24).toHex(' ').toStdString() +
         " | " + found.mid(at - 8, 24).toHex(' ').toStdString();
}

// The tempo and metre tables without the entries loading puts behind the song.
TSongContent WithoutSentinels(TSongContent content) {
  const auto sentinel = [&](const auto& entry) { return entry.Tick == content.End + 1; };
  std::erase_if(content.Tempi, sentinel);
  std::erase_if(content.Meters, sentinel);
  return content;
}

// What the first save may change of a song as it was opened: a "_" of a lyric
// is written as the blank it stands for, and the writers that gather the
// tracks add the XF version event a song without one lacks. A syllable behind
// the song's end (the line break closing the last line) makes the saved song
// longer.
TSongContent AsSaved(TSongContent content, const TSongModel& song, int format) {
  content = WithoutSentinels(std::move(content));
  for (TSyllable& syllable : content.Syllables) syllable.Text.replace(QLatin1Char('_'), QLatin1Char(' '));
  const bool gathers = format == 0 || Format1FormOf(song) == TFormat1Form::Spread;
  if (gathers && !song.XF_VersionEvent && !song.XF_VersionStr.isEmpty()) {
    content.Metas.push_back({0, 0x7F, song.XF_VersionStr});
    std::sort(content.Metas.begin(), content.Metas.end());
  }
  return content;
}

}  // namespace

class SaveFixedPoint : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SaveFixedPoint, ASavedKaraokeSongSavesAgainToTheSameBytes) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  const TTodayScope today(FixtureDate());
  TNotifyRecorder messages;
  const QByteArray file = RandomKaraokeSong(GetParam());
  for (const bool chordDisplay : {true, false}) {
    for (const int format : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", chord display " << chordDisplay);
      TSongModel song, first, second;
      Open(song, file, chordDisplay);
      ASSERT_GE(song.HyphenArrayElements, 5);
      ASSERT_GT(song.XF_Counter, 0);
      const TSongContent opened = ContentOf(song);
      const QByteArray firstSave = Saved(song, format);
      Open(first, firstSave, chordDisplay);
      const TSongContent reopened = ContentOf(first);
      TSongContent expected = AsSaved(opened, song, format);
      expected.End = reopened.End;
      EXPECT_EQ(ContentDifference(expected, WithoutSentinels(reopened)).toStdString(), "");
      EXPECT_GE(reopened.End, opened.End);

      const QByteArray secondSave = Saved(first, format);
      EXPECT_TRUE(secondSave == firstSave) << FirstDifference(firstSave, secondSave);
      Open(second, secondSave, chordDisplay);
      EXPECT_EQ(ContentDifference(reopened, ContentOf(second)).toStdString(), "");
    }
  }
  // Short lines may make lyrics timed line by line, which opening says each time.
  for (const QString& text : messages.Texts())
    EXPECT_TRUE(text.startsWith(QStringLiteral("The Lyrics in this midifile are synchronized line wise!")))
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SaveFixedPoint, testing::Range(0u, 200u));

namespace {

// Tempo 666,667 µs a quarter: 90 beats per minute.
constexpr std::uint32_t k90Bpm = 666667;

QByteArray OnlyTempoBehindTheLastNote(int format) {
  TSmfFile file(format, 480);
  if (format == 0) {
    file.AddTrack().NoteOn(0, 60, 100).At(90).NoteOff(0, 60).At(95).Tempo(k90Bpm).End();
  } else {
    file.AddTrack().At(95).Tempo(k90Bpm).End();
    file.AddTrack().NoteOn(0, 60, 100).At(90).NoteOff(0, 60).End();
  }
  return file.Bytes();
}

bool HasTempoEvent(const TSongContent& content, std::int32_t tick, const QByteArray& data) {
  return std::find(content.Metas.begin(), content.Metas.end(), TMetaEntry{tick, 0x51, data}) !=
         content.Metas.end();
}

}  // namespace

TEST(SaveFixedPoint, TheOnlyTempoBehindTheLastNoteKeepsTheSongAtItsTempo) {
  const QByteArray tempo = Bytes({0x0A, 0x2C, 0x2B});
  for (const int read : {0, 1}) {
    for (const int format : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "read from format " << read << ", saved in format " << format);
      TSongModel song;
      Open(song, OnlyTempoBehindTheLastNote(read), true);
      QByteArray saved;
      for (int save = 0; save < 2; ++save) {
        EXPECT_EQ(song.TimeZone.at(0).Tempo, 90);
        EXPECT_TRUE(HasTempoEvent(ContentOf(song), 95, tempo));
        const QByteArray again = Saved(song, format);
        if (save > 0) {
          EXPECT_EQ(again.toHex(' '), saved.toHex(' '));
        }
        saved = again;
        TSongModel reopened;
        Open(reopened, saved, true);
        song = std::move(reopened);
      }
      EXPECT_EQ(song.TimeZone.at(0).Tempo, 90);
    }
  }
}

// What an edit puts behind the song's end is the user's still: each writer
// keeps it at its tick and ends every track behind it, so that the saved song
// opens with it and as long as it was saved.
TEST(SaveFixedPoint, EventsBehindTheEndAreWrittenAtTheirTicks) {
  constexpr std::int32_t kEnd = 1920;
  struct TMoved {
    std::int16_t Type;
    std::int32_t Tick;
  };
  const std::vector<TMoved> moved = {{0x51, kEnd + 10}, {0x58, kEnd + 20}, {0x59, kEnd + 30}, {0x7F, kEnd + 40}};
  for (const int read : {0, 1}) {
    for (const int format : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "read from format " << read << ", saved in format " << format);
      TSmfFile file(read, 480);
      TSmfTrack& conductor = file.AddTrack();
      TSmfTrack& melody = read == 0 ? conductor : file.AddTrack();
      melody.Lyric("Song\r").NoteOn(0, 60, 100);
      for (const char* syllable : {"one ", "two ", "three ", "four\r"}) melody.Delta(240).Lyric(syllable);
      conductor.At(kEnd).Tempo(400000).TimeSig(3, 2).KeySig(1, 0).XFChord(0x31, 0);
      melody.At(kEnd).NoteOff(0, 60).End();
      if (read == 1) conductor.End();
      TSongModel song;
      Open(song, file.Bytes(), true);
      ASSERT_EQ(song.MaxSongPosition, kEnd);
      // The last events before the conductor's end, moved behind the song by an edit.
      std::vector<PtrMidiEvent> nodes;
      for (PtrMidiEvent e = song.MidiTrack[0].TrkFirstEvent; e->NextEvent; e = e->NextEvent)
        if (e->Position == kEnd && e->Command == 0xFF) nodes.push_back(e);
      ASSERT_EQ(nodes.size(), moved.size());
      for (std::size_t i = 0; i < moved.size(); ++i) nodes[i]->Position = moved[i].Tick;
      const std::int32_t lastSyllable = song.HyphenArrayElements - 2;
      song.HyphenArray.at(std::size_t(lastSyllable)).SongPosition = kEnd + 50;
      song.HyphenArray.at(std::size_t(lastSyllable) + 1).SongPosition = kEnd + 54;
      song.InsertLyrics();

      const QByteArray saved = Saved(song, format);
      const TWrittenFile written = ParseWrittenFile(saved);
      for (const TMoved& m : moved) {
        bool found = false;
        for (const TWrittenChunk& chunk : written.Chunks)
          for (const TWrittenEvent& e : chunk.Events) found |= e.IsMeta(m.Type) && e.Tick == std::uint32_t(m.Tick);
        EXPECT_TRUE(found) << "meta " << m.Type << " at " << m.Tick;
      }
      for (const TWrittenChunk& chunk : written.Chunks)
        EXPECT_EQ(chunk.Events.back().Tick, std::uint32_t(kEnd + 54)) << "every track ends behind the last event";

      TSongModel reopened;
      Open(reopened, saved, true);
      EXPECT_EQ(reopened.MaxSongPosition, kEnd + 54);
      const TSongContent content = ContentOf(reopened);
      for (const TMoved& m : moved)
        EXPECT_TRUE(std::any_of(content.Metas.begin(), content.Metas.end(),
                                [&](const TMetaEntry& e) { return e.Type == m.Type && e.Tick == m.Tick; }))
            << "meta " << m.Type << " at " << m.Tick;
      EXPECT_EQ(Entries(reopened), Entries(song));
      EXPECT_EQ(Saved(reopened, format).toHex(' '), saved.toHex(' '));
    }
  }
}
