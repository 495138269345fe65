/*
 * Draws a round light in a fixed-size widget: SetActive repaints only when the state changes, and
 * each paint fills a centred circle with a radial gradient.
 */
#include "platform/widgets/VrUserLed.h"

#include <QPainter>

TVrUserLed::TVrUserLed(const QColor& onColor, QWidget* parent) : QWidget(parent), onColor_(onColor) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TVrUserLed::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

// darker(400) divides the brightness by four, leaving a dim shade of the same hue.
QColor TVrUserLed::ShownColor() const { return active_ ? onColor_ : onColor_.darker(400); }

QSize TVrUserLed::sizeHint() const { return {16, 16}; }

void TVrUserLed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Two pixels less than the shorter side keep the one-pixel outline inside the widget.
  const int side = std::min(width(), height()) - 2;
  const QRectF light((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  QRadialGradient shine(light.center() - QPointF(side / 5.0, side / 5.0), side / 1.5);
  shine.setColorAt(0, ShownColor().lighter(active_ ? 160 : 130));
  shine.setColorAt(1, ShownColor());
  painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
  painter.setBrush(shine);
  painter.drawEllipse(light);
}
