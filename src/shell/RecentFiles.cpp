/*
 * Pure list helpers for the recent-files menu; only WithoutMissingFiles looks beyond the list,
 * asking IsExistingFile about each path.
 */
#include "shell/RecentFiles.h"

#include "shell/FileRoads.h"

QStringList WithoutMissingFiles(const QStringList& files) {
  QStringList kept;
  for (const QString& file : files)
    if (IsExistingFile(file)) kept << file;
  return kept;
}

QStringList WithFileOnTop(const QStringList& files, const QString& file) {
  QStringList list = files;
  list.removeAll(file);
  list.prepend(file);
  while (list.size() > kMaxRecentFiles) list.removeLast();
  return list;
}

QString RecentFilesText(const QStringList& files) { return files.join(QLatin1Char('\t')); }

QString RecentItemCaption(const QString& file) {
  QString caption = file;
  return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}
