// The syllable list read from the song's lyric events, or from the karaoke text
// events of one track, and brought into the list's standard form.
#include <QStringList>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/Notifier.h"
#include "base/Win1252.h"
#include "model/ChainEdit.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

// A track needs this many lyric or text events to be read, and the list this
// many entries to be kept.
constexpr std::int32_t kFewestEvents = 5;
constexpr std::size_t kFewestEntries = 5;

struct TLyricsSource {
  bool Found = false;
  std::int16_t MetaType = kLyricMetaType;
  std::int32_t Track = 0;
  std::int32_t Events = 0;  // of the meta type in the track
};

// The track with the most lyric events and the one with the most karaoke text
// events, each found when it has enough of them; ties go to the lower track.
// Text events of the XF information header are no lyrics.
struct TLyricsSources {
  TLyricsSource Lyrics;
  TLyricsSource Texts;
};

TLyricsSources LyricsSources(const TSongModel& song) {
  std::int32_t mostLyrics = 0, lyricsTrack = 0, mostTexts = 0, textTrack = 0;
  for (std::size_t t = 0; t < song.MidiTrack.size(); ++t) {
    std::int32_t lyrics = 0, texts = 0;
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e && e->NextEvent; e = e->NextEvent) {
      if (IsMetaEvent(*e, kLyricMetaType)) ++lyrics;
      if (IsMetaEvent(*e, kTextMetaType) && !IsXFHeaderEvent(*e)) ++texts;
    }
    if (lyrics > mostLyrics) {
      mostLyrics = lyrics;
      lyricsTrack = std::int32_t(t);
    }
    if (texts > mostTexts) {
      mostTexts = texts;
      textTrack = std::int32_t(t);
    }
  }
  TLyricsSources sources;
  if (mostLyrics >= kFewestEvents) sources.Lyrics = {true, kLyricMetaType, lyricsTrack, mostLyrics};
  if (mostTexts >= kFewestEvents) sources.Texts = {true, kTextMetaType, textTrack, mostTexts};
  return sources;
}

QString LowerAsciiLetters(QString text) {
  for (QChar& c : text)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

// The text of an event's data: everything before its first NUL byte.
QString TextOf(const QByteArray& data) {
  const qsizetype nul = data.indexOf('\0');
  return DecodeWin1252(nul < 0 ? data : data.first(nul));
}

// A text of blanks and "_" alone is read as the blank line it is: the writers
// turn every "_" into the blank it stands for, so as a syllable it would be
// gone the next time the song opens.
bool StandsForBlanks(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'_'; });
}

void Empty(TypMidiEvent& node) {
  node.Meta.clear();
  node.DLength = 0;
}

void SetData(TypMidiEvent& node, const QByteArray& data) {
  node.Meta = data;
  node.DLength = std::int32_t(data.size());
}

bool HasMark(const TypMidiEvent& node, const char* mark) {
  return node.DLength > 1 && node.Meta.startsWith(mark);
}

// A line ends at a CR. An LF beside a CR goes; without one, each LF is the line end.
void ReplaceLineFeeds(TypMidiEvent& node) {
  if (!node.Meta.contains('\n')) return;
  QByteArray data = node.Meta;
  if (data.contains('\r'))
    data.replace('\n', QByteArray());
  else
    data.replace('\n', '\r');
  SetData(node, data);
}

// Walks the chosen track, appending the entries its events give and unlinking
// the events that give none (marks, comments, blanks, copyright lines).
class TLyricsWalk {
 public:
  TLyricsWalk(TSongModel& song, const TLyricsSource& source)
      : song_(song), metaType_(source.MetaType), karaoke_(source.MetaType == kTextMetaType) {
    // Mostly an entry per event, and the closing entry: the list is not
    // copied as it grows.
    entries_.reserve(std::min(std::size_t(source.Events), kMostEntries) + 1);
  }

  AHyphens Run(TMyTrack& track) {
    PtrMidiEvent before = track.TrkFirstEvent;
    while (before && before->NextEvent) {
      const PtrMidiEvent node = before->NextEvent;
      if (IsMetaEvent(*node, metaType_) && !IsXFHeaderEvent(*node) && !Read(*node)) {
        UnlinkEvent(track, before, node);
        continue;
      }
      before = node;
    }
    return std::move(entries_);
  }

 private:
  // Appends what the event gives; false when the event leaves the song.
  bool Read(TypMidiEvent& node) {
    if (karaoke_) ReadKaraokeMarks(node);
    if (node.DLength == 0 || IsChordFiller(node)) return false;
    ReplaceLineFeeds(node);
    tick_ = node.Position;
    const QString text = TextOf(node.Meta);
    if (IsCopyrightLine(text) || StandsForBlanks(text)) {
      if (entries_.empty()) dropNextLineBreak_ = true;
      return false;
    }
    if (text == kLineBreakText) {
      if (std::exchange(dropNextLineBreak_, false)) return false;
      AppendLineBreak(tick_);
      return true;
    }
    ReadText(text);
    return true;
  }

  // The marks of a karaoke file: "%" comments, the "@I", "@K", "@L" and "@V"
  // header lines, everything between "@K" and the first line of the lyrics,
  // and the "@T" title lines, which become lines of their own.
  void ReadKaraokeMarks(TypMidiEvent& node) {
    if (node.DLength > 0 && node.Meta.startsWith('%')) Empty(node);
    for (const char* mark : {"@I", "@K", "@L", "@V"}) {
      if (!HasMark(node, mark)) continue;
      if (mark[1] == 'K') inHeader_ = true;
      Empty(node);
    }
    if (inHeader_ && node.DLength > 1 && node.Meta.front() != '@') {
      if (node.Meta.front() == '\\' || node.Meta.front() == '/')
        inHeader_ = false;
      else
        Empty(node);
    }
    if (HasMark(node, "@T")) {
      QByteArray title = node.Meta.mid(2);
      while (title.startsWith(' ')) title.remove(0, 1);
      title.prepend('/');
      if (title.size() < 2)
        Empty(node);
      else
        SetData(node, title);
    }
  }

  // The filler events of chord lines, when they are to go.
  bool IsChordFiller(const TypMidiEvent& node) const {
    if (!song_.Configuration.XF_DeleteChordHelper || node.Meta.size() >= 7) return false;
    const qsizetype at = node.Meta.indexOf("----");
    return at >= 0 && at <= 4;
  }

  // A copyright line, such as the one the lyric writer puts in, while a
  // copyright text is set.
  bool IsCopyrightLine(const QString& text) const {
    const QString& own = song_.Configuration.CopyrightString;
    if (own.isEmpty()) return false;
    const QString lower = LowerAsciiLetters(text);
    for (const char* word : {"all rights reserved", "copyright", "vantrel", "ton-mark", "tonmark"})
      if (lower.contains(QLatin1String(word))) return true;
    return lower.contains(LowerAsciiLetters(own));
  }

  // The text of an event, or one line of it: every line is read as an event
  // of its own would be, since that is what writing the syllables back makes
  // of it, and a later load of the song must read the same list again. No
  // character below U+0020 but the CR stays: a line break is an entry of its
  // own, and the rest would show as garbage.
  void ReadText(const QString& original) {
    const auto dropped = [](QChar c) { return c.unicode() < 0x20 && c != u'\r'; };
    QString text = original;  // shared, not copied, in the usual case of nothing to drop
    if (std::any_of(original.begin(), original.end(), dropped)) {
      text.removeIf(dropped);
      song_.TextChanged = true;
    }
    if (karaoke_ && text.size() > 1 && text[0] == u' ' && (text[1] == u'\\' || text[1] == u'/'))
      text.remove(0, 1);
    if (text.startsWith(u'%')) return;
    if (text.startsWith(u'/') || text.startsWith(u'\\')) return ReadNewLine(text.mid(1));
    dropNextLineBreak_ = false;
    if (text.contains(u'\r'))
      ReadLines(text);
    else if (!StandsForBlanks(text))
      Append(text, tick_);
  }

  // "/" starts a new line, a backslash a new paragraph; the first entry of the
  // list starts no line.
  void ReadNewLine(const QString& rest) {
    if (StandsForBlanks(rest)) return AppendLineBreak(tick_);
    if (!entries_.empty()) AppendLineBreak(CheckedSub(tick_, kSyllableGap));
    ReadText(rest);
  }

  // A text with CRs gives its lines, each followed by a line break; a blank
  // line gives only its line break.
  void ReadLines(const QString& text) {
    const QStringList lines = text.split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) AppendLineBreak(tick_);
      ReadText(lines[i]);
    }
  }

  void AppendLineBreak(std::int32_t tick) { Append(kLineBreakText, tick); }

  void Append(const QString& text, std::int32_t tick) {
    if (entries_.size() >= kMostEntries) throw std::length_error("too many syllables");
    THyphens entry;
    entry.Text = text;
    entry.SongPosition = tick;
    entries_.push_back(std::move(entry));
  }

  TSongModel& song_;
  std::int16_t metaType_;
  bool karaoke_;
  bool inHeader_ = false;           // between "@K" and the first line of the lyrics
  bool dropNextLineBreak_ = false;  // a dropped first line takes its line break along
  std::int32_t tick_ = 0;           // of the event being read
  AHyphens entries_;
};

void DropLeadingLineBreaks(AHyphens& entries) {
  entries.erase(entries.begin(), std::find_if_not(entries.begin(), entries.end(), IsLineBreak));
}

// Karaoke texts start a word with its blank; the blank belongs at the end of
// the syllable before, and a line break takes none. A blank before "%" stays:
// without it the syllable would be a comment the next time the song opens.
void MoveLeadingBlanks(AHyphens& entries) {
  for (std::size_t k = 2; k < entries.size(); ++k) {
    QString& before = entries[k - 1].Text;
    QString& text = entries[k].Text;
    if (before.isEmpty() || !text.startsWith(u' ') || before.endsWith(u' ') || text.startsWith(u" %"))
      continue;
    text.remove(0, 1);
    if (before != kLineBreakText) before += u' ';
  }
}

// Entry 0 at the title tick, every later one at least 4 ticks after the one before.
void SpaceEntries(AHyphens& entries) {
  entries[0].SongPosition = kTitleTick;
  for (std::size_t k = 1; k < entries.size(); ++k) {
    const std::int32_t earliest = CheckedAdd(entries[k - 1].SongPosition, kSyllableGap);
    entries[k].SongPosition = std::max(entries[k].SongPosition, earliest);
  }
}

// The line breaks of an empty line (two or three in a row) lie just before
// the line that follows.
void PlaceParagraphBreaks(AHyphens& entries) {
  const auto breaks = [&](std::size_t i) { return IsLineBreak(entries[i]); };
  for (std::size_t k = 4; k < entries.size(); ++k) {
    const std::int32_t next = entries[k].SongPosition;
    if (!breaks(k - 3) && !breaks(k) && breaks(k - 2) && breaks(k - 1))
      entries[k - 1].SongPosition = next - kSyllableGap;
    if (!breaks(k - 4) && !breaks(k) && breaks(k - 3) && breaks(k - 2) && breaks(k - 1)) {
      entries[k - 2].SongPosition = next - 2 * kSyllableGap;
      entries[k - 1].SongPosition = next - kSyllableGap;
    }
  }
}

// The first number of `digits` digits (not starting with 0) that stands between
// two words: word end, blank, the number, blank, word start.
bool JoinNumber(QString& text, int digits) {
  const qsizetype span = digits + 4;
  for (qsizetype j = 0; j + span <= text.size(); ++j) {
    const auto at = [&](qsizetype i) { return text[j + i]; };
    bool number = at(2) >= u'1' && at(2) <= u'9';
    for (int d = 1; d < digits; ++d) number = number && at(2 + d) >= u'0' && at(2 + d) <= u'9';
    if (at(0) == u' ' || at(1) != u' ' || !number || at(2 + digits) != u' ' || at(span - 1) == u' ') continue;
    text[j + 1] = u'_';
    text[j + 2 + digits] = u'_';
    return true;
  }
  return false;
}

// A number inside a line belongs to its words ("Take 5 now" -> "Take_5_now").
void JoinNumbers(AHyphens& entries) {
  for (std::size_t k = 3; k < entries.size(); ++k) {
    QString& text = entries[k].Text;
    if (!JoinNumber(text, 1)) JoinNumber(text, 2);
  }
}

// The list's standard form; a list of fewer than five entries is no lyrics.
void Shape(AHyphens& entries, bool karaoke) {
  DropLeadingLineBreaks(entries);
  if (entries.size() < kFewestEntries) return entries.clear();
  if (karaoke) MoveLeadingBlanks(entries);
  SpaceEntries(entries);
  DropBlanksBeforeLineBreaks(std::span(entries));
  PlaceParagraphBreaks(entries);
  JoinNumbers(entries);
}

// Lyrics timed line by line: at least one entry in three is a line break.
bool SyncedByLines(const AHyphens& entries) {
  const auto breaks = std::count_if(entries.begin(), entries.end(), IsLineBreak);
  return breaks >= std::int64_t(entries.size()) / 3;
}

void SetTimes(const TSongModel& song, AHyphens& entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) entries[i].TimePosition = song.TickToMs(entries[i].SongPosition);
}

}  // namespace

void ShowLineWiseMessage() {
  Notify(Tr(QStringLiteral("Die Lyrics in diesem Midifile wurde zeilenweise synchronisiert!\r"
                           "Die meisten Keyboards werden Schwierigkeiten bei der Anzeige haben.\r"
                           "Auch können die Akkorde nicht über die Textzeilen angezeigt werden!"),
            QStringLiteral("The Lyrics in this midifile are synchronized line wise!\r"
                           "Many keyboards will not display the lyrics corectly.\r"
                           "Also the chords can't be displayed over the text lines!")));
}

// Most syllables have no such mark: they are handed back without a copy.
QString WithPlainApostrophes(QString text) {
  const auto isApostrophe = [](QChar c) {
    return c == u'\u00B4' || c == u'`' || c == u'\u201A' || c == u'\u2018' || c == u'\u2019';
  };
  if (std::none_of(text.cbegin(), text.cend(), isApostrophe)) return text;
  for (QChar& c : text)
    if (isApostrophe(c)) c = u'\'';
  return text;
}

void PlaceSyllable(const TSongModel& song, THyphens& entry) {
  TSongModel::TTickPlace place = song.PlaceOfTick(entry.SongPosition);
  entry.MTC = std::move(place.MTC);
  entry.TimePosition = place.Ms;
}

bool isBlankLine(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

bool IsBarMarker(const QString& text) { return text.contains(QLatin1String("_takt"), Qt::CaseInsensitive); }

namespace {

// The list one source gives, in its standard form; the walk cleans the track.
AHyphens ReadSource(TSongModel& song, const TLyricsSource& source) {
  AHyphens entries;
  {
    std::lock_guard lock(song.ChainMutex());
    entries = TLyricsWalk(song, source).Run(song.MidiTrack.at(std::size_t(source.Track)));
  }
  Shape(entries, source.MetaType == kTextMetaType);
  return entries;
}

}  // namespace

// Lyric events first. When they give no lyrics (blanks, comments and a few
// lines that the walk takes away), the karaoke texts of a track are read, as
// the next opening of the saved song, with those lyric events gone, reads them.
void TSongModel::ReadLyrics() {
  const TLyricsSources sources = LyricsSources(*this);
  TLyricsSource source = sources.Lyrics.Found ? sources.Lyrics : sources.Texts;
  AHyphens entries = source.Found ? ReadSource(*this, source) : AHyphens{};
  if (entries.empty() && source.MetaType == kLyricMetaType && sources.Texts.Found) {
    source = sources.Texts;
    entries = ReadSource(*this, source);
  }
  LyricsMetaType = source.MetaType;
  LyricsTrack = source.Track;
  SetTimes(*this, entries, entries.size());
  HyphenArrayElements = std::int32_t(entries.size());
  HyphenArrayCounter = HyphenArrayElements;
  LyricsOnlyLines = !entries.empty() && SyncedByLines(entries);
  if (entries.empty())
    TextChanged = false;  // nothing is left to write back
  else
    entries.emplace_back();  // room for the closing entry
  HyphenArray = std::move(entries);
  if (LyricsOnlyLines) ShowLineWiseMessage();
}

void CompleteLoadedSyllables(TSongModel& song) {
  const std::int32_t count = song.HyphenArrayElements;
  if (count <= 0) return;
  AHyphens& list = song.HyphenArray;
  list.resize(std::size_t(count) + 1);
  THyphens& closing = list[std::size_t(count)];
  closing.Text = kLineBreakText;
  closing.SongPosition = CheckedAdd(song.MaxSongPosition, kClosingEntryDistance);
  // The title at 108; a line break after it, like every line break, 4 ticks
  // after the entry before it.
  list[0].SongPosition = kTitleTick;
  for (std::size_t i = 1; i < std::size_t(count); ++i)
    if (IsLineBreak(list[i])) list[i].SongPosition = CheckedAdd(list[i - 1].SongPosition, kSyllableGap);
  for (std::size_t i = 0; i < std::size_t(count); ++i) {
    PlaceSyllable(song, list[i]);
    list[i].Text = WithPlainApostrophes(std::move(list[i].Text));
  }
}
