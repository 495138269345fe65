#pragma once
// The pieces of the roads a song takes into the program (a drop, a hand-over
// from a later start, the open dialog and the recent-files menu) that depend
// on nothing but the paths.
#include <QString>
#include <QUrl>

// True for a regular file, after following symbolic links (a folder named
// "c.mid" is no file).
bool IsExistingFile(const QString& path);

// The extension of the file name, dot included, in lower case: "/a/B.MID" ->
// ".mid", "/a/b" -> "".
QString LowerCaseExtension(const QString& path);

// The folder of a file as given, with a trailing "/": the start folder of the
// open dialog.
QString FolderOf(const QString& file);

// What a dropped file is.
enum class TDropKind { Song, LyricsText, Unsupported };
TDropKind DropKindOf(const QString& path);

// The local path of the first dropped URL; empty for a non-local one.
QString DroppedPath(const QUrl& firstUrl);

// The first line of a handed-over command line that names a ".mid" file (in
// any case); empty when there is none.
QString FirstSongOfHandOver(const QString& handOverText);
