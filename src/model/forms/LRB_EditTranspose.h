#pragma once
#include <QDialog>
#include <array>

#include "model/Transpose.h"

class IEditDialogHost;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSongModel;
class TUpDown;

// The transpose window: moves the whole song by -9 to +9 semitones, live with
// every step of the up-down. Non-modal; OK keeps the offset, every other way of
// closing returns the song to its pitch as read.
class TEditTransposeForm : public QDialog {
  Q_OBJECT

 public:
  TEditTransposeForm(TSongModel& song, IEditDialogHost& host, QWidget* parent = nullptr);

  // Edit - Transpose: refuses with a message while the chord import, the text
  // editor or the XF chord editor is open; otherwise disables the Tempo item and
  // shows the window. True when shown.
  bool Open();
  // For a newly loaded song: offset 0, intelligent mode 1; no handler runs and
  // the song is not touched. "Only the chords" keeps its state.
  void ResetTransposition();

  void Transpose_UpDownChangingEx(int NewValue);
  void CB_IntelligentClick();
  void CB_OnlyChordsMouseUp();
  void Btn_OKClick();
  void Btn_CancelClick();

  // The choices of the check boxes and mode buttons.
  TTransposeOptions Options() const;

  QGroupBox* Box1;
  QLabel* L_Transpose;
  QLineEdit* E_Transpose;  // the text of Transpose_UpDown
  TUpDown* Transpose_UpDown;
  QCheckBox* CB_OnlyChords;
  QCheckBox* CB_Intelligent;
  QGroupBox* GB_Modes;
  QRadioButton* RB_Mode1;
  QRadioButton* RB_Mode2;
  QRadioButton* RB_Mode3;
  QRadioButton* RB_Mode4;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

  int TransposeVal = 0;  // the offset now applied, in semitones

 protected:
  // Escape and the window manager's close take the Cancel road.
  void reject() override;

 private:
  void FormCreate();
  std::array<QRadioButton*, 4> ModeButtons() const;
  void EnableChoices();
  // Playback stopped, the song transposed to `semitones`, the views refreshed, playback resumed.
  void TransposeTo(int semitones);

  TSongModel& song_;
  IEditDialogHost& host_;
};
