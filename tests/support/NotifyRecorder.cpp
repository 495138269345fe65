/*
 * Both scopes swap a global on construction and put the saved value back on destruction, so
 * instances must be destroyed in reverse order of creation. The recorder installs itself as the
 * notifier sink, and TLanguageScope does the same with CurrLanguage.
 */
#include "support/NotifyRecorder.h"

#include "base/Language.h"

TNotifyRecorder::TNotifyRecorder(TMsgResult yesNoAnswer)
    : YesNoAnswer(yesNoAnswer), previous_(SetNotifierSink(this)) {}

TNotifyRecorder::~TNotifyRecorder() { SetNotifierSink(previous_); }

TMsgResult TNotifyRecorder::Show(const TMessage& message) {
  Messages.push_back(message);
  // Only Yes/No messages get the scripted answer; any other button set gets Ok.
  return message.Buttons == TMsgButtons::YesNo ? YesNoAnswer : TMsgResult::Ok;
}

QStringList TNotifyRecorder::Texts() const {
  QStringList texts;
  for (const TMessage& m : Messages) texts << m.Text;
  return texts;
}

TLanguageScope::TLanguageScope(const QString& language) : previous_(CurrLanguage) {
  CurrLanguage = language;
}

TLanguageScope::~TLanguageScope() { CurrLanguage = previous_; }
