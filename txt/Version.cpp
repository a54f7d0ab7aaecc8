/*
 * Hands out the build's version text, the QUILLET_VERSION_TEXT string.
 */
#include "txt/Version.h"

const char* QuilletVersion() { return QUILLET_VERSION_TEXT; }
