#include "components/NewTrackBar.h"

#include <QMouseEvent>
#include <algorithm>

#include "base/CheckedMath.h"

TNewTrackBar::TNewTrackBar(QWidget* aOwner) : QSlider(Qt::Horizontal, aOwner) {}

int TNewTrackBar::PositionToPixel(int position) const {
  return TrackBarPixel(position, width(), maximum());
}

void TNewTrackBar::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
  QSlider::mousePressEvent(event);
}

void TNewTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit OnMouseUp(event->button(), event->modifiers(), at.x(), at.y());
  QSlider::mouseReleaseEvent(event);
}

int TrackBarPixel(int position, int width, int maximum) {
  return CheckedNarrow<int>(std::int64_t(position) * width / std::max(1, maximum));
}
