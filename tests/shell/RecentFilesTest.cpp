/*
 * Checks the recent-files helpers (keeping nine newest, joining with tabs, pruning missing paths,
 * escaping menu captions) and the file-routing helpers that sort dropped files and hand-over text
 * and split paths into folder and extension.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/FileRoads.h"
#include "shell/RecentFiles.h"
#include "support/TestFiles.h"

// Each open puts the file first and the list keeps nine, so after files 1 to 10 it holds 10 down
// to 2.
TEST(RecentFiles, TenOpenedFilesKeepTheNineNewestFirst) {
  QStringList list;
  for (int k = 1; k <= 10; ++k) list = WithFileOnTop(list, QStringLiteral("/s/%1.mid").arg(k));
  QStringList expected;
  for (int k = 10; k >= 2; --k) expected << QStringLiteral("/s/%1.mid").arg(k);
  EXPECT_EQ(list, expected);
  // Opening a kept file again moves it to the top, once.
  list = WithFileOnTop(list, "/s/5.mid");
  EXPECT_EQ(list.first(), "/s/5.mid");
  EXPECT_EQ(list.count("/s/5.mid"), 1);
  EXPECT_EQ(list.size(), 9);
}

// Paths compare with case, so both spellings are kept. The text form joins entries with tabs, and
// an empty list gives an empty text.
TEST(RecentFiles, NamesThatDifferInCaseAreTwoFiles) {
  const QStringList list = WithFileOnTop(WithFileOnTop({}, "/s/Song.mid"), "/s/song.mid");
  EXPECT_EQ(list, QStringList({"/s/song.mid", "/s/Song.mid"}));
  EXPECT_EQ(RecentFilesText(list), "/s/song.mid\t/s/Song.mid");
  EXPECT_EQ(RecentFilesText({}), "");
}

// Removed files and a folder with a song extension are dropped. A symbolic link to an existing
// file stays, and the order is kept.
TEST(RecentFiles, MissingFilesAndFoldersArePruned) {
  QTemporaryDir dir;
  QStringList files;
  for (int k = 1; k <= 5; ++k) {
    files << dir.filePath(QStringLiteral("%1.mid").arg(k));
    WriteTestFile(files.last(), "x");
  }
  QFile::remove(files[1]);
  QFile::remove(files[3]);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mid"));
  ASSERT_TRUE(QFile::link(files[4], dir.filePath("link.mid")));
  EXPECT_EQ(WithoutMissingFiles(files + QStringList{dir.filePath("folder.mid"), dir.filePath("link.mid")}),
            QStringList({files[0], files[2], files[4], dir.filePath("link.mid")}));
}

// The ampersand is doubled so the menu shows it rather than taking it as a shortcut marker.
TEST(RecentFiles, CaptionsShowAmpersandsAsWritten) {
  EXPECT_EQ(RecentItemCaption("/s/Rock & Roll.mid"), "/s/Rock && Roll.mid");
}

// The extension is compared in any case. .mid is a song and .doc, .docx, .odt and .txt are lyrics
// text. .midi, .rtf, a name without an extension and a dot only in the folder are unsupported.
// Non-local URLs give an empty path.
TEST(FileRoads, DroppedFilesGoByTheirExtensionInAnyCase) {
  struct TCase {
    const char* Path;
    TDropKind Kind;
  };
  for (const TCase& c : {TCase{"/a/X.MID", TDropKind::Song}, TCase{"/a/x.mid", TDropKind::Song},
                         TCase{"/a/l.Doc", TDropKind::LyricsText},
                         TCase{"/a/l.docx", TDropKind::LyricsText},
                         TCase{"/a/l.ODT", TDropKind::LyricsText},
                         TCase{"/a/l.txt", TDropKind::LyricsText},
                         TCase{"/a/l.rtf", TDropKind::Unsupported},
                         TCase{"/a/x.midi", TDropKind::Unsupported},
                         TCase{"/a.mid/x", TDropKind::Unsupported},
                         TCase{"/a/mid", TDropKind::Unsupported}})
    EXPECT_EQ(DropKindOf(c.Path), c.Kind) << c.Path;
  EXPECT_EQ(DroppedPath(QUrl("http://example.org/x.mid")), "");
  EXPECT_EQ(DroppedPath(QUrl::fromLocalFile("/a/b c.mid")), "/a/b c.mid");
}

// Lines end with CRLF. The first line ending in .mid in any case wins, after skipping option lines
// and other files, and a last line without a line end still counts. No song gives an empty text.
TEST(FileRoads, AHandOverOpensItsFirstSongLine) {
  struct TCase {
    const char* Text;
    const char* Song;
  };
  for (const TCase& c : {TCase{"-x\r\n/a/song.MID\r\n/a/b.mid\r\n", "/a/song.MID"},
                         TCase{"/a/b.txt\r\n", ""}, TCase{"", ""},
                         TCase{"/a/b.txt\r\n/a/c.mid\r\n", "/a/c.mid"},
                         TCase{"/a/c.mid", "/a/c.mid"}})
    EXPECT_EQ(FirstSongOfHandOver(c.Text), c.Song) << c.Text;
}

// The folder keeps its case and ends with a slash. A dot only in a folder name gives no extension.
TEST(FileRoads, FolderKeepsItsCaseWithATrailingSlash) {
  EXPECT_EQ(FolderOf("/Music/Songs/a.mid"), "/Music/Songs/");
  EXPECT_EQ(LowerCaseExtension("/x/Y.Kar"), ".kar");
  EXPECT_EQ(LowerCaseExtension("/x/.y/z"), "");
}
