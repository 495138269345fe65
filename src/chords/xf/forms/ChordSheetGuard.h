#pragma once
// Keeps the chord editor's sheet in its pairs of lines: the lyric lines, the
// chord lines of pairs that do not match the song's syllables and the number of
// lines stay as they are, whatever key, paste, cut, drop or selection the user
// tries. The other chord lines stay editable.
#include <QObject>
#include <QStringList>
#include <vector>

class QKeyEvent;
class TPlusMemo;

class TChordSheetGuard : public QObject {
  Q_OBJECT

 public:
  explicit TChordSheetGuard(TPlusMemo& memo);

  // Guards the memo as it now stands; `readOnlyPairs` per pair of lines.
  void Start(std::vector<bool> readOnlyPairs);
  // The memo is left unfiltered.
  void Stop();
  // The memo is read-only while the caret stands on a guarded line or the
  // selection holds a line break.
  void FollowCaret();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Protected(int line) const;
  bool Swallowed(const QKeyEvent& key) const;
  void RevertForbiddenChange();

  TPlusMemo& memo_;
  bool active_ = false;
  bool reverting_ = false;
  std::vector<bool> readOnlyPairs_;
  QStringList lines_;  // the memo after the last allowed change
};
