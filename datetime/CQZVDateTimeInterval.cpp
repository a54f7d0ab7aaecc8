/*
 * Builds an interval with default-constructed date-time values and a zero number.
 */
#include "datetime/CQZVDateTimeInterval.h"

CQZVDateTimeInterval::CQZVDateTimeInterval() : number(0) {}
