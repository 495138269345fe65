/*
 * Reads and writes settings through a store for the current-user root and keeps at most one key
 * open. KeyOf reuses the open key when the path matches. Otherwise it closes that key, which
 * stores its collected writes, before opening the next. Open must run first to create the object
 * and pick the store, and every read, write and delete goes through KeyOf. Failures go to FOnError
 * when it is set; otherwise only box-level failures are shown.
 */
#include "shell/MyRegistry.h"

#include <optional>
#include <stdexcept>

#include "base/Language.h"
#include "base/Notifier.h"

// What exists between Open and Close: the store of the root key and the one key
// opened in it, which collects the writes until it is closed.
struct TMyRegistry::TRegistryObject {
  ISettingsStore* Store = nullptr;  // none for the roots without a store
  QString KeyPath;
  // The code closes it through CloseKey before replacing or dropping it, so its collected writes
  // are stored.
  std::unique_ptr<TSettingsKey> Key;
};

namespace {

QString WrongTypeText(const QString& ident) {
  return Tr(QStringLiteral("Ungültiger Datentyp für \"%1\""),
            QStringLiteral("Invalid data type for \"%1\""))
      .arg(ident);
}

QString MissingValueText(const QString& ident) {
  return Tr(QStringLiteral("Der Wert \"%1\" existiert nicht"),
            QStringLiteral("The value \"%1\" does not exist"))
      .arg(ident);
}

}  // namespace

TMyRegistry::TMyRegistry(ISettingsStore* currentUser) : currentUser_(currentUser) {}

TMyRegistry::~TMyRegistry() { Close(); }

void TMyRegistry::Open() {
  // A blank path is refused before anything is created, so a later read or write throws in KeyOf.
  if (sRegString.trimmed().isEmpty()) {
    ReportError(true, QStringLiteral("You must insert a registry string !!"));
    return;
  }
  if (!REG) REG = std::make_unique<TRegistryObject>();
  // Only the current-user root has a store; any other root gets null, and KeyOf then reports that
  // it has no store.
  ISettingsStore* store = hRootKey == kHKEY_CURRENT_USER ? currentUser_ : nullptr;
  // Switching stores closes the open key first, so its writes land in the store they came from.
  if (store != REG->Store) CloseKey();
  REG->Store = store;
  // The trailing backslash lets KeyOf append the section directly: "Software\App\" plus "Player"
  // gives "Software\App\Player".
  if (!sRegString.endsWith(QLatin1Char('\\'))) sRegString += QLatin1Char('\\');
}

void TMyRegistry::Close() {
  if (!REG) return;
  CloseKey();
  REG.reset();
}

void TMyRegistry::CloseKey() {
  if (!REG->Key) return;
  QString reason;
  // Close reports whether the writes were stored. The key is dropped either way, and a failure is
  // shown in a box.
  const bool stored = REG->Key->Close(reason);
  REG->Key.reset();
  REG->KeyPath.clear();
  if (!stored) ReportError(true, reason);
}

TSettingsKey* TMyRegistry::KeyOf(const QString& section, QString& reason) {
  if (!REG) throw std::logic_error("the settings store is not open");
  const QString path = sRegString + section;
  // Calls on the same section reuse the key, so writes to it collect until another section is used
  // or Close runs.
  if (REG->Key && REG->KeyPath == path) return REG->Key.get();
  CloseKey();
  if (!REG->Store) {
    reason = Tr(QStringLiteral("Dieser Hauptschlüssel hat keinen Speicher."),
                QStringLiteral("This root key has no store."));
    return nullptr;
  }
  // bCreateReg decides whether a missing key is created. On failure the store fills reason and Key
  // stays null, with KeyPath left empty.
  REG->Key = REG->Store->OpenKey(path, bCreateReg, reason);
  if (REG->Key) REG->KeyPath = path;
  return REG->Key.get();
}

QString TMyRegistry::ReadString(const QString& section, const QString& ident,
                                const QString& defValue) {
  QString result = defValue;
  QString reason;
  if (TSettingsKey* key = KeyOf(section, reason)) {
    QString text;
    switch (key->ReadString(ident, text)) {
      case TReadStatus::Ok: result = text; break;
      case TReadStatus::NotFound: result.clear(); break;  // an absent string reads as empty
      case TReadStatus::WrongType: ReportError(false, WrongTypeText(ident)); break;
    }
  } else {
    ReportError(false, reason);
  }
  // With bSaveNew, the default is written back whenever the result equals it, including a stored
  // value that matches it. An absent string reads as empty, so it is written back only when the
  // default is empty.
  if (bSaveNew && result == defValue) WriteString(section, ident, defValue);
  return result;
}

// The dword behind an integer or Boolean read; nothing, reported, when there is none.
std::optional<std::int32_t> TMyRegistry::ReadNumber(const QString& section,
                                                    const QString& ident) {
  QString reason;
  TSettingsKey* key = KeyOf(section, reason);
  if (!key) {
    ReportError(false, reason);
    return std::nullopt;
  }
  std::int32_t number = 0;
  switch (key->ReadDword(ident, number)) {
    case TReadStatus::Ok: return number;
    case TReadStatus::NotFound: ReportError(false, MissingValueText(ident)); break;
    case TReadStatus::WrongType: ReportError(false, WrongTypeText(ident)); break;
  }
  return std::nullopt;
}

std::int32_t TMyRegistry::ReadInteger(const QString& section, const QString& ident,
                                      std::int32_t defValue) {
  const std::int32_t result = ReadNumber(section, ident).value_or(defValue);
  if (bSaveNew && result == defValue) WriteInteger(section, ident, defValue);
  return result;
}

bool TMyRegistry::ReadBool(const QString& section, const QString& ident, bool defValue) {
  const std::optional<std::int32_t> number = ReadNumber(section, ident);
  // Any non-zero dword reads as true, so a stored 2 gives true.
  const bool result = number ? *number != 0 : defValue;
  if (bSaveNew && result == defValue) WriteBool(section, ident, defValue);
  return result;
}

template <typename Write>
void TMyRegistry::WriteValue(const QString& group, Write write) {
  QString reason;
  TSettingsKey* key = KeyOf(group, reason);
  if (!key || !write(*key, reason)) ReportError(true, reason);
}

void TMyRegistry::WriteString(const QString& group, const QString& ident, const QString& value) {
  WriteValue(group, [&](TSettingsKey& key, QString& reason) {
    return key.WriteString(ident, value, reason);
  });
}

void TMyRegistry::WriteInteger(const QString& group, const QString& ident, std::int32_t value) {
  WriteValue(group, [&](TSettingsKey& key, QString& reason) {
    return key.WriteDword(ident, value, reason);
  });
}

void TMyRegistry::WriteBool(const QString& group, const QString& ident, bool value) {
  // Stored as a dword of 1 or 0, which ReadBool reads back through ReadNumber.
  WriteInteger(group, ident, value ? 1 : 0);
}

QString TMyRegistry::SubkeyPath(const QString& section, const QString& ident) const {
  // An ident without path parts names the section's own key, so the result is empty and callers
  // report a failure or answer false.
  if (KeyPathParts(ident).isEmpty()) return {};  // the key itself is no subkey of it
  return sRegString + section + QLatin1Char('\\') + ident;
}

void TMyRegistry::DeleteKey(const QString& section, const QString& ident) {
  QString reason;
  const QString subkey = SubkeyPath(section, ident);
  // The section's key is opened first, so Store is known to be non-null when DeleteKey runs. Every
  // failure gives a fixed English message instead of reason.
  if (!KeyOf(section, reason) || subkey.isEmpty() || !REG->Store->DeleteKey(subkey))
    ReportError(false, QStringLiteral("The key ") + ident + QStringLiteral(" was not deleted!"));
}

void TMyRegistry::DeleteValue(const QString& section, const QString& ident) {
  QString reason;
  TSettingsKey* key = KeyOf(section, reason);
  if (!key || !key->DeleteValue(ident))
    ReportError(false, QStringLiteral("The Value ") + ident + QStringLiteral(" was not deleted!"));
}

// Unlike KeyOf, returns null instead of throwing when nothing is open, and its failure reason is
// dropped unreported.
const TSettingsKey* TMyRegistry::KeyOrNone(const QString& section) {
  if (!REG) return nullptr;
  QString reason;
  return KeyOf(section, reason);
}

bool TMyRegistry::ValueExists(const QString& section, const QString& ident) {
  const TSettingsKey* key = KeyOrNone(section);
  return key && key->Exists(ident);
}

bool TMyRegistry::KeyExists(const QString& section, const QString& ident) {
  const QString subkey = SubkeyPath(section, ident);
  return KeyOrNone(section) && !subkey.isEmpty() && REG->Store->KeyExists(subkey);
}

std::optional<QString> TMyRegistry::StoredString(const QString& section, const QString& ident) {
  const TSettingsKey* key = KeyOrNone(section);
  QString text;
  // A missing or wrongly typed value gives nothing, with no report and no write-back, unlike
  // ReadString.
  if (!key || key->ReadString(ident, text) != TReadStatus::Ok) return std::nullopt;
  return text;
}

void TMyRegistry::ReportError(bool isBox, const QString& eMessage) {
  // A handler, when set, receives every error, boxed or not; without one, errors that are not
  // boxed are dropped.
  if (FOnError) {
    FOnError(this, isBox, eMessage);
    return;
  }
  if (isBox) Notify(eMessage, TMsgButtons::Ok, QStringLiteral("Error"), TMsgIcon::Warning);
}
