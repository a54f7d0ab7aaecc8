#include "app/ModuleBoxOrder.h"

#include <algorithm>
#include <array>

namespace quillet::app {

namespace {

// Characters that the word sort passes over at first.
bool IsWordSortSpecial(unsigned char c) { return c == '-' || c == '\''; }

// Punctuation and symbols in the order the Windows sort gives them.
constexpr char kPunctuationOrder[] = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

constexpr int kControlBase = 1;       // control characters, first
constexpr int kPunctuationBase = 40;  // then punctuation and symbols
constexpr int kDigitBase = 100;       // then digits
constexpr int kLetterBase = 200;      // then letters, case folded
constexpr int kOtherBase = 300;       // then every other byte

std::array<int, 256> MakeWeights() {
  std::array<int, 256> weights{};
  for (int c = 0; c < 256; ++c) weights[c] = kOtherBase + c;
  for (int c = 0; c < 0x20; ++c) weights[c] = kControlBase + c;
  for (int i = 0; kPunctuationOrder[i] != '\0'; ++i)
    weights[static_cast<unsigned char>(kPunctuationOrder[i])] = kPunctuationBase + i;
  for (int c = '0'; c <= '9'; ++c) weights[c] = kDigitBase + (c - '0');
  for (int c = 'a'; c <= 'z'; ++c) {
    weights[c] = kLetterBase + (c - 'a');
    weights[c - 'a' + 'A'] = kLetterBase + (c - 'a');
  }
  weights['-'] = 0;
  weights['\''] = 0;
  return weights;
}

int Weight(unsigned char c) {
  static const std::array<int, 256> weights = MakeWeights();
  return weights[c];
}

// Compares the texts weight by weight, passing over the word sort's special
// characters when skipSpecial is set; a text that ends first comes first.
int CompareWeights(const unsigned char* a, const unsigned char* b, bool skipSpecial) {
  for (;;) {
    if (skipSpecial) {
      while (*a != '\0' && IsWordSortSpecial(*a)) ++a;
      while (*b != '\0' && IsWordSortSpecial(*b)) ++b;
    }
    if (*a == '\0' || *b == '\0') return (*a != '\0') - (*b != '\0');
    const int difference = Weight(*a) - Weight(*b);
    if (difference != 0) return difference;
    ++a;
    ++b;
  }
}

int CountSpecial(const unsigned char* text) {
  int count = 0;
  for (; *text != '\0'; ++text) count += IsWordSortSpecial(*text) ? 1 : 0;
  return count;
}

}  // namespace

int CompareSortedText(const char* a, const char* b) {
  const auto* ua = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
  const auto* ub = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
  const int primary = CompareWeights(ua, ub, true);
  if (primary != 0) return primary;
  const int specials = CountSpecial(ua) - CountSpecial(ub);
  if (specials != 0) return specials;
  return CompareWeights(ua, ub, false);
}

int SortedInsertPosition(const std::vector<std::string>& items, const char* text) {
  int low = 0;
  int high = static_cast<int>(items.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = CompareSortedText(items[static_cast<std::size_t>(middle)].c_str(), text);
    if (order == 0) return middle;
    if (order > 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return low;
}

std::vector<std::size_t> SortedBoxOrder(const std::vector<std::string>& texts) {
  std::vector<std::size_t> order(texts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto before = [&texts](std::size_t a, std::size_t b) {
    return CompareSortedText(texts[a].c_str(), texts[b].c_str()) < 0;
  };
  std::stable_sort(order.begin(), order.end(), before);
  bool distinct = true;
  for (std::size_t i = 1; i < order.size() && distinct; ++i)
    distinct = before(order[i - 1], order[i]);
  if (distinct) return order;

  // Texts that compare equal: their places depend on the box's search.
  std::vector<std::string> box;
  order.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int position = SortedInsertPosition(box, texts[i].c_str());
    box.insert(box.begin() + position, texts[i]);
    order.insert(order.begin() + position, i);
  }
  return order;
}

}  // namespace quillet::app
