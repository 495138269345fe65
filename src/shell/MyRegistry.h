#pragma once
// The settings component: opens the program's key in the settings store, reads
// and writes single values and reports failures, to its OnError handler when one
// is set, else as a warning box titled "Error" for the failures that need one.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/SettingsStore.h"

// Root keys. Only the current user's has a store; the others fail to open.
enum HKeys {
  kHKEY_CLASSES_ROOT,
  kHKEY_CURRENT_USER,
  kHKEY_LOCAL_MACHINE,
  kHKEY_USERS,
  kHKEY_CURRENT_CONFIG,
  kHKEY_DYN_DATA,
};

class TMyRegistry;
using TMyRegistryError =
    std::function<void(TMyRegistry* sender, bool isBox, const QString& eMessage)>;

class TMyRegistry {
 public:
  // `currentUser` is the store behind kHKEY_CURRENT_USER (not owned).
  explicit TMyRegistry(ISettingsStore* currentUser);
  ~TMyRegistry();
  TMyRegistry(const TMyRegistry&) = delete;
  TMyRegistry& operator=(const TMyRegistry&) = delete;

  bool CanCreate() const { return bCreateReg; }
  void SetCanCreate(bool canCreate) { bCreateReg = canCreate; }
  bool SaveNewKey() const { return bSaveNew; }
  void SetSaveNewKey(bool saveNew) { bSaveNew = saveNew; }
  const QString& RegPath() const { return sRegString; }
  void SetRegPath(const QString& path) { sRegString = path; }
  HKeys RootKey() const { return hRootKey; }
  void SetRootKey(HKeys rootKey) { hRootKey = rootKey; }
  void SetOnError(TMyRegistryError onError) { FOnError = std::move(onError); }

  // Open prepares the store and must precede the other operations: while it is
  // closed they throw std::logic_error (ValueExists gives False). Close stores
  // what was written.
  void Open();
  void Close();

  // Section is a path below RegPath, empty for the key itself.
  QString ReadString(const QString& section, const QString& ident, const QString& defValue);
  std::int32_t ReadInteger(const QString& section, const QString& ident, std::int32_t defValue);
  bool ReadBool(const QString& section, const QString& ident, bool defValue);
  void WriteString(const QString& group, const QString& ident, const QString& value);
  void WriteInteger(const QString& group, const QString& ident, std::int32_t value);
  void WriteBool(const QString& group, const QString& ident, bool value);
  // The subkey Ident of the key, with the keys below it.
  void DeleteKey(const QString& section, const QString& ident);
  void DeleteValue(const QString& section, const QString& ident);
  bool KeyExists(const QString& section, const QString& ident);
  bool ValueExists(const QString& section, const QString& ident);
  // The text of a string value; nothing, without a report, when the value is
  // absent or holds a number, or the store is closed.
  std::optional<QString> StoredString(const QString& section, const QString& ident);

 private:
  struct TRegistryObject;

  // The open key of RegPath + section; nullptr, with the reason, when it cannot be opened.
  TSettingsKey* KeyOf(const QString& section, QString& reason);
  // The same for the queries that fail quietly; nullptr also while the store is closed.
  const TSettingsKey* KeyOrNone(const QString& section);
  // The path of the subkey Ident; empty when Ident names no key.
  QString SubkeyPath(const QString& section, const QString& ident) const;
  void CloseKey();
  std::optional<std::int32_t> ReadNumber(const QString& section, const QString& ident);
  template <typename Write>
  void WriteValue(const QString& group, Write write);
  void ReportError(bool isBox, const QString& eMessage);

  std::unique_ptr<TRegistryObject> REG;
  bool bCreateReg = false;
  bool bSaveNew = true;
  QString sRegString;
  HKeys hRootKey = kHKEY_LOCAL_MACHINE;
  TMyRegistryError FOnError;
  ISettingsStore* currentUser_;
};
