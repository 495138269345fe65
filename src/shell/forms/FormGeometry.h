#pragma once
// Keeping stored window rectangles on the desktop, and the main window's limits.
// The desktop is the virtual desktop (left, top, width, height); a coordinate of
// -9999 or less means "not set" (the window is centred). The vertical tests use
// the desktop's height without its top, and a position above it becomes 0.
#include <QRect>
#include <QSize>

// A stored position: moved back onto the desktop when it lies off it.
void CheckFormPosition(int& frmLeft, int& frmTop, const QRect& desktop);

// A stored rectangle (sizes in 96-dpi units): no larger than the desktop, and
// placed so that it starts on it.
void CheckFormLayout(int& frmLeft, int& frmTop, float& frmHeight, float& frmWidth,
                     const QRect& desktop);

// The main window's client area is never smaller than this (unscaled pixels).
inline constexpr QSize kMinimumClientSize{580, 300};
QSize HoldToMinimumClientSize(const QSize& client);

// The width of the slider's panel in the top panel: Trunc(16 × f) less.
int PanelSliderWidth(int panelTopWidth, double factor);
