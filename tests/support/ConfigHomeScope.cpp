/*
 * Points XDG_CONFIG_HOME at a test location for the scope's lifetime, then restores or unsets it.
 */
#include "support/ConfigHomeScope.h"

#include <QFile>
#include <QtGlobal>

#include "support/TestFiles.h"

// The delegating constructor saves the old value and sets an empty one; the body then points the
// variable at dir_.
TConfigHomeScope::TConfigHomeScope() : TConfigHomeScope(QByteArray()) {
  qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
}

TConfigHomeScope::TConfigHomeScope(const QByteArray& value)
    : hadValue_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      previous_(qgetenv("XDG_CONFIG_HOME")) {
  qputenv("XDG_CONFIG_HOME", value);
}

// Unset when it was absent before, since an empty value would still count as set.
TConfigHomeScope::~TConfigHomeScope() {
  if (hadValue_)
    qputenv("XDG_CONFIG_HOME", previous_);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

QString TConfigHomeScope::PointAtFile(const QByteArray& content) {
  const QString file = dir_.filePath(QStringLiteral("config home"));
  WriteTestFile(file, content);
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(file));
  return file;
}

// Reads the variable as it is now, so the result changes after PointAtFile.
QString TConfigHomeScope::ProgramSettingsFile() const {
  return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
         QStringLiteral("/Vantrel/Lyrabel 3/settings.conf");
}
