#pragma once
// The recent-files list: full paths, newest first, at most nine, stored as one
// text with the entries joined by TAB. Paths are compared exactly, as the file
// system does: two names that differ only in case are two files.
#include <QString>
#include <QStringList>

inline constexpr int kMaxRecentFiles = 9;

// The entries that still name a regular file, in their order.
QStringList WithoutMissingFiles(const QStringList& files);

// The list after opening `file`: `file` on top, its older entry gone, nine at most.
QStringList WithFileOnTop(const QStringList& files, const QString& file);

// The stored text: the entries joined by TAB, none after the last.
QString RecentFilesText(const QStringList& files);

// The caption of a recent-file item: the path with "&" doubled, so that it
// shows as written instead of marking an accelerator.
QString RecentItemCaption(const QString& file);
