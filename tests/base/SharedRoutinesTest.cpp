/*
 * Tests the shared routines: Windows-1252 conversion, half-to-even rounding with range checks,
 * checked integer arithmetic, switching Qt's own texts by language, language-dependent MIDI
 * errors, and the notifier as seen through a recording sink.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/MidiError.h"
#include "base/Notifier.h"
#include "base/Win1252.h"
#include "support/NotifyRecorder.h"

// All 256 byte values decode to 256 characters and encode back to the same bytes, so no two bytes
// share a character.
TEST(Win1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = DecodeWin1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeWin1252(text), all);
}

TEST(Win1252, HighBytesFollowTheCodePage) {
  struct Case { unsigned char byte; char16_t ch; };
  // Mixes high bytes that decode to a different code point with bytes that decode to their own
  // value, plus one Latin-1 and one ASCII byte.
  for (const Case c : {Case{0x80, 0x20AC}, Case{0x8A, 0x0160}, Case{0x9F, 0x0178},
                       Case{0x81, 0x0081}, Case{0x8D, 0x008D}, Case{0x8F, 0x008F},
                       Case{0x90, 0x0090}, Case{0x9D, 0x009D}, Case{0xE9, 0x00E9},
                       Case{0x41, 0x0041}}) {
    EXPECT_EQ(DecodeWin1252(QByteArray(1, char(c.byte))), QString(QChar(c.ch))) << int(c.byte);
  }
}

TEST(Win1252, MissingCharactersBecomeOneQuestionMark) {
  EXPECT_EQ(EncodeWin1252(QString(QChar(0x0101))), QByteArray("?"));
  // The character above U+FFFF is a surrogate pair inside a QString, yet it must become a single
  // '?', not two.
  EXPECT_EQ(EncodeWin1252(QString::fromUcs4(U"a\U0001F600b")), QByteArray("a?b"));
  EXPECT_EQ(EncodeWin1252(QStringLiteral("€Š")), QByteArray("\x80\x8A"));
}

// Ties go to the even neighbour (62.5 to 62, 63.5 to 64, -2.5 to -2); anything else rounds to the
// nearest, so 2.4999 gives 2 and -0.6 gives -1.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case { double in; int out; };
  for (const Case c : {Case{62.5, 62}, Case{63.5, 64}, Case{-2.5, -2}, Case{0.5, 0},
                       Case{1.5, 2}, Case{2.4999, 2}, Case{-0.6, -1}}) {
    EXPECT_EQ(RoundHalfEven<int>(c.in), c.out) << c.in;
  }
}

// Halves, near-halves and plain values of every size, both signs, up to where
// every double is an integer.
TEST(RoundHalfEven, RoundsAsTheLibraryRoundsInTheDefaultMode) {
  // The fixed seed makes a failing value come back on every run.
  std::mt19937_64 random(7);
  std::vector<double> values = {0.5, 1.5, 2251799813685247.5, 2251799813685248.5, 4503599627370495.5,
                                4503599627370497.0, 0x1p60, std::nextafter(0.5, 0.0),
                                std::nextafter(0.5, 1.0), 1e-300};
  for (int i = 0; i < 100000; ++i) {
    const int exponent = int(random() % 64);
    // random() >> 11 keeps 53 random bits and ldexp scales them by 2^(exponent-53), so values run
    // from tiny fractions up to just below 2^63.
    const double whole = std::ldexp(double(random() >> 11), exponent - 53);
    // Every third value is moved onto a half, as far as the double can still hold one.
    values.push_back(i % 3 == 0 ? std::floor(whole) + 0.5 : whole);
  }
  for (const double v : values)
    for (const double value : {v, -v}) {
      const double expected = std::nearbyint(value);
      if (std::fabs(expected) >= 0x1p62) continue;
      ASSERT_EQ(RoundHalfEven<std::int64_t>(value), std::int64_t(expected)) << value;
    }
}

TEST(RoundHalfEven, RefusesWhatCannotConvert) {
  EXPECT_THROW(RoundHalfEven<int>(std::nan("")), std::range_error);
  EXPECT_THROW(RoundHalfEven<int>(INFINITY), std::range_error);
  // The range is checked after rounding: 2147483647.4 rounds to INT_MAX and passes, while 65535.6
  // rounds to 65536 and -0.6 to -1, both outside uint16.
  EXPECT_THROW(RoundHalfEven<int>(2147483648.0), std::range_error);
  EXPECT_EQ(RoundHalfEven<int>(2147483647.4), 2147483647);
  EXPECT_THROW(RoundHalfEven<std::uint16_t>(65535.6), std::range_error);
  EXPECT_EQ(RoundHalfEven<std::uint16_t>(65535.4), 65535);
  EXPECT_THROW(RoundHalfEven<std::uint16_t>(-0.6), std::range_error);
  EXPECT_THROW(RoundHalfEven<std::int64_t>(9.3e18), std::range_error);
}

TEST(CheckedMath, NarrowingAndArithmetic) {
  EXPECT_EQ(CheckedNarrow<std::uint16_t>(65535), 65535);
  EXPECT_THROW(CheckedNarrow<std::uint16_t>(65536), std::range_error);
  EXPECT_THROW(CheckedNarrow<std::uint8_t>(-1), std::range_error);
  // 2147483600 + 47 is exactly INT32_MAX and one more overflows; 65536 * 32768 = 2^31 overflows,
  // while its negative is exactly the minimum.
  EXPECT_EQ(CheckedAdd(2147483600, 47), 2147483647);
  EXPECT_THROW(CheckedAdd(2147483600, 48), std::overflow_error);
  EXPECT_THROW(CheckedSub(-2147483647, 2), std::overflow_error);
  EXPECT_THROW(CheckedMul(65536, 32768), std::overflow_error);
  EXPECT_EQ(CheckedMul(-65536, 32768), std::numeric_limits<std::int32_t>::min());
}

// Twice German, so that a second German start does not stack a second translator.
TEST(Language, QtsOwnTextsFollowTheLanguage) {
  for (const auto& [language, yes, select] :
       {std::tuple{"Deutsch", "&Ja", "Schriftart auswählen"}, std::tuple{"Deutsch", "&Ja", "Schriftart auswählen"},
        std::tuple{"Englisch", "&Yes", "Select Font"}}) {
    TLanguageScope scope(QString::fromLatin1(language));
    ApplyLanguageToQtTexts();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(yes)) << language;
    EXPECT_EQ(QCoreApplication::translate("QFontDialog", "Select Font"), QString::fromUtf8(select)) << language;
    EXPECT_LE(QCoreApplication::instance()->findChildren<QTranslator*>().size(), 1) << language;
  }
}

TEST(MidiError, CarriesTheTextOfTheLanguage) {
  for (const auto& [language, text] :
       {std::pair{"Deutsch", "Speicherzuordnungsfehler: Bitte mehr Speicher!"},
        std::pair{"Englisch", "Error allocating memory!"}}) {
    TLanguageScope scope(QString::fromLatin1(language));
    try {
      // The German text comes first and the English second; the one for the current language must
      // appear in Text(), in AllocationErrorText() and in what() of the std::runtime_error base.
      RaiseMidiError(QStringLiteral("Speicherzuordnungsfehler: Bitte mehr Speicher!"),
                     QStringLiteral("Error allocating memory!"));
      FAIL() << "no exception";
    } catch (const EMidiError& e) {
      EXPECT_EQ(e.Text(), QString::fromLatin1(text));
      EXPECT_EQ(AllocationErrorText(), QString::fromLatin1(text));
      const std::runtime_error& base = e;
      EXPECT_STREQ(base.what(), text);
    }
  }
}

TEST(Notifier, RecorderSeesTextCaptionAndAnswers) {
  TNotifyRecorder recorder(TMsgResult::No);
  // A plain notice returns Ok although the recorder answers No, and its caption defaults to
  // ApplicationTitle; only the YesNo question gets the recorder's answer.
  EXPECT_EQ(Notify(QStringLiteral("a\rb")), TMsgResult::Ok);
  EXPECT_EQ(Notify(QStringLiteral("Exit?"), TMsgButtons::YesNo, QStringLiteral("Warning")),
            TMsgResult::No);
  ASSERT_EQ(recorder.Messages.size(), 2u);
  EXPECT_EQ(recorder.Messages[0].Text, QStringLiteral("a\rb"));
  EXPECT_EQ(recorder.Messages[0].Caption, ApplicationTitle);
  EXPECT_EQ(recorder.Messages[1].Caption, QStringLiteral("Warning"));
  EXPECT_EQ(recorder.Messages[1].Buttons, TMsgButtons::YesNo);
}
