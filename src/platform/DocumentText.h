#pragma once
// The plain text of a lyrics document, one call per file: .txt, .rtf, .doc,
// .docx and .odt, each through a reader of its own. Nothing is written to disk
// and no exception escapes; a damaged, encrypted, truncated or oversized
// document is unreadable.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

enum class TDocumentFormat { Txt, Rtf, Doc, Docx, Odt };

enum class TDocumentOutcome {
  Lines,       // the document's lines (they may all be blank)
  NoText,      // an empty document, or a file of another extension
  Unreadable,  // the file or the document in it cannot be read
};

struct TDocumentText {
  TDocumentOutcome Outcome = TDocumentOutcome::NoText;
  QStringList Lines;
};

// The format that the lower-cased extension of a file name names, if any.
std::optional<TDocumentFormat> DocumentFormatOf(const QString& path);

// The lines of the document at `path`, chosen by its extension.
TDocumentText ReadDocumentText(const QString& path);

// The lines of a document's bytes in a known format.
TDocumentText DocumentTextOf(const QByteArray& bytes, TDocumentFormat format);
