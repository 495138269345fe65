/*
 * Path helpers that look only at names, plus one existence check on the file system. Recognising
 * songs and lyrics texts both goes through the lower-cased extension.
 */
#include "shell/FileRoads.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kSongExtension = QStringLiteral(".mid");

}  // namespace

bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString LowerCaseExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Searches the file name only, so a dot in a folder name is ignored: "/a.b/c" gives "", and
  // ".bashrc" gives ".bashrc".
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString FolderOf(const QString& file) {
  // A relative path is resolved against the current folder.
  return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

TDropKind DropKindOf(const QString& path) {
  const QString extension = LowerCaseExtension(path);
  if (extension == kSongExtension) return TDropKind::Song;
  for (const char* text : {".doc", ".docx", ".odt", ".txt"})
    if (extension == QLatin1String(text)) return TDropKind::LyricsText;
  return TDropKind::Unsupported;
}

QString DroppedPath(const QUrl& firstUrl) {
  return firstUrl.isLocalFile() ? firstUrl.toLocalFile() : QString();
}

QString FirstSongOfHandOver(const QString& handOverText) {
  // Accepts all three line-ending styles; a line with trailing spaces ends in ".mid " and does not
  // match.
  for (const QString& line : handOverText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    if (LowerCaseExtension(line) == kSongExtension) return line;
  return {};
}
