// Ids of the program's string resources, for CTxt::Format and
// CTxt::FormatMessageA by id.
#ifndef QUILLET_TXT_RESOURCEIDS_H
#define QUILLET_TXT_RESOURCEIDS_H

enum QuilletStringId : unsigned int {
#define QUILLET_STRING(symbol, id, text) symbol = id,
#include "StringTable.def"
#undef QUILLET_STRING
};

#endif
