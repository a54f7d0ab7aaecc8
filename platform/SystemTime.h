// SYSTEMTIME: the Windows API's date-time record of eight unsigned 16-bit
// fields. On Windows it is the system's own type (declared here, defined by
// <windows.h>); elsewhere this header defines a record with the same fields
// in the same order.
#ifndef QUILLET_PLATFORM_SYSTEMTIME_H
#define QUILLET_PLATFORM_SYSTEMTIME_H

#if defined(_WIN32)
struct _SYSTEMTIME;
typedef struct _SYSTEMTIME SYSTEMTIME;
#else
struct SYSTEMTIME {
  unsigned short wYear;          ///< four digits
  unsigned short wMonth;         ///< 1..12
  unsigned short wDayOfWeek;     ///< 0 = Sunday .. 6
  unsigned short wDay;           ///< 1..31
  unsigned short wHour;          ///< 0..23
  unsigned short wMinute;        ///< 0..59
  unsigned short wSecond;        ///< 0..59
  unsigned short wMilliseconds;  ///< 0..999
};
#endif

#endif
