/*
 * Converts window sizes between pixels and stored text in monitor-independent units, and parses
 * that text back to a float.
 */
#include "shell/SizeText.h"

#include <charconv>
#include <cmath>
#include <limits>

double SizeInDpiUnits(std::int32_t pixels, float factor) {
  return double(pixels) / double(factor);
}

QString FormatSizeText(double size) { return QString::number(size, 'g', 15); }

std::optional<float> ParseSizeText(const QString& text) {
  QString number = text.trimmed();
  // At most one separator in all: "1,5" becomes 1.5, and "1.234,5" gives nothing.
  if (number.count(QLatin1Char('.')) + number.count(QLatin1Char(',')) > 1) return std::nullopt;
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  const QByteArray digits = number.toLatin1();
  const char* end = digits.constData() + digits.size();
  double value = 0;
  const auto [stop, error] = std::from_chars(digits.constData(), end, value);
  // from_chars must consume the whole text; an empty text also gives nothing.
  if (error != std::errc() || stop != end || digits.isEmpty()) return std::nullopt;
  // Infinities, NaN and magnitudes beyond float's range give nothing instead of an infinite float.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    return std::nullopt;
  return float(value);
}

QString SizeText(std::int32_t pixels, float factor) {
  return FormatSizeText(SizeInDpiUnits(pixels, factor));
}
