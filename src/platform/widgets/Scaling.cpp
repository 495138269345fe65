/*
 * Converts 96-dpi design sizes to pixels for a screen, and picks the screen and desktop rectangle
 * that windows are placed against.
 */
#include "platform/widgets/Scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>
#include <stdexcept>

double DpiFactor(const QScreen* screen) {
  return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

int ScaledSize(double size96, double factor) {
  // Truncation goes toward zero: 75 at 1.5 gives 112, and -5 at 1.5 gives -7; the range check
  // precedes the cast because casting an out-of-range double to int is undefined.
  const double scaled = std::trunc(size96 * factor);
  if (!std::isfinite(scaled) || scaled < std::numeric_limits<int>::min() ||
      scaled > std::numeric_limits<int>::max())
    throw std::range_error("scaled size out of range");
  return static_cast<int>(scaled);
}

QScreen* ScreenAt(const QPoint& topLeft) {
  if (QScreen* screen = QGuiApplication::screenAt(topLeft)) return screen;
  return QGuiApplication::primaryScreen();
}

QRect VirtualDesktop() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->virtualGeometry() : QRect();
}
