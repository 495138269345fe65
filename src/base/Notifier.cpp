/*
 * Routes every message through one installed sink and fills an empty caption with the application
 * title.
 */
#include "base/Notifier.h"

QString ApplicationTitle = QStringLiteral(" Lyrabel 3 x64");

namespace {
INotifierSink* g_sink = nullptr;
}

INotifierSink* SetNotifierSink(INotifierSink* sink) {
  INotifierSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

TMsgResult Notify(const QString& text, TMsgButtons buttons, const QString& caption,
                  TMsgIcon icon) {
  const TMessage message{text, caption.isEmpty() ? ApplicationTitle : caption, buttons, icon};
  // Without a sink, an Ok box answers Ok and a Yes/No box answers No.
  if (!g_sink) return buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::No;
  return g_sink->Show(message);
}

void NotifyPlain(const QString& text) {
  // Without a sink, the notice is dropped.
  if (g_sink) g_sink->Show({text, ApplicationTitle, TMsgButtons::Ok, TMsgIcon::None, TMsgDialog::Plain});
}
