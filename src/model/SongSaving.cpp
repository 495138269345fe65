// Saving a song: the whole file is encoded first, then it replaces the target
// in one step, so a failure leaves the old file as it was.
#include <new>

#include "base/Language.h"
#include "base/MidiError.h"
#include "base/Notifier.h"
#include "model/MidiFileWriters.h"
#include "model/SongModel.h"
#include "platform/FileReplace.h"

namespace {

// Each writer words its messages a little differently (the English texts are
// listed in this order).
enum class TSaveForm { Format0, Spread, TrackByTrack };

struct TFailureTexts {
  QString ShortWrite, IOError, CannotCreate, ReadOnly;
};

// The messages for a failed replacement: %1 is the file name, %2 the bytes
// written and %3 the file's length.
const TFailureTexts& FailureTexts(TSaveForm form) {
  static const TFailureTexts kEnglish[] = {
      {QStringLiteral(" Error saving \"%1\"\rThere were only %2 from %3 Bytes saved"),
       QStringLiteral("Error saving the midifile \"%1\""),
       QStringLiteral("Error rewriting the midifile \"%1\"!"),
       QStringLiteral("Error removing read only flag for midifile \"%1\"!")},
      {QStringLiteral("Error saving the midifile \"%1\"\rThere were only %2 from %3 Bytes saved"),
       QStringLiteral("Error writing the midifile \"%1\""),
       QStringLiteral("Error saving the midifile \"%1\"!"),
       QStringLiteral("Error removing read only flag for midifile \"%1\"!")},
      {QStringLiteral("Error saving the midifile \"%1\"\rThere were only %2 from %3 bytes saved"),
       QStringLiteral("Error writing the midifile \"%1\""),
       QStringLiteral("Error saving the midifile \"%1\"!"),
       QStringLiteral("Error removing read only flag for the midifile \"%1\"!")}};
  static const TFailureTexts kGerman[] = {
      {QStringLiteral("Beim Speichern der Datei \"%1\" sind nur %2 aus %3 Bytes gespeichert"),
       QStringLiteral("Fehler beim Schreiben der Datei \"%1\""),
       QStringLiteral("Fehler: Schreibvorgang der Datei \"%1\" konnnte nicht eingeleitet werden!"),
       QStringLiteral("Fehler: Schreibschutz der Datei \"%1\" konnnte nicht entfernt werden!")},
      {QStringLiteral("Beim speichern der Datei \"%1\" sind nur %2 aus %3 Bytes gespeichert"),
       QStringLiteral("Fehler beim Schreiben der Datei \"%1\""),
       QStringLiteral("Fehler: Schreibvorgang der Datei \"%1\" konnnte nicht eingeleitet werden!"),
       QStringLiteral("Fehler: Schreibschutz der Datei \"%1\" konnnte nicht entfernt werden!")}};
  if (IsGerman()) return kGerman[form == TSaveForm::Format0 ? 0 : 1];
  return kEnglish[int(form)];
}

QString FailureTemplate(TSaveForm form, TReplaceOutcome outcome) {
  const TFailureTexts& texts = FailureTexts(form);
  switch (outcome) {
    case TReplaceOutcome::ShortWrite: return texts.ShortWrite;
    case TReplaceOutcome::IOError: return texts.IOError;
    case TReplaceOutcome::CannotCreate: return texts.CannotCreate;
    case TReplaceOutcome::ReadOnlyNotCleared: return texts.ReadOnly;
    case TReplaceOutcome::Replaced: break;
  }
  return QString();
}

// Stores the bytes; a failure is told in the warning box.
bool StoreSongFile(TSaveForm form, const QString& fileName, const QByteArray& bytes) {
  const TReplaceResult result = ReplaceFile(fileName, bytes);
  if (result.Outcome == TReplaceOutcome::Replaced) return true;
  // The name goes in last, so that a "%" in it stays as it is.
  const QString text = FailureTemplate(form, result.Outcome)
                           .replace(QStringLiteral("%2"), QString::number(result.Written))
                           .replace(QStringLiteral("%3"), QString::number(result.Length))
                           .replace(QStringLiteral("%1"), fileName);
  Notify(text, TMsgButtons::Ok, Tr(QStringLiteral("Achtung"), QStringLiteral("Warning")));
  return false;
}

// Runs an encoding; memory that runs out is the allocation error.
template <class Encoding>
auto Encoded(Encoding&& encoding) {
  try {
    return encoding();
  } catch (const std::bad_alloc&) {
    throw EMidiError(AllocationErrorText());
  }
}

}  // namespace

bool TSongModel::SaveToFileFormat0(const QString& NewFileName) {
  if (!MidiFileLoaded) return false;
  const QByteArray bytes = Encoded([&] { return EncodeFormat0(*this, NewFileName); });
  return StoreSongFile(TSaveForm::Format0, NewFileName, bytes);
}

bool TSongModel::SaveToFileFormat1(const QString& NewFileName) {
  if (!MidiFileLoaded) return false;
  const QByteArray bytes = Encoded([&] { return EncodeFormat1AsSaved(*this); });
  const bool trackByTrack = Format1FormOf(*this) == TFormat1Form::TrackByTrack;
  const TSaveForm form = trackByTrack ? TSaveForm::TrackByTrack : TSaveForm::Spread;
  return StoreSongFile(form, NewFileName, bytes);
}
