/*
 * Measures in a child process: FiguresOfFreshProcess restarts this executable and reads one number
 * per stdout line, which the child writes with PrintFigure. Median condenses repeated runs, and
 * ResidentMegabytes reads resident memory from /proc.
 */
#include "support/FreshProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include <unistd.h>

std::vector<double> FiguresOfFreshProcess(const QStringList& arguments) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
      child.exitCode() != 0)
    return {};
  std::vector<double> figures;
  // Lines that do not parse as a number are skipped, such as the empty one after the last newline.
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    bool ok = false;
    const double figure = line.trimmed().toDouble(&ok);
    if (ok) figures.push_back(figure);
  }
  return figures;
}

void PrintFigure(double figure) {
  std::printf("%.9g\n", figure);
  std::fflush(stdout);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
  const double upper = values[middle];
  if (values.size() % 2 != 0) return upper;
  // nth_element leaves only smaller-or-equal values before the middle, so their maximum is the
  // lower middle value: {4, 1, 3, 2} gives 3 and 2, so the median is 2.5.
  const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
  return (lower + upper) / 2;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
