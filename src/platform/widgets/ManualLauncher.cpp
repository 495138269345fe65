/*
 * Checks the manual's path, hands it to an opener as a file URL, and turns the launch result into
 * a two-language message for a notification box. LaunchFile yields the result codes,
 * LaunchErrorText maps them to text (empty for success), and ShowOperatingManual chains the two
 * with ManualPath. The opener is a parameter, so a caller can pass its own in place of the
 * desktop's.
 */
#include "platform/widgets/ManualLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "base/Language.h"
#include "base/Notifier.h"

namespace {

// Results a launcher may give beside ours; Linux never does.
constexpr int kNoResources = 0;
constexpr int kOutOfMemory = 8;

}  // namespace

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

// The file checks come first, so a missing or unreadable manual gets its own message without the
// desktop being asked; only the opener's answer decides between kLaunchDone and kLaunchRefused.
int LaunchFile(const QString& path, const TUrlOpener& opener) {
  const QFileInfo file(path);
  if (!file.isFile()) return kLaunchNoFile;
  if (!file.isReadable()) return kLaunchAccessDenied;
  return opener(QUrl::fromLocalFile(file.absoluteFilePath())) ? kLaunchDone : kLaunchRefused;
}

QString LaunchErrorText(int result, const QString& path) {
  const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
  switch (result) {
    case kNoResources:
      return Tr(QStringLiteral("Kein Speicher oder Resourcen übrig!"),
                QStringLiteral("Not enough memory or resources left!"));
    case kLaunchNoFile:
      return Tr(QStringLiteral("Datei ") + quoted + QStringLiteral(" nicht gefunden!"),
                QStringLiteral("File ") + quoted + QStringLiteral(" not found!"));
    case kLaunchAccessDenied:
      return Tr(QStringLiteral("Zugriff auf Datei ") + quoted + QStringLiteral(" verweigert!"),
                QStringLiteral("Access denied on file ") + quoted + QStringLiteral(" !"));
    case kOutOfMemory:
      return Tr(QStringLiteral("Nicht genügend Speicher um den Vorgang zu beenden!"),
                QStringLiteral("Not enough memory to complete the task!"));
    // kLaunchRefused (31) lands here as an unknown error; any result of 33 or more gives an empty
    // string.
    default:
      if (result >= kLaunchDone) return QString();
      return Tr(QStringLiteral("Unbekannter Fehler beim Aufruf der Datei ") + quoted,
                QStringLiteral("Unknown error loading the file ") + quoted);
  }
}

QString ManualPath(const QString& programFolder) {
  return programFolder + QStringLiteral("/Bedienungsanleitung.pdf");
}

void ShowOperatingManual(const QString& programFolder, const TUrlOpener& opener) {
  const QString path = ManualPath(programFolder);
  const QString error = LaunchErrorText(LaunchFile(path, opener), path);
  if (!error.isEmpty()) Notify(error, TMsgButtons::Ok, QStringLiteral("Error"));
}
