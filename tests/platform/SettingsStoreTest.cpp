/*
 * Tests the settings store, which maps a backslash-separated key onto a settings.conf file under
 * the config home. It covers the file's line format, the open-write-close cycle of a TSettingsKey,
 * key existence and deletion, and the in-memory store. TConfigHomeScope points the config home at
 * a scratch folder for each test, and ProgramSettingsFile gives the file for kKey inside it. A key
 * collects writes and deletes after OpenKey and stores them only on Close, merging them into
 * whatever the file holds by then. Each line of a file is Name=sz:text or Name=dword:number.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "platform/FileReplace.h"
#include "platform/SettingsStore.h"
#include "support/ConfigHomeScope.h"
#include "support/TestFiles.h"

namespace {

// Each part after SOFTWARE becomes a folder, and settings.conf sits in the last one; the trailing
// backslash adds no part.
const QString kKey = QStringLiteral("SOFTWARE\\Vantrel\\Lyrabel 3\\");

// Returns whatever OpenKey gave and prints the store's reason when no key came back.
std::unique_ptr<TSettingsKey> OpenOrFail(ISettingsStore& store, bool create) {
  QString reason;
  std::unique_ptr<TSettingsKey> key = store.OpenKey(kKey, create, reason);
  EXPECT_NE(key, nullptr) << reason.toStdString();
  return key;
}

// Like the Write helpers below, this turns the reason out-parameter into the failure message.
void CloseOrFail(TSettingsKey& key) {
  QString reason;
  EXPECT_TRUE(key.Close(reason)) << reason.toStdString();
}

void Write(TSettingsKey& key, const QString& name, const QString& text) {
  QString reason;
  EXPECT_TRUE(key.WriteString(name, text, reason)) << reason.toStdString();
}

void Write(TSettingsKey& key, const QString& name, std::int32_t number) {
  QString reason;
  EXPECT_TRUE(key.WriteDword(name, number, reason)) << reason.toStdString();
}

// Lists hidden files as well, so a temporary file left beside settings.conf after a replace would
// show up.
QStringList HiddenEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(SettingsStore, ConfigHomeAndFileOfTheProgramKey) {
  const QString home = QDir::homePath() + QStringLiteral("/.config");
  struct TCase {
    const char* Value;  // nullptr: unset
    QString Expected;
  };
  // XDG_CONFIG_HOME is used only when it holds an absolute path; unset, empty and relative values
  // all fall back to ~/.config.
  for (const TCase& c : {TCase{nullptr, home}, TCase{"", home}, TCase{"relative/dir", home},
                         TCase{"/srv/conf", QStringLiteral("/srv/conf")}}) {
    SCOPED_TRACE(c.Value ? c.Value : "unset");
    TConfigHomeScope scope(c.Value ? QByteArray(c.Value) : QByteArray());
    // The null case removes the variable outright, so it is tested apart from the empty value the
    // scope sets.
    if (!c.Value) qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsConfigHome(), c.Expected);
    const QString file = c.Expected + QStringLiteral("/Vantrel/Lyrabel 3/settings.conf");
    EXPECT_EQ(SettingsFilePath(kKey), file);
    // A leading backslash maps to the same file as no leading backslash.
    EXPECT_EQ(SettingsFilePath(QStringLiteral("\\SOFTWARE\\Vantrel\\Lyrabel 3\\")), file);
  }
  // A key that stops at SOFTWARE, that is only the root, that climbs with "..", that holds a slash
  // or that is empty maps to an empty path.
  for (const char* bad : {"SOFTWARE\\", "\\", "SOFTWARE\\..\\x", "SOFTWARE\\a/b", ""})
    EXPECT_TRUE(SettingsFilePath(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(SettingsStore, FileKeepsTextsNumbersAndNamesExactly) {
  TConfigHomeScope scope;
  TFileSettingsStore store;
  // Holds a tab, CR LF, a non-ASCII letter, a backslash and a literal backslash-n, all of which
  // the file must escape and give back unchanged.
  const QString tricky = QStringLiteral("a\tb\r\nc \u00e9 back\\slash \\n");
  {
    std::unique_ptr<TSettingsKey> key = OpenOrFail(store, true);
    Write(*key, QStringLiteral("FontName"), tricky);
    Write(*key, QStringLiteral("MainFormLeft"), -9999);
    Write(*key, QStringLiteral("FontHeight"), -16);
    // Names match without regard to case. The later write replaces the value, but the entry keeps
    // its first spelling and its place.
    Write(*key, QStringLiteral("FONTNAME"), QStringLiteral("Courier New"));  // same value
    // A null text is stored as an empty sz value, and the value still exists, as the Exists check
    // below shows.
    Write(*key, QStringLiteral("Empty"), QString());
    CloseOrFail(*key);
  }
  // Entries appear in order of first write, one per line, each with its type tag.
  EXPECT_EQ(ReadTestFile(scope.ProgramSettingsFile()),
            QByteArray("FontName=sz:Courier New\n"
                       "MainFormLeft=dword:-9999\n"
                       "FontHeight=dword:-16\n"
                       "Empty=sz:\n"));
  {
    std::unique_ptr<TSettingsKey> key = OpenOrFail(store, false);
    Write(*key, QStringLiteral("fontname"), tricky);
    CloseOrFail(*key);
  }
  // Tab, CR and LF are written as \t, \r and \n, and a backslash is doubled, so the literal
  // backslash-n becomes \\n. The é is stored as its UTF-8 bytes C3 A9, and the name keeps its
  // stored spelling FontName.
  EXPECT_TRUE(ReadTestFile(scope.ProgramSettingsFile())
                  .startsWith("FontName=sz:a\\tb\\r\\nc \xC3\xA9 back\\\\slash \\\\n\n"));

  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, false);
  QString text;
  std::int32_t number = 0;
  EXPECT_EQ(key->ReadString(QStringLiteral("fONTnAME"), text), TReadStatus::Ok);
  EXPECT_EQ(text, tricky);
  EXPECT_EQ(key->ReadDword(QStringLiteral("mainformleft"), number), TReadStatus::Ok);
  EXPECT_EQ(number, -9999);
  EXPECT_EQ(key->ReadDword(QStringLiteral("FontHeight"), number), TReadStatus::Ok);
  EXPECT_EQ(number, -16);
  // Reading with the other type's method gives WrongType, not NotFound.
  EXPECT_EQ(key->ReadDword(QStringLiteral("FontName"), number), TReadStatus::WrongType);
  EXPECT_EQ(key->ReadString(QStringLiteral("FontHeight"), text), TReadStatus::WrongType);
  EXPECT_EQ(key->ReadString(QStringLiteral("Missing"), text), TReadStatus::NotFound);
  EXPECT_TRUE(key->Exists(QStringLiteral("EMPTY")));
}

TEST(SettingsStore, LinesThatDoNotParseAreIgnored) {
  // A leading BOM and CRLF endings are accepted. Lines are dropped for no '=', an empty name, an
  // unknown escape, a trailing backslash, a missing type tag, non-digits, a value above INT32_MAX,
  // a '+' sign or no digits. For a repeated name the later value wins in the first line's place,
  // and only the first '=' splits a line.
  const TSettingsValues values = ParseSettingsText(QByteArray(
      "\xEF\xBB\xBFGood=sz:x\r\n"
      "no equals sign\n"
      "=sz:no name\n"
      "BadEscape=sz:a\\qb\n"
      "TrailingBackslash=sz:a\\\n"
      "Untyped=text\n"
      "NotANumber=dword:12x\n"
      "TooBig=dword:2147483648\n"
      "Plus=dword:+5\n"
      "NoDigits=dword:\n"
      "Lowest=dword:-2147483648\n"
      "Good=sz:later\n"
      "Equals=sz:a=b\n"
      "\n"));
  std::vector<std::pair<QString, TSettingsValue>> got;
  for (const TSettingsValues::TEntry& e : values.Entries()) got.emplace_back(e.Name, e.Value);
  // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
  // int.
  const std::vector<std::pair<QString, TSettingsValue>> expected = {
      {QStringLiteral("Good"), TSettingsValue::String(QStringLiteral("later"))},
      {QStringLiteral("Lowest"), TSettingsValue::Dword(-2147483647 - 1)},
      {QStringLiteral("Equals"), TSettingsValue::String(QStringLiteral("a=b"))},
  };
  EXPECT_EQ(got, expected);
}

TEST(SettingsStore, AValueOfTheWrongTypeOrOutOfRangeLeavesTheOthersAsStored) {
  // A text, a number and a text, as a read expects them.
  const QString names[] = {QStringLiteral("First"), QStringLiteral("Middle"), QStringLiteral("Last")};
  const TSettingsValue expected[] = {TSettingsValue::String(QStringLiteral("one")),
                                     TSettingsValue::Dword(2),
                                     TSettingsValue::String(QStringLiteral("three"))};
  const QByteArray lines[] = {"sz:one", "dword:2", "sz:three"};
  // Each case replaces one of the three lines. A wrong tag reads as WrongType, a line the parser
  // drops reads as NotFound, and the other two values must still read Ok.
  const struct {
    int At;
    const char* Line;
    TReadStatus Status;  // of the read the value was meant for
  } cases[] = {
      {0, "dword:1", TReadStatus::WrongType},
      {0, "dword:99999999999", TReadStatus::NotFound},  // beyond 32 bits: the line is dropped
      {1, "sz:2", TReadStatus::WrongType},
      {1, "dword:2147483648", TReadStatus::NotFound},
      {1, "dword:-2147483649", TReadStatus::NotFound},
      {2, "dword:3", TReadStatus::WrongType},
      {2, "sz:thr\\ee", TReadStatus::NotFound},  // an escape the file does not know
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << names[c.At].toStdString() << "=" << c.Line);
    TConfigHomeScope scope;
    QByteArray file;
    // For example, case {1, "sz:2"} writes First=sz:one, Middle=sz:2 and Last=sz:three, one per
    // line.
    for (int i = 0; i < 3; ++i)
      file += names[i].toUtf8() + '=' + (i == c.At ? QByteArray(c.Line) : lines[i]) + '\n';
    WriteTestFile(scope.ProgramSettingsFile(), file);
    TFileSettingsStore store;
    const std::unique_ptr<TSettingsKey> key = OpenOrFail(store, false);
    for (int i = 0; i < 3; ++i) {
      // Starts from the expected kind with empty text and zero, and the read fills only its own
      // field, so comparing with expected checks both the kind and the value.
      TSettingsValue read{expected[i].Kind, {}, 0};
      const TReadStatus status = read.Kind == TSettingsKind::String ? key->ReadString(names[i], read.Text)
                                                                    : key->ReadDword(names[i], read.Number);
      SCOPED_TRACE(names[i].toStdString());
      if (i == c.At) {
        EXPECT_EQ(status, c.Status);
        continue;
      }
      EXPECT_EQ(status, TReadStatus::Ok);
      EXPECT_EQ(read, expected[i]);
    }
  }
}

TEST(SettingsStore, OpeningCreatesAPrivateFolderAndAnEmptyFileOnlyWhenAsked) {
  TConfigHomeScope scope;
  TFileSettingsStore store;
  QString reason;
  // Without create, a missing file gives no key, a reason that names the file, and no folder on
  // disk.
  EXPECT_EQ(store.OpenKey(kKey, false, reason), nullptr);
  EXPECT_TRUE(reason.contains(scope.ProgramSettingsFile())) << reason.toStdString();
  EXPECT_FALSE(QFileInfo::exists(scope.Folder() + QStringLiteral("/Vantrel")));

  // Opening with create and closing with no writes leaves both folders at mode 0700 and an empty
  // settings.conf.
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, true);
  CloseOrFail(*key);
  EXPECT_EQ(ModeOf(scope.Folder() + QStringLiteral("/Vantrel")), 0700u);
  EXPECT_EQ(ModeOf(scope.Folder() + QStringLiteral("/Vantrel/Lyrabel 3")), 0700u);
  EXPECT_TRUE(QFileInfo(scope.ProgramSettingsFile()).isFile());
  EXPECT_EQ(QFileInfo(scope.ProgramSettingsFile()).size(), 0);
}

TEST(SettingsStore, ClosingMergesWithWhatWasStoredMeanwhile) {
  TConfigHomeScope scope;
  WriteTestFile(scope.ProgramSettingsFile(), "Kept=sz:old\nChanged=dword:1\nGone=dword:2\n");
  TFileSettingsStore store;
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, false);
  // The lowercase name matches the stored Changed, which keeps its spelling in the result.
  Write(*key, QStringLiteral("changed"), 5);
  // DeleteValue reports whether the value was there, and Exists sees the deletion before Close.
  EXPECT_TRUE(key->DeleteValue(QStringLiteral("GONE")));
  EXPECT_FALSE(key->DeleteValue(QStringLiteral("Never")));
  EXPECT_FALSE(key->Exists(QStringLiteral("Gone")));
  // Another copy stores a value while this key is open.
  WriteTestFile(scope.ProgramSettingsFile(),
            "Kept=sz:old\nChanged=dword:1\nGone=dword:2\nOther=sz:theirs\n");
  // Close rereads the file and applies only this key's changes, so Other, written meanwhile,
  // survives while Changed becomes 5 and Gone is removed.
  CloseOrFail(*key);
  EXPECT_EQ(ReadTestFile(scope.ProgramSettingsFile()),
            QByteArray("Kept=sz:old\nChanged=dword:5\nOther=sz:theirs\n"));
  // The replace leaves no temporary file beside settings.conf.
  EXPECT_EQ(HiddenEntries(QFileInfo(scope.ProgramSettingsFile()).path()),
            QStringList{QStringLiteral("settings.conf")});
}

TEST(SettingsStore, NamesALineCannotCarryAreRefused) {
  TConfigHomeScope scope;
  TFileSettingsStore store;
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, true);
  // An empty name is refused, as is a name holding '=', LF or CR, which could not be read back as
  // a single Name= line; "a\nb=sz:injected" would otherwise add a line of its own.
  for (const QString& name : {QString(), QStringLiteral("a=b"), QStringLiteral("a\nb=sz:injected"),
                              QStringLiteral("cr\r")}) {
    QString reason;
    EXPECT_FALSE(key->WriteString(name, QStringLiteral("x"), reason));
    EXPECT_FALSE(reason.isEmpty());
  }
  CloseOrFail(*key);
  // Refused writes leave nothing to store, so Close still writes an empty file.
  EXPECT_EQ(QFileInfo(scope.ProgramSettingsFile()).size(), 0);
}

TEST(SettingsStore, AFailedReplaceKeepsTheOldFileAndSaysWhereAndWhy) {
  TConfigHomeScope scope;
  const QByteArray old("FontName=sz:Arial\n");
  WriteTestFile(scope.ProgramSettingsFile(), old);
  TFileSettingsStore store;
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, false);
  Write(*key, QStringLiteral("FontName"), QStringLiteral("Courier New"));
  QString reason;
  // With faults injected into the file replace, Close fails with a reason that names the file and
  // the EIO message.
  SetReplaceFaultsForTests({std::nullopt, false, true});
  EXPECT_FALSE(key->Close(reason));
  // Clears the injected faults so later replaces behave normally.
  SetReplaceFaultsForTests({});
  EXPECT_TRUE(reason.contains(scope.ProgramSettingsFile())) << reason.toStdString();
  EXPECT_TRUE(reason.contains(qt_error_string(EIO))) << reason.toStdString();
  // The old file is kept as it was, and no temporary file is left beside it.
  EXPECT_EQ(ReadTestFile(scope.ProgramSettingsFile()), old);
  EXPECT_EQ(HiddenEntries(QFileInfo(scope.ProgramSettingsFile()).path()),
            QStringList{QStringLiteral("settings.conf")});
}

TEST(SettingsStore, AConfigHomeThatIsAFileReadsEmptyAndFailsToStore) {
  TConfigHomeScope scope;
  // With the config home pointing at a regular file, opening with create still yields a key, and
  // the key reads as empty.
  const QString plain = scope.PointAtFile("unrelated\n");
  TFileSettingsStore store;
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, true);
  EXPECT_FALSE(key->Exists(QStringLiteral("FontName")));
  Write(*key, QStringLiteral("FontName"), QStringLiteral("Courier New"));
  QString reason;
  // Close fails, because no folder can be made below a file; the reason names the path below it,
  // and the file is untouched.
  EXPECT_FALSE(key->Close(reason));
  EXPECT_TRUE(reason.contains(plain + QStringLiteral("/Vantrel/Lyrabel 3/settings.conf")))
      << reason.toStdString();
  EXPECT_EQ(ReadTestFile(plain), QByteArray("unrelated\n"));
}

TEST(SettingsStore, AStoreThatIsNoRegularFileNeverBlocks) {
  TConfigHomeScope scope;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(scope.ProgramSettingsFile()).path()));
  // A FIFO at the settings path, which an open for reading would block on when nothing writes to
  // it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(scope.ProgramSettingsFile()).constData(), 0600), 0);
  TFileSettingsStore store;
  QString reason;
  // Without create the store refuses the FIFO; with create it gives a key, but Close fails and
  // leaves the FIFO in place.
  EXPECT_EQ(store.OpenKey(kKey, false, reason), nullptr);
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, true);
  Write(*key, QStringLiteral("FontName"), QStringLiteral("Courier New"));
  EXPECT_FALSE(key->Close(reason));
  EXPECT_FALSE(QFileInfo(scope.ProgramSettingsFile()).isFile());
}

TEST(SettingsStore, AFileKeyIsDeletedWithTheKeysBelowItAndNothingElse) {
  TConfigHomeScope scope;
  const QString program = QFileInfo(scope.ProgramSettingsFile()).path();
  const QString sub = program + QStringLiteral("/Sub");
  const QString elsewhere = scope.Folder() + QStringLiteral("/elsewhere/settings.conf");
  WriteTestFile(scope.ProgramSettingsFile(), "Kept=dword:1\n");
  WriteTestFile(sub + QStringLiteral("/settings.conf"), "A=dword:2\n");
  WriteTestFile(sub + QStringLiteral("/.Hidden/Deeper/settings.conf"), "");
  WriteTestFile(sub + QStringLiteral("/notes.txt"), "not ours\n");
  WriteTestFile(elsewhere, "B=dword:3\n");
  // A link inside Sub points out to the elsewhere folder, so deleting Sub must not follow it.
  ASSERT_TRUE(QFile::link(QFileInfo(elsewhere).path(), sub + QStringLiteral("/Linked")));
  // Subway shares the prefix "Sub" but is a separate key, which must survive the deletion of Sub.
  WriteTestFile(program + QStringLiteral("/Subway/settings.conf"), "");
  // Parent has no settings.conf of its own, only one in the key below it.
  WriteTestFile(program + QStringLiteral("/Parent/Child/settings.conf"), "");

  TFileSettingsStore store;
  struct TCase {
    const char* Below;  // below the program's key
    bool Exists;
  };
  // A key exists when its folder, or any folder below it, hidden ones included, holds a
  // settings.conf. A plain file and a ".." path do not count.
  for (const TCase& c : {TCase{"Sub", true}, TCase{"Sub\\.Hidden", true},
                         TCase{"Parent", true},  // a key below it exists
                         TCase{"Missing", false}, TCase{"Sub\\notes.txt", false},
                         TCase{"..\\elsewhere", false}}) {
    SCOPED_TRACE(c.Below);
    EXPECT_EQ(store.KeyExists(kKey + QString::fromUtf8(c.Below)), c.Exists);
  }
  // A key that maps to no file never exists.
  EXPECT_FALSE(store.KeyExists(QStringLiteral("SOFTWARE\\")));

  // Deleting removes the settings.conf files and the folders they leave empty, and keeps
  // notes.txt, the link and the link's target. A second delete of Sub finds nothing and fails.
  EXPECT_TRUE(store.DeleteKey(kKey + QStringLiteral("Sub")));
  EXPECT_FALSE(store.KeyExists(kKey + QStringLiteral("Sub")));
  EXPECT_FALSE(store.DeleteKey(kKey + QStringLiteral("Sub")));
  EXPECT_FALSE(store.DeleteKey(kKey + QStringLiteral("..\\elsewhere")));
  QStringList left = QDir(sub).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_EQ(left, QStringList({QStringLiteral("Linked"), QStringLiteral("notes.txt")}));
  EXPECT_EQ(ReadTestFile(elsewhere), QByteArray("B=dword:3\n"));
  EXPECT_EQ(ReadTestFile(scope.ProgramSettingsFile()), QByteArray("Kept=dword:1\n"));
  EXPECT_TRUE(store.KeyExists(kKey + QStringLiteral("Subway")));

  // Parent's folder goes entirely, since only settings files were below it.
  EXPECT_TRUE(store.DeleteKey(kKey + QStringLiteral("Parent")));
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Parent")));
}

TEST(SettingsStore, MemoryKeysAreFoundAndDeletedWithTheKeysBelowThem) {
  TMemorySettingsStore store;
  // Key() creates the key, here only deeper ones below kKey.
  store.Key(kKey + QStringLiteral("Sub\\Deeper"));
  store.Key(kKey + QStringLiteral("Subway"));
  // Sub is found through the key below it, without regard to case. "Su" matches nothing, because
  // parts are compared whole.
  EXPECT_TRUE(store.KeyExists(kKey + QStringLiteral("sub")));  // only a key below it
  EXPECT_FALSE(store.KeyExists(kKey + QStringLiteral("Su")));
  // The root alone never exists and cannot be deleted.
  EXPECT_FALSE(store.KeyExists(QStringLiteral("\\")));
  EXPECT_FALSE(store.DeleteKey(QStringLiteral("\\")));
  // A trailing backslash is accepted, the key below goes too, and Subway is kept.
  EXPECT_TRUE(store.DeleteKey(kKey + QStringLiteral("SUB\\")));
  EXPECT_FALSE(store.HasKey(kKey + QStringLiteral("Sub\\Deeper")));
  EXPECT_TRUE(store.HasKey(kKey + QStringLiteral("Subway")));
  EXPECT_FALSE(store.DeleteKey(kKey + QStringLiteral("Sub")));
}

TEST(SettingsStore, MemoryStoreRecordsAndFailsOnRequest) {
  TMemorySettingsStore store;
  QString reason;
  // Without create, the memory store gives no key and adds none.
  EXPECT_EQ(store.OpenKey(kKey, false, reason), nullptr);
  EXPECT_FALSE(store.HasKey(kKey));

  // A write to a name in FailingNames, matched without regard to case, fails with a reason but is
  // still recorded in Operations.
  store.FailingNames = {QStringLiteral("Refused")};
  std::unique_ptr<TSettingsKey> key = OpenOrFail(store, true);
  EXPECT_TRUE(store.HasKey(QStringLiteral("\\software\\vantrel\\LYRABEL 3")));
  Write(*key, QStringLiteral("A"), 1);
  EXPECT_FALSE(key->WriteString(QStringLiteral("refused"), QStringLiteral("x"), reason));
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_TRUE(key->DeleteValue(QStringLiteral("a")));
  Write(*key, QStringLiteral("B"), QStringLiteral("b"));
  // Operations hold every write and delete in call order, with names as the caller spelled them.
  const std::vector<TSettingsOp> expected = {
      {TSettingsOp::TKind::Write, QStringLiteral("A"), TSettingsValue::Dword(1)},
      {TSettingsOp::TKind::Write, QStringLiteral("refused"), TSettingsValue::String(QStringLiteral("x"))},
      {TSettingsOp::TKind::Delete, QStringLiteral("a"), {}},
      {TSettingsOp::TKind::Write, QStringLiteral("B"), TSettingsValue::String(QStringLiteral("b"))},
  };
  EXPECT_EQ(store.Operations, expected);
  // Stored entries change only on Close, and Stores counts the closes that stored.
  EXPECT_TRUE(store.Key(kKey).Entries().empty());  // nothing stored before Close
  CloseOrFail(*key);
  EXPECT_EQ(store.Stores, 1);
  // A is deleted and the refused write is never applied, so only B is stored.
  ASSERT_EQ(store.Key(kKey).Entries().size(), 1u);
  EXPECT_EQ(store.Key(kKey).Entries()[0].Name, QStringLiteral("B"));

  // With StoreFailure set, Close fails with exactly that text as its reason and stores nothing.
  store.StoreFailure = QStringLiteral("disk on fire");
  key = OpenOrFail(store, false);
  Write(*key, QStringLiteral("C"), 3);
  EXPECT_FALSE(key->Close(reason));
  EXPECT_EQ(reason, store.StoreFailure);
  EXPECT_EQ(store.Key(kKey).Find(QStringLiteral("C")), nullptr);

  // With OpenFailure set, opening fails even with create, and the reason is that text.
  store.OpenFailure = QStringLiteral("no access");
  EXPECT_EQ(store.OpenKey(kKey, true, reason), nullptr);
  EXPECT_EQ(reason, store.OpenFailure);
}
