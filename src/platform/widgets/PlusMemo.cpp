#include "platform/widgets/PlusMemo.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>
#include <algorithm>

TPlusMemo::TPlusMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TPlusMemo::Clear() { clear(); }

void TPlusMemo::SetText(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(lines);
}

QString TPlusMemo::Text() const { return toPlainText(); }

QStringList TPlusMemo::Lines() const {
  if (document()->isEmpty()) return {};
  return toPlainText().split(QLatin1Char('\n'));
}

void TPlusMemo::SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

QMenu* TPlusMemo::PopupMenu() const { return popupMenu_; }

void TPlusMemo::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_) popupMenu_->popup(event->globalPos());
  event->accept();
}

void TPlusMemo::AddLine(const QString& line) { appendPlainText(line); }

void TPlusMemo::SetCaret(int line, int column) {
  const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, document()->blockCount() - 1));
  QTextCursor caret(block);
  caret.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
  setTextCursor(caret);
}

int TPlusMemo::CaretLine() const { return textCursor().blockNumber(); }

int TPlusMemo::CaretColumn() const { return textCursor().positionInBlock(); }
