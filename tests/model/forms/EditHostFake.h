#pragma once
// A main window as the tempo and transpose dialogs see it: it records every call
// in order, with what Probe tells of the song at that moment.
#include <QString>
#include <QStringList>
#include <functional>
#include <set>

#include "model/forms/EditDialogHost.h"
#include "support/QtPrinters.h"

class TEditHostFake : public IEditDialogHost {
 public:
  bool StopPlayback() override {
    Record(QStringLiteral("stop"));
    const bool was = Playing;
    Playing = false;
    return was;
  }
  void ResumePlayback() override {
    Record(QStringLiteral("resume"));
    Playing = true;
  }
  bool SongLoaded() const override { return Loaded; }
  void SetEditItemEnabled(TEditItem item, bool enabled) override {
    (item == TEditItem::Tempo ? TempoItemEnabled : TransposeItemEnabled) = enabled;
  }
  bool WindowVisible(TWindow window) const override { return VisibleWindows.count(window) != 0; }
  void TempoChanged() override { Record(QStringLiteral("tempo changed")); }
  void SongTransposed() override { Record(QStringLiteral("transposed")); }
  void EndChordEditorDisplayOnly() override { Record(QStringLiteral("end display-only")); }
  void ClearImportPreview() override { Record(QStringLiteral("clear import preview")); }

  bool Playing = false;
  bool Loaded = true;
  bool TempoItemEnabled = true;
  bool TransposeItemEnabled = true;
  std::set<TWindow> VisibleWindows;
  std::function<QString()> Probe;  // what to note of the song with each call
  QStringList Calls;

 private:
  void Record(const QString& call) { Calls << (Probe ? call + QStringLiteral(" ") + Probe() : call); }
};
