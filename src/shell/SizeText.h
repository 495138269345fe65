#pragma once
// Window sizes are stored as text in 96-dpi units: the client size in pixels
// divided by the window's factor f (the monitor's pixels per inch / 96). The text
// is the same in every locale, so a store moves between systems unchanged.
#include <QString>
#include <cstdint>
#include <optional>

// Pixels in 96-dpi units: f is held in single precision, the division is done in double.
double SizeInDpiUnits(std::int32_t pixels, float factor);

// "." as decimal separator, the shortest form of up to 15 significant digits:
// 480 -> "480", 608.8 -> "608.8".
QString FormatSizeText(double size);

// Reads "." or "," as the one decimal separator; blanks around the number are
// allowed. Nothing when the text is no number or the number does not fit a float.
std::optional<float> ParseSizeText(const QString& text);

// The stored text of a client size: FormatSizeText(SizeInDpiUnits(pixels, factor)).
QString SizeText(std::int32_t pixels, float factor);
