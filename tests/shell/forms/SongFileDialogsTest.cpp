/*
 * Unit tests for the free functions of SongFileDialogs. One pair maps MIDI format numbers to save
 * filter texts and back. SaveTargetRefusal returns an empty string for a usable save path, or else
 * the warning text that names what is wrong. Expected refusals are built from the same templates
 * with arg, so the temporary folder's real path appears in them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "shell/forms/SongFileDialogs.h"
#include "support/NotifyRecorder.h"
#include "support/TestFiles.h"

TEST(SongFileDialogs, SaveFiltersChooseTheFormat) {
  EXPECT_EQ(SaveFilterFor(0), "Midi Format 0 (*.mid)");
  EXPECT_EQ(SaveFilterFor(1), "Midi Format 1 (*.mid)");
  // A format other than 0 or 1, here 2, also gets the format 1 filter.
  EXPECT_EQ(SaveFilterFor(2), "Midi Format 1 (*.mid)");
  EXPECT_EQ(FormatOfSaveFilter("Midi Format 0 (*.mid)"), 0);
  EXPECT_EQ(FormatOfSaveFilter("Midi Format 1 (*.mid)"), 1);
  // A filter that names no format gives nullopt instead of a default.
  EXPECT_EQ(FormatOfSaveFilter("Alle Dateien (*.*)"), std::nullopt);
}

TEST(SongFileDialogs, ASaveTargetNeedsAnExistingFolderAndAWritableFile) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  WriteTestFile(folder + "/plain.txt", "x");
  WriteTestFile(folder + "/locked.mid", "old");
  ASSERT_TRUE(QFile::setPermissions(folder + "/locked.mid", QFile::ReadOwner | QFile::ReadGroup));
  WriteTestFile(folder + "/open.mid", "old");
  // Taken through QFileDialog::tr so that it matches the dialog's own translation; it separates
  // lines with \n, whereas the read-only text uses \r.
  const QString missingFolder = QFileDialog::tr(
      "%1\nDirectory not found.\nPlease verify the correct directory name was given.");
  const QString readOnly = QStringLiteral("%1\rThis file is read-only.\rPlease choose another file name.");
  struct TCase {
    const char* Name;
    QString Path;
    QString Refusal;
  };
  // A missing folder is reported as the full parent path of the file, even when only an upper
  // level is missing (gone/deeper). A plain file standing where a folder should be counts as a
  // missing folder. The read-only text names only the file name.
  const TCase cases[] = {
      {"a new file", folder + "/new.mid", QString()},
      {"an existing writable file", folder + "/open.mid", QString()},
      {"a missing folder", folder + "/gone/new.mid", missingFolder.arg(folder + "/gone")},
      {"a missing folder deeper down", folder + "/gone/deeper/new.mid",
       missingFolder.arg(folder + "/gone/deeper")},
      {"a file in place of the folder", folder + "/plain.txt/new.mid",
       missingFolder.arg(folder + "/plain.txt")},
      {"a read-only file", folder + "/locked.mid", readOnly.arg("locked.mid")},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaveTargetRefusal(c.Path), c.Refusal) << c.Name;
  // Switches the language until the end of the scope, so the read-only refusal comes back
  // translated.
  TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(SaveTargetRefusal(folder + "/locked.mid"),
            "locked.mid\rDiese Datei ist schreibgeschützt.\rBitte wählen Sie einen anderen Dateinamen.");
}
