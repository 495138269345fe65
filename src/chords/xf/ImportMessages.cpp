/*
 * Turns the chord import's outcomes and prompts into message texts, each passed to Tr as a German
 * and an English wording. ImportOutcomeMessage maps an outcome to its complaint and
 * ChordsFoundText puts a count before a fixed suffix. The other two return fixed texts, and none
 * of them keeps any state.
 */
#include "chords/xf/ImportMessages.h"

#include "base/Language.h"

QString ImportOutcomeMessage(TImportOutcome outcome) {
  switch (outcome) {
    case TImportOutcome::NoChannelChosen:
      return Tr(QStringLiteral("Bitte wählen Sie mindestens ein Midikanal aus!"),
                QStringLiteral("You have to select at least one midi channel!"));
    case TImportOutcome::NoUsableChords:
      return Tr(QStringLiteral("Leider keine brauchbaren Akkorde gefunden!"), QStringLiteral("No usable chords found!"));
    case TImportOutcome::TooFewChords:
      return Tr(QStringLiteral("Leider zu wenig Akkorde gefunden!"), QStringLiteral("Too few usable chords found!"));
    case TImportOutcome::NoChordsFound:
      return Tr(QStringLiteral("Es wurden keine Akkorde gefunden ..."), QStringLiteral("No chords were found ..."));
    // ChordsFound breaks out to the empty return, which the header gives as the sign that no
    // message is due. A value outside the listed cases lands there too.
    case TImportOutcome::ChordsFound:
      break;
  }
  return {};
}

QString ChordsFoundText(std::int32_t count) {
  // The count stands unpadded before the suffix, so 12 gives "12 chords found" in English, and a
  // negative count keeps its minus sign.
  return QString::number(count) + Tr(QStringLiteral(" Akkorde erkannt"), QStringLiteral(" chords found"));
}

QString NothingImportedMessage() {
  return Tr(QStringLiteral("Es wurden noch keine Akkorde importiert ..."), QStringLiteral("No chords imported yet ..."));
}

QString SupportingLyricsQuestion() {
  return Tr(QStringLiteral("Dieses Midifile hat keine Lyrics. Ohne Lyrics können die Akkorde nicht angezeigt "
                           "werden.\rSollen Hilfs-Lyrics für die Unterstützung zur Anzeige der Akkorde eingefügt "
                           "werden?"),
            QStringLiteral("There are no lyrics in this midifile, therefor the XF chords will not be displayed.\r"
                           "Insert supporting lyrics in order for the XF chords to be displayed?"));
}
