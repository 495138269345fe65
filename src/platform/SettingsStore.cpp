/*
 * Keeps settings as named string and 32-bit values, found by case-folded name but kept under the
 * spelling first written, in insertion order. A key applies each write or delete to its own values
 * at once and queues it; Close hands the queue to the backend's Store. The file backend maps a
 * backslash key path to a settings.conf under the config home, one "name=sz:" or "name=dword:"
 * line per value. On storing, it reads the file again, replays the queue on it and replaces the
 * file. The in-memory backend keeps keys by normalised path and records every operation, with
 * switches that make operations fail.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Language.h"
#include "platform/FileReplace.h"

// --- Values and keys -------------------------------------------------------------

namespace {

// Full case folding lets "Volume" and "VOLUME" name the same value.
QString Folded(const QString& name) { return name.toCaseFolded(); }

}  // namespace

const TSettingsValue* TSettingsValues::Find(const QString& name) const {
  const auto it = index_.constFind(Folded(name));
  // index_ maps a folded name to its position in entries_; the pointer lasts only until the next
  // Set or Remove.
  return it == index_.cend() ? nullptr : &entries_[*it].Value;
}

void TSettingsValues::Set(const QString& name, const TSettingsValue& value) {
  const QString folded = Folded(name);
  const auto it = index_.constFind(folded);
  if (it != index_.cend()) {
    // A name already present keeps its first spelling and its place; only the value changes.
    entries_[*it].Value = value;
    return;
  }
  index_.insert(folded, entries_.size());
  entries_.push_back({name, value});
}

bool TSettingsValues::Remove(const QString& name) {
  const auto it = index_.find(Folded(name));
  if (it == index_.end()) return false;
  const std::size_t removed = *it;
  index_.erase(it);
  // Erasing shifts the later entries down, so their indexes drop by one: removing b from [a, b, c]
  // moves c's index from 2 to 1.
  entries_.erase(entries_.begin() + std::ptrdiff_t(removed));
  for (std::size_t& position : index_)
    if (position > removed) --position;
  return true;
}

void ApplySettingsOp(TSettingsValues& values, const TSettingsOp& op) {
  if (op.Kind == TSettingsOp::TKind::Write)
    values.Set(op.Name, op.Value);
  else
    values.Remove(op.Name);
}

TReadStatus TSettingsKey::ReadString(const QString& name, QString& text) const {
  const TSettingsValue* value = values_.Find(name);
  if (!value) return TReadStatus::NotFound;
  // A value of the wrong type leaves the out parameter untouched.
  if (value->Kind != TSettingsKind::String) return TReadStatus::WrongType;
  text = value->Text;
  return TReadStatus::Ok;
}

TReadStatus TSettingsKey::ReadDword(const QString& name, std::int32_t& number) const {
  const TSettingsValue* value = values_.Find(name);
  if (!value) return TReadStatus::NotFound;
  if (value->Kind != TSettingsKind::Dword) return TReadStatus::WrongType;
  number = value->Number;
  return TReadStatus::Ok;
}

bool TSettingsKey::Collect(const TSettingsOp& op, QString& reason) {
  reason = Accept(op);
  if (!reason.isEmpty()) return false;
  // Deleting a name that is absent gives false with an empty reason and queues nothing.
  if (op.Kind == TSettingsOp::TKind::Delete && !Exists(op.Name)) return false;
  // The change applies to values_ at once, so reads see it before Close.
  ApplySettingsOp(values_, op);
  pending_.push_back(op);
  return true;
}

bool TSettingsKey::WriteString(const QString& name, const QString& text, QString& reason) {
  return Collect({TSettingsOp::TKind::Write, name, TSettingsValue::String(text)}, reason);
}

bool TSettingsKey::WriteDword(const QString& name, std::int32_t number, QString& reason) {
  return Collect({TSettingsOp::TKind::Write, name, TSettingsValue::Dword(number)}, reason);
}

bool TSettingsKey::DeleteValue(const QString& name) {
  QString reason;
  return Collect({TSettingsOp::TKind::Delete, name, {}}, reason);
}

bool TSettingsKey::Close(QString& reason) {
  reason.clear();
  if (pending_.empty()) return true;
  reason = Store(pending_);
  // The queue is cleared even when Store fails, so the next Close does not try the same changes
  // again.
  pending_.clear();
  return reason.isEmpty();
}

QStringList KeyPathParts(const QString& path) {
  // Empty parts are dropped: "\A\\B\" gives ["A", "B"].
  return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// --- The file's text ----------------------------------------------------------------

namespace {

// Only the backslash, tab, LF and CR are escaped, exactly the set Unescaped reverses, so any text
// survives the round trip.
QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

std::optional<QString> Unescaped(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\\')) {
      out += text[i];
      continue;
    }
    // A trailing lone backslash or an unknown escape makes the whole value unreadable, and
    // ParseLine then drops the line.
    if (++i == text.size()) return std::nullopt;
    switch (text[i].unicode()) {
      case '\\': out += QLatin1Char('\\'); break;
      case 't': out += QLatin1Char('\t'); break;
      case 'n': out += QLatin1Char('\n'); break;
      case 'r': out += QLatin1Char('\r'); break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::optional<std::int32_t> ParsedDword(QStringView text) {
  // toLatin1 turns characters outside Latin-1 into '?', which from_chars rejects.
  const QByteArray digits = text.toLatin1();
  std::int32_t number = 0;
  const char* end = digits.constData() + digits.size();
  // from_chars accepts a leading '-' but not '+' or spaces. "-5" passes, while "2147483648" fails
  // with a range error.
  const auto [stop, error] = std::from_chars(digits.constData(), end, number);
  if (error != std::errc() || stop != end || digits.isEmpty()) return std::nullopt;
  return number;
}

void ParseLine(const QString& line, TSettingsValues& values) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  // A line without '=' (-1) or with an empty name (0) is ignored. The first '=' splits the line,
  // so a value may contain '=' but a name cannot.
  if (equals <= 0) return;
  const QString name = line.left(equals);
  const QStringView rest = QStringView(line).mid(equals + 1);
  // Lines with an unknown prefix are skipped. A later line with the same name overrides an earlier
  // one, through Set.
  if (rest.startsWith(QLatin1String("sz:"))) {
    if (const std::optional<QString> text = Unescaped(rest.mid(3)))
      values.Set(name, TSettingsValue::String(*text));
  } else if (rest.startsWith(QLatin1String("dword:"))) {
    if (const std::optional<std::int32_t> number = ParsedDword(rest.mid(6)))
      values.Set(name, TSettingsValue::Dword(*number));
  }
}

// Names that a line can carry and give back unchanged.
bool IsStorableName(const QString& name) {
  // Any of these characters would break the line apart when read back.
  return !name.isEmpty() && !name.contains(QLatin1Char('=')) &&
         !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

}  // namespace

TSettingsValues ParseSettingsText(const QByteArray& text) {
  // A leading UTF-8 BOM is skipped.
  const qsizetype bom = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  TSettingsValues values;
  for (QByteArray line : text.mid(bom).split('\n')) {
    // CR LF line ends are accepted as well as LF.
    if (line.endsWith('\r')) line.chop(1);
    ParseLine(QString::fromUtf8(line), values);
  }
  return values;
}

// Entries are written in insertion order, with LF line ends and no BOM.
QByteArray SettingsText(const TSettingsValues& values) {
  QString text;
  for (const TSettingsValues::TEntry& entry : values.Entries()) {
    text += entry.Name + QLatin1Char('=');
    if (entry.Value.Kind == TSettingsKind::String)
      text += QLatin1String("sz:") + Escaped(entry.Value.Text);
    else
      text += QLatin1String("dword:") + QString::number(entry.Value.Number);
    text += QLatin1Char('\n');
  }
  return text.toUtf8();
}

// --- The file backend --------------------------------------------------------------

QString SettingsConfigHome() {
  const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is absolute; otherwise ~/.config is used.
  if (!home.isEmpty() && QDir::isAbsolutePath(home)) return home;
  return QDir::homePath() + QLatin1String("/.config");
}

QString SettingsFilePath(const QString& keyPath) {
  QStringList parts = KeyPathParts(keyPath);
  // A leading SOFTWARE in any case is dropped: "SOFTWARE\A\B" becomes <config>/A/B/settings.conf.
  if (!parts.isEmpty() && parts.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
    parts.removeFirst();
  if (parts.isEmpty()) return {};
  // Parts that could leave the config folder or cut the path short make the key invalid, which an
  // empty path signals.
  for (const QString& part : parts)
    if (part == QLatin1String(".") || part == QLatin1String("..") ||
        part.contains(QLatin1Char('/')) || part.contains(QChar(0)))
      return {};
  return SettingsConfigHome() + QLatin1Char('/') + parts.join(QLatin1Char('/')) +
         QLatin1String("/settings.conf");
}

namespace {

enum class TLoadStatus { Loaded, Missing, Failed };

// Reads a regular file whole; anything else (a folder, a pipe) fails instead of
// blocking.
TLoadStatus LoadFile(const QString& path, QByteArray& bytes, int& error) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then refuses anything
  // that is not a regular file.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    // ENOENT is reported as Missing, apart from every other error.
    return error == ENOENT ? TLoadStatus::Missing : TLoadStatus::Failed;
  }
  struct stat info {};
  TLoadStatus status = TLoadStatus::Loaded;
  if (::fstat(fd, &info) != 0) {
    error = errno;
    status = TLoadStatus::Failed;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    status = TLoadStatus::Failed;
  }
  char buffer[65536];
  while (status == TLoadStatus::Loaded) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried; end of file (0) or an error ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      status = TLoadStatus::Failed;
    }
    if (n <= 0) break;
    bytes.append(buffer, n);
  }
  ::close(fd);
  return status;
}

// Everything before the last slash: "/h/.config/A/settings.conf" gives "/h/.config/A".
QString FolderOf(const QString& file) { return file.left(file.lastIndexOf(QLatin1Char('/'))); }

// Makes every missing folder on the way, each private to the user; 0 or errno.
int MakeFolders(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  // Each prefix that ends before a slash, and the full path, is tried in turn: "/a/b" tries mkdir
  // "/a" and then "/a/b". Folders that exist give EEXIST and are passed over.
  for (qsizetype i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    if (::mkdir(path.left(i).constData(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  // EEXIST may also come from a file of that name, so a final stat makes sure the path is a
  // folder.
  if (::stat(path.constData(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// The folder and an empty file, when they are missing. A failure here shows
// only when something is to be stored.
void CreateEmptyStore(const QString& file) {
  if (MakeFolders(FolderOf(file)) != 0) return;
  const int fd = ::open(QFile::encodeName(file).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

QString SaveFailure(const QString& file, int error) {
  // Tr picks the German or the English text; \r breaks the message's line.
  return Tr(QStringLiteral("Die Einstellungen konnten nicht in \"%1\" gespeichert werden:\r%2"),
            QStringLiteral("The settings could not be saved in \"%1\":\r%2"))
      .arg(file, qt_error_string(error));
}

class TFileSettingsKey final : public TSettingsKey {
 public:
  TFileSettingsKey(QString file, TSettingsValues values)
      : TSettingsKey(std::move(values)), file_(std::move(file)) {}

 protected:
  QString Accept(const TSettingsOp& op) override {
    // Names are refused before queueing, so the file never gets a line it cannot read back.
    if (IsStorableName(op.Name)) return {};
    return Tr(QStringLiteral("Der Name \"%1\" kann nicht gespeichert werden!"),
              QStringLiteral("The name \"%1\" cannot be stored!"))
        .arg(op.Name);
  }

  // Re-reads the file so that values stored meanwhile survive, then replaces it.
  QString Store(const std::vector<TSettingsOp>& ops) override {
    // The folders are made again in case they were removed after the key was opened.
    if (const int error = MakeFolders(FolderOf(file_))) return SaveFailure(file_, error);
    QByteArray bytes;
    int error = 0;
    // A missing file is fine: empty bytes parse to no values, and the queued changes build the
    // file.
    if (LoadFile(file_, bytes, error) == TLoadStatus::Failed) return SaveFailure(file_, error);
    TSettingsValues values = ParseSettingsText(bytes);
    // The changes apply in queue order, so a write followed by a delete of the same name leaves it
    // absent.
    for (const TSettingsOp& op : ops) ApplySettingsOp(values, op);
    const TReplaceResult result = ReplaceFile(file_, SettingsText(values));
    if (result.Outcome != TReplaceOutcome::Replaced) return SaveFailure(file_, result.Error);
    return {};
  }

 private:
  QString file_;
};

}  // namespace

std::unique_ptr<TSettingsKey> TFileSettingsStore::OpenKey(const QString& path, bool create,
                                                         QString& reason) {
  const QString file = SettingsFilePath(path);
  if (file.isEmpty()) {
    reason = Tr(QStringLiteral("Ungültiger Schlüssel \"%1\""), QStringLiteral("Invalid key \"%1\""))
                 .arg(path);
    return nullptr;
  }
  // Creation failures are ignored here and show only when Store runs.
  if (create) CreateEmptyStore(file);
  QByteArray bytes;
  int error = 0;
  const TLoadStatus status = LoadFile(file, bytes, error);
  // With create, a store that cannot be read opens empty: reading it gives the
  // defaults, and storing into it reports why it fails.
  if (status == TLoadStatus::Loaded || create)
    return std::make_unique<TFileSettingsKey>(file, ParseSettingsText(bytes));
  // Without create, a missing file and an unreadable one get different messages.
  reason = status == TLoadStatus::Missing
               ? Tr(QStringLiteral("Die Datei \"%1\" existiert nicht."),
                    QStringLiteral("The file \"%1\" does not exist."))
                     .arg(file)
               : Tr(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\r%2"),
                    QStringLiteral("The file \"%1\" cannot be read:\r%2"))
                     .arg(file, qt_error_string(error));
  return nullptr;
}

namespace {

// The settings files of a key and of the keys below it. Linked folders are not
// followed: what they hold belongs elsewhere.
QStringList KeyFilesAtOrBelow(const QString& keyPath) {
  const QString file = SettingsFilePath(keyPath);
  if (file.isEmpty()) return {};
  QStringList files;
  // Walks the key's folder and every folder below it for files with the same name, hidden ones
  // included.
  QDirIterator it(FolderOf(file), {QFileInfo(file).fileName()}, QDir::Files | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files += it.next();
  return files;
}

// Removes the folder and the folders below it that are empty, the deepest first.
void RemoveEmptyFolders(const QString& folder) {
  QStringList folders{folder};
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) folders += it.next();
  // Longer paths lie deeper, so children are removed before their parents.
  std::sort(folders.begin(), folders.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& path : folders) QDir().rmdir(path);  // fails where something is left
}

}  // namespace

bool TFileSettingsStore::KeyExists(const QString& path) {
  return !KeyFilesAtOrBelow(path).isEmpty();
}

bool TFileSettingsStore::DeleteKey(const QString& path) {
  const QStringList files = KeyFilesAtOrBelow(path);
  if (files.isEmpty()) return false;
  bool removed = true;
  // Every file is tried even after a failure, because remove runs before the &&.
  for (const QString& file : files) removed = QFile::remove(file) && removed;
  // This also removes the key's own folder once it is empty.
  RemoveEmptyFolders(FolderOf(SettingsFilePath(path)));
  return removed;
}

// --- The in-memory backend ------------------------------------------------------

namespace {

QString NormalisedKeyPath(const QString& path) {
  // "\A\b\" and "a\B" both normalise to "a\b".
  return Folded(KeyPathParts(path).join(QLatin1Char('\\')));
}

class TMemorySettingsKey final : public TSettingsKey {
 public:
  TMemorySettingsKey(TMemorySettingsStore& store, QString path, TSettingsValues values)
      : TSettingsKey(std::move(values)), store_(store), path_(std::move(path)) {}

 protected:
  QString Accept(const TSettingsOp& op) override {
    // Every operation is recorded, refused ones included, for tests to inspect.
    store_.Operations.push_back(op);
    if (!store_.FailingNames.contains(op.Name, Qt::CaseInsensitive)) return {};
    return QStringLiteral("Cannot store \"%1\"").arg(op.Name);
  }

  QString Store(const std::vector<TSettingsOp>& ops) override {
    // StoreFailure makes every Close fail and leaves the stored values unchanged.
    if (!store_.StoreFailure.isEmpty()) return store_.StoreFailure;
    // The changes are replayed on the store's own values; the key holds a separate copy.
    TSettingsValues& values = store_.Key(path_);
    for (const TSettingsOp& op : ops) ApplySettingsOp(values, op);
    ++store_.Stores;
    return {};
  }

 private:
  TMemorySettingsStore& store_;
  QString path_;
};

}  // namespace

std::unique_ptr<TSettingsKey> TMemorySettingsStore::OpenKey(const QString& path, bool create,
                                                           QString& reason) {
  if (!OpenFailure.isEmpty()) {
    reason = OpenFailure;
    return nullptr;
  }
  if (!create && !HasKey(path)) {
    reason = QStringLiteral("The key \"%1\" does not exist").arg(path);
    return nullptr;
  }
  // Key inserts an empty key when it is absent, so opening with create makes the key exist even if
  // nothing is ever stored.
  return std::make_unique<TMemorySettingsKey>(*this, path, Key(path));
}

TSettingsValues& TMemorySettingsStore::Key(const QString& path) {
  return keys_[NormalisedKeyPath(path)];
}

bool TMemorySettingsStore::HasKey(const QString& path) const {
  return keys_.contains(NormalisedKeyPath(path));
}

namespace {

// Whether a stored key is the key at `path` (normalised) or one below it.
bool IsAtOrBelow(const QString& storedPath, const QString& path) {
  // The '\' separator keeps "a\bc" from counting as below "a\b".
  return storedPath == path || storedPath.startsWith(path + QLatin1Char('\\'));
}

}  // namespace

bool TMemorySettingsStore::KeyExists(const QString& path) {
  const QString normalised = NormalisedKeyPath(path);
  // An empty or separator-only path names no key.
  if (normalised.isEmpty()) return false;
  for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
    if (IsAtOrBelow(it.key(), normalised)) return true;
  return false;
}

bool TMemorySettingsStore::DeleteKey(const QString& path) {
  const QString normalised = NormalisedKeyPath(path);
  if (normalised.isEmpty()) return false;
  const auto atOrBelow = [&](const auto& entry) { return IsAtOrBelow(entry.key(), normalised); };
  return keys_.removeIf(atOrBelow) > 0;
}
