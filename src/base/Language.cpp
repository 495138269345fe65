#include "base/Language.h"

#include <QLocale>

QString CurrLanguage = QStringLiteral("Englisch");

bool IsGerman() { return CurrLanguage == QLatin1String("Deutsch"); }

QString Tr(const QString& german, const QString& english) { return IsGerman() ? german : english; }

QString DecideLanguage(const std::optional<QString>& storedLang, const QString& systemLanguageName) {
  const bool german = storedLang
                          ? *storedLang == QLatin1String("de")
                          : systemLanguageName.contains(QLatin1String("deutsch"), Qt::CaseInsensitive);
  return german ? QStringLiteral("Deutsch") : QStringLiteral("Englisch");
}

QString GetWindowsLanguageName() { return QLocale::system().nativeLanguageName().left(50); }

QString SystemLanguage() { return DecideLanguage(std::nullopt, GetWindowsLanguageName()); }
