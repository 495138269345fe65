#pragma once
#include <QString>
#include <stdexcept>

// Failure of decoding or encoding a MIDI file, of a short file or of a node
// allocation; it carries the localised text that the user may see.
class EMidiError : public std::runtime_error {
 public:
  explicit EMidiError(const QString& text);
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

// Throws EMidiError with the German or the English text, by CurrLanguage.
[[noreturn]] void RaiseMidiError(const QString& german, const QString& english);

// The allocation failure text.
QString AllocationErrorText();
