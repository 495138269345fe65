/*
 * Checks the named colour styles: two name lists in menu order, a palette for every name except
 * those in kWithoutStyle, and SetStyle, which installs a Fusion-based proxy style with that
 * palette. Palettes are judged by WCAG contrast: text against its ground, the highlight colours,
 * the frame colour given to check boxes and radio buttons, and the pixels of real widgets grabbed
 * in each style. SetStyle throws EStyleNotFound for a name it lacks, while TrySetStyle returns
 * false and shows a message only when asked to.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "platform/widgets/StyleManager.h"
#include "support/NotifyRecorder.h"

namespace {

// WCAG relative luminance and contrast ratio.
double Luminance(const QColor& c) {
  const auto linear = [](double v) {
    // Each sRGB channel in 0..1 is made linear before weighting, e.g. 0.5 becomes about 0.214.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  // Ratios run from 1 for equal colours to 21 for black on white, where (1 + 0.05) / (0 + 0.05) =
  // 21; the 0.05 keeps black from dividing by zero.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList AllStyleNames() { return DarkStyleNames() + LightStyleNames(); }

// Names that appear in the lists but have no palette of their own.
const QStringList kWithoutStyle = {"TabletDark", "Material Pattens Blue"};

// The least contrast of a control's frame against what lies around it.
constexpr double kControlContrast = 3.0;

// The highest contrast of any pixel of the widget's picture against the colour.
double HighestContrastAgainst(QWidget& widget, const QColor& ground) {
  // Sizing the widget to its hint gives it room for its indicator and label before the grab.
  widget.resize(widget.sizeHint());
  const QImage picture = widget.grab().toImage();
  // Starting at 1, the ratio of a colour with itself, means a blank picture reports no contrast at
  // all.
  double highest = 1.0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      highest = std::max(highest, Contrast(picture.pixelColor(x, y), ground));
  return highest;
}

}  // namespace

TEST(StyleNames, TwoListsInMenuOrder) {
  const QStringList& dark = DarkStyleNames();
  const QStringList& light = LightStyleNames();
  // 31 + 30 names, two of which lack palettes, give the 59 palettes counted below.
  ASSERT_EQ(dark.size(), 31);
  ASSERT_EQ(light.size(), 30);
  struct Case {
    const QStringList& list;
    int index;
    const char* name;
  } cases[] = {
      {dark, 0, "Amakrits"},          {dark, 6, "CopperDark"},
      {dark, 21, "Tablet Light"},     {dark, 22, "TabletDark"},
      {dark, 30, "Windows10 SlateGray"}, {light, 0, "Amethyst Kamri"},
      {light, 14, "Material Pattens Blue"}, {light, 18, "Sapphire Kamri"},
      {light, 26, "Windows"},         {light, 29, "Windows10 WhiteSmoke"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.list.at(c.index), QString::fromUtf8(c.name));
  // removeDuplicates returns how many entries it dropped, so 0 means all 61 names are distinct.
  EXPECT_EQ(AllStyleNames().removeDuplicates(), 0);
}

TEST(StylePalettes, FiftyNineDistinctReadablePalettesOfTheirFamily) {
  std::vector<std::pair<QString, QPalette>> palettes;
  for (const QString& name : AllStyleNames()) {
    const std::optional<QPalette> palette = StylePalette(name);
    // Every name has a palette unless it is in kWithoutStyle.
    EXPECT_EQ(palette.has_value(), !kWithoutStyle.contains(name)) << name.toStdString();
    if (!palette) continue;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      // 4.5 is the WCAG minimum contrast for normal text.
      EXPECT_GE(Contrast(palette->color(group, QPalette::Text),
                         palette->color(group, QPalette::Base)), 4.5) << name.toStdString();
      EXPECT_GE(Contrast(palette->color(group, QPalette::WindowText),
                         palette->color(group, QPalette::Window)), 4.5) << name.toStdString();
      if (name != "Windows") {  // Fusion's own palette, as it comes
        EXPECT_GE(Contrast(palette->color(group, QPalette::HighlightedText),
                           palette->color(group, QPalette::Highlight)), 4.5) << name.toStdString();
      }
    }
    const bool dark = DarkStyleNames().contains(name);
    // Whether the window colour's lightness is below one half must agree with the list the name is
    // in.
    EXPECT_EQ(palette->color(QPalette::Window).lightnessF() < 0.5, dark) << name.toStdString();
    for (const auto& [other, otherPalette] : palettes)
      EXPECT_FALSE(otherPalette == *palette) << name.toStdString() << " = " << other.toStdString();
    palettes.emplace_back(name, *palette);
  }
  EXPECT_EQ(palettes.size(), 59u);
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  // The "Windows" style must be exactly Fusion's standard palette.
  EXPECT_TRUE(*StylePalette("Windows") == fusion->standardPalette());
}

TEST(StylePalettes, CheckBoxAndRadioButtonFramesStandOutOfWindowAndBase) {
  for (const QString& name : AllStyleNames()) {
    std::optional<QPalette> palette = StylePalette(name);
    if (!palette) continue;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      // Setting the current group makes the plain color() calls below read that group.
      palette->setCurrentColorGroup(group);
      const QColor frame = IndicatorFrameColour(*palette);
      // kControlContrast is the WCAG 3:1 minimum for the parts of controls.
      EXPECT_GE(Contrast(frame, palette->color(QPalette::Window)), kControlContrast) << name.toStdString();
      EXPECT_GE(Contrast(frame, palette->color(QPalette::Base)), kControlContrast) << name.toStdString();
      // No more than needed: half a step less would do.
      EXPECT_LT(Contrast(frame, palette->color(QPalette::Window)), kControlContrast + 0.5) << name.toStdString();
    }
  }
}

TEST(StylePalettes, AccentFollowsTheColourWordOfTheName) {
  struct Case {
    const char* name;
    int hue;  // -1: neutral grey
  } cases[] = {
      {"Sapphire Kamri", 215}, {"Cobalt XEMedia", 215}, {"Windows10 OxfordBlue", 215},
      {"Emerald Light Slate", 145}, {"Ruby Graphite", 355}, {"Amethyst Kamri", 275},
      {"Lavender Classico", 275}, {"Copper", 40}, {"CopperDark", 40}, {"Auric", 40},
      {"Golden Graphite", 40}, {"Coral", 12}, {"Cyan Night", 185}, {"Turquoise Gray", 185},
      {"Aqua Light Slate 2", 185}, {"Jet", -1}, {"Windows10", -1}, {"Silver", -1},
  };
  // A neutral grey needs saturation 0, while a coloured accent must be more than half saturated
  // and within one degree of its hue.
  for (const Case& c : cases) {
    const QColor highlight = StylePalette(c.name)->color(QPalette::Highlight);
    if (c.hue < 0) {
      EXPECT_EQ(highlight.hslSaturation(), 0) << c.name;
    } else {
      EXPECT_GT(highlight.hslSaturationF(), 0.5) << c.name;
      EXPECT_NEAR(highlight.hslHue(), c.hue, 1) << c.name;
    }
  }
}

TEST(StyleManager, SetsFusionWithThePaletteAndRefusesNamesWithoutStyle) {
  SetStyle("Windows10 Dark");
  EXPECT_EQ(ActiveStyleName(), "Windows10 Dark");
  // The active style must be a QProxyStyle wrapping Fusion.
  const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->baseStyle()->name().toLower(), "fusion");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            StylePalette("Windows10 Dark")->color(QPalette::Window));

  TNotifyRecorder messages;
  TLanguageScope english(QStringLiteral("Englisch"));
  // An unknown name and an empty one are refused just like the two names without palettes.
  for (const QString& name : kWithoutStyle + QStringList{"No Such Style", ""}) {
    EXPECT_THROW(SetStyle(name), EStyleNotFound) << name.toStdString();
    EXPECT_FALSE(TrySetStyle(name));
  }
  // Without the flag, refusals stay silent.
  EXPECT_TRUE(messages.Messages.empty());
  // With the flag set, a refusal shows one message naming the style.
  EXPECT_FALSE(TrySetStyle("TabletDark", true));
  EXPECT_EQ(messages.Texts(), QStringList{"Style \"TabletDark\" not found."});
  // A refused name leaves the previous style and palette in place.
  EXPECT_EQ(ActiveStyleName(), "Windows10 Dark");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            StylePalette("Windows10 Dark")->color(QPalette::Window));

  EXPECT_TRUE(TrySetStyle("Sapphire Kamri", true));
  EXPECT_EQ(ActiveStyleName(), "Sapphire Kamri");
}

TEST(StyleManager, UncheckedCheckBoxesAndRadioButtonsAreFramedToStandOutInEveryStyle) {
  const QString before = ActiveStyleName();
  for (const QString& name : AllStyleNames()) {
    // Names without a palette are skipped, since SetStyle would throw for them.
    if (!StylePalette(name)) continue;
    SetStyle(name);
    const QColor window = QApplication::palette().color(QPalette::Window);
    QCheckBox checkBox;
    QRadioButton radioButton;
    // Real widgets are grabbed, so the check covers what the style actually draws, not only the
    // palette's frame colour.
    for (QWidget* indicator : {static_cast<QWidget*>(&checkBox), static_cast<QWidget*>(&radioButton)})
      EXPECT_GE(HighestContrastAgainst(*indicator, window), kControlContrast)
          << name.toStdString() << " " << indicator->metaObject()->className();
  }
  // The style is global, so the previous one is put back.
  SetStyle(before);
}
