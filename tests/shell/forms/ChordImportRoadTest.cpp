// The chord import from the menu of the running program: a song opened through
// DateiOeffnen, analysed, imported, written and saved; the resets of a new song
// and of the transposer.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

#include "base/Clock.h"
#include "chords/xf/ChordImportRecords.h"
#include "chords/xf/forms/LRB_ImportChords.h"
#include "model/forms/LRB_EditTranspose.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/UpDown.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/ChordImportSongs.h"
#include "support/ChordLyricsSong.h"
#include "support/ModelInvariants.h"
#include "support/TestFiles.h"
#include "support/WrittenFile.h"

namespace {

// Starts the program with a four-bar song already loaded. Every sleep the program asks for is
// recorded in waits_ instead of being waited out, and yes/no questions are answered No unless a
// test says otherwise.
class ChordImportRoad : public MainWindowTest {
 protected:
  void SetUp() override {
    SetSleepForTests([this](std::int32_t ms) { waits_.push_back(ms); });
    StartProgram();
    Main().DateiOeffnen(WriteSong("FourBars.mid", FourBarsSong()));
    ASSERT_TRUE(Main().MidiFileLoaded);
    notes_.YesNoAnswer = TMsgResult::No;
  }
  // Removes the sleep hook so no later test records into this fixture's vector.
  void TearDown() override { SetSleepForTests({}); }

  TImportChordsForm& Import() const { return *Windows().ImportChordsForm; }
  // Opens the import window from the menu, selects all channels and runs the analysis, but does
  // not save, so the found chords stay pending.
  void ImportAll() {
    Main().Item("PM_XFChordsInsert")->trigger();
    Import().Btn_AllChannels->click();
    Import().Btn_Import->click();
  }
  QStringList ChordNames() const {
    QStringList names;
    for (const TXF_Chords& c : Main().XF_ChordsArray) names << c.ChordName;
    return names;
  }

  // Durations in milliseconds of each sleep the program requested, in call order.
  std::vector<std::int32_t> waits_;
};

}  // namespace

TEST_F(ChordImportRoad, TheMenuCommandAnalysesImportsAndWritesTheChords) {
  Main().Item("PM_XFChordsInsert")->trigger();
  ASSERT_TRUE(Import().isVisible());
  QStringList captions;
  for (const QCheckBox* box : Import().CB_MidiChannel) captions << box->text();
  // Channels with chords show their instrument and chord count, a channel without chords shows its
  // instrument alone, and an empty channel shows only its two-digit number.
  EXPECT_EQ(captions.mid(0, 4), (QStringList{"01 Piano 1 - 4 Akkorde", "02 Strings - 1 Akkorde", "03 Fingered Bs", "04"}));
  EXPECT_EQ(captions[9], "10");
  EXPECT_EQ(captions[15], "16");
  // Only the third channel, index 2, starts out selected as the bass channel.
  for (int n = 0; n < 16; ++n) EXPECT_EQ(Import().RB_BassChannel[std::size_t(n)]->isChecked(), n == 2) << n;
  EXPECT_EQ(Import().pos(), QPoint(100, 50));

  Import().Btn_AllChannels->click();
  Import().Btn_Import->click();
  EXPECT_EQ(Import().L_Message->text(), "5 chords found");
  EXPECT_TRUE(Import().Memo->Text().isEmpty());
  // The five chords found are only held by the import window; the song's chord count stays 0 until
  // Save.
  EXPECT_EQ(Main().XF_Counter, 0);

  Import().Btn_Save->click();
  EXPECT_FALSE(Import().isVisible());
  // Saving asks for exactly one pause of 300 ms.
  EXPECT_EQ(waits_, std::vector<std::int32_t>{300});
  EXPECT_EQ(Main().XF_Counter, 5);
  EXPECT_EQ(ChordNames(), (QStringList{"C", "Bb", "Am7", "F9", "G7/C"}));
  EXPECT_TRUE(SongInvariantsHold(Main()));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("FourBars.mid"));
  ASSERT_TRUE(Main().SaveToFileFormat0(path));
  const TWrittenFile file = ParseWrittenFile(ReadTestFile(path));
  QStringList chords;
  // Collects the ticks of the type 0x7F meta events in the first chunk whose data begins with the
  // three-byte prefix; there is one per written chord.
  for (const TWrittenEvent& e : file.Chunks.at(0).Metas(0x7F))
    if (e.Data.startsWith(QByteArray("\x43\x7B\x01", 3))) chords << QStringLiteral("%1").arg(e.Tick);
  EXPECT_EQ(chords, (QStringList{"0", "960", "1920", "3840", "5760"}));
}

TEST_F(ChordImportRoad, SupportingLyricsBecomeTheSongsSyllablesAndLyricEvents) {
  // Answering Yes to the import's question also turns the supporting lyrics into syllables and
  // lyric events.
  notes_.YesNoAnswer = TMsgResult::Yes;
  Main().Item("PM_TextUndoQuantize")->setEnabled(true);
  ImportAll();
  EXPECT_EQ(Main().HyphenArrayElements, 17);
  EXPECT_EQ(Main().HyphenArray[0].Text, "FourBars");
  EXPECT_EQ(Main().HyphenArray[2].Text, "Artist");
  const QStringList lines = Main().DisplayMemo->Lines();
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.mid(0, 3), (QStringList{"FourBars", "Artist", "**** **** **** ****"}));
  for (const char* name : {"PM_TextEdit", "PM_TextAssign", "PopupMenu_TextHideNote", "PM_TextDelete"})
    EXPECT_TRUE(Main().Item(name)->isEnabled()) << name;
  EXPECT_TRUE(Main().Item("PM_TextUndoQuantize")->isEnabled());  // left alone
  EXPECT_FALSE(Main().Item("PM_TextUndoHideNote")->isEnabled());
  EXPECT_FALSE(Main().EditingText);
  EXPECT_EQ(Main().DisplayMemo->PopupMenu(), Main().PopupMenu_Text);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("FourBars.mid"));
  ASSERT_TRUE(Main().SaveToFileFormat0(path));
  const QByteArray saved = ReadTestFile(path);
  EXPECT_EQ(saved.count("****"), 11);  // the three entries behind the song's end too
  EXPECT_TRUE(SongInvariantsHold(Main()));
}

// Chords found for one song, or at another pitch, are never written.
TEST_F(ChordImportRoad, ALoadAndEveryChangeOfPitchDiscardTheResult) {
  struct Road {
    const char* name;
    std::function<void()> change;
  };
  // Closes the import window first, then sets the transposer to +2, previews it and leaves with OK
  // or Cancel. Both ways count as a change of pitch that must drop the found chords.
  const auto transpose = [this](bool ok) {
    Import().Btn_Cancel->click();  // the transposer waits for the import window to close
    TEditTransposeForm& form = *Windows().EditTransposeForm;
    Main().Item("PM_EditTranspose")->trigger();
    ASSERT_TRUE(form.isVisible());
    form.Transpose_UpDown->SetPosition(2);
    form.Transpose_UpDownChangingEx(2);
    (ok ? form.Btn_OK : form.Btn_Cancel)->click();
  };
  const Road roads[] = {
      {"load", [this] { Main().DateiOeffnen(Main().MidiFileName); }},
      {"transposer's OK", [&] { transpose(true); }},
      {"transposer's Cancel from +2", [&] { transpose(false); }},
  };
  for (const Road& road : roads) {
    // The test runner already called SetUp for the first road. Each later road restarts the
    // program, because the previous pass ended it with EndProgram.
    if (&road != roads) SetUp();
    ImportAll();
    ASSERT_EQ(Import().XFNewArrayElements, 5) << road.name;
    road.change();
    // Tag, message and pending flag together show that the earlier result is dropped, not just
    // hidden.
    EXPECT_EQ(Import().Tag, 0) << road.name;
    EXPECT_EQ(Import().L_Message->text(), "-") << road.name;  // no count of the chords found before
    EXPECT_FALSE(Main().ChordImportPending) << road.name;
    notes_.Messages.clear();
    Import().Btn_Save->click();
    // After the reset, Save only reports that nothing was imported and writes no chords.
    EXPECT_EQ(notes_.Texts(), QStringList{"No chords imported yet ..."}) << road.name;
    EXPECT_EQ(Main().XF_Counter, 0) << road.name;
    EndProgram();
  }
}

namespace {

// One segment of this chord over the whole song, as the analysis would record it.
TChordsOnChannel WholeSongChord(const char* chord, std::int32_t end) {
  TChordsArr segment;
  segment.Chord = QString::fromLatin1(chord);
  segment.Text = QStringLiteral("yyyy");
  segment.TicksRight = segment.TicksLength = end;
  TChordsOnChannel record;
  record.ChordsArray = {segment};
  record.Count = 1;
  record.Coverage = end;
  return record;
}

}  // namespace

// Loads a song with lyrics and chord lines, and ignores sleeps instead of recording them.
class ChordImportOverLyrics : public ChordImportRoad {
 protected:
  void SetUp() override {
    SetSleepForTests([](std::int32_t) {});
    StartProgram();
    Main().DateiOeffnen(WriteSong("chords.mid", ChordLyricsSong()));
    ASSERT_TRUE(Main().MidiFileLoaded);
    ASSERT_TRUE(Main().ChordLinesShown());
  }
  // Import of one chord, F, over the whole song from channel 1 alone.
  void ImportF() {
    Main().Item("PM_XFChordsInsert")->trigger();
    // Sets channel 1's record directly, so the import builds from this one F chord rather than
    // from what the analysis finds in the notes.
    Import().ChordsOnChannel[0] = WholeSongChord("F", Main().MaxSongPosition);
    Import().CB_MidiChannel[0]->setChecked(true);
    Import().Btn_Import->click();
    ASSERT_EQ(Import().XFNewArrayElements, 1);
  }
};

// Until they are written, the chords found are no chords of the song: every
// other reader still sees the song's own, and the view shows no chord lines.
TEST_F(ChordImportOverLyrics, TheViewStaysPlainUntilSaveThenShowsTheNewChords) {
  ImportF();
  EXPECT_EQ(Import().Memo->Lines().mid(0, 2), (QStringList{"F   ", "Song"}));
  EXPECT_EQ(ChordNames(), (QStringList{"C", "Am", "G"}));
  Main().RefreshLyricsView();
  // While the import is pending, the view equals the plain hyphen lines, with no chord line for F
  // or for the song's own chords.
  EXPECT_EQ(Main().DisplayMemo->Lines(), Main().HyphensOnlyMemo);
  for (const THyphens& syllable : Main().HyphenArray) EXPECT_FALSE(syllable.XInsertBeatLyric);

  Import().Btn_Save->click();
  EXPECT_EQ(ChordNames(), QStringList{"F"});
  EXPECT_EQ(Main().DisplayMemo->Lines().at(0), "F   ");
  EXPECT_TRUE(SongInvariantsHold(Main()));
}

TEST_F(ChordImportOverLyrics, TheTransposerMovesTheSongsOwnChordsWhileAnImportWaits) {
  ImportF();
  // Cancel closes the window but leaves the import pending. Transposing by +2 then moves the
  // song's chords C, Am and G to D, Bm and A.
  Import().Btn_Cancel->click();
  EXPECT_EQ(ChordNames(), (QStringList{"C", "Am", "G"}));
  TEditTransposeForm& transposer = *Windows().EditTransposeForm;
  Main().Item("PM_EditTranspose")->trigger();
  transposer.Transpose_UpDown->SetPosition(2);
  transposer.Transpose_UpDownChangingEx(2);
  transposer.Btn_OK->click();
  EXPECT_EQ(ChordNames(), (QStringList{"D", "Bm", "A"}));
  EXPECT_TRUE(SongInvariantsHold(Main()));
}

// The flag of an import never outlives its song.
TEST_F(ChordImportRoad, ASongOpenedAfterAnImportShowsItsChordLines) {
  ImportAll();
  ASSERT_TRUE(Main().ChordImportPending);
  Main().DateiOeffnen(WriteSong("chords.mid", ChordLyricsSong()));
  EXPECT_TRUE(Main().ChordLinesShown());
  // The new song's third display line is its first chord, C, padded with ten spaces.
  EXPECT_EQ(Main().DisplayMemo->Lines().at(2), "C" + QString(10, u' '));
}
