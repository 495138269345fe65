/*
 * Wraps QSlider so that mouse presses and releases are announced first through OnMouseDown and
 * OnMouseUp, and a receiver can choose through PressUse how the press is then handled. For a
 * Handle press the event is moved by dragShift_ onto the handle's centre. Every move and the
 * release after it get the same shift while dragShift_ is non-null, so the handle keeps its offset
 * from the pointer.
 */
#include "components/NewTrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "base/CheckedMath.h"

TNewTrackBar::TNewTrackBar(QWidget* aOwner) : QSlider(Qt::Horizontal, aOwner) {}

int TNewTrackBar::PositionToPixel(int position) const {
  return TrackBarPixel(position, width(), maximum());
}

void TNewTrackBar::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Both are reset before emitting so that a receiver's change applies to this press only, and
  // PressUse is reset again afterwards.
  PressUse = TPressUse::Slider;
  dragShift_ = {};
  emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
  switch (PressUse) {
    case TPressUse::Slider: QSlider::mousePressEvent(event); break;
    case TPressUse::Handle: PressOnHandle(event); break;
    case TPressUse::None: event->accept(); break;
  }
  PressUse = TPressUse::Slider;
}

void TNewTrackBar::PressOnHandle(QMouseEvent* event) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QPointF handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
  const QPointF at = event->position();
  // Only the axis along the slider is shifted. For example, a handle centre at x 50 and a press at
  // x 120 give a shift of -70.
  dragShift_ = orientation() == Qt::Horizontal ? QPointF(handle.x() - at.x(), 0) : QPointF(0, handle.y() - at.y());
  QMouseEvent onHandle = Shifted(*event);
  QSlider::mousePressEvent(&onHandle);
  event->setAccepted(onHandle.isAccepted());
}

QMouseEvent TNewTrackBar::Shifted(const QMouseEvent& event) const {
  return QMouseEvent(event.type(), event.position() + dragShift_, event.scenePosition() + dragShift_,
                     event.globalPosition() + dragShift_, event.button(), event.buttons(), event.modifiers(),
                     event.pointingDevice());
}

void TNewTrackBar::mouseMoveEvent(QMouseEvent* event) {
  if (dragShift_.isNull()) {
    QSlider::mouseMoveEvent(event);
    return;
  }
  QMouseEvent shifted = Shifted(*event);
  QSlider::mouseMoveEvent(&shifted);
}

void TNewTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit OnMouseUp(event->button(), event->modifiers(), at.x(), at.y());
  if (dragShift_.isNull()) {
    QSlider::mouseReleaseEvent(event);
    return;
  }
  QMouseEvent shifted = Shifted(*event);
  dragShift_ = {};
  QSlider::mouseReleaseEvent(&shifted);
}

int TrackBarPixel(int position, int width, int maximum) {
  // The product is taken in 64 bits before the division. For example, position 500 on a width of
  // 200 with maximum 1000 gives 100.
  return CheckedNarrow<int>(std::int64_t(position) * width / std::max(1, maximum));
}
