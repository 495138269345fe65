#pragma once
// Opening the operating manual that lies beside the program, with the
// program's own messages when it cannot be opened.
#include <QString>
#include <QUrl>
#include <functional>

// Opens a URL with the desktop's viewer; false when none took it.
using TUrlOpener = std::function<bool(const QUrl&)>;
bool OpenWithDesktop(const QUrl& url);

// Results of a launch: 33 or more is success.
inline constexpr int kLaunchNoFile = 2;        // no regular file at the path
inline constexpr int kLaunchAccessDenied = 5;  // not readable
inline constexpr int kLaunchRefused = 31;      // the viewer did not take it
inline constexpr int kLaunchDone = 33;

int LaunchFile(const QString& path, const TUrlOpener& opener);

// The message for a failed launch of the file at path (full path); empty on success.
QString LaunchErrorText(int result, const QString& path);

// "Bedienungsanleitung.pdf" in the program's folder.
QString ManualPath(const QString& programFolder);

// Help - operating manual: opens it, or shows why not in a box captioned "Error".
void ShowOperatingManual(const QString& programFolder,
                         const TUrlOpener& opener = OpenWithDesktop);
