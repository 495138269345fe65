/*
 * Wraps a plain text edit so windows can work in line numbers: text goes in with any line ending
 * and comes out split on "\n", an empty document counts as no lines, and the selection is set as a
 * line plus a length without moving the view. Flags set by the setters change how the event
 * overrides handle paste, mouse presses and drops. A syntax highlighter created on demand greys
 * the ranges between two key characters, and the palette is kept so the selection looks the same
 * with or without focus.
 */
#include "platform/widgets/PlusMemo.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <algorithm>

namespace {

// Each range from a start key to the next stop key of a line, keys included.
class TStartStopKeys : public QSyntaxHighlighter {
 public:
  TStartStopKeys(QTextDocument* document, QChar start, QChar stop)
      : QSyntaxHighlighter(document), start_(start), stop_(stop) {
    keyed_.setForeground(Qt::black);
    keyed_.setBackground(QColor(0xC0, 0xC0, 0xC0));
  }

 protected:
  // Ranges are found left to right within one line: the stop is searched after the start, and a
  // start without a stop runs to the line's end. For "a[b]c[d" with [ and ], the start at 1 finds
  // its stop at 3, so the 3 characters "[b]" are formatted; the next start is at 5 with no stop,
  // so "[d" is.
  void highlightBlock(const QString& text) override {
    for (qsizetype from = text.indexOf(start_); from >= 0; from = text.indexOf(start_, from)) {
      const qsizetype to = text.indexOf(stop_, from + 1);
      const qsizetype end = to < 0 ? text.size() : to + 1;
      setFormat(int(from), int(end - from), keyed_);
      from = end;
    }
  }

 private:
  QChar start_;
  QChar stop_;
  QTextCharFormat keyed_;
};

}  // namespace

TPlusMemo::TPlusMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  KeepHighlightWithoutFocus();
}

void TPlusMemo::Clear() { clear(); }

void TPlusMemo::SetText(const QString& text) {
  QString lines = text;
  // CRLF pairs become LF before lone CRs do; in the other order each pair would leave an extra
  // empty line.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(lines);
}

QString TPlusMemo::Text() const { return toPlainText(); }

QStringList TPlusMemo::Lines() const {
  // A new document still has one empty block; without this check it would read as one empty line.
  if (document()->isEmpty()) return {};
  return toPlainText().split(QLatin1Char('\n'));
}

void TPlusMemo::SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

int TPlusMemo::LineCount() const { return document()->isEmpty() ? 0 : document()->blockCount(); }

QString TPlusMemo::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  return document()->findBlockByNumber(line).text();
}

int TPlusMemo::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void TPlusMemo::SetFirstVisibleLine(int line) {
  if (line != FirstVisibleLine()) verticalScrollBar()->setValue(line);
}

int TPlusMemo::SelLine() const {
  return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

void TPlusMemo::SetSelLine(int line) { Select(line, SelLength()); }

int TPlusMemo::SelLength() const {
  const QTextCursor cursor = textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void TPlusMemo::SetSelLength(int length) { Select(SelLine(), length); }

void TPlusMemo::Select(int line, int length) {
  QTextCursor cursor(document());
  const QTextBlock block = document()->findBlockByNumber(line);
  if (block.isValid() && line < LineCount()) {
    cursor.setPosition(block.position());
    // block.length() counts the block's separator, so the length stops at the line's last
    // character: for "abc" (length 4) a length of 10 selects 3.
    cursor.setPosition(block.position() + std::clamp(length, 0, block.length() - 1), QTextCursor::KeepAnchor);
  } else {
    // A line past the end leaves an empty cursor at the end of the text.
    cursor.movePosition(QTextCursor::End);
  }
  const QTextCursor current = textCursor();
  // Returning here keeps a setter that changes nothing from resetting the cursor.
  if (cursor.anchor() == current.anchor() && cursor.position() == current.position()) return;
  // Moving the cursor scrolls to it; the view stays where it is.
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  setTextCursor(cursor);
  verticalScrollBar()->setValue(top);
  horizontalScrollBar()->setValue(left);
}

void TPlusMemo::SetDisplayOnly(bool displayOnly) {
  setReadOnly(displayOnly);
  setCursorWidth(displayOnly ? 0 : 1);
}

// The highlight stays as visible while another control has the focus.
void TPlusMemo::KeepHighlightWithoutFocus() {
  QPalette colours = palette();
  bool same = true;
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    const QColor active = colours.color(QPalette::Active, role);
    if (colours.color(QPalette::Inactive, role) == active) continue;
    colours.setColor(QPalette::Inactive, role, active);
    same = false;
  }
  // Setting the palette raises PaletteChange, which calls this again from changeEvent; that second
  // pass finds the roles equal and stops.
  if (!same) setPalette(colours);
}

void TPlusMemo::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    KeepHighlightWithoutFocus();
}

void TPlusMemo::SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

QMenu* TPlusMemo::PopupMenu() const { return popupMenu_; }

void TPlusMemo::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_) popupMenu_->popup(event->globalPos());
  // Accepting the event even without a menu keeps the standard edit menu from showing.
  event->accept();
}

void TPlusMemo::AddLine(const QString& line) { appendPlainText(line); }

void TPlusMemo::SetCaret(int line, int column) {
  // A document always has at least one block, so the upper bound is never below 0.
  const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, document()->blockCount() - 1));
  QTextCursor caret(block);
  caret.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
  setTextCursor(caret);
}

int TPlusMemo::CaretLine() const { return textCursor().blockNumber(); }

int TPlusMemo::CaretColumn() const { return textCursor().positionInBlock(); }

bool TPlusMemo::SelectionSpansLines() const {
  const QTextCursor cursor = textCursor();
  return document()->findBlock(cursor.selectionStart()) != document()->findBlock(cursor.selectionEnd());
}

void TPlusMemo::SetCaretReadOnly(bool readOnly) {
  if (readOnly == isReadOnly()) return;
  setReadOnly(readOnly);
  // After read-only is set, these flags keep selection and caret movement by the keyboard as well
  // as by the mouse.
  if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TPlusMemo::SetSingleLinePaste(bool singleLine) { singleLinePaste_ = singleLine; }

void TPlusMemo::insertFromMimeData(const QMimeData* source) {
  if (!singleLinePaste_) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  if (isReadOnly() || !source->hasText()) return;
  const QString text = source->text();
  // With no break indexOf gives -1 and left(-1) returns the whole text; for "ab\r\ncd" the break
  // is at 2 and "ab" is inserted.
  insertPlainText(text.left(text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")))));
}

void TPlusMemo::SetDragAndDrop(bool allowed) { dragAndDrop_ = allowed; }

// A press outside the selection never starts a drag; inside it the selection
// goes first, so that the press places the caret as it does elsewhere.
void TPlusMemo::mousePressEvent(QMouseEvent* event) {
  QTextCursor selection = textCursor();
  if (!dragAndDrop_ && event->button() == Qt::LeftButton && selection.hasSelection()) {
    const int at = cursorForPosition(event->position().toPoint()).position();
    // Both ends count as inside, so a press right at the selection's edge also clears it.
    if (at >= selection.selectionStart() && at <= selection.selectionEnd()) {
      selection.clearSelection();
      setTextCursor(selection);
    }
  }
  QPlainTextEdit::mousePressEvent(event);
}

void TPlusMemo::dragEnterEvent(QDragEnterEvent* event) {
  if (dragAndDrop_) QPlainTextEdit::dragEnterEvent(event);
  else event->ignore();
}

void TPlusMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (dragAndDrop_) QPlainTextEdit::dragMoveEvent(event);
  else event->ignore();
}

void TPlusMemo::dropEvent(QDropEvent* event) {
  if (dragAndDrop_) QPlainTextEdit::dropEvent(event);
  else event->ignore();
}

void TPlusMemo::SetStartStopKeys(QChar start, QChar stop) {
  ClearStartStopKeys();
  // The highlighter is created with the document as its parent; the QPointer turns null when it is
  // deleted, so clearing twice does nothing.
  startStopKeys_ = new TStartStopKeys(document(), start, stop);
}

void TPlusMemo::ClearStartStopKeys() { delete startStopKeys_; }
