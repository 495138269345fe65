#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "chords/xf/ChannelAnalysis.h"
#include "chords/xf/ChordImportRecords.h"
#include "model/XFChordRecords.h"

class IImportChordsHost;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TPlusMemo;
class TSongModel;

// The chord-import window: the sixteen channels to take chords from, the
// channel of the bass notes, the preview of the chords found as a chord sheet,
// and the buttons that find them and write them into the song. Non-modal; its
// analysis and its results belong to one song.
class TImportChordsForm : public QDialog {
  Q_OBJECT

 public:
  TImportChordsForm(TSongModel& song, IImportChordsHost& host, QWidget* parent = nullptr);

  // XF chords - Recognize and insert chords. The first time for a song it
  // analyses the channels, in one piece under the hourglass; then it shows the
  // window, or raises it when it is visible. An error of the analysis is shown
  // and leaves the channels to be analysed again.
  void Open();

  // A new song (or none), or the song transposed: the boxes back to bare
  // channel numbers and unchecked, the preview and the count empty, the next
  // Open analyses afresh, and the chords found before can never be written.
  void ResetForNewSong();
  // Only the preview's text goes; the chords found stay.
  void ClearPreview();

  void Btn_AllChannelsClick();
  // A mouse release on one of the spelling boxes gives the other the opposite state.
  void CB_FlatMouseUp();
  void CB_SharpMouseUp();
  void Btn_ImportClick();
  // Writes the chords found into the song, refreshes the lyrics view and closes.
  void Btn_SaveClick();
  // Save, then the XF chord editor on the new chords.
  void Btn_EditClick();
  void Btn_CancelClick();

  // The channel analysis's detector; tests stand in their own.
  TChordDetector Detector = DetectChordsOfSong;

  AChordsOnChannel ChordsOnChannel;
  AXFArrayRec XFNewArray;               // the chords waiting to be written
  std::int32_t XFNewArrayElements = 0;  // how many of them
  int Tag = 0;                          // 1 once the song's channels were analysed

  TPlusMemo* Memo;
  QGroupBox* GB_MidiChannels;
  std::array<QRadioButton*, 16> RB_BassChannel;  // RB_BassChannel00 .. RB_BassChannel15
  std::array<QCheckBox*, 16> CB_MidiChannel;     // CB_MidiChannel00 .. CB_MidiChannel15
  QLabel* L_BassChannel;
  QLabel* L_ChordType;
  QCheckBox* CB_Flat;
  QCheckBox* CB_Sharp;
  QPushButton* Btn_AllChannels;
  QLabel* L_Message;
  QPushButton* Btn_Import;
  QPushButton* Btn_Edit;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_Save;

 protected:
  // Escape and the window manager's close only hide the window.
  void reject() override;

 private:
  void BuildControls();
  void FormCreate();
  // Runs a handler; an EMidiError is shown and the window stays usable.
  void Guarded(const std::function<void()>& handler);

  void Analyse();
  void ShowChannelNumbers();
  void CheckBassButton(std::int32_t channel);
  std::int32_t CheckedBassButton() const;
  void ShowOrRaise();
  void OfferSupportingLyrics();
  void ShowChordsPreview();
  // HyphensOnlyMemo from the syllables as they now stand.
  void TakePlainLyricLines();
  void Save();

  TSongModel& song_;
  IImportChordsHost& host_;
  double factor_ = 1;  // the 96-dpi factor of the screen the window was made on
};
