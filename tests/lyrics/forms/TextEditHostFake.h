#pragma once
// A main window as the lyric text editor sees it: it records every call in
// order, with what Probe tells of the song at that moment.
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

#include "lyrics/forms/TextEditHost.h"

class TTextEditHostFake : public ITextEditHost {
 public:
  bool EditingLyrics() const override { return Editing; }
  bool RulesQuestionPending() const override { return RulesPending; }
  void RulesQuestionAnswered() override {
    Record(QStringLiteral("rules answered"));
    RulesPending = false;
  }
  void EndLyricsEdit(TEditEnd end) override {
    Record(end == TEditEnd::Applied ? QStringLiteral("end applied") : QStringLiteral("end cancelled"));
    Editing = false;
  }
  bool StopPlayback() override {
    Record(QStringLiteral("stop"));
    return false;
  }
  void RefreshEditedLyricsView() override { Record(QStringLiteral("refresh")); }
  void ShowLyricsViewLines() override { Record(QStringLiteral("show view lines")); }
  void SelectHyphenAtPosition(std::int32_t ms) override { Record(QStringLiteral("select %1").arg(ms)); }
  void ClearImportPreviewText() override { Record(QStringLiteral("clear import preview")); }
  QFont DisplayFont() const override { return Font; }
  THyphenationForm* HyphenationDialog() const override { return Hyphenation; }

  bool Editing = true;
  bool RulesPending = false;
  QFont Font;
  THyphenationForm* Hyphenation = nullptr;
  std::function<QString()> Probe;  // what to note of the song with each call
  QStringList Calls;

 private:
  void Record(const QString& call) { Calls << (Probe ? call + QStringLiteral(" ") + Probe() : call); }
};
