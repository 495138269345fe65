/*
 * Checks the font helpers. InstalledOrFixedPitchFamily keeps an installed family and otherwise
 * falls back to the system fixed-pitch family. ShownFace describes the face Qt actually resolves
 * for a font. SameFace compares two faces by family, style, size, underline and strike-out.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <functional>

#include "platform/widgets/FontFaces.h"

namespace {

// A family name assumed not to be installed, so that the fallback paths run.
const QString kLacking = QStringLiteral("No Such Family Installed");

QString SystemFixedPitchFamily() {
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

}  // namespace

TEST(FontFaces, AnInstalledFamilyStaysAndOneTheSystemLacksBecomesItsFixedPitchFamily) {
  const QString proportional = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
  ASSERT_TRUE(QFontDatabase::hasFamily(proportional));
  EXPECT_EQ(InstalledOrFixedPitchFamily(proportional), proportional);
  // Both an unknown name and an empty one must fall back to the fixed-pitch family.
  for (const QString& family : {kLacking, QString()}) {
    const QString used = InstalledOrFixedPitchFamily(family);
    EXPECT_EQ(used, SystemFixedPitchFamily()) << family.toStdString();
    EXPECT_TRUE(QFontDatabase::hasFamily(used));
    EXPECT_TRUE(QFontInfo(QFont(used)).fixedPitch()) << used.toStdString();
  }
}

TEST(FontFaces, TheShownFaceNamesTheInstalledFamilyWithStyleSizeAndLines) {
  for (const bool bold : {true, false}) {
    QFont font(kLacking, 13);
    // The TypeWriter hint steers Qt's substitution for the missing family, and ShownFace must name
    // whatever QFontInfo resolves.
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(bold);
    font.setUnderline(true);
    const QFont face = ShownFace(font);
    const QFontInfo shown(font);
    EXPECT_EQ(face.family(), shown.family());
    EXPECT_TRUE(QFontDatabase::hasFamily(face.family()));
    EXPECT_EQ(QFontDatabase::styleString(face), shown.styleName());
    EXPECT_EQ(face.bold(), bold);
    EXPECT_EQ(face.pointSize(), 13);
    EXPECT_TRUE(face.underline());
    EXPECT_FALSE(face.strikeOut());
  }
}

TEST(FontFaces, SameFaceComparesFamilyStyleSizeAndLines) {
  const QFont base = ShownFace(QFont(SystemFixedPitchFamily(), 12));
  EXPECT_TRUE(SameFace(base, base));
  QFont upperCase = base;
  upperCase.setFamily(base.family().toUpper());
  // The family comparison ignores letter case.
  EXPECT_TRUE(SameFace(base, upperCase));
  const std::function<void(QFont&)> changes[] = {
      [](QFont& f) { f.setFamily(kLacking); },
      [](QFont& f) { f.setStyleName(QStringLiteral("Bold")); },
      [](QFont& f) { f.setPointSize(13); },
      [](QFont& f) { f.setUnderline(true); },
      [](QFont& f) { f.setStrikeOut(true); },
  };
  int k = 0;
  for (const auto& change : changes) {
    QFont other = base;
    change(other);
    // Each change is checked in both argument orders, so SameFace must give the same answer
    // whichever font comes first.
    EXPECT_FALSE(SameFace(base, other)) << "change " << k;
    EXPECT_FALSE(SameFace(other, base)) << "change " << k;
    ++k;
  }
}
