// What the user waits for when settings are stored or read: the settings
// dialog's OK (UpdateConfiguration, one atomic replace of the file, flushed to
// disk) and the start-up read of every value, on the file store in a temporary
// config home.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/SettingsStore.h"
#include "shell/MyRegistry.h"
#include "shell/Settings.h"

namespace {

class TTemporaryConfigHome {
 public:
  TTemporaryConfigHome() { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
  ~TTemporaryConfigHome() { qunsetenv("XDG_CONFIG_HOME"); }

 private:
  QTemporaryDir dir_;
};

TConfiguration Configuration() {
  TConfiguration c;
  c.CopyrightString = QStringLiteral("\u00a9 2024 Vantrel ");
  c.FontName = QStringLiteral("Courier New");
  c.FontSize = 12;
  c.LastMidiPathSource = QStringLiteral("/home/user/Songs/");
  c.LastTextPath = QStringLiteral("/home/user/Texts/");
  return c;
}

const TConfigurationExtras kExtras{true, {761, 600, 1.25f}, {900, 750, 1.5f}};

void UpdateConfigurationOnFile(benchmark::State& state) {
  TTemporaryConfigHome home;
  TFileSettingsStore store;
  TMyRegistry reg(&store);
  const TConfiguration configuration = Configuration();
  for (auto _ : state) UpdateConfiguration(reg, configuration, kExtras);
}
BENCHMARK(UpdateConfigurationOnFile)->Unit(benchmark::kMillisecond);

void StartupReadFromFile(benchmark::State& state) {
  TTemporaryConfigHome home;
  TFileSettingsStore store;
  TMyRegistry reg(&store);
  UpdateConfiguration(reg, Configuration(), kExtras);
  for (auto _ : state) {
    TConfiguration configuration;
    TStartupSettings startup;
    ReadStartupSettings(reg, configuration, startup, {});
    benchmark::DoNotOptimize(configuration);
  }
}
BENCHMARK(StartupReadFromFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
