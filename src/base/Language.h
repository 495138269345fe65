#pragma once
#include <QString>
#include <optional>

// The program-wide language: "Deutsch" or "Englisch", decided once at start-up.
// Every bilingual text is chosen by comparing it with "Deutsch".
extern QString CurrLanguage;

bool IsGerman();

// Qt's own texts (standard buttons, the file, font and colour dialogs) follow
// CurrLanguage: German from Qt's translation "qtbase_de" in Qt's translations
// folder, English as Qt has them built in. Without the translation file they
// stay English.
void ApplyLanguageToQtTexts();

// The German or the English text, by CurrLanguage.
QString Tr(const QString& german, const QString& english);

// The language of the program: German exactly when the stored "Lang" is "de", or,
// with no "Lang" stored, when the system's language name contains "deutsch" in
// any case ("Deutsch", "Österreichisches Deutsch", "Schweizer Hochdeutsch").
QString DecideLanguage(const std::optional<QString>& storedLang, const QString& systemLanguageName);

// The system's language, named in that language, at most 50 characters.
QString GetWindowsLanguageName();

// The language when no "Lang" is stored.
QString SystemLanguage();
