/*
 * File and folder helpers for tests that run on real files; they report problems through gtest
 * checks, and TestName builds parameter names for tests over the MIDI song folder.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

QByteArray ReadTestFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteTestFile(const QString& path, const QByteArray& bytes) {
  // On failure ASSERT_* returns only from this function, and the caller goes on after the test is
  // marked failed.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  // Keeps the permission, set-id and sticky bits; when stat fails, the zeroed struct gives 0.
  return info.st_mode & 07777;
}

QDir TestFolder() { return QDir(QStringLiteral(LRB_TESTDATA_DIR)); }

std::vector<std::string> MidiFiles() {
  std::vector<std::string> files;
  for (const QString& name : TestFolder().entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name))
    files.push_back(name.toStdString());
  return files;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  // The last extension is dropped and every character that is neither a letter nor a digit becomes
  // "_", e.g. "my song-1.mid" gives "my_song_1".
  QString name = QFileInfo(QString::fromStdString(info.param)).completeBaseName();
  for (QChar& c : name)
    if (!c.isLetterOrNumber()) c = QLatin1Char('_');
  return name.toStdString();
}
