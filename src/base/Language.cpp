/*
 * Holds the program's language and picks texts by it: DecideLanguage settles the language name,
 * and IsGerman and Tr read it. Qt's own texts follow a change only when ApplyLanguageToQtTexts
 * runs again.
 */
#include "base/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString CurrLanguage = QStringLiteral("Englisch");

bool IsGerman() { return CurrLanguage == QLatin1String("Deutsch"); }

namespace {

const QString kQtTextsName = QStringLiteral("QtTextsInGerman");

}  // namespace

// The translator is a child of the application, found again by its name; the
// one of an earlier start is removed with its deletion.
void ApplyLanguageToQtTexts() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  delete app->findChild<QTranslator*>(kQtTextsName, Qt::FindDirectChildrenOnly);
  // The old translator is removed before the language check, so switching to English drops the
  // German Qt texts.
  if (!IsGerman()) return;
  auto* translator = new QTranslator(app);
  translator->setObjectName(kQtTextsName);
  // A translator that failed to load is deleted, so no unused child stays behind.
  if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

QString Tr(const QString& german, const QString& english) { return IsGerman() ? german : english; }

QString DecideLanguage(const std::optional<QString>& storedLang, const QString& systemLanguageName) {
  // A stored language decides alone: any stored value other than "de" means English, even on a
  // German system.
  const bool german = storedLang
                          ? *storedLang == QLatin1String("de")
                          : systemLanguageName.contains(QLatin1String("deutsch"), Qt::CaseInsensitive);
  return german ? QStringLiteral("Deutsch") : QStringLiteral("Englisch");
}

QString GetWindowsLanguageName() { return QLocale::system().nativeLanguageName().left(50); }

QString SystemLanguage() { return DecideLanguage(std::nullopt, GetWindowsLanguageName()); }
