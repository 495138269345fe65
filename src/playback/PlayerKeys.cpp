/*
 * Turns a Windows virtual-key code into a transport action, and the recording flag changes what
 * several keys do. The two predicates sort the same codes for key release and for text entry.
 */
#include "playback/PlayerKeys.h"

namespace {

constexpr std::uint16_t kVkReturn = 13;
constexpr std::uint16_t kVkSpace = 32;
constexpr std::uint16_t kVkPrior = 33;
constexpr std::uint16_t kVkNext = 34;
constexpr std::uint16_t kVkP = 80;
constexpr std::uint16_t kVkS = 83;
constexpr std::uint16_t kVkNumpad0 = 96;
constexpr std::uint16_t kVkMultiply = 106;
constexpr std::uint16_t kVkAdd = 107;
constexpr std::uint16_t kVkSubtract = 109;

}  // namespace

TPlayerKey PlayerKeyDown(std::uint16_t key, bool recording) {
  switch (key) {
    case kVkReturn: return recording ? TPlayerKey::None : TPlayerKey::Enter;
    case kVkShift: return TPlayerKey::ShiftDown;
    case kVkControl: return TPlayerKey::CtrlDown;
    // Space stamps a syllable only while recording; otherwise it is no transport key.
    case kVkSpace: return recording ? TPlayerKey::Stamp : TPlayerKey::None;
    case kVkPrior:
    case kVkAdd: return recording ? TPlayerKey::None : TPlayerKey::SeekForward;
    case kVkNext:
    // While recording, the back keys end the recording as well as seeking, and the forward keys
    // are ignored.
    case kVkSubtract: return recording ? TPlayerKey::EndRecordingAndSeekBack : TPlayerKey::SeekBack;
    case kVkP: return recording ? TPlayerKey::None : TPlayerKey::Play;
    case kVkS:
    // S and keypad 0 stop in either state.
    case kVkNumpad0: return TPlayerKey::Stop;
    case kVkMultiply: return TPlayerKey::Rec;
    default: return TPlayerKey::None;
  }
}

bool IsSeekKey(std::uint16_t key) {
  return key == kVkPrior || key == kVkNext || key == kVkAdd || key == kVkSubtract;
}

bool IsTypingKey(std::uint16_t key) {
  switch (key) {
    case kVkP:
    case kVkS:
    case kVkReturn:
    case kVkSpace:
    case kVkNumpad0:
    case kVkMultiply:
    case kVkAdd:
    case kVkSubtract: return true;
    default: return false;
  }
}
