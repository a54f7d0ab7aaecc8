// The order of a sorted list box or combo box on Windows, for the module
// box: texts compared without regard to case by the system's word sort, and
// new texts put into place by the box's own binary search. A toolkit that
// does not sort the Windows way is handed the places computed here.
#ifndef QUILLET_APP_MODULEBOXORDER_H
#define QUILLET_APP_MODULEBOXORDER_H

#include <cstddef>
#include <string>
#include <vector>

namespace quillet::app {

/// Compares a and b (null counts as '') as Windows' word sort does without
/// regard to case: hyphens and apostrophes are passed over at first;
/// punctuation and symbols come before digits, digits before letters,
/// letters in alphabetical order whatever their case, other bytes last in
/// byte order; a text that is the beginning of the other comes first.
/// Texts equal that way are ordered by their hyphens and apostrophes (none
/// first). Result: below 0, 0 or above 0.
int CompareSortedText(const char* a, const char* b);

/// The place a sorted box gives a new text among its items (which are in
/// order): its binary search stops at the first item it meets that compares
/// equal (the new text goes before it), or else ends where the text belongs.
int SortedInsertPosition(const std::vector<std::string>& items, const char* text);

/// The order a sorted box gives texts added one after the other, each put
/// where SortedInsertPosition places it: the indexes of texts, in box order.
/// Sorted in one pass, unless some texts compare equal (then added one by
/// one, as their order depends on the order of adding).
std::vector<std::size_t> SortedBoxOrder(const std::vector<std::string>& texts);

}  // namespace quillet::app

#endif
