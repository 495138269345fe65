// libFuzzer target of the lyrics document readers: the input's first byte
// chooses the format, the rest is the document. No input may crash, hang or
// give lines together with "unreadable".
#include <cstdint>
#include <cstdlib>

#include "platform/DocumentText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const TDocumentFormat kFormats[] = {TDocumentFormat::Txt, TDocumentFormat::Rtf, TDocumentFormat::Doc,
                                             TDocumentFormat::Docx, TDocumentFormat::Odt};
  const TDocumentFormat format = kFormats[data[0] % 5];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const TDocumentText text = DocumentTextOf(bytes, format);
  if (text.Outcome != TDocumentOutcome::Lines && !text.Lines.isEmpty()) std::abort();
  return 0;
}
