/*
 * Drives the main window's XF chord menu and information header through the test fixture. Each
 * test starts the program, opens a song built in memory and triggers a menu item by its object
 * name. It then checks the chord names, the editor form, the notes shown to the user or the calls
 * the window recorded. The two helpers at the top build a song with flat chord names and read the
 * song's chord names back in order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "chords/xf/forms/LRB_XFChords.h"
#include "model/forms/LRB_XFInfoHeader.h"
#include "platform/widgets/PlusMemo.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/ChordLyricsSong.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/XFHeaderSong.h"

namespace {

// TB 480, a chord Bbm7/Eb at 0 and Abm at 480.
QByteArray FlatChordsSong() {
  // Format 1 with two tracks: the first carries tempo, time signature and one note lasting 1920
  // ticks, the second only the two XF chords, so the song has chords but no lyric syllables.
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).NoteOn(0, 48, 90).At(1920).NoteOff(0, 48).End();
  file.AddTrack().XFChord(0x27, 0x0A, 0x23, 0x7F).At(480).XFChord(0x26, 0x08).End();
  return file.Bytes();
}

QStringList ChordNames(const TSongModel& song) {
  QStringList names;
  // Reads only the first XF_Counter entries of XF_ChordsArray, in array order, so a song without
  // chords gives an empty list.
  for (std::int32_t i = 0; i < song.XF_Counter; ++i) names << song.XF_ChordsArray[std::size_t(i)].ChordName;
  return names;
}

}  // namespace

TEST_F(MainWindowTest, ConversionsWorkWithTheEditorClosed) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("flats.mid", FlatChordsSong()));
  ASSERT_EQ(ChordNames(Main()), (QStringList{"Bbm7/Eb", "Abm"}));
  // BH turns flat names into sharp ones and HB turns them back; the round trip must restore the
  // exact names and keep the model consistent without the editor ever being shown.
  Main().Item("PM_XFChordsConvertBH")->trigger();
  EXPECT_EQ(ChordNames(Main()), (QStringList{"A#m7/D#", "G#m"}));
  EXPECT_FALSE(Windows().XFChordsForm->isVisible());
  Main().Item("PM_XFChordsConvertHB")->trigger();
  EXPECT_EQ(ChordNames(Main()), (QStringList{"Bbm7/Eb", "Abm"}));
  EXPECT_TRUE(SongInvariantsHold(Main()));
}

TEST_F(MainWindowTest, EditWithMTCShowsTheListAndFollowsAConversion) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("flats.mid", FlatChordsSong()));
  Main().Item("PM_XFChordsEditMTC")->trigger();
  TXFChordsForm& editor = *Windows().XFChordsForm;
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.Memo->Lines(), (QStringList{"001.01.000 Bbm7/Eb", "001.02.000 Abm"}));
  // The list that is already open is rewritten by the conversion, and each line keeps its position
  // text.
  Main().Item("PM_XFChordsConvertBH")->trigger();
  EXPECT_EQ(editor.Memo->Lines(), (QStringList{"001.01.000 A#m7/D#", "001.02.000 G#m"}));
}

TEST_F(MainWindowTest, EditWithMTCOnASongWithoutChordsShowsAnEmptyList) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("song.mid", SongWithLyrics()));
  Main().Item("PM_XFChordsEditMTC")->trigger();
  EXPECT_TRUE(Windows().XFChordsForm->isVisible());
  EXPECT_TRUE(Windows().XFChordsForm->Memo->Text().isEmpty());
}

TEST_F(MainWindowTest, TheInformationHeaderShowsTheSongsCredits) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("karaoke.mid", KaraokeSongFile(QByteArrayLiteral("XFhd:1999/12/31:JP:-:-:-:no:A:-:C:-:E:F"),
                                                                 QByteArrayLiteral("XFln:L1:-:-:B:-:-:X"))));
  Main().Item("PM_XFInfoHeader")->trigger();
  const TXFInfoForm& form = *Windows().XFInfoForm;
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.E_SongName->text(), "-");
  EXPECT_EQ(form.E_Composer->text(), "A");
  EXPECT_EQ(form.E_LyrAuthor->text(), "B");
  EXPECT_EQ(form.E_Arranger->text(), "C");
  EXPECT_EQ(form.E_Performer->text(), "");
  EXPECT_EQ(form.E_Programmer->text(), "X");
  EXPECT_TRUE(form.MadeSomeChanges);
}

TEST_F(MainWindowTest, ShowChordsTogglesStoresAndRestartsPlayback) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("song.mid", SongWithLyrics()));
  QAction* item = Main().Item("PM_XFChordsShow");
  ASSERT_TRUE(item->isChecked());
  Windows().MidiPlayer->Playing = true;
  // Two triggers from the checked start, first hiding and then showing again; each must store only
  // the ShowXFChords setting and, since playback is flagged as running, stop and replay the
  // current file.
  for (const bool shown : {false, true}) {
    Main().Calls.clear();
    TakeWrittenNames();
    item->trigger();
    EXPECT_EQ(Main().ShowXFChords, shown);
    EXPECT_EQ(item->isChecked(), shown);
    EXPECT_EQ(TakeWrittenNames(), QStringList{"ShowXFChords"});
    EXPECT_EQ(Main().Calls, (QStringList{"stop", "play " + Main().MidiFileName}));
    EXPECT_FALSE(Main().DisplayMemo->Lines().isEmpty());
  }
  Windows().MidiPlayer->Playing = false;
}

TEST_F(MainWindowTest, EditRefusesInItsOrder) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("chords.mid", ChordLyricsSong()));
  Main().EditingText = true;
  Main().LyricsOnlyLines = true;
  QAction* edit = Main().Item("PM_XFChordsEdit");
  // The edit-mode check comes first: with both flags set only its note appears, and the line-wise
  // note follows once EditingText is cleared.
  edit->trigger();
  Main().EditingText = false;
  edit->trigger();
  EXPECT_EQ(notes_.Texts(),
            (QStringList{"Please, first end the Edit mode!",
                         "The Lyrics in this midifile are synchronized line wise!\rEditing the XF chords is not "
                         "possible."}));
  EXPECT_FALSE(Windows().XFChordsForm->isVisible());
  Main().LyricsOnlyLines = false;
  Main().DateiOeffnen(WriteSong("flats.mid", FlatChordsSong()));  // chords without syllables
  edit->trigger();
  // mid(2) skips the two earlier notes, so exactly one new note must come from a song that has
  // chords but no syllables.
  EXPECT_EQ(notes_.Texts().mid(2), QStringList{"The lyrics of this midifile are not synchronized to the music!\rPlease "
                                        "edit the XF chords with \"Edit with MTC\"."});
  EXPECT_FALSE(Windows().XFChordsForm->isVisible());
}

TEST_F(MainWindowTest, EditShowsTheSheetAndItsOkStopsPlaybackForGood) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("chords.mid", ChordLyricsSong()));
  Main().Item("PM_XFChordsEdit")->trigger();
  TXFChordsForm& editor = *Windows().XFChordsForm;
  ASSERT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.Tag, 1);
  EXPECT_FALSE(editor.Btn_DeleteChords->isVisible());
  EXPECT_EQ(editor.Memo->LineText(3), "[Hello world]");
  editor.Memo->SetCaret(6, 2);
  editor.Memo->setFocus();
  // Typing 7 at this caret turns the third chord G into G7, as the expected names below show.
  QTest::keyClicks(editor.Memo, "7");
  Windows().MidiPlayer->Playing = true;
  Main().Calls.clear();
  editor.Btn_Save->click();
  // Saving stops playback and, unlike the show-chords toggle, does not start it again.
  EXPECT_EQ(Main().Calls, QStringList{"stop"});
  EXPECT_EQ(ChordNames(Main()), (QStringList{"C", "Am", "G7"}));
  EXPECT_TRUE(Main().DisplayMemo->Text().contains("G7"));
  EXPECT_TRUE(SongInvariantsHold(Main()));
  Windows().MidiPlayer->Playing = false;
}

TEST_F(MainWindowTest, TheChordImportsEditOpensTheSheetBehindTheSameRefusals) {
  StartProgram();
  Main().DateiOeffnen(WriteSong("chords.mid", ChordLyricsSong()));
  Main().EditingText = true;
  // The import path meets the same edit-mode refusal and then opens the sheet with the same tag as
  // the menu item.
  Main().OpenChordEditor();
  EXPECT_EQ(notes_.Texts(), QStringList{"Please, first end the Edit mode!"});
  EXPECT_FALSE(Windows().XFChordsForm->isVisible());
  Main().EditingText = false;
  Main().OpenChordEditor();
  EXPECT_TRUE(Windows().XFChordsForm->isVisible());
  EXPECT_EQ(Windows().XFChordsForm->Tag, 1);
}
