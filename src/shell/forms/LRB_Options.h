#pragma once
#include <QDialog>

#include "shell/OptionsHost.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The settings dialog, created once at start-up and opened from " Einstellungen ".
// Non-modal; OK takes the edited values over, the output and audio choices take
// effect as soon as they are made, the language and the instrument switch at the
// next start.
class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsForm(IOptionsHost& host, QWidget* parent = nullptr);

  // Fills the controls from the settings and shows the dialog, or brings it to
  // the front when it is visible.
  void Open();

  void CB_MelodyChannelChange(int index);
  void CB_QuantizeFactorChange(int index);
  void CB_PlaybackSpeedChange(int index);
  void CB_MP11ChordsClick();
  void CB_UseGermanChordsClick();
  void CB_MidiOutputChange(int index);
  void CB_AudioOutputChange(int index);
  void CB_VSTiEnabledMouseUp();
  void CB_SwitchToEnglishMouseUp();
  void Btn_CloseClick();
  void Btn_CancelClick();

  // The values edited since opening.
  TOptionValues Values;

  QTabWidget* PageControl;
  QWidget* TabGeneral;
  QLabel* L_CopyrightString;
  QLineEdit* E_CopyrightString;
  QLabel* L_MelodyChannel;
  QComboBox* CB_MelodyChannel;
  QLabel* L_QuantizeFactor;
  QComboBox* CB_QuantizeFactor;
  QLabel* L_PlaybackSpeed;
  QComboBox* CB_PlaybackSpeed;
  QCheckBox* CB_UseGermanChords;
  QCheckBox* CB_MP11Chords;
  QCheckBox* CB_VSTiEnabled;
  QCheckBox* CB_SwitchToEnglish;
  QGroupBox* GB_MidiOutput;
  QLabel* L_MidiOutput;
  QComboBox* CB_MidiOutput;
  QLabel* L_AudioOutput;
  QComboBox* CB_AudioOutput;
  QPushButton* Btn_Close;
  QPushButton* Btn_Cancel;

 private:
  void BuildGeneralTab();
  void FormCreate();
  void FillOutputs();
  void FillAudioDevices();
  void ShowAudioChoice(bool shown);
  void SelectMidiOutputNamed(const QString& name);
  void SelectAudioDeviceNamed(const QString& name);

  IOptionsHost& host_;
  std::vector<TOutputChoice> outputs_;
};
