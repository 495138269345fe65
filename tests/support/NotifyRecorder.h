#pragma once
#include <QStringList>
#include <vector>

#include "base/Notifier.h"

// Installs itself as the notifier sink for its lifetime and records every message;
// Yes/No questions get the scripted answer.
class TNotifyRecorder : public INotifierSink {
 public:
  explicit TNotifyRecorder(TMsgResult yesNoAnswer = TMsgResult::Yes);
  ~TNotifyRecorder() override;
  TMsgResult Show(const TMessage& message) override;

  std::vector<TMessage> Messages;
  TMsgResult YesNoAnswer;

  QStringList Texts() const;

 private:
  INotifierSink* previous_;
};

// Sets CurrLanguage for the scope of a test and restores it afterwards.
class TLanguageScope {
 public:
  explicit TLanguageScope(const QString& language);
  ~TLanguageScope();

 private:
  QString previous_;
};
