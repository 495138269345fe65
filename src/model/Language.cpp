/*
 * Keeps the program's language as a name string and picks bilingual texts by it: any value other
 * than "Deutsch" gives English.
 */
#include "model/Language.h"

#include <QLocale>

QString CurrLanguage = QStringLiteral("Englisch");

bool IsGerman() { return CurrLanguage == QLatin1String("Deutsch"); }

QString Tr(const QString& german, const QString& english) { return IsGerman() ? german : english; }

QString SystemLanguage() {
  return QLocale::system().language() == QLocale::German ? QStringLiteral("Deutsch")
                                                         : QStringLiteral("Englisch");
}
