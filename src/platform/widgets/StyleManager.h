#pragma once
// Window styles selected by name. Every listed name with a style is the Fusion
// style with a palette of its own: dark for the dark list, light for the light
// list, with an accent taken from the colour word in the name. Check boxes and
// radio buttons are framed in a colour that stands out in every palette.
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The style names in the order of the style menus: 31 dark, 30 light.
const QStringList& DarkStyleNames();
const QStringList& LightStyleNames();

// The palette a name stands for; nothing for a name without a style.
std::optional<QPalette> StylePalette(const QString& name);

// The frame of check boxes and radio buttons in the palette: the window colour
// moved towards the window text until it stands 3 : 1 against the window and
// the base.
QColor IndicatorFrameColour(const QPalette& palette);

class EStyleNotFound : public std::runtime_error {
 public:
  explicit EStyleNotFound(const QString& name);
};

// Sets the style; throws EStyleNotFound for a name without a style.
void SetStyle(const QString& name);
// Sets the style when there is one; otherwise the look stays and, when asked
// for, a message says so. True when it was set.
bool TrySetStyle(const QString& name, bool showErrorDialog = false);
// The name last set; "Windows" until a style is set.
QString ActiveStyleName();
