/*
 * Stamps one tap into the display list. A single TTapPress carries the entry index, the running
 * shift and the result through fixed steps: title block, line breaks, info and chord lines, then
 * the syllable. Each stamp after the first adds 4 ms of shift, so entries stamped on one press
 * keep rising times. Reading past the list or running out of shift throws TPressEnds, which Run
 * swallows, so stamps already made stay and the partial result is returned.
 */
#include "playback/TapTiming.h"

#include "base/CheckedMath.h"
#include "model/Syllables.h"

namespace {

constexpr std::int32_t kTitleBlockEnd = 4;  // entries below it may belong to the title block
constexpr std::int32_t kShiftStep = 4;
constexpr std::int32_t kMaxShift = 255;

// Ends a press silently.
struct TPressEnds {};

class TTapPress {
 public:
  TTapPress(AHyphens& display, std::int32_t elements, std::int32_t current, std::int32_t t,
            const TTapRules& rules)
      : display_(display), elements_(elements), t_(t), rules_(rules) {
    result_.CurrentHyphen = current;
  }

  TTapResult Run() {
    try {
      // The title block is stamped only while the press starts within its first four entries.
      if (rules_.TitleArtistInText && Current() < kTitleBlockEnd) StampTitleBlock();
      // The body's shift starts over, so the title block's extra stamps do not push the ms stamps.
      shift_ = 0;
      StampLineBreaks();
      SkipInfoLines();
      SkipChordLines();
      StampSyllable();
    } catch (const TPressEnds&) {
    } catch (const std::exception&) {  // a time beyond the range of ms
    }
    return result_;
  }

 private:
  std::int32_t& Current() { return result_.CurrentHyphen; }

  // An entry's text; the closing slot and anything past the list read as empty.
  QString TextAt(std::int32_t i) const {
    return i >= 0 && i < elements_ && std::size_t(i) < display_.size() ? display_[std::size_t(i)].Text : QString();
  }
  bool IsLineBreakAt(std::int32_t i) const { return TextAt(i) == kLineBreakText; }

  THyphens& Entry(std::int32_t i) {
    if (i < 0 || i >= elements_ || std::size_t(i) >= display_.size()) throw TPressEnds{};
    return display_[std::size_t(i)];
  }
  void StampMs(std::int64_t ms) { Entry(Current()).TimePosition = CheckedNarrow<std::int32_t>(ms); }
  void StampTick(std::int32_t tick) {
    THyphens& entry = Entry(Current());
    entry.TimePosition = rules_.TickToMs(tick);
    entry.SongPosition = tick;
  }
  void AddShift() {
    // Shift runs 0, 4, ..., 252, and the step after 252 would pass 255 and end the press, so at
    // most 64 stamps share one press.
    if (shift_ + kShiftStep > kMaxShift) throw TPressEnds{};
    shift_ += kShiftStep;
  }

  bool StepToNextHyphen() {
    // At the last stampable entry nothing moves and Play is set, which also ends the line-break
    // loop.
    if (Current() >= elements_ - 1) {
      result_.Play = true;
      return false;
    }
    ++Current();
    return true;
  }

  void StampTitleBlock() {
    Current() = 0;
    StampTick(kTitleTick);
    const QString first = TextAt(0).toLower();
    if (first == u"tonmark" || first == u"ton mark" || first == u"ton-mark") {
      for (std::int32_t tick : {kTitleTick + 1, kTitleTick + 2}) {
        ++Current();
        StampTick(tick);
      }
    }
    for (std::int32_t tick : {kTitleTick + kSyllableGap, kTitleTick + 2 * kSyllableGap}) {
      ++Current();
      StampTick(tick);
    }
    shift_ = 0;
    while (IsLineBreakAt(Current() + 1)) {
      ++Current();
      StampTick(kTitleTick + 3 * kSyllableGap + shift_);
      AddShift();
    }
  }

  void StampLineBreaks() {
    while (IsLineBreakAt(Current() + 1) && StepToNextHyphen()) {
      StampMs(std::int64_t(t_) + shift_);
      AddShift();
    }
  }

  // A line of its own between two line breaks, next after the current entry.
  bool LineAhead(const std::function<bool(const QString&)>& test) const {
    const std::int32_t current = result_.CurrentHyphen;
    // The index check keeps current + 2 inside the list, and an empty test never matches.
    return current < elements_ - 2 && test && test(TextAt(current + 1)) && IsLineBreakAt(current) &&
           IsLineBreakAt(current + 2);
  }
  void SkipLine() {
    StepToNextHyphen();
    StampMs(std::int64_t(t_) + shift_);
    AddShift();
    StampLineBreaks();
  }

  void SkipInfoLines() {
    // Info and chord lines may alternate; each line found is passed together with the breaks that
    // follow it.
    while (LineAhead(rules_.IsInfoLine)) {
      SkipLine();
      while (LineAhead(rules_.IsChordLine)) SkipLine();
    }
  }
  void SkipChordLines() {
    while (LineAhead(rules_.IsChordLine)) {
      SkipLine();
      while (LineAhead(rules_.IsInfoLine)) SkipLine();
    }
  }

  void StampSyllable() {
    if (!StepToNextHyphen()) return;
    StampMs(std::int64_t(t_) + shift_);
    result_.Selected = Current();
    // A line break right after the syllable gets the next 4 ms. For example, t = 1000 with shift 0
    // stamps the syllable at 1000 and the break at 1004.
    if (Current() < elements_ - 1 && IsLineBreakAt(Current() + 1)) {
      StepToNextHyphen();
      StampMs(std::int64_t(t_) + shift_ + kShiftStep);
    }
    if (Current() == elements_ - 1) result_.Play = true;
  }

  AHyphens& display_;
  const std::int32_t elements_;
  const std::int32_t t_;
  const TTapRules& rules_;
  std::int32_t shift_ = 0;
  TTapResult result_;
};

}  // namespace

TTapResult TapSyllableTime(AHyphens& display, std::int32_t elements, std::int32_t currentHyphen,
                           std::int32_t t, const TTapRules& rules) {
  return TTapPress(display, elements, currentHyphen, t, rules).Run();
}
