// Every syllable command, one after another, on every MIDI file of the
// test-song folder that loads: nothing fails, and the song stays sound.
#include <gtest/gtest.h>

#include "base/MidiError.h"
#include "lyrics/SyllableCommands.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/TestFiles.h"

// The parameter is a file name from MidiFiles(). The instantiation uses TestName to name each
// instance.
class SyllableCommandsOnTestFile : public testing::TestWithParam<std::string> {};

TEST_P(SyllableCommandsOnTestFile, RunInTurnAndKeepTheSongSound) {
  TNotifyRecorder messages;
  TSongModel song;
  try {
    // A file the loader refuses with EMidiError is skipped, not failed.
    song.LoadSongFile(TestFolder().filePath(QString::fromStdString(GetParam())));
  } catch (const EMidiError&) {
    GTEST_SKIP() << "refused with the load message";
  }
  // The transport gets two callables, and the first one always returns false.
  TLyricsTransport transport{[] { return false; }, [] {}};
  // Each step must neither throw nor break SongInvariantsHold. The steps share one song and run in
  // order, so each one works on the state the one before it left.
  const auto step = [&](const char* what, auto&& command) {
    EXPECT_NO_THROW(command()) << what;
    EXPECT_TRUE(SongInvariantsHold(song)) << what;
  };
  step("assign", [&] { AssignHyphensToNotes(song); });
  step("hide note at 1 s", [&] { HideNote(song, 1000); });
  step("undo hide note", [&] { UndoHideNote(song); });
  step("quantize", [&] { QuantizeLyrics(song, transport); });
  step("undo quantize", [&] { UndoQuantizeLyrics(song, transport); });
  step("move 500 ms earlier", [&] { ApplyLyricsOffset(song, 500, transport); });
  step("move 9 s later", [&] { ApplyLyricsOffset(song, -9000, transport); });
  step("delete lyrics", [&] { DeleteLyrics(song); });
  // Once the lyrics are deleted, assigning must report false.
  step("assign after deleting", [&] { EXPECT_FALSE(AssignHyphensToNotes(song)); });
}

INSTANTIATE_TEST_SUITE_P(TestFiles, SyllableCommandsOnTestFile, testing::ValuesIn(MidiFiles()), TestName);
