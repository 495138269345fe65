#pragma once
#include <QDialog>
#include <QStringList>

#include "chords/xf/ChordSheetReading.h"
#include "model/XFChordRespelling.h"

class IXFChordsHost;
class QAction;
class QFrame;
class QMenu;
class QPushButton;
class TChordSheetGuard;
class TPlusMemo;
class TSongModel;

// The XF chord editor: the song's chords as text, either as the chord sheet
// (chord lines over the lyric lines, only the chord lines editable) or as the
// position list, one line per chord with its position text and its name.
// Non-modal; OK writes what was changed, every other way of closing leaves the
// song untouched. It takes its place and client size from the settings when it
// is created, so that closing writes back what was read.
class TXFChordsForm : public QDialog {
  Q_OBJECT

 public:
  TXFChordsForm(TSongModel& song, IXFChordsHost& host, QWidget* parent = nullptr);

  // Edit: the chord sheet of the song's chords, shown or brought to the front.
  // The caller has made sure the syllables are timed to the music.
  void OpenChordSheet();
  // Edit with MTC: the position list of the song's chords, shown or brought to
  // the front. Never refused; without chords the list is empty.
  void OpenChordList();
  // While visible with chords, the sheet or the list shows the song's chords
  // as they are now.
  void RefreshChords();
  // The sheet as it now stands is the one OK compares with.
  void BackupTheMemo();
  // The memo takes typing again after a dialog showed it only.
  void EndDisplayOnly();
  // Every chord respelled, flats to sharps (BH) or back (HB), and written.
  void ConvertBH();
  void ConvertHB();

  void Btn_SaveClick();
  void Btn_CancelClick();
  void Btn_DeleteChordsClick();
  void PM_CustomSelectAllClick();
  void PM_CustomCopyToClipboardClick();

  TPlusMemo* Memo;
  QFrame* ButtonsPanel;
  QPushButton* Btn_Save;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_DeleteChords;
  QMenu* PM_Custom;
  QAction* PM_CustomSelectAll;
  QAction* PM_CustomCopyToClipboard;

  // 0 until first opened, 1 for the chord sheet, 2 for the position list.
  int Tag = 0;

 private:
  void FormCreate();
  void FillChordList();
  void LayOutSheet();
  void ShowInFront();
  void EndEditing();
  void WriteEdit(bool unchanged, const AXFArrayRec& entries, const QString& message);

  TSongModel& song_;
  IXFChordsHost& host_;
  QStringList filledLines_;  // the list as it was filled
  TShownSheet shown_;        // the sheet as it was shown
  TChordSheetGuard* guard_;
};
