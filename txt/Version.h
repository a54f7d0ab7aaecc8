// The library's version.
#ifndef QUILLET_TXT_VERSION_H
#define QUILLET_TXT_VERSION_H

/// The version text of this build of the library and program ("1.2g").
const char* QuilletVersion();

#endif
