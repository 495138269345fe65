/*
 * Pairs a read-only text field with up and down arrow buttons around a clamped integer position.
 * Arrow clicks and the Up and Down keys in the text field all go through Step, which clamps to the
 * range and emits ChangingEx only when the position moved; SetRange and SetPosition clamp without
 * a signal.
 */
#include "platform/widgets/UpDown.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QToolButton* NewArrow(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);  // held down, it keeps stepping
  // Without focus the buttons leave it in the text field, whose key presses the event filter sees.
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  return button;
}

}  // namespace

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent),
      text_(new QLineEdit(this)),
      up_(NewArrow(Qt::UpArrow, this)),
      down_(NewArrow(Qt::DownArrow, this)) {
  text_->setReadOnly(true);
  text_->installEventFilter(this);

  auto* arrows = new QVBoxLayout;
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  arrows->addWidget(up_);
  arrows->addWidget(down_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(text_);
  layout->addLayout(arrows);

  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetRange(int min, int max) {
  min_ = min;
  // A max below min collapses the range: SetRange(5, 2) gives 5 to 5.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void TUpDown::SetPosition(int value) { position_ = std::clamp(value, min_, max_); }

// A step that would leave the range moves nothing and reports nothing.
void TUpDown::Step(int delta) {
  const int value = std::clamp(position_ + delta, min_, max_);
  if (value == position_) return;
  position_ = value;
  emit ChangingEx(value);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // Returning true consumes the key, so the field does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
