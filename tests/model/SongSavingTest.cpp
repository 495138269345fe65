// Saving: a writer replaces the file only with a complete new one, says why
// when it cannot, and leaves the old file and its folder as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "base/MidiError.h"
#include "model/MidiFileWriters.h"
#include "platform/FileReplace.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"
#include "support/WrittenFile.h"

namespace {

// What the target holds before a save; a failed save must leave exactly these bytes.
const QByteArray kOldContent = QByteArrayLiteral("the old file");

// Turns on injected file-replace faults for its lifetime and resets them to none in the
// destructor, so an early ASSERT return cannot carry faults into later tests.
class TReplaceFaultScope {
 public:
  explicit TReplaceFaultScope(const TReplaceFaults& faults) { SetReplaceFaultsForTests(faults); }
  ~TReplaceFaultScope() { SetReplaceFaultsForTests({}); }
};

// Lists hidden and system entries too, so leftover temporary files of a save are seen.
QStringList FolderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// One track with a name, tempo, a note and the lyric "Hel_lo"; the caller picks the file format.
QByteArray SongFile(int format) {
  TSmfFile file(format, 96);
  file.AddTrack()
      .Name("Song")
      .Tempo(500000)
      .NoteOn(0, 60, 100)
      .Lyric("Hel_lo")
      .At(96)
      .NoteOff(0, 60)
      .End();
  return file.Bytes();
}

// The three writers, each with a song it takes.
enum class TWriter { Format0, Spread, TrackByTrack };

// Pairs a writer with a song it can save: the track-by-track writer gets a song read from format
// 1, the other two a song read from format 0. Spread and TrackByTrack both call SaveToFileFormat1,
// and the song's source format decides which form that writes.
struct TSaving {
  TSongModel Song;
  TWriter Writer;

  explicit TSaving(TWriter writer) : Writer(writer) {
    LoadFixture(Song, SongFile(writer == TWriter::TrackByTrack ? 1 : 0));
  }
  bool Save(const QString& path) {
    return Writer == TWriter::Format0 ? Song.SaveToFileFormat0(path) : Song.SaveToFileFormat1(path);
  }
  // The bytes a successful save must produce; EncodeFormat0 takes the path, EncodeFormat1 does
  // not.
  QByteArray Expected(const QString& path) {
    return Writer == TWriter::Format0 ? EncodeFormat0(Song, path) : EncodeFormat1(Song).Bytes;
  }
};

constexpr TWriter kWriters[] = {TWriter::Format0, TWriter::Spread, TWriter::TrackByTrack};

enum class TFailure { ShortWrite, IOError, CannotCreate, ReadOnly };

// Each writer's texts, with the file name, the bytes written and the length to fill in.
QString Expected(TWriter writer, TFailure failure, bool german) {
  const bool f0 = writer == TWriter::Format0;
  const bool tracks = writer == TWriter::TrackByTrack;
  switch (failure) {
    case TFailure::ShortWrite:
      if (german)
        return f0 ? "Beim Speichern der Datei \"{name}\" sind nur {w} aus {l} Bytes gespeichert"
                  : "Beim speichern der Datei \"{name}\" sind nur {w} aus {l} Bytes gespeichert";
      if (f0) return " Error saving \"{name}\"\rThere were only {w} from {l} Bytes saved";
      return tracks
                 ? "Error saving the midifile \"{name}\"\rThere were only {w} from {l} bytes saved"
                 : "Error saving the midifile \"{name}\"\rThere were only {w} from {l} Bytes saved";
    case TFailure::IOError:
      if (german) return "Fehler beim Schreiben der Datei \"{name}\"";
      return f0 ? "Error saving the midifile \"{name}\"" : "Error writing the midifile \"{name}\"";
    case TFailure::CannotCreate:
      if (german)
        return "Fehler: Schreibvorgang der Datei \"{name}\" konnnte nicht eingeleitet werden!";
      return f0 ? "Error rewriting the midifile \"{name}\"!"
                : "Error saving the midifile \"{name}\"!";
    case TFailure::ReadOnly:
      if (german)
        return "Fehler: Schreibschutz der Datei \"{name}\" konnnte nicht entfernt werden!";
      return tracks ? "Error removing read only flag for the midifile \"{name}\"!"
                    : "Error removing read only flag for midifile \"{name}\"!";
  }
  // Reached only with a value outside the four failures.
  return QString();
}

// The name is put in last, so a name that contains "{w}" or "{l}" stays as it is; plain replace,
// not arg, keeps "%1" and "%2" in a name literal.
QString Filled(QString text, const QString& name, qint64 written, qint64 length) {
  return text.replace(QStringLiteral("{w}"), QString::number(written))
      .replace(QStringLiteral("{l}"), QString::number(length))
      .replace(QStringLiteral("{name}"), name);
}

// A save that fails: false, exactly one warning with the expected text, the
// folder as it was before, an old target unchanged.
void ExpectFailedSave(TWriter writer, TFailure failure, const QString& path, qint64 written = 0) {
  // Each language gets a fresh song and a fresh count of messages.
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    const TLanguageScope language(german ? QStringLiteral("Deutsch") : QStringLiteral("Englisch"));
    TSaving saving(writer);
    const QString folder = QFileInfo(path).path();
    const QStringList before = FolderEntries(folder);
    // The mode is remembered only when the target exists; a missing target has nothing to compare.
    const bool existed = QFileInfo(path).isFile();
    const mode_t mode = existed ? ModeOf(path) : 0;
    TNotifyRecorder messages;
    EXPECT_FALSE(saving.Save(path));
    ASSERT_EQ(messages.Messages.size(), 1u);
    // The encoded song's length is the "{l}" of the short-write text.
    const qint64 length = saving.Expected(path).size();
    EXPECT_EQ(messages.Messages[0].Text.toStdString(),
              Filled(Expected(writer, failure, german), path, written, length).toStdString());
    EXPECT_EQ(messages.Messages[0].Caption, german ? "Achtung" : "Warning");
    // An unchanged folder means no temporary file was left behind.
    EXPECT_EQ(FolderEntries(folder), before);
    if (existed) {
      EXPECT_EQ(ReadTestFile(path), kOldContent);
      EXPECT_EQ(ModeOf(path), mode);
    }
  }
}

std::string WriterName(TWriter writer) {
  return writer == TWriter::Format0  ? "format 0"
         : writer == TWriter::Spread ? "spread"
                                     : "track by track";
}

}  // namespace

// A file that is not read-only keeps its mode; a read-only one of our own gets
// the owner's write bit and nothing else.
TEST(SongSaving, ReplacesTheFileWithTheEncodedSong) {
  struct TCase {
    mode_t Before, After;
  };
  for (const TWriter writer : kWriters) {
    // 0640 stays 0640; 0444 becomes 0644, the owner's write bit alone added.
    for (const TCase& c : {TCase{0640, 0640}, TCase{0444, 0644}}) {
      SCOPED_TRACE(WriterName(writer) + " " + std::to_string(c.Before));
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("song.mid"));
      WriteTestFile(path, kOldContent);
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.Before), 0);
      TSaving saving(writer);
      const QByteArray expected = saving.Expected(path);
      TNotifyRecorder messages;
      EXPECT_TRUE(saving.Save(path));
      EXPECT_TRUE(messages.Messages.empty());
      EXPECT_EQ(ReadTestFile(path), expected);
      EXPECT_EQ(ModeOf(path), c.After);
      // Only the target remains, so the temporary file was renamed or removed.
      EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("song.mid")});
    }
  }
}

// Whether the temporary file has no name until the rename (where the file
// system allows it) or the named one, a failure leaves nothing of it.
TEST(SongSaving, AFullDiskKeepsTheOldSong) {
  for (const bool named : {false, true}) {
    for (const TWriter writer : kWriters) {
      SCOPED_TRACE(WriterName(writer) + (named ? " named" : " unnamed"));
      QTemporaryDir dir;
      // The percent signs and "%1" "%2" must appear unchanged in the warning.
      const QString path = dir.filePath(QStringLiteral("100%2 full %1.mid"));
      WriteTestFile(path, kOldContent);
      // The write stops after 10 bytes, which becomes the "{w}" of the expected text.
      const TReplaceFaultScope faults({.CutWriteAfter = 10, .NoUnnamedFiles = named});
      ExpectFailedSave(writer, TFailure::ShortWrite, path, 10);
    }
  }
}

TEST(SongSaving, WriteAndRenameFailures) {
  for (const bool named : {false, true}) {
    for (const TWriter writer : kWriters) {
      for (const bool rename : {false, true}) {
        SCOPED_TRACE(WriterName(writer) + (named ? " named" : " unnamed") +
                     (rename ? " rename" : " write"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.mid"));
        WriteTestFile(path, kOldContent);
        // A failing write and a failing rename must both give the same write-error text.
        const TReplaceFaultScope faults(
            {.FailWrite = !rename, .FailRename = rename, .NoUnnamedFiles = named});
        ExpectFailedSave(writer, TFailure::IOError, path);
      }
    }
  }
}

// A folder in which the user may not create files: the save says it cannot
// write there. Root may create files anywhere, so root tries it as "nobody".
TEST(SongSaving, AReadOnlyFolderKeepsTheOldSong) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("read-only"));
  const QString path = folder + QStringLiteral("/song.mid");
  WriteTestFile(path, kOldContent);
  // The file itself is writable; only the folder (0555) refuses new entries, so the save cannot
  // create its temporary file.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const auto failedSaves = [&] {
    for (const TWriter writer : kWriters) {
      SCOPED_TRACE(WriterName(writer));
      ExpectFailedSave(writer, TFailure::CannotCreate, path);
    }
  };
  // A normal user meets the folder's mode directly.
  if (::geteuid() != 0) return failedSaves();
  constexpr uid_t kNobody = 65534;
  // The saves run in a child that drops to the unprivileged user; failures recorded there cannot
  // reach the parent, so they become exit code 1, a failed switch becomes 2, and only 0 passes.
  EXPECT_EXIT(
      {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        failedSaves();
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  // Checked again in the parent after the child is gone.
  EXPECT_EQ(FolderEntries(folder), QStringList{QStringLiteral("song.mid")});
  EXPECT_EQ(ReadTestFile(path), kOldContent);
}

TEST(SongSaving, RemovesWhatInterruptedSavesOfTheSongLeftAndNothingElse) {
  for (const TWriter writer : kWriters) {
    SCOPED_TRACE(WriterName(writer));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    WriteTestFile(path, kOldContent);
    // Sorted order: names starting with "." come before "song.mid".
    const QStringList kept = {QStringLiteral(".other.mid.Q7r2Xk9B"),
                              QStringLiteral(".song.mid.bak"), QStringLiteral("song.mid")};
    // Of these three, only the first, named after the target, must be removed by the save.
    for (const QString& name :
         {QStringLiteral(".song.mid.Q7r2Xk9B"), QStringLiteral(".song.mid.bak"),
          QStringLiteral(".other.mid.Q7r2Xk9B")})
      WriteTestFile(dir.filePath(name), kOldContent);
    TSaving saving(writer);
    TNotifyRecorder messages;
    EXPECT_TRUE(saving.Save(path));
    EXPECT_TRUE(messages.Messages.empty());
    EXPECT_EQ(ReadTestFile(path), saving.Expected(path));
    QStringList entries = FolderEntries(dir.path());
    entries.sort();
    EXPECT_EQ(entries, kept);
  }
}

TEST(SongSaving, AMissingFolderCannotTakeTheFile) {
  for (const TWriter writer : kWriters) {
    SCOPED_TRACE(WriterName(writer));
    QTemporaryDir dir;
    ExpectFailedSave(writer, TFailure::CannotCreate,
                     dir.filePath(QStringLiteral("missing/song.mid")));
    // The save must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
  }
}

TEST(SongSaving, AFolderIsNoFileToReplace) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("folder.mid"));
  ASSERT_TRUE(QDir().mkpath(path));
  // Only the format 0 writer is tried here.
  ExpectFailedSave(TWriter::Format0, TFailure::CannotCreate, path);
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(SongSaving, AFileThatCannotBeExamined) {
  for (const TWriter writer : kWriters) {
    SCOPED_TRACE(WriterName(writer));
    QTemporaryDir dir;
    // A name longer than any file system allows.
    ExpectFailedSave(writer, TFailure::ReadOnly,
                     dir.filePath(QString(300, QLatin1Char('n')) + ".mid"));
  }
}

TEST(SongSaving, AReadOnlyFileOfSomeoneElseStays) {
  // Root could replace the file, so the refusal cannot be shown.
  if (::geteuid() == 0) GTEST_SKIP() << "root may replace any file";
  // A system file that is read-only and not ours; it is refused before anything is written.
  const QString path = QStringLiteral("/proc/version");
  // The owner's write bit must be clear for the case to hold.
  ASSERT_EQ(ModeOf(path) & S_IWUSR, 0u);
  const TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder messages;
  TSaving saving(TWriter::TrackByTrack);
  EXPECT_FALSE(saving.Save(path));
  EXPECT_EQ(messages.Texts(),
            QStringList{"Error removing read only flag for the midifile \"/proc/version\"!"});
}

TEST(SongSaving, ALinkStaysALinkAndItsTargetIsReplaced) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("real.mid"));
  const QString link = dir.filePath(QStringLiteral("link.mid"));
  WriteTestFile(target, kOldContent);
  // A relative link; the save must keep the link and replace the file it names.
  ASSERT_TRUE(QFile::link(QStringLiteral("real.mid"), link));
  TSaving saving(TWriter::Format0);
  EXPECT_TRUE(saving.Save(link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadTestFile(target), saving.Expected(link));
}

TEST(SongSaving, ANewFileTakesTheUsualMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("new.mid"));
  // With mask 022 a new file gets 0666 & ~022 = 0644; the old mask is set back before the check.
  const mode_t mask = ::umask(022);
  TSaving saving(TWriter::Spread);
  EXPECT_TRUE(saving.Save(path));
  ::umask(mask);
  EXPECT_EQ(ModeOf(path), 0644u);
}

TEST(SongSaving, AnEventThatCannotBeEncodedStopsTheSaveBeforeAnythingIsWritten) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  for (const TWriter writer : kWriters) {
    SCOPED_TRACE(WriterName(writer));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    WriteTestFile(path, kOldContent);
    TSaving saving(writer);
    // DType 0 on the note-on events of track 0 makes them unencodable for every writer.
    for (PtrMidiEvent e : ChainNodes(saving.Song.MidiTrack[0]))
      if (e->Command == 0x90) e->DType = 0;
    TNotifyRecorder messages;
    try {
      saving.Save(path);
      ADD_FAILURE() << "no coding error";
    } catch (const EMidiError& e) {
      EXPECT_EQ(e.Text(), "Error coding the midi file!");
    }
    EXPECT_TRUE(messages.Messages.empty());
    // Nothing was written: no warning, the old bytes, and no temporary file.
    EXPECT_EQ(ReadTestFile(path), kOldContent);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("song.mid")});
    // The song keeps its lyric as it was.
    const PtrMidiEvent lyric = ChainNodes(saving.Song.MidiTrack.back()).at(2);
    EXPECT_EQ(lyric->Meta, QByteArray("Hel_lo"));
  }
}

// A model with no song refuses both saves silently and creates nothing in the folder.
TEST(SongSaving, WithoutASongNothingIsWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("song.mid"));
  TNotifyRecorder messages;
  TSongModel song;
  EXPECT_FALSE(song.SaveToFileFormat0(path));
  EXPECT_FALSE(song.SaveToFileFormat1(path));
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
}
