// A later start of the program as far as the single-instance guard goes: the
// hand-over tests run it beside a first copy living in the test process.
#include <QCoreApplication>
#include <cstdio>

#include "shell/forms/LRB_InstanceManager.h"

// Printed when the guard lets this copy go on starting.
constexpr char kContinues[] = "continues";

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  int exitCode = 0;
  if (!InitInstanceManager(app.arguments().mid(1), exitCode)) return exitCode;
  std::puts(kContinues);
  DoneInstanceManager();
  return 0;
}
