/*
 * Compares plain date-time values through the shared field comparison; a null other gives 99.
 */
#include "datetime/CQZVDateTimePlain.h"

#include "datetime/FieldCompare.h"

int CQZVDateTimePlain::Compare(const CQZVDateTimePlain* other, int level) const {
  if (other == nullptr) return 99;
  return quillet::dt::CompareFields(*this, *other, level);
}
