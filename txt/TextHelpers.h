// Plain-text helpers: case-insensitive comparison and search, and delimited
// fields numbered from 1. Stateless; safe on several threads. Case folding
// touches only the ASCII letters.
#ifndef QUILLET_TXT_TEXTHELPERS_H
#define QUILLET_TXT_TEXTHELPERS_H

class CTxt;

/// Size of the start table of strfld: entries 0 and 1, up to
/// kStrfldMaxDelimiters delimiter entries, and the end entry.
constexpr int kStrfldTableSize = 10001;
/// Delimiters strfld records; fields after the last recorded one are not
/// reachable (they count as beyond the text).
constexpr int kStrfldMaxDelimiters = 9998;
/// Buffer of GetFieldInt: a field of at most 99 characters.
constexpr int kFieldIntBuffer = 100;
/// Buffer of GetFieldTxt: at most 9,999 characters.
constexpr int kFieldTxtBuffer = 10000;

/// Compares a and b with ASCII letters folded. 3 when either is null;
/// 1 at the first differing character; otherwise, when one text has ended:
/// mode 1: 0 when both end together, else 2; mode 2: 2 when a is longer
/// (b is a proper prefix of a), else 0; other modes: 0 (one begins with the
/// other). Two empty texts give 0.
int StrCompareNoCase(const char* a, const char* b, int mode);

/// Index of the first occurrence of pattern in text, case folded; -1 when
/// none (a pattern longer than the text is never found; '' is found at 0).
int StrFindNoCase(const char* text, const char* pattern);

/// Index of the first ch in text (case-sensitive); -1 when none; NUL is
/// never found.
int CharIndex(char ch, const char* text);

/// Number of fields of text. Trailing blanks are ignored unless the
/// delimiter is the blank; leading blanks always. A trailing delimiter opens
/// no field; with the blank as delimiter a run of blanks separates once.
int CountDelim(const char* text, char delimiter);

/// Copies fields first..last of text into out (at most outSize-1
/// characters, a trailing delimiter of the copy dropped). Negative numbers
/// count from the end; last 0 means first; 99 (-99) as first means the last
/// (first) field. Result: characters in out; 0 when first lies beyond the
/// fields (out ''); -1 for first > last (out '').
int strfld(const char* text, char delimiter, int first, int last, char* out, int outSize);

/// Field n read as a decimal integer (leading white space, optional sign,
/// digits); 0 when there are no digits or the field is empty or missing.
int GetFieldInt(const char* text, char delimiter, int n);

/// strfld into a kFieldTxtBuffer buffer, then out is set to that text.
/// Result: strfld's result.
int GetFieldTxt(const char* text, char delimiter, int first, int last, CTxt& out);

#endif
