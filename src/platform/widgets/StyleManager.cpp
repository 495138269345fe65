/*
 * Maps a style name to a palette and applies it over one shared Fusion proxy style. StylePalette
 * finds the name in the dark or light list and builds the palette from that family's shade table,
 * the name's position in the list and a hue found in the name; "Windows" gets Fusion's own
 * palette. SetStyle installs the proxy once, sets the palette for the whole application and
 * records the name for ActiveStyleName. The proxy draws check box and radio button frames again in
 * IndicatorFrameColour of the palette being painted.
 */
#include "platform/widgets/StyleManager.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Language.h"
#include "base/Notifier.h"

namespace {

const QString kFusion = QStringLiteral("Fusion");
const QString kBuiltInStyle = QStringLiteral("Windows");

// Names the program lists but carries no style for.
const QStringList kWithoutStyle = {QStringLiteral("TabletDark"),
                                   QStringLiteral("Material Pattens Blue")};

QString g_activeStyle = kBuiltInStyle;

struct TAccent {
  const char* Word;
  int Hue;  // degrees
};
constexpr int kBlue = 215, kGreen = 145, kRed = 355, kViolet = 275, kAmber = 40, kCoral = 12,
              kCyan = 185;
constexpr TAccent kAccents[] = {
    {"Sapphire", kBlue},    {"Cobalt", kBlue},      {"Blue", kBlue},
    {"Emerald", kGreen},    {"Green", kGreen},      {"Ruby", kRed},
    {"Amethyst", kViolet},  {"Lavender", kViolet},  {"Purple", kViolet},
    {"Copper", kAmber},     {"Auric", kAmber},      {"Golden", kAmber},
    {"Coral", kCoral},      {"Cyan", kCyan},        {"Turquoise", kCyan},
    {"Aqua", kCyan},
};

// The accent hue of a name, or nothing for the neutral greys.
std::optional<int> AccentHue(const QString& name) {
  // The first word in table order that occurs in the name wins, matched case-sensitively as a
  // substring: "Windows10 OxfordBlue" gets blue from "Blue", and "Carbon" matches none and stays
  // grey.
  for (const TAccent& accent : kAccents)
    if (name.contains(QLatin1String(accent.Word))) return accent.Hue;
  return std::nullopt;
}

// WCAG contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance: each sRGB channel is linearised, then weighted; the ratio of the lighter
  // to the darker, each plus 0.05, runs from 1 for equal colours to 21 for black against white.
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kReadableContrast = 4.5;
// The least contrast of the parts of a control that show its state.
constexpr double kControlContrast = 3.0;

QColor Mixed(const QColor& from, const QColor& to, double share) {
  // Each RGB channel moves linearly: share 0 gives from, 1 gives to, 0.5 the midpoint.
  const auto channel = [share](float a, float b) { return float(a + (b - a) * share); };
  return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                          channel(from.blueF(), to.blueF()));
}

// The lightnesses of one family of palettes.
struct TShades {
  double Window, WindowStep;  // the first window's lightness and its change per list index
  // Offsets from the window's lightness.
  double Button, Base, AlternateBase, Light, Midlight, Mid, Dark;
  // Lightnesses of their own.
  double Shadow, Highlight, Link, LinkVisited, Placeholder, Text, DisabledText;
  double TextTint;  // the share of the tint that text keeps
};

// Light text on dark grounds; the window gets lighter down the list.
constexpr TShades kDarkShades{0.14, 0.005, 0.05, -0.05, -0.02, 0.20, 0.10, 0.03, -0.08,
                              0.02, 0.42,  0.70,  0.60, 0.60,  0.92, 0.50, 0.3};
// Dark text on light grounds; the window gets darker down the list.
constexpr TShades kLightShades{0.94, -0.004, -0.03, 0.05, 0.02, 0.06, 0.03, -0.25, -0.40,
                               0.20, 0.40,   0.35,  0.28, 0.45, 0.08, 0.55, 0.5};

QPalette MakePalette(const TShades& shades, std::optional<int> hue, int index) {
  // Hue degrees become Qt's 0 to 1 range; a name without a colour word gets saturation 0
  // throughout, so hue 0 then has no effect.
  const double h = hue.value_or(0) / 360.0;
  const double tint = hue ? 0.22 : 0.0;
  const double accent = hue ? 0.6 : 0.0;
  // The list index shifts the window lightness: the fourth dark name, index 3, gets 0.14 + 0.005 ×
  // 3 = 0.155 and its buttons 0.205; the last light name, index 29, gets 0.94 − 0.116 = 0.824.
  const double window = shades.Window + shades.WindowStep * index;
  const auto tinted = [&](double lightness, double share = 1.0) {
    // Lightness is clamped so that large offsets from the window still give a valid colour; share
    // scales the tint for text and placeholder.
    return QColor::fromHslF(h, tint * share, std::clamp(lightness, 0.0, 1.0));
  };
  const auto near = [&](double offset) { return tinted(window + offset); };
  const auto accented = [&](double lightness) { return QColor::fromHslF(h, accent, lightness); };
  // Selected text is white: bright accents (amber, cyan) get darker until it reads well.
  double highlight = shades.Highlight;
  while (Contrast(accented(highlight), Qt::white) < kReadableContrast) highlight -= 0.02;

  // The two-colour constructor derives every role from button and window; the loop below overrides
  // most of them in all colour groups at once.
  QPalette p(near(shades.Button), tinted(window));
  const std::pair<QPalette::ColorRole, QColor> colours[] = {
      {QPalette::Base, near(shades.Base)},
      {QPalette::AlternateBase, near(shades.AlternateBase)},
      {QPalette::ToolTipBase, near(shades.Base)},
      {QPalette::Light, near(shades.Light)},
      {QPalette::Midlight, near(shades.Midlight)},
      {QPalette::Mid, near(shades.Mid)},
      {QPalette::Dark, near(shades.Dark)},
      {QPalette::Shadow, tinted(shades.Shadow)},
      {QPalette::BrightText, Qt::white},
      {QPalette::Highlight, accented(highlight)},
      {QPalette::HighlightedText, Qt::white},
      {QPalette::Link, accented(shades.Link)},
      {QPalette::LinkVisited, accented(shades.LinkVisited)},
      {QPalette::PlaceholderText, tinted(shades.Placeholder, 0.5)},
  };
  for (const auto& [role, colour] : colours) p.setColor(role, colour);
  const QColor text = tinted(shades.Text, shades.TextTint);
  const QColor disabledText = tinted(shades.DisabledText, shades.TextTint);
  // Text roles are set per group so that disabled controls get the dimmer lightness while active
  // and inactive text look alike.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                   QPalette::ToolTipText}) {
    p.setColor(QPalette::Active, role, text);
    p.setColor(QPalette::Inactive, role, text);
    p.setColor(QPalette::Disabled, role, disabledText);
  }
  return p;
}

QPalette FusionStandardPalette() {
  // The temporary style is deleted once its palette has been copied out.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(kFusion));
  return fusion->standardPalette();
}

// The radio button's ring lies across pixel edges, where a 1-pixel line is
// smoothed to a lighter shade than its colour: a little wider, it keeps it.
constexpr qreal kRingWidth = 1.25;

// Fusion frames check boxes and radio buttons in a shade of the window
// colour, next to invisible on dark windows: the frame is drawn again, on
// the same line, in the colour of the rule.
void RedrawIndicatorFrame(QStyle::PrimitiveElement element, const QStyleOption& option,
                          QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  const QColor frame = IndicatorFrameColour(option.palette);
  const QRect& rect = option.rect;
  if (element == QStyle::PE_IndicatorCheckBox) {
    painter.setPen(frame);
    // The half-pixel shift puts a 1-pixel pen on pixel centres, and the smaller rectangle keeps
    // the right and bottom lines inside the option's rect.
    painter.translate(0.5, 0.5);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    painter.setPen(QPen(frame, kRingWidth));
    // An even width is rounded up to odd: a 14-pixel rect at the origin gives radius 6.5 around
    // (7, 7), so the ring runs from 0.5 to 13.5.
    const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
    painter.drawEllipse(QPointF(rect.center() + QPoint(1, 1)), radius, radius);
  }
  painter.restore();
}

class TFusionStyle : public QProxyStyle {
 public:
  TFusionStyle() : QProxyStyle(kFusion) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // Fusion paints first, and the frame goes on top of its own.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The keyboard focus keeps Fusion's highlighted frame.
    const bool focusFrame = option->state.testFlag(State_HasFocus) &&
                            option->state.testFlag(State_KeyboardFocusChange);
    if ((element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) && !focusFrame)
      RedrawIndicatorFrame(element, *option, *painter);
  }
};

void ApplyFusionOnce() {
  // The cast test keeps repeated SetStyle calls from swapping in a new proxy each time;
  // QApplication takes ownership of the style it is given.
  if (!dynamic_cast<const TFusionStyle*>(QApplication::style()))
    QApplication::setStyle(new TFusionStyle);
}

}  // namespace

const QStringList& DarkStyleNames() {
  // The order is part of each style's look, since a name's index sets its window lightness.
  static const QStringList names = {
      "Amakrits", "Aqua Graphite", "Auric", "Carbon", "Charcoal Dark Slate", "Cobalt XEMedia",
      "CopperDark", "Glossy 2", "Glow", "Golden Graphite", "Jet", "Madison Dark",
      "Material Black Pearl", "Material Oxford Blue", "Metropolis UI Black", "Metropolis UI Blue",
      "Metropolis UI Dark", "Metropolis UI Green", "Obsidian", "Onyx Blue", "Ruby Graphite",
      "Tablet Light", "TabletDark", "Vapor", "Windows10 BlackPearl", "Windows10 Blue",
      "Windows10 Dark", "Windows10 Green", "Windows10 OxfordBlue", "Windows10 Purple",
      "Windows10 SlateGray"};
  return names;
}

const QStringList& LightStyleNames() {
  static const QStringList names = {
      "Amethyst Kamri", "Aqua Light Slate 2", "Clear Day", "Copper", "Coral", "Cyan Dusk",
      "Cyan Night", "Diamond", "Emerald", "Emerald Light Slate", "Iceberg Classico",
      "Lavender Classico", "Light", "Luna", "Material Pattens Blue", "Material White Smoke",
      "Material White Texture", "Radiant", "Sapphire Kamri", "Silver", "Sky 2", "Slate Classico",
      "Smokey Quartz Kamri", "Sterling", "Turquoise Gray", "Wedgewood Light", "Windows",
      "Windows10", "Windows10 Office Light", "Windows10 WhiteSmoke"};
  return names;
}

std::optional<QPalette> StylePalette(const QString& name) {
  // These checks run in order: names without a style first, although "TabletDark" also stands in
  // the dark list, then "Windows", which stands in the light list too but gets Fusion's standard
  // palette.
  if (kWithoutStyle.contains(name)) return std::nullopt;
  if (name == kBuiltInStyle) return FusionStandardPalette();
  if (const qsizetype dark = DarkStyleNames().indexOf(name); dark >= 0)
    return MakePalette(kDarkShades, AccentHue(name), int(dark));
  if (const qsizetype light = LightStyleNames().indexOf(name); light >= 0)
    return MakePalette(kLightShades, AccentHue(name), int(light));
  return std::nullopt;
}

QColor IndicatorFrameColour(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor base = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::WindowText);
  // Each step mixes 2% more of the text colour into the window colour; the loop stops at the first
  // mix that reaches 3 : 1 against both window and base, or after 50 steps at the text colour
  // itself.
  constexpr int kSteps = 50;
  QColor frame = window;
  for (int step = 1; step <= kSteps && std::min(Contrast(frame, window), Contrast(frame, base)) < kControlContrast;
       ++step)
    frame = Mixed(window, text, double(step) / kSteps);
  return frame;
}

EStyleNotFound::EStyleNotFound(const QString& name)
    : std::runtime_error(QStringLiteral("Style \"%1\" not found").arg(name).toStdString()) {}

void SetStyle(const QString& name) {
  const std::optional<QPalette> palette = StylePalette(name);
  // The palette is found before anything is applied, so an unknown name changes neither the style
  // nor the recorded name.
  if (!palette) throw EStyleNotFound(name);
  ApplyFusionOnce();
  QApplication::setPalette(*palette);
  g_activeStyle = name;
}

bool TrySetStyle(const QString& name, bool showErrorDialog) {
  try {
    SetStyle(name);
    return true;
  } catch (const EStyleNotFound&) {
    // Only EStyleNotFound is caught here; any other exception still reaches the caller.
    if (showErrorDialog)
      Notify(Tr(QStringLiteral("Der Style \"%1\" ist nicht vorhanden.").arg(name),
                QStringLiteral("Style \"%1\" not found.").arg(name)));
    return false;
  }
}

QString ActiveStyleName() { return g_activeStyle; }
