#pragma once
#include <QString>

// The program-wide language: "Deutsch" or "Englisch", decided once at start-up.
// Every bilingual text is chosen by comparing it with "Deutsch".
extern QString CurrLanguage;

bool IsGerman();

// The German or the English text, by CurrLanguage.
QString Tr(const QString& german, const QString& english);

// "Deutsch" when the system locale's language is German, else "Englisch".
QString SystemLanguage();
