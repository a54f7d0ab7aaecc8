// CQZVDateTimeInterval: two date-time values and a signed 32-bit number, in
// this order, for the library's users to give a meaning (the library gives
// them none).
#ifndef QUILLET_DATETIME_CQZVDATETIMEINTERVAL_H
#define QUILLET_DATETIME_CQZVDATETIMEINTERVAL_H

#include <cstdint>

#include "CQZVDateTime.h"

class CQZVDateTimeInterval {
 public:
  CQZVDateTime dateTime1;
  CQZVDateTime dateTime2;
  std::int32_t number;

  /// Both values empty, the number 0.
  CQZVDateTimeInterval();
  CQZVDateTimeInterval(const CQZVDateTimeInterval&) = default;
  /// Copies both values and the number.
  CQZVDateTimeInterval& operator=(const CQZVDateTimeInterval&) = default;
};

#endif
