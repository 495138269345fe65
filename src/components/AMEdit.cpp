/*
 * Maps the box's alignment onto Qt's and, when Keys asks, turns Enter and Escape into focus moves
 * that the line edit never sees.
 */
#include "components/AMEdit.h"

#include <QKeyEvent>

namespace {

// Left, and any value not listed, falls through to left alignment; every result is vertically
// centred.
Qt::Alignment QtAlignment(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TAMEdit::TAMEdit(QWidget* aOwner) : QLineEdit(aOwner) { setAlignment(QtAlignment(fAlignment)); }

void TAMEdit::SetAlignment(TAlignment value) {
  if (value == fAlignment) return;
  fAlignment = value;
  setAlignment(QtAlignment(value));
}

void TAMEdit::keyPressEvent(QKeyEvent* event) {
  if (Keys.testFlag(ksReturn) && IsEnter(event->key())) {
    event->accept();
    focusNextChild();
    return;
  }
  if (Keys.testFlag(ksEscape) && event->key() == Qt::Key_Escape) {
    event->accept();
    focusPreviousChild();
    return;
  }
  // Other keys, and these two keys when their flag is off, get the line edit's usual handling.
  QLineEdit::keyPressEvent(event);
}
