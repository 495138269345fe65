// The observer of bench/playback_outside.sh, with a main of its own:
//   midi_sink_probe song <file.mid> <seconds>     writes the dense song
//   midi_sink_probe listen <socket> <seconds>     observes one playback
// Listening, it takes connections on the test sink's socket until one carries
// messages, stamps every frame on arrival with CLOCK_MONOTONIC, and at its end
// of file reports the timing, aligned on the first note-on, against the song's
// ticks (one per ms). It checks that Play at 0 sent no chased state (no program
// change) and that nothing followed the Stop burst.
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DenseSong.h"
#include "TimingStats.h"

namespace {

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool ReadAll(int socket, char* into, std::size_t length) {
  while (length > 0) {
    const ssize_t got = ::read(socket, into, length);
    if (got <= 0) return false;
    into += got;
    length -= std::size_t(got);
  }
  return true;
}

std::vector<TArrival> Connection(int socket) {
  std::vector<TArrival> arrivals;
  unsigned char header[4];
  while (ReadAll(socket, reinterpret_cast<char*>(header), 4)) {
    const std::uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t(header[3]) << 24;
    QByteArray bytes(qsizetype(length), '\0');
    if (!ReadAll(socket, bytes.data(), length)) break;
    arrivals.push_back({MonotonicNs(), bytes});
  }
  return arrivals;
}

int Listen(const QByteArray& path) {
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  ::unlink(path.constData());
  if (::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(server, 4) != 0) {
    std::perror("midi_sink_probe: listen");
    return -1;
  }
  return server;
}

int Report(const std::vector<TArrival>& arrivals, int seconds) {
  TSongModel song;
  song.LoadSongData(DenseTimingSong(seconds), QStringLiteral("dense.mid"));
  const auto firstNote = std::find_if(arrivals.begin(), arrivals.end(), [](const TArrival& a) {
    return a.Bytes.size() == 3 && (std::uint8_t(a.Bytes[0]) & 0xF0) == 0x90;
  });
  if (firstNote == arrivals.end()) {
    std::puts("no note-on arrived");
    return 1;
  }
  // The first note-on is channel 0's at 0 ms: align its arrival there.
  const double startMs = double(firstNote->StampNs) / 1e6;
  const TLateness lateness = MeasureLateness(song, arrivals, startMs);
  const bool chased = std::any_of(arrivals.begin(), arrivals.end(),
                                  [](const TArrival& a) { return (std::uint8_t(a.Bytes[0]) & 0xF0) == 0xC0; });
  std::size_t burst = 0;
  while (burst < arrivals.size() && IsStopBurstMessage(arrivals[arrivals.size() - 1 - burst].Bytes)) ++burst;
  const std::size_t burstMessages = std::size_t(std::count_if(
      arrivals.begin(), arrivals.end(), [](const TArrival& a) { return IsStopBurstMessage(a.Bytes); }));
  std::printf("messages %zu\n", lateness.LateUs.size());
  std::printf("late_median_us %.1f\nlate_p99_us %.1f\nlate_max_us %.1f\n", Percentile(lateness.LateUs, 0.5),
              Percentile(lateness.LateUs, 0.99), Percentile(lateness.LateUs, 1.0));
  std::printf("drift_us_per_min %.1f\n", DriftUsPerMinute(lateness));
  std::printf("chase_at_0 %s\n", chased ? "SENT (fault)" : "none");
  std::printf("stop_burst %s\n", burst == 32 && burstMessages == 32 ? "last, nothing after it" : "FAULT");
  return chased || burst != 32 || burstMessages != 32 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "song") == 0) {
    QFile file(QString::fromLocal8Bit(argv[2]));
    return file.open(QIODevice::WriteOnly) && file.write(DenseTimingSong(std::atoi(argv[3]))) > 0 ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "listen") == 0) {
    const int server = Listen(argv[2]);
    if (server < 0) return 1;
    for (;;) {
      const int connection = ::accept(server, nullptr, nullptr);
      if (connection < 0) return 1;
      const std::vector<TArrival> arrivals = Connection(connection);
      ::close(connection);
      if (!arrivals.empty()) return Report(arrivals, std::atoi(argv[3]));
    }
  }
  std::fprintf(stderr, "usage: midi_sink_probe song <file.mid> <seconds> | listen <socket> <seconds>\n");
  return 2;
}
