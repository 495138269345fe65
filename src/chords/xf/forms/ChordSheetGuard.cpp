#include "chords/xf/forms/ChordSheetGuard.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "platform/widgets/PlusMemo.h"

TChordSheetGuard::TChordSheetGuard(TPlusMemo& memo) : QObject(&memo), memo_(memo) {
  memo_.installEventFilter(this);
  connect(&memo_, &QPlainTextEdit::cursorPositionChanged, this, &TChordSheetGuard::FollowCaret);
  connect(&memo_, &QPlainTextEdit::selectionChanged, this, &TChordSheetGuard::FollowCaret);
  connect(&memo_, &QPlainTextEdit::textChanged, this, &TChordSheetGuard::RevertForbiddenChange);
}

void TChordSheetGuard::Start(std::vector<bool> readOnlyPairs) {
  readOnlyPairs_ = std::move(readOnlyPairs);
  lines_ = memo_.Lines();
  active_ = true;
  memo_.setUndoRedoEnabled(false);
  memo_.SetSingleLinePaste(true);
  FollowCaret();
}

void TChordSheetGuard::Stop() {
  active_ = false;
  memo_.SetCaretReadOnly(false);
  memo_.setUndoRedoEnabled(true);
  memo_.SetSingleLinePaste(false);
}

bool TChordSheetGuard::Protected(int line) const {
  if (line % 2 == 1) return true;
  const auto pair = std::size_t(line / 2);
  return pair < readOnlyPairs_.size() && readOnlyPairs_[pair];
}

// Re-evaluated on every move of the caret and the selection.
void TChordSheetGuard::FollowCaret() {
  if (active_) memo_.SetCaretReadOnly(Protected(memo_.CaretLine()) || memo_.SelectionSpansLines());
}

// Keys that would join, split or break lines, and the Ctrl and Alt keys but
// copy and select all. Backspace and Delete on a selection within a line
// delete only that selection.
bool TChordSheetGuard::Swallowed(const QKeyEvent& key) const {
  const Qt::KeyboardModifiers held = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (held) return !(held == Qt::ControlModifier && (key.key() == Qt::Key_C || key.key() == Qt::Key_A));
  const bool selection = memo_.textCursor().hasSelection();
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_Backspace: return !selection && memo_.CaretColumn() == 0;
    case Qt::Key_Delete: return !selection && memo_.CaretColumn() >= memo_.LineText(memo_.CaretLine()).size();
    default: return false;
  }
}

bool TChordSheetGuard::eventFilter(QObject* watched, QEvent* event) {
  if (active_ && watched == &memo_ && event->type() == QEvent::KeyPress &&
      Swallowed(static_cast<const QKeyEvent&>(*event)))
    return true;
  return QObject::eventFilter(watched, event);
}

// The backstop behind the key rules: a change to a guarded line or to the
// number of lines is taken back at once, the caret and the view kept.
void TChordSheetGuard::RevertForbiddenChange() {
  if (!active_ || reverting_) return;
  const QStringList lines = memo_.Lines();
  bool allowed = lines.size() == lines_.size();
  for (qsizetype i = 0; allowed && i < lines.size(); ++i)
    allowed = !Protected(int(i)) || lines[i] == lines_[i];
  if (allowed) {
    lines_ = lines;
    return;
  }
  reverting_ = true;
  const int line = memo_.CaretLine();
  const int column = memo_.CaretColumn();
  const int top = memo_.verticalScrollBar()->value();
  const int left = memo_.horizontalScrollBar()->value();
  memo_.SetLines(lines_);
  memo_.SetCaret(line, column);
  memo_.verticalScrollBar()->setValue(top);
  memo_.horizontalScrollBar()->setValue(left);
  reverting_ = false;
}
