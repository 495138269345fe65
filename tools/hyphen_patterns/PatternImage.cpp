/*
 * Packs a pattern table into the pattern-file image. The constructor threads the patterns into a
 * letter tree and numbers each pattern end's chain of (distance, value, next) ops, sharing equal
 * ops. It also stores each node's children as a family, equal families once and children before
 * parents. Pack puts the root family at base 0 and the others, largest first, at the lowest free
 * base below slot 8000. It then writes the signature, codes, op tables and slots.
 */
#include "PatternImage.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>
#include <utility>

#include "lyrics/LRB_Hyphen.h"

namespace {

// Op numbers are bytes with 0 meaning none, so 255 is the most the format can number.
constexpr int kMostOps = 255;
constexpr int kEndLink = kTrieEntries - 1;  // 8000: every leaf links there
constexpr std::uint8_t kNoLetter = 255;

// The patterns as a tree before sharing.
struct TNode {
  std::uint8_t Op = 0;
  std::map<std::uint8_t, std::unique_ptr<TNode>> Children;
};

// The free slots of the trie, each found in near-constant time.
class TFreeSlots {
 public:
  // Each slot points at itself while free and at the next slot once taken. Slot kTrieEntries is
  // never taken, which ends every search.
  TFreeSlots() : next_(kTrieEntries + 1) { std::iota(next_.begin(), next_.end(), 0); }
  bool IsFree(int slot) const { return next_[std::size_t(slot)] == slot; }
  void Take(int slot) { next_[std::size_t(slot)] = slot + 1; }
  // The first free slot at or after `slot` (kTrieEntries when none is).
  int Next(int slot) {
    int free = slot;
    while (next_[std::size_t(free)] != free) free = next_[std::size_t(free)];
    while (next_[std::size_t(slot)] != slot) slot = std::exchange(next_[std::size_t(slot)], free);
    return free;
  }

 private:
  std::vector<int> next_;  // kTrieEntries stays free: the end of every search
};

void PutU16(QByteArray& bytes, qsizetype at, std::uint16_t value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8);
}

}  // namespace

TPatternImage::TPatternImage(const TPatternTable& table, const std::array<std::uint8_t, 256>& codes)
    : codes_(codes) {
  std::map<std::array<std::uint8_t, 3>, std::uint8_t> opNumbers;
  auto newOp = [&](std::uint8_t distance, std::uint8_t value, std::uint8_t next) -> std::uint8_t {
    const std::array<std::uint8_t, 3> op{distance, value, next};
    if (const auto it = opNumbers.find(op); it != opNumbers.end()) return it->second;
    ops_.push_back(op);
    // Past 255 ops, each new op gets number 255. The real count stays in ops_, where RequireFit
    // refuses it.
    const auto number = std::uint8_t(std::min<std::size_t>(ops_.size(), kMostOps));
    opNumbers.emplace(op, number);
    return number;
  };
  TNode root;
  for (const auto& [letters, digits] : table) {
    TNode* node = &root;
    for (const std::uint8_t letter : letters) {
      std::unique_ptr<TNode>& child = node->Children[letter];
      if (!child) child = std::make_unique<TNode>();
      node = child.get();
    }
    // As TeX builds it: from the op of distance 0 to the largest distance.
    std::uint8_t op = 0;
    const std::size_t k = letters.size();
    // For letters "ab" with digits 0 1 2, gap 2 gives op 1 = (0, 2, 0), gap 1 gives op 2 = (1, 1,
    // 1), and the node keeps op 2. Zero digits add no op.
    for (std::size_t l = k + 1; l-- > 0;)
      if (digits[l] != 0) op = newOp(std::uint8_t(k - l), digits[l], op);
    node->Op = op;
  }
  // Families bottom up, identical ones shared.
  std::map<TFamily, int> known;
  auto familyOf = [&](auto&& self, const TNode& node) -> int {
    if (node.Children.empty()) return -1;
    TFamily family;
    // The map yields children in letter order, which Pack relies on for a family's first letter
    // and span. The recursion stores child families before their parent.
    for (const auto& [letter, child] : node.Children) family.push_back({letter, child->Op, self(self, *child)});
    if (const auto it = known.find(family); it != known.end()) return it->second;
    families_.push_back(family);
    known.emplace(family, int(families_.size()) - 1);
    return int(families_.size()) - 1;
  };
  root_ = familyOf(familyOf, root);
}

TTrieCounts TPatternImage::Counts() const {
  TTrieCounts counts{0, ops_.size()};
  for (const TFamily& family : families_) counts.Entries += family.size();
  return counts;
}

void TPatternImage::RequireFit() const {
  if (ops_.size() > std::size_t(kMostOps))
    throw EPatternBuildError("the set needs " + std::to_string(ops_.size()) + " ops; the format holds 255");
  // Slot 0 and the end link at 8000 are reserved, which leaves 7999 entries.
  if (Counts().Entries > std::size_t(kEndLink - 1))
    throw EPatternBuildError("the set needs " + std::to_string(Counts().Entries) +
                             " trie entries; the format holds 7999");
}

std::optional<QByteArray> TPatternImage::Pack(const QByteArray& signature) const {
  RequireFit();
  // The root family at base 0, then the larger families first, each at the
  // lowest base of its own whose slots are all free below 8000.
  std::vector<int> base(families_.size(), -1);
  // Marks bases already used, so that no two families share a base.
  std::vector<char> baseTaken(kTrieEntries, 0);
  TFreeSlots free;
  free.Take(0);
  free.Take(kEndLink);
  auto place = [&](int f, int h) {
    base[std::size_t(f)] = h;
    baseTaken[std::size_t(h)] = 1;
    for (const TChild& child : families_[std::size_t(f)]) free.Take(h + child.Letter);
  };
  if (root_ >= 0) place(root_, 0);
  std::vector<int> order(families_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return families_[std::size_t(a)].size() > families_[std::size_t(b)].size();
  });
  for (const int f : order) {
    if (base[std::size_t(f)] >= 0) continue;
    const TFamily& family = families_[std::size_t(f)];
    const int first = family.front().Letter, span = family.back().Letter - first;
    // The family's first slot runs over the free slots only.
    int slot = free.Next(first + 1);
    for (; slot + span < kEndLink; slot = free.Next(slot + 1)) {
      const int h = slot - first;
      if (!baseTaken[std::size_t(h)] &&
          std::all_of(family.begin(), family.end(), [&](const TChild& child) { return free.IsFree(h + child.Letter); }))
        break;
    }
    // No base keeps all of this family's slots below the end link. The pruning caller may then
    // drop a pattern and try again.
    if (slot + span >= kEndLink) return std::nullopt;
    place(f, slot - first);
  }

  QByteArray image(kPatternImageBytes, '\0');
  image.replace(0, std::min<qsizetype>(signature.size(), 63), signature.left(63));
  for (int b = 0; b < 256; ++b) {
    image[kCharCodeTableAt + b] = char(codes_[std::size_t(b)]);
    // Bit b % 8 of byte b / 8 marks each byte that has a letter code.
    if (codes_[std::size_t(b)] != 0) image[kCodedByteSetAt + b / 8] = char(image[kCodedByteSetAt + b / 8] | 1 << (b % 8));
  }
  for (std::size_t k = 0; k < ops_.size(); ++k) {
    // Op k sits at index k + 1, because op numbers start at 1.
    image[kOpDistanceTableAt + qsizetype(k) + 1] = char(ops_[k][0]);
    image[kOpValueTableAt + qsizetype(k) + 1] = char(ops_[k][1]);
    image[kOpNextTableAt + qsizetype(k) + 1] = char(ops_[k][2]);
  }
  // Every slot's letter byte starts at 255, so an unused slot matches no letter.
  for (int z = 0; z < kTrieEntries; ++z) image[kPatternTrieAt + 4 * z + 3] = char(kNoLetter);
  for (std::size_t f = 0; f < families_.size(); ++f) {
    for (const TChild& child : families_[f]) {
      const qsizetype at = kPatternTrieAt + 4 * qsizetype(base[f] + child.Letter);
      // Leaves link to the end slot 8000, whose letter byte stays 255.
      PutU16(image, at, std::uint16_t(child.Family < 0 ? kEndLink : base[std::size_t(child.Family)]));
      image[at + 2] = char(child.Op);
      image[at + 3] = char(child.Letter);
    }
  }
  return image;
}
