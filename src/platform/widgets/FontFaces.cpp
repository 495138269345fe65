/*
 * Resolves fonts to what the font matcher really uses: QFontInfo supplies the family, style,
 * weight and size shown, a missing family falls back to the system's fixed-pitch font, and
 * SameFace compares faces ignoring the case of the family name.
 */
#include "platform/widgets/FontFaces.h"

#include <QFontDatabase>
#include <QFontInfo>

QString InstalledOrFixedPitchFamily(const QString& family) {
  if (!family.isEmpty() && QFontDatabase::hasFamily(family)) return family;
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

QFont ShownFace(const QFont& font) {
  const QFontInfo shown(font);
  QFont face(shown.family(), shown.pointSize());
  face.setStyleName(shown.styleName());
  face.setWeight(QFont::Weight(shown.weight()));
  face.setStyle(shown.style());
  // Underline and strike-out are copied from the requested font, not from QFontInfo.
  face.setUnderline(font.underline());
  face.setStrikeOut(font.strikeOut());
  return face;
}

bool SameFace(const QFont& a, const QFont& b) {
  return a.family().compare(b.family(), Qt::CaseInsensitive) == 0 &&
         QFontDatabase::styleString(a) == QFontDatabase::styleString(b) &&
         a.pointSize() == b.pointSize() && a.underline() == b.underline() &&
         a.strikeOut() == b.strikeOut();
}
