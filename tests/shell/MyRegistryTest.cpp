/*
 * Checks TMyRegistry, a settings component over a settings store, here an in-memory store that
 * logs its operations and can be told to fail on open, on a named value or at the final store. A
 * component is given a path and a root, then Open is called; reads and writes go through it, and
 * writes gather until Close, which stores them in one go. Each failure goes to the OnError handler
 * when one is set, either quietly (IsBox false) or as a box. Without a handler, box failures
 * become a warning message that TNotifyRecorder captures, and quiet ones are dropped.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <optional>
#include <stdexcept>

#include "platform/SettingsStore.h"
#include "shell/MyRegistry.h"
#include "support/NotifyRecorder.h"

namespace {

// The key every fixture opens, written with the trailing backslash that Open adds, so
// Store.Key(kPath) names the same key the component works on.
const QString kPath = QStringLiteral("SOFTWARE\\Vantrel\\Lyrabel 3\\");

// One call of the OnError handler: the component that failed, whether the failure counts as a box,
// and its text.
struct TReport {
  TMyRegistry* Sender;
  bool IsBox;
  QString Message;
};

// A component on an in-memory store whose failures are collected.
struct TRegistryFixture {
  TMemorySettingsStore Store;
  TMyRegistry Reg{&Store};
  std::vector<TReport> Reports;

  // CanCreate off by default means Open does not make a missing key. SaveNewKey off keeps reads
  // from writing defaults back. collectReports false sets no handler, so box failures reach the
  // recorder instead.
  explicit TRegistryFixture(bool canCreate = false, bool collectReports = true) {
    Reg.SetRegPath(kPath);
    Reg.SetRootKey(kHKEY_CURRENT_USER);
    Reg.SetCanCreate(canCreate);
    Reg.SetSaveNewKey(false);
    if (collectReports)
      Reg.SetOnError([this](TMyRegistry* sender, bool isBox, const QString& message) {
        Reports.push_back({sender, isBox, message});
      });
  }
  // Creates the opened key in the store when it is absent; some tests call it only for that, to
  // give Open an existing key.
  TSettingsValues& Values() { return Store.Key(kPath); }
};

// The form every error box takes here: the given text, caption "Error", warning icon and a single
// OK button.
void ExpectErrorBox(const TMessage& message, const QString& text) {
  EXPECT_EQ(message.Text, text);
  EXPECT_EQ(message.Caption, QStringLiteral("Error"));
  EXPECT_EQ(message.Icon, TMsgIcon::Warning);
  EXPECT_EQ(message.Buttons, TMsgButtons::Ok);
}

}  // namespace

// Runs for both an empty path and a whitespace-only one, which count the same.
TEST(MyRegistry, AnEmptyPathIsReportedAndLeavesTheStoreClosed) {
  for (const QString& path : {QString(), QStringLiteral("  \t ")}) {
    TNotifyRecorder recorder;
    TMemorySettingsStore store;
    TMyRegistry reg(&store);
    // A new component starts on the local-machine root with SaveNewKey on and CanCreate off, each
    // the opposite of the fixture's setup.
    EXPECT_EQ(reg.RootKey(), kHKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.SaveNewKey());
    EXPECT_FALSE(reg.CanCreate());
    EXPECT_TRUE(reg.RegPath().isEmpty());

    reg.SetRegPath(path);
    reg.SetRootKey(kHKEY_CURRENT_USER);
    // With no handler, the blank path shows exactly one box and the component stays closed.
    reg.Open();
    ASSERT_EQ(recorder.Messages.size(), 1u);
    ExpectErrorBox(recorder.Messages[0], QStringLiteral("You must insert a registry string !!"));
    // While closed, value access and DeleteKey throw std::logic_error, but the two existence
    // checks just answer false.
    EXPECT_THROW(reg.ReadString({}, QStringLiteral("A"), {}), std::logic_error);
    EXPECT_THROW(reg.WriteInteger({}, QStringLiteral("A"), 1), std::logic_error);
    EXPECT_FALSE(reg.ValueExists({}, QStringLiteral("A")));
    EXPECT_FALSE(reg.KeyExists({}, QStringLiteral("A")));
    EXPECT_THROW(reg.DeleteKey({}, QStringLiteral("A")), std::logic_error);

    std::vector<TReport> reports;
    reg.SetOnError([&](TMyRegistry* sender, bool isBox, const QString& message) {
      reports.push_back({sender, isBox, message});
    });
    // The second failed Open goes to the handler as a box report, and the recorder count stays at
    // one.
    reg.Open();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Sender, &reg);
    EXPECT_TRUE(reports[0].IsBox);
    EXPECT_EQ(reports[0].Message, QStringLiteral("You must insert a registry string !!"));
    EXPECT_EQ(recorder.Messages.size(), 1u);  // the handler took it instead of the box
  }
}

// The path is given without its final backslash; Open appends it.
TEST(MyRegistry, OpenEndsThePathWithABackslash) {
  TRegistryFixture f;
  f.Reg.SetRegPath(QStringLiteral("SOFTWARE\\Vantrel\\Lyrabel 3"));
  f.Reg.Open();
  EXPECT_EQ(f.Reg.RegPath(), kPath);
  f.Reg.Close();
}

// Reads against stored values of each type. An absent string reads empty with no report, whatever
// the default. A value of the wrong type, or an absent integer or Boolean, gives the default and a
// quiet report. Any nonzero dword, -1 included, reads as true.
TEST(MyRegistry, ReadsGiveTheStoredValueOrTheDefault) {
  TRegistryFixture f;
  f.Values().Set(QStringLiteral("Text"), TSettingsValue::String(QStringLiteral("stored")));
  f.Values().Set(QStringLiteral("Seven"), TSettingsValue::Dword(7));
  f.Values().Set(QStringLiteral("Zero"), TSettingsValue::Dword(0));
  f.Values().Set(QStringLiteral("MinusOne"), TSettingsValue::Dword(-1));
  enum class TRead { String, Integer, Bool };
  struct TCase {
    const char* Name;
    TRead Read;
    const char* Ident;
    QVariant Default;
    QVariant Expected;
    bool Reported;  // quietly, to the handler only
  };
  const TCase cases[] = {
      {"string", TRead::String, "Text", QStringLiteral("def"), QStringLiteral("stored"), false},
      {"absent string reads empty", TRead::String, "Missing", QStringLiteral("def"), QString(), false},
      {"dword as string", TRead::String, "Seven", QStringLiteral("def"), QStringLiteral("def"), true},
      {"integer", TRead::Integer, "Seven", 5, 7, false},
      {"absent integer", TRead::Integer, "Missing", 5, 5, true},
      {"string as integer", TRead::Integer, "Text", 5, 5, true},
      {"7 as Boolean", TRead::Bool, "Seven", false, true, false},
      {"-1 as Boolean", TRead::Bool, "MinusOne", false, true, false},
      {"0 as Boolean", TRead::Bool, "Zero", true, false, false},
      {"absent Boolean", TRead::Bool, "Missing", true, true, true},
      {"string as Boolean", TRead::Bool, "Text", false, false, true},
  };
  // Dispatches a case to the read of its kind, taking the default out of the QVariant in that
  // kind's type.
  const auto read = [&f](const TCase& c) -> QVariant {
    const QString ident = QString::fromUtf8(c.Ident);
    switch (c.Read) {
      case TRead::String: return f.Reg.ReadString({}, ident, c.Default.toString());
      case TRead::Integer: return f.Reg.ReadInteger({}, ident, c.Default.toInt());
      case TRead::Bool: return f.Reg.ReadBool({}, ident, c.Default.toBool());
    }
    return {};
  };
  TNotifyRecorder recorder;
  f.Reg.Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared before each case so the count below covers this one read only.
    f.Reports.clear();
    EXPECT_EQ(read(c), c.Expected);
    ASSERT_EQ(f.Reports.size(), c.Reported ? 1u : 0u);
    if (c.Reported) {
      EXPECT_FALSE(f.Reports[0].IsBox);
      EXPECT_FALSE(f.Reports[0].Message.isEmpty());
    }
  }
  f.Reg.Close();
  // Read failures never show a box, and with SaveNewKey off no read writes anything back.
  EXPECT_TRUE(recorder.Messages.empty());
  EXPECT_TRUE(f.Store.Operations.empty());
}

// StoredString gives the text of a string value and nullopt for anything else: a closed component,
// a dword, an absent value or an absent subkey. Names match in any case, and a stored empty string
// comes back as an empty string, not as nullopt.
TEST(MyRegistry, AStoredStringIsTheTextOfAStringValueOnlyAndNeverReported) {
  TRegistryFixture f;
  f.Values().Set(QStringLiteral("Text"), TSettingsValue::String(QStringLiteral("stored")));
  f.Values().Set(QStringLiteral("Empty"), TSettingsValue::String(QString()));
  f.Values().Set(QStringLiteral("Seven"), TSettingsValue::Dword(7));
  EXPECT_EQ(f.Reg.StoredString({}, QStringLiteral("Text")), std::nullopt);  // still closed
  f.Reg.Open();
  EXPECT_EQ(f.Reg.StoredString({}, QStringLiteral("TEXT")), QStringLiteral("stored"));
  EXPECT_EQ(f.Reg.StoredString({}, QStringLiteral("Empty")), QString());
  EXPECT_EQ(f.Reg.StoredString({}, QStringLiteral("Seven")), std::nullopt);
  EXPECT_EQ(f.Reg.StoredString({}, QStringLiteral("Missing")), std::nullopt);
  EXPECT_EQ(f.Reg.StoredString(QStringLiteral("NoSuchKey"), QStringLiteral("Text")), std::nullopt);
  f.Reg.Close();
  EXPECT_TRUE(f.Reports.empty());
  EXPECT_TRUE(f.Store.Operations.empty());
}

// With SaveNewKey on, a read is written back when its result equals the default passed. Absent
// with default 5 gives 5 and is written. AbsentText with default "x" reads "" and is not written.
// Seven with default 7 is written, but with default 1 it reads 7 and is not.
TEST(MyRegistry, AReadThatYieldsTheDefaultWritesItBackWhenAsked) {
  TRegistryFixture f;
  f.Values().Set(QStringLiteral("Seven"), TSettingsValue::Dword(7));
  f.Reg.SetSaveNewKey(true);
  f.Reg.Open();
  EXPECT_EQ(f.Reg.ReadInteger({}, QStringLiteral("Absent"), 5), 5);
  EXPECT_EQ(f.Reg.ReadString({}, QStringLiteral("AbsentEmpty"), QString()), QString());
  EXPECT_EQ(f.Reg.ReadString({}, QStringLiteral("AbsentText"), QStringLiteral("x")), QString());
  EXPECT_EQ(f.Reg.ReadInteger({}, QStringLiteral("Seven"), 7), 7);
  EXPECT_EQ(f.Reg.ReadInteger({}, QStringLiteral("Seven"), 1), 7);
  // The Boolean written back is stored as a dword 0.
  EXPECT_FALSE(f.Reg.ReadBool({}, QStringLiteral("AbsentFlag"), false));
  f.Reg.Close();
  using K = TSettingsOp::TKind;
  const std::vector<TSettingsOp> expected = {
      {K::Write, QStringLiteral("Absent"), TSettingsValue::Dword(5)},
      {K::Write, QStringLiteral("AbsentEmpty"), TSettingsValue::String(QString())},
      {K::Write, QStringLiteral("Seven"), TSettingsValue::Dword(7)},
      {K::Write, QStringLiteral("AbsentFlag"), TSettingsValue::Dword(0)},
  };
  EXPECT_EQ(f.Store.Operations, expected);
  // The lowercase lookup finds "Absent", so names in the store match regardless of case.
  ASSERT_NE(f.Values().Find(QStringLiteral("absent")), nullptr);
  EXPECT_EQ(*f.Values().Find(QStringLiteral("absent")), TSettingsValue::Dword(5));
}

// Here the store fails only for the value named "B", and no handler is set.
TEST(MyRegistry, WritesCollectUntilCloseAndAFailedOneShowsTheErrorBox) {
  TNotifyRecorder recorder;
  TRegistryFixture f(true, false);
  f.Store.FailingNames = {QStringLiteral("B")};
  f.Reg.Open();
  f.Reg.WriteString({}, QStringLiteral("A"), QStringLiteral("a"));
  f.Reg.WriteInteger({}, QStringLiteral("B"), 2);
  f.Reg.WriteBool({}, QStringLiteral("C"), true);
  f.Reg.WriteBool({}, QStringLiteral("D"), false);
  // No write reaches the store before Close.
  EXPECT_EQ(f.Store.Stores, 0);
  // Close stores the three good values with one store call and shows a box for "B" alone. Booleans
  // are kept as dwords 1 and 0.
  f.Reg.Close();
  ASSERT_EQ(recorder.Messages.size(), 1u);
  ExpectErrorBox(recorder.Messages[0], QStringLiteral("Cannot store \"B\""));
  EXPECT_EQ(f.Store.Stores, 1);
  const TSettingsValues& values = f.Values();
  ASSERT_EQ(values.Entries().size(), 3u);
  EXPECT_EQ(*values.Find(QStringLiteral("A")), TSettingsValue::String(QStringLiteral("a")));
  EXPECT_EQ(*values.Find(QStringLiteral("C")), TSettingsValue::Dword(1));
  EXPECT_EQ(*values.Find(QStringLiteral("D")), TSettingsValue::Dword(0));
}

// A failure of the store itself at Close shows one box carrying the store's own text, not one box
// per value, and none of the five values is kept.
TEST(MyRegistry, AFailedStoreAtCloseShowsOneErrorBox) {
  TNotifyRecorder recorder;
  TRegistryFixture f(true, false);
  f.Store.StoreFailure = QStringLiteral("The settings could not be saved");
  f.Reg.Open();
  for (int i = 0; i < 5; ++i) f.Reg.WriteInteger({}, QStringLiteral("V%1").arg(i), i);
  f.Reg.Close();
  ASSERT_EQ(recorder.Messages.size(), 1u);
  ExpectErrorBox(recorder.Messages[0], f.Store.StoreFailure);
  EXPECT_TRUE(f.Values().Entries().empty());
}

// DeleteValue matches names in any case, so "present" removes "Present". An absent name is
// reported quietly with the text checked below.
TEST(MyRegistry, DeletingAnAbsentValueIsReportedQuietly) {
  TNotifyRecorder recorder;
  TRegistryFixture f;
  f.Values().Set(QStringLiteral("Present"), TSettingsValue::Dword(1));
  f.Reg.Open();
  f.Reg.DeleteValue({}, QStringLiteral("present"));
  EXPECT_TRUE(f.Reports.empty());
  f.Reg.DeleteValue({}, QStringLiteral("CopyrightString"));
  ASSERT_EQ(f.Reports.size(), 1u);
  EXPECT_FALSE(f.Reports[0].IsBox);
  EXPECT_EQ(f.Reports[0].Message, QStringLiteral("The Value CopyrightString was not deleted!"));
  f.Reg.Close();
  EXPECT_TRUE(f.Values().Entries().empty());
  EXPECT_TRUE(recorder.Messages.empty());
}

// The key layout: Sub holds value A and has the subkey Deeper, and Subway is a sibling whose name
// starts with "Sub".
TEST(MyRegistry, SubkeysAreFoundAndDeletedWithTheKeysBelowThem) {
  TNotifyRecorder recorder;
  TRegistryFixture f;
  f.Values().Set(QStringLiteral("Kept"), TSettingsValue::Dword(1));
  f.Store.Key(kPath + QStringLiteral("Sub")).Set(QStringLiteral("A"), TSettingsValue::Dword(2));
  f.Store.Key(kPath + QStringLiteral("Sub\\Deeper"));
  f.Store.Key(kPath + QStringLiteral("Subway"));
  f.Reg.Open();
  struct TCase {
    const char* Section;
    const char* Ident;
    bool Exists;
  };
  // Section and ident join into one path, so the section/ident split and a backslash inside the
  // ident reach the same key. Names match in any case, and an empty or lone-backslash ident names
  // no subkey.
  for (const TCase& c : {TCase{"", "Sub", true}, TCase{"", "sub", true}, TCase{"Sub", "Deeper", true},
                         TCase{"", "Sub\\Deeper", true}, TCase{"", "Missing", false},
                         TCase{"Sub", "A", false},  // a value is no key
                         TCase{"", "", false}, TCase{"", "\\", false}}) {
    SCOPED_TRACE(std::string(c.Section) + " / " + c.Ident);
    EXPECT_EQ(f.Reg.KeyExists(QString::fromUtf8(c.Section), QString::fromUtf8(c.Ident)), c.Exists);
  }
  EXPECT_TRUE(f.Reports.empty());

  // Deleting "SUB" removes Sub whatever its case, together with every key beneath it.
  f.Reg.DeleteKey({}, QStringLiteral("SUB"));
  EXPECT_TRUE(f.Reports.empty());
  EXPECT_FALSE(f.Reg.KeyExists({}, QStringLiteral("Sub")));
  EXPECT_FALSE(f.Store.HasKey(kPath + QStringLiteral("Sub\\Deeper")));
  // Subway survives, so the deletion takes whole key names and not a name prefix. The opened key
  // and its own value remain too.
  EXPECT_TRUE(f.Reg.KeyExists({}, QStringLiteral("Subway")));
  EXPECT_TRUE(f.Reg.ValueExists({}, QStringLiteral("Kept")));
  f.Reg.Close();
  EXPECT_TRUE(f.Store.HasKey(kPath));
  EXPECT_TRUE(recorder.Messages.empty());
}

// Each way DeleteKey can fail yields one quiet report, "The key <ident> was not deleted!", and no
// box.
TEST(MyRegistry, AKeyThatWasNotDeletedIsReportedQuietly) {
  struct TCase {
    const char* Name;
    const char* Ident;
    bool ParentExists;
  };
  for (const TCase& c : {TCase{"absent subkey", "Missing", true}, TCase{"no subkey named", "", true},
                         TCase{"the key itself cannot be opened", "Sub", false}}) {
    SCOPED_TRACE(c.Name);
    TNotifyRecorder recorder;
    TRegistryFixture f;
    // Without this the opened key does not exist, and with CanCreate off Open cannot open it.
    if (c.ParentExists) f.Values();
    f.Reg.Open();
    f.Reg.DeleteKey({}, QString::fromUtf8(c.Ident));
    f.Reg.Close();
    ASSERT_EQ(f.Reports.size(), 1u);
    EXPECT_FALSE(f.Reports[0].IsBox);
    EXPECT_EQ(f.Reports[0].Message,
              QStringLiteral("The key ") + QString::fromUtf8(c.Ident) + QStringLiteral(" was not deleted!"));
    EXPECT_TRUE(recorder.Messages.empty());
  }
  // Without a handler nothing is shown.
  TNotifyRecorder recorder;
  // No handler here, so the quiet report goes nowhere and nothing is shown.
  TRegistryFixture f(false, false);
  f.Values();
  f.Reg.Open();
  f.Reg.DeleteKey({}, QStringLiteral("Missing"));
  f.Reg.Close();
  EXPECT_TRUE(recorder.Messages.empty());
}

// Three ways Open ends without an open key: a missing key with CanCreate off; a key made under the
// fixture's root, after which the root is switched to local machine; and a store set to refuse
// opening.
TEST(MyRegistry, AKeyThatCannotBeOpenedFailsEveryOperation) {
  struct TCase {
    const char* Name;
    void (*Arrange)(TRegistryFixture&);
  };
  const TCase cases[] = {
      {"missing key without create", [](TRegistryFixture&) {}},
      {"another root key",
       [](TRegistryFixture& f) {
         f.Values();
         f.Reg.SetCanCreate(true);
         f.Reg.SetRootKey(kHKEY_LOCAL_MACHINE);
       }},
      {"store refuses to open",
       [](TRegistryFixture& f) {
         f.Reg.SetCanCreate(true);
         f.Store.OpenFailure = QStringLiteral("no access");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRegistryFixture f;
    c.Arrange(f);
    f.Reg.Open();
    // The existence checks answer false without a report.
    EXPECT_FALSE(f.Reg.ValueExists({}, QStringLiteral("A")));
    EXPECT_FALSE(f.Reg.KeyExists({}, QStringLiteral("A")));
    EXPECT_TRUE(f.Reports.empty());
    // The read gives its default with a quiet report.
    EXPECT_EQ(f.Reg.ReadInteger({}, QStringLiteral("A"), 4), 4);
    f.Reg.WriteString({}, QStringLiteral("A"), QStringLiteral("a"));
    f.Reg.Close();
    // Exactly two reports in order, the read's quiet one and then a box for the write, and no
    // operation reached the store.
    ASSERT_EQ(f.Reports.size(), 2u);
    EXPECT_FALSE(f.Reports[0].IsBox);
    EXPECT_TRUE(f.Reports[1].IsBox);
    EXPECT_FALSE(f.Reports[1].Message.isEmpty());
    EXPECT_TRUE(f.Store.Operations.empty());
  }
}
