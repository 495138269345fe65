// Writes karaoke songs with timed lyrics and chords into a folder, to seed the
// corpora of the fuzz targets that read songs:
//   karaoke_seed_songs <folder> <count> <longest file in bytes>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "support/KaraokeSongs.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <folder> <count> <longest file in bytes>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const long count = std::strtol(argv[2], nullptr, 10);
  const long longest = std::strtol(argv[3], nullptr, 10);
  if (!folder.mkpath(QStringLiteral("."))) return 1;
  for (long seed = 0; seed < count; ++seed) {
    const QByteArray song = RandomKaraokeSong(std::uint32_t(seed), TKaraokeSongSize{2, 4});
    if (song.size() > longest) continue;
    QFile file(folder.filePath(QStringLiteral("karaoke-%1.mid").arg(seed)));
    if (!file.open(QIODevice::WriteOnly) || file.write(song) != song.size()) return 1;
  }
  return 0;
}
