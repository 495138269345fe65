#pragma once
#include <QDialog>
#include <QPointer>

#include "lyrics/LRB_Hyphen.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TPlusMemo;

// The hyphenation dialog of the text editor: OK splits every word of the
// editor's lines into syllables with the patterns of the chosen language. It
// is made once and shown non-modal over the editor; the language chosen
// lasts for the run.
class THyphenationForm : public QDialog {
  Q_OBJECT

 public:
  explicit THyphenationForm(QWidget* parent = nullptr);

  // Shows the dialog centred on the text editor `editor` for the editor's
  // memo (not owned; the dialog does nothing once it is gone).
  void ShowForEditor(QWidget* editor, TPlusMemo* memo);

  // The checked language.
  THyphenLanguage Language() const;
  // The pattern file of that language in the program folder.
  QString PatternFilePath() const;

  // The memo's lines hyphenated, and the dialog closed; with a pattern file
  // that cannot be read, the error is shown and nothing changes.
  void Btn_OkClick();
  void Btn_CancelClick();

  QGroupBox* GB_Language;
  QRadioButton* RB_German;
  QRadioButton* RB_English;
  QRadioButton* RB_French;
  QRadioButton* RB_Italien;
  QRadioButton* RB_Spanish;
  QCheckBox* CB_RemoveUnderscores;
  QPushButton* Btn_Ok;
  QPushButton* Btn_Cancel;

 private:
  void FormCreate();
  void PlaceControls();

  QPointer<TPlusMemo> memo_;
};
