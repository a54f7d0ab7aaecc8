// Field-by-field comparison shared by CQZVDateTime and CQZVDateTimePlain
// (not installed).
#ifndef QUILLET_DATETIME_FIELDCOMPARE_H
#define QUILLET_DATETIME_FIELDCOMPARE_H

namespace quillet::dt {

/// -1, 0 or 1 comparing year, month, day, hour, minute and second as
/// unsigned bytes, stopping after the field `level` names (1 year .. 5
/// minute; any other level compares all six).
template <class Value>
int CompareFields(const Value& a, const Value& b, int level) {
  const unsigned char left[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
  const unsigned char right[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  for (int field = 1; field <= 6; ++field) {
    if (left[field - 1] < right[field - 1]) return -1;
    if (left[field - 1] > right[field - 1]) return 1;
    if (field == level) return 0;
  }
  return 0;
}

}  // namespace quillet::dt

#endif
