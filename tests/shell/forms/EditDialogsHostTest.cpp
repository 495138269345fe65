/*
 * Tests how the main window hosts the tempo and transpose dialogs, with a song with lyrics loaded
 * in SetUp. While either dialog is open, the other's menu item is disabled; OK or Cancel enables
 * it again. Reopening the song through DateiOeffnen resets the dialog's offset to 0.
 */
#include <QLabel>
#include <QLineEdit>

#include "chords/xf/forms/LRB_ImportChords.h"
#include "components/NewTrackBar.h"
#include "lyrics/forms/LRB_EditText.h"
#include "model/forms/LRB_EditTempo.h"
#include "model/forms/LRB_EditTranspose.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/UpDown.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "shell/forms/MainWindowFixture.h"

class EditDialogsHost : public MainWindowTest {
 protected:
  void SetUp() override {
    StartProgram();
    Main().DateiOeffnen(WriteSong("lyrics.mid", SongWithLyrics()));
    // Every test relies on the song being loaded; a failed load stops the test here.
    ASSERT_TRUE(Main().MidiFileLoaded);
  }
};

TEST_F(EditDialogsHost, ATempoChangeShowsTheNewTempoAndPutsThePositionBack) {
  Main().Item("PM_EditTempo")->trigger();
  TEditTempoForm& tempo = *Windows().EditTempoForm;
  EXPECT_TRUE(tempo.isVisible());
  EXPECT_FALSE(Main().Item("PM_EditTranspose")->isEnabled());
  const int lengthBefore = Main().SongLength;
  // The position is moved away from 0 so the tempo change can be seen putting it back to 0.
  Main().PosSlider->setValue(100);
  // Both the up-down position and its change handler are set, as a user's click would, for an
  // offset of -20. The tooltip then reads 80, where the reloaded song shows 100.
  tempo.Tempo_UpDown->SetPosition(-20);
  tempo.Tempo_UpDownChangingEx(-20);
  // With the player marked as playing, OK stops and restarts playback, as recorded in
  // Main().Calls.
  Windows().MidiPlayer->Playing = true;
  tempo.Btn_OKClick();
  EXPECT_EQ(Main().Calls, QStringList({"stop", "play " + Main().MidiFileName}));
  EXPECT_TRUE(Main().Item("PM_EditTranspose")->isEnabled());
  EXPECT_EQ(Main().L_SongPosition->toolTip(), "Tempo: 80");
  EXPECT_EQ(Main().L_SongPosition->text(), "1:01");
  // A slower tempo lengthens the song, and the slider's maximum follows the new length.
  EXPECT_GT(Main().SongLength, lengthBefore);
  EXPECT_EQ(Main().PosSlider->maximum(), Main().SongLength);
  EXPECT_EQ(Main().PosSlider->value(), 0);
  Windows().MidiPlayer->Playing = false;

  // The next song starts without the offset.
  Main().DateiOeffnen(Main().MidiFileName);
  EXPECT_EQ(tempo.PrevTempoDiff, 0);
  EXPECT_EQ(tempo.E_TempoDiff->text(), "0");
  EXPECT_EQ(Main().L_SongPosition->toolTip(), "Tempo: 100");
}

TEST_F(EditDialogsHost, TransposeIsRefusedWhileTheTextEditorIsOpenAndResetByALoad) {
  // While the text editor is shown, transpose is refused with one message and the tempo item stays
  // enabled.
  Windows().TextEditForm->show();
  Main().Item("PM_EditTranspose")->trigger();
  EXPECT_FALSE(Windows().EditTransposeForm->isVisible());
  EXPECT_EQ(notes_.Messages.size(), 1u);
  EXPECT_TRUE(Main().Item("PM_EditTempo")->isEnabled());

  Windows().TextEditForm->hide();
  Main().Item("PM_EditTranspose")->trigger();
  EXPECT_TRUE(Windows().EditTransposeForm->isVisible());
  EXPECT_FALSE(Main().Item("PM_EditTempo")->isEnabled());
  // Tag is set to 1 before each close, so its reset to 0 shows the transpose reached the chord
  // import.
  Windows().ImportChordsForm->Tag = 1;
  Windows().EditTransposeForm->Transpose_UpDown->SetPosition(3);
  Windows().EditTransposeForm->Transpose_UpDownChangingEx(3);
  Windows().EditTransposeForm->Btn_OKClick();
  EXPECT_EQ(Windows().EditTransposeForm->TransposeVal, 3);
  EXPECT_EQ(Windows().ImportChordsForm->Tag, 0);  // the import analyses the new pitch

  Main().Item("PM_EditTranspose")->trigger();
  Windows().ImportChordsForm->Tag = 1;
  Windows().EditTransposeForm->Btn_CancelClick();  // back from +3 to the pitch as read
  EXPECT_EQ(Windows().ImportChordsForm->Tag, 0);

  // Reloading the song returns the transpose value and its field to 0.
  Main().DateiOeffnen(Main().MidiFileName);
  EXPECT_EQ(Windows().EditTransposeForm->TransposeVal, 0);
  EXPECT_EQ(Windows().EditTransposeForm->E_Transpose->text(), "0");
}
