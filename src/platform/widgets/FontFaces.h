#pragma once
// Fonts as the system shows them. A family the system lacks is replaced by
// the font matcher with whatever it finds, and a font dialog cannot preset a
// family it does not list: both must work with the face really shown.
#include <QFont>
#include <QString>

// The family when it is installed, else the system's fixed-pitch family.
QString InstalledOrFixedPitchFamily(const QString& family);

// The family, style and point size the font is shown in, with its underline
// and strike-out.
QFont ShownFace(const QFont& font);

// Both fonts name the same family, style, point size, underline and strike-out.
bool SameFace(const QFont& a, const QFont& b);
