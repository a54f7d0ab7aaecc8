// CQZVDateTimePlain: the six fields of CQZVDateTime with the same meaning
// and encoding, without a constructor: a new instance holds whatever its
// storage held, and its owner fills it (for arrays of values read from
// files).
#ifndef QUILLET_DATETIME_CQZVDATETIMEPLAIN_H
#define QUILLET_DATETIME_CQZVDATETIMEPLAIN_H

class CQZVDateTimePlain {
 public:
  unsigned char year;    ///< calendar year - 1900
  unsigned char month;   ///< 1..12
  unsigned char day;     ///< 1..31
  unsigned char hour;    ///< 0..23
  unsigned char minute;  ///< 0..59
  unsigned char second;  ///< 0..59

  /// Copies the six fields.
  CQZVDateTimePlain& operator=(const CQZVDateTimePlain&) = default;

  /// -1, 0 or 1 as CQZVDateTime::Compare (field by field, level 1 years ..
  /// 5 minutes, any other level to the second); 99 for a null other.
  int Compare(const CQZVDateTimePlain* other, int level) const;
};

static_assert(sizeof(CQZVDateTimePlain) == 6, "CQZVDateTimePlain is six bytes");

#endif
