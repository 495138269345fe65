#pragma once
// The typed key/value store that holds the user's settings: keys named by a path
// such as "SOFTWARE\Vantrel\Lyrabel 3\", each holding strings and signed 32-bit
// numbers ("dwords") kept apart by type. Value names compare case-insensitively
// and keep the spelling they were first stored with. Booleans are dwords.
//
// A key collects its writes and deletes while it is open; closing it stores them
// in one go. Two backends: a file per key under the user's config folder, and an
// in-memory one for tests.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

enum class TSettingsKind { String, Dword };

struct TSettingsValue {
  TSettingsKind Kind = TSettingsKind::String;
  QString Text;
  std::int32_t Number = 0;

  static TSettingsValue String(const QString& text) { return {TSettingsKind::String, text, 0}; }
  static TSettingsValue Dword(std::int32_t number) { return {TSettingsKind::Dword, {}, number}; }
  bool operator==(const TSettingsValue&) const = default;
};

// The values of one key, in the order their names were first stored.
class TSettingsValues {
 public:
  struct TEntry {
    QString Name;
    TSettingsValue Value;
  };

  const TSettingsValue* Find(const QString& name) const;
  void Set(const QString& name, const TSettingsValue& value);  // keeps an existing spelling
  bool Remove(const QString& name);
  const std::vector<TEntry>& Entries() const { return entries_; }

 private:
  std::vector<TEntry> entries_;
  QHash<QString, std::size_t> index_;  // case-folded name -> entry
};

struct TSettingsOp {
  enum class TKind { Write, Delete };
  TKind Kind = TKind::Write;
  QString Name;
  TSettingsValue Value;  // what a write stores

  bool operator==(const TSettingsOp&) const = default;
};

enum class TReadStatus { Ok, NotFound, WrongType };

// One open key. Reads see the writes made through it; Close stores them.
class TSettingsKey {
 public:
  virtual ~TSettingsKey() = default;  // a key dropped without Close stores nothing
  TSettingsKey(const TSettingsKey&) = delete;
  TSettingsKey& operator=(const TSettingsKey&) = delete;

  bool Exists(const QString& name) const { return values_.Find(name) != nullptr; }
  TReadStatus ReadString(const QString& name, QString& text) const;
  TReadStatus ReadDword(const QString& name, std::int32_t& number) const;
  // False, with the reason, when the backend refuses the value.
  bool WriteString(const QString& name, const QString& text, QString& reason);
  bool WriteDword(const QString& name, std::int32_t number, QString& reason);
  bool DeleteValue(const QString& name);  // false when absent or refused
  // Stores the collected writes and deletes; false, with the reason, when that fails.
  bool Close(QString& reason);

 protected:
  explicit TSettingsKey(TSettingsValues values) : values_(std::move(values)) {}
  // Sees every write and delete before it is collected; a reason refuses it.
  virtual QString Accept(const TSettingsOp& op) = 0;
  // Stores the collected operations, in order; a reason reports a failure.
  virtual QString Store(const std::vector<TSettingsOp>& ops) = 0;

 private:
  bool Collect(const TSettingsOp& op, QString& reason);

  TSettingsValues values_;
  std::vector<TSettingsOp> pending_;
};

class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  // Opens the key at `path` (with or without a leading "\"); with `create` a
  // missing key is made. nullptr, with the reason, when it cannot be opened.
  virtual std::unique_ptr<TSettingsKey> OpenKey(const QString& path, bool create,
                                                QString& reason) = 0;
  // A key exists when it holds values of its own or a key below it exists.
  virtual bool KeyExists(const QString& path) = 0;
  // Removes the key and every key below it; false when there was none or one of
  // them could not be removed.
  virtual bool DeleteKey(const QString& path) = 0;
};

// Applies one write or delete to a set of values.
void ApplySettingsOp(TSettingsValues& values, const TSettingsOp& op);

// The parts of a key path, without empty ones: "\A\B\" -> ("A", "B").
QStringList KeyPathParts(const QString& path);

// --- The file backend ---------------------------------------------------------
// A key is the UTF-8 text file "settings.conf" in the folder its path names below
// the config home, a leading "SOFTWARE" left out: "SOFTWARE\Vantrel\Lyrabel 3\" is
// "<config home>/Vantrel/Lyrabel 3/settings.conf". One line per value:
// "Name=sz:text" or "Name=dword:-16"; the text escapes "\\", "\t", "\n" and "\r".
// Opening with create makes the missing folders (mode 0700) and an empty file;
// closing re-reads the file, applies the collected operations and replaces it
// atomically, so changes made meanwhile by another copy are kept. The keys below
// a key are the settings files in the folders below its folder; deleting a key
// removes those files and the folders left empty, nothing else.
class TFileSettingsStore : public ISettingsStore {
 public:
  std::unique_ptr<TSettingsKey> OpenKey(const QString& path, bool create,
                                        QString& reason) override;
  bool KeyExists(const QString& path) override;
  bool DeleteKey(const QString& path) override;
};

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString SettingsConfigHome();
// The file of a key path; empty when the path names no folder that can hold one.
QString SettingsFilePath(const QString& keyPath);

// The file's text and back. Lines that do not parse are ignored; of two lines
// with the same name, the later one counts.
TSettingsValues ParseSettingsText(const QByteArray& text);
QByteArray SettingsText(const TSettingsValues& values);

// --- The in-memory backend ------------------------------------------------------
// Records every write and delete it is asked for and can be told to fail.
class TMemorySettingsStore : public ISettingsStore {
 public:
  std::unique_ptr<TSettingsKey> OpenKey(const QString& path, bool create,
                                        QString& reason) override;
  bool KeyExists(const QString& path) override;
  bool DeleteKey(const QString& path) override;

  // The stored values of a key, made when missing (for filling a store in tests).
  TSettingsValues& Key(const QString& path);
  bool HasKey(const QString& path) const;

  std::vector<TSettingsOp> Operations;  // every write and delete asked for, in order
  int Stores = 0;                       // keys closed with changes

  QString OpenFailure;      // when set, every open fails with this reason
  QStringList FailingNames; // writes and deletes of these names fail
  QString StoreFailure;     // when set, closing a key with changes fails with it

 private:
  QHash<QString, TSettingsValues> keys_;  // by normalised path
};
