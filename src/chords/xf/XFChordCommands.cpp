/*
 * Applies chord edits to the song and builds the texts that refuse or report them.
 * RewriteSongChords wraps WriteXFChords between stopping playback and notifying the host, and
 * RespellSongChords feeds it the respelled chords. StoredChordEntry turns one stored chord back
 * into an entry that can be written.
 */
#include "chords/xf/XFChordCommands.h"

#include "base/Language.h"
#include "base/MidiError.h"
#include "base/Notifier.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"

void RewriteSongChords(TSongModel& song, IXFChordsHost& host, const AXFArrayRec& entries) {
  host.StopPlayback();
  try {
    // The whole list is written. An EMidiError is shown and not rethrown, so ChordsRewritten also
    // runs after a failed write.
    WriteXFChords(song, entries, std::int32_t(entries.size()));
  } catch (const EMidiError& error) {
    Notify(error.Text());
  }
  host.ChordsRewritten();
}

bool RespellSongChords(TSongModel& song, IXFChordsHost& host, TChordSpelling to) {
  // A song without chords is left untouched and reports false.
  if (song.XF_Counter <= 0) return false;
  RewriteSongChords(song, host, RespelledXFChords(song, to));
  return true;
}

TXFArrayRec StoredChordEntry(const TSongModel& song, std::size_t i) {
  // at() raises std::out_of_range for an index past the array. The bytes are rebuilt from the tone
  // and index fields.
  const TXF_Chords& chord = song.XF_ChordsArray.at(i);
  TXFArrayRec entry;
  entry.Chord = chord.ChordName;
  entry.NewMeta = XFChordData(chord.ChordTone, chord.ChordIndex, chord.BassTone, chord.BassIndex);
  entry.TickPosition = chord.Position;
  return entry;
}

QString InvalidChordText(qsizetype line, const QString& text) {
  return Tr(QStringLiteral("Fehlerhafter Akkord in Zeile "), QStringLiteral("Invalid chord in line ")) +
         QString::number(line) + QLatin1Char('\r') + text;
}

QString ChordSheetRefusal(const TSongModel& song, bool editingText) {
  // The checks run in this order, so edit mode is reported before line-wise lyrics, and those
  // before a failed sync check. An empty result means the sheet may open.
  if (editingText)
    return Tr(QStringLiteral("Bitte zuerst den Bearbeitungsmodus beenden!"),
              QStringLiteral("Please, first end the Edit mode!"));
  if (song.LyricsOnlyLines)
    return Tr(QStringLiteral("Die Lyrics in diesem Midifile wurde zeilenweise synchronisiert!\rDamit ist die "
                             "Bearbeitung der XF-Akkorde nicht möglich."),
              QStringLiteral("The Lyrics in this midifile are synchronized line wise!\rEditing the XF chords is "
                             "not possible."));
  if (!song.CheckLyricsSync())
    return Tr(QStringLiteral("Die Lyrics in diesem Midifile sind nicht mit der Musik synchronisiert!\rBitte die "
                             "XF-Akkorde mit \"Bearbeiten mit MTC\" bearbeiten."),
              QStringLiteral("The lyrics of this midifile are not synchronized to the music!\rPlease edit the XF "
                             "chords with \"Edit with MTC\"."));
  return {};
}
