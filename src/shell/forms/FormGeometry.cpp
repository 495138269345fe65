/*
 * Checks stored window positions and sizes against the virtual desktop so a restored window can
 * still be reached. It also derives the width of the top panel's slider. Both checks return
 * untouched when any of their values is at or below the not-set mark.
 */
#include "shell/forms/FormGeometry.h"

#include <cmath>

#include "platform/widgets/Scaling.h"

namespace {

constexpr int kNotSet = -9999;
constexpr int kEdge = 20;  // so much of a window must stay on the desktop

}  // namespace

void CheckFormPosition(int& frmLeft, int& frmTop, const QRect& desktop) {
  if (frmLeft <= kNotSet || frmTop <= kNotSet) return;
  // Example, desktop (0,0,1920,1080): left 1910 lies past 1900 and becomes 0; top 1070 lies past
  // 1060 and also becomes 0.
  if (frmLeft < desktop.left() || frmLeft > desktop.left() + desktop.width() - kEdge)
    frmLeft = desktop.left();
  if (frmTop < desktop.top() || frmTop > desktop.height() - kEdge) frmTop = 0;
}

void CheckFormLayout(int& frmLeft, int& frmTop, float& frmHeight, float& frmWidth,
                     const QRect& desktop) {
  if (!(frmHeight > kNotSet && frmLeft > kNotSet && frmTop > kNotSet && frmWidth > kNotSet))
    return;
  if (frmHeight > desktop.height()) frmHeight = float(desktop.height());
  if (frmWidth > desktop.width()) frmWidth = float(desktop.width());
  if (frmLeft < desktop.left()) frmLeft = desktop.left();
  if (frmLeft > desktop.left() + desktop.width() - kEdge)
    frmLeft = desktop.left() + desktop.width() - int(std::trunc(frmWidth));
  if (frmTop < desktop.top()) frmTop = 0;
  if (frmTop > desktop.height() - kEdge) frmTop = desktop.height() - int(std::trunc(frmHeight));
}

QSize HoldToMinimumClientSize(const QSize& client) {
  return client.expandedTo(kMinimumClientSize);
}

int PanelSliderWidth(int panelTopWidth, double factor) {
  // At factor 1.5 a panel 800 wide gives 800 - 24 = 776.
  return panelTopWidth - ScaledSize(16, factor);
}
