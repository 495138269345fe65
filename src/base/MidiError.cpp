/*
 * Builds MIDI failure exceptions whose text is in the current language, kept as a QString for
 * display beside the std::string that what() returns.
 */
#include "base/MidiError.h"

#include "base/Language.h"

EMidiError::EMidiError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

void RaiseMidiError(const QString& german, const QString& english) {
  throw EMidiError(Tr(german, english));
}

QString AllocationErrorText() {
  return Tr(QStringLiteral("Speicherzuordnungsfehler: Bitte mehr Speicher!"),
            QStringLiteral("Error allocating memory!"));
}
