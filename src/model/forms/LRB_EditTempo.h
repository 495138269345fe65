#pragma once
#include <QDialog>
#include <cstdint>

class IEditDialogHost;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAMEdit;
class TSongModel;
class TUpDown;

// The tempo offset window: raises or lowers every tempo of the song's first
// track by -40 to +40 beats per minute. Non-modal; OK applies the change since
// the last OK, every other way of closing changes nothing.
class TEditTempoForm : public QDialog {
  Q_OBJECT

 public:
  TEditTempoForm(TSongModel& song, IEditDialogHost& host, QWidget* parent = nullptr);

  // Edit - Tempo: disables the Transpose item and shows the window with the
  // song's first tempo as read.
  void Open();
  // For a newly loaded song: no offset applied or shown; no handler runs.
  void ResetOffset();

  void Tempo_UpDownChangingEx(int NewValue);
  void Btn_OKClick();
  void Btn_CancelClick();

  QGroupBox* MidiBox;
  QLabel* L_Tempo;
  TAMEdit* E_Tempo;
  QLineEdit* E_TempoDiff;  // the text of Tempo_UpDown
  TUpDown* Tempo_UpDown;
  QPushButton* Btn_OK;
  QPushButton* Btn_Cancel;

  std::int16_t TempoDiff = 0;      // the offset last shown
  std::int16_t PrevTempoDiff = 0;  // the offset the last OK applied

 protected:
  // Escape and the window manager's close take the Cancel road.
  void reject() override;

 private:
  void FormCreate();
  void ShowTempoDiff(int offset);

  TSongModel& song_;
  IEditDialogHost& host_;
};
