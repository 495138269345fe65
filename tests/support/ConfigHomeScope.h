#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME at a fresh temporary folder (or at a given path) for the
// scope of a test and restores the previous value afterwards.
class TConfigHomeScope {
 public:
  TConfigHomeScope();
  explicit TConfigHomeScope(const QByteArray& value);
  ~TConfigHomeScope();
  TConfigHomeScope(const TConfigHomeScope&) = delete;
  TConfigHomeScope& operator=(const TConfigHomeScope&) = delete;

  // The temporary folder.
  QString Folder() const { return dir_.path(); }
  // Makes XDG_CONFIG_HOME a regular file with this content; returns its path.
  QString PointAtFile(const QByteArray& content);
  // The settings file of the program's key under this config home.
  QString ProgramSettingsFile() const;

 private:
  QTemporaryDir dir_;
  bool hadValue_;
  QByteArray previous_;
};
