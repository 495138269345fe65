#pragma once
// Sizes in 96-dpi units: a window's design and stored sizes are multiplied by
// its screen's factor and truncated, once, here.
#include <QPoint>
#include <QRect>

class QScreen;

// f = the screen's logical dots per inch / 96; 1 without a screen.
double DpiFactor(const QScreen* screen);

// Trunc(size96 × factor). Throws std::range_error when the result is no int.
int ScaledSize(double size96, double factor);

// The screen a window placed at topLeft will be on before it is shown: the
// screen there, else the primary screen (nullptr when there is none).
QScreen* ScreenAt(const QPoint& topLeft);

// The virtual desktop: the rectangle around all screens; empty without a screen.
QRect VirtualDesktop();
