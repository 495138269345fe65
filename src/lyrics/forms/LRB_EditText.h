#pragma once
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "lyrics/EditedLyrics.h"

class ITextEditHost;
class QFrame;
class QPushButton;
class TPlusMemo;
class TSongModel;
struct TLyricsTextForm;

// The lyric text editor, created once at start-up and reused. Non-modal: a
// text command fills it, OK reads the text back into the song's syllables,
// Cancel (also Escape, the title bar's close and a load) ends the edit with
// the song unchanged.
class TTextEditForm : public QDialog {
  Q_OBJECT

 public:
  // What the memo holds: nothing of the editor's own, the plain form or the
  // positioned form.
  enum : int { kNoText = 0, kPlainText = 1, kPositionedText = 2 };

  TTextEditForm(TSongModel& song, ITextEditHost& host, QWidget* parent = nullptr);

  // Edit: the plain form with "Silbentrennung", shown with the caret behind
  // the current syllable.
  void EditPlainText(const TLyricsTextForm& form);
  // Edit with positions: the positioned form, shown with the caret on the
  // current syllable's line.
  void EditMTCText(const TLyricsTextForm& form);
  // Remove punctuation: the filtered positioned form applied at once, never
  // shown. When the OK stops early the edit ends as Cancel ends it.
  void ApplyMTCTextUnshown(const QStringList& lines);

  void Btn_SaveClick();
  void Btn_CancelClick();
  void Btn_HyphenateClick();

  TPlusMemo* Memo;
  QFrame* ButtonsPanel;
  QPushButton* Btn_Save;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_Hyphenate;

  int TextEditMode = kNoText;

 protected:
  // Escape, the title bar's close and close() take the Cancel road.
  void reject() override;

 private:
  void FillMemo(const QStringList& lines);
  void Edit(const TLyricsTextForm& form, int mode, const QString& caption);
  void SavePlainText();
  void SavePositionedText();
  void Apply(const std::function<TAppliedText()>& readText);
  bool Finish(const TAppliedText& applied);
  void ShowRestoredLyricsView();
  std::int32_t PlayerTime() const;
  void CompleteEdit();

  TSongModel& song_;
  ITextEditHost& host_;
};
