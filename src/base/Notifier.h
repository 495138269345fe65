#pragma once
#include <QString>

// The application's message box, reached only through here. The model calls
// Notify; start-up installs the real box, tests install a recorder.
enum class TMsgButtons { Ok, YesNo };
enum class TMsgResult { Ok, Yes, No };
enum class TMsgIcon { None, Warning, Error };
// The application's box, or the plain message dialog that shows a bare notice.
enum class TMsgDialog { Application, Plain };

struct TMessage {
  QString Text;     // "\r" separates lines
  QString Caption;  // the application title when empty
  TMsgButtons Buttons = TMsgButtons::Ok;
  TMsgIcon Icon = TMsgIcon::None;
  TMsgDialog Dialog = TMsgDialog::Application;
};

class INotifierSink {
 public:
  virtual ~INotifierSink() = default;
  virtual TMsgResult Show(const TMessage& message) = 0;
};

// The program-wide title, the default caption of every message.
extern QString ApplicationTitle;

// Installs the sink (not owned); returns the previous one. nullptr drops messages
// with the answer Ok / No.
INotifierSink* SetNotifierSink(INotifierSink* sink);

TMsgResult Notify(const QString& text, TMsgButtons buttons = TMsgButtons::Ok,
                  const QString& caption = QString(), TMsgIcon icon = TMsgIcon::None);
// A notice in the plain message dialog, titled with the application title.
void NotifyPlain(const QString& text);
