// The profile (ini) store: one value of one section of a settings file.
// On Windows the system's profile functions (their wide forms: texts in
// UTF-8); elsewhere the library's own reader and writer, which keeps the
// same rules.
#ifndef QUILLET_PLATFORM_PROFILE_H
#define QUILLET_PLATFORM_PROFILE_H

namespace quillet::plat {

/// Copies the value of `key` in `section` of the settings file at `path`
/// into out (at most outSize-1 characters and a NUL), or `deflt` (null: '')
/// when the file, section or key is missing. Names are compared without
/// regard to case; the value loses the blanks around it and one pair of
/// enclosing quotes. section and key must not be null.
/// Result: characters copied; 0 (out untouched) when outSize < 1.
int ReadProfileValue(const char* section, const char* key, const char* deflt, char* out,
                     int outSize, const char* path);

/// Writes key=value into section of the settings file at path, creating the
/// file, section and key as needed, or replacing the value in place.
/// None of the four may be null. On Windows a file that is not UTF-16 and
/// cannot hold a text exactly in the ANSI code page (omegaΩ.afl on a
/// Western system) is first made UTF-16 (byte-order mark FF FE, every value
/// kept, replaced whole), which the system's functions then keep; a file in
/// UTF-16 is read as such everywhere. false when the write was refused (the
/// file or folder cannot be written); the file is then unchanged.
bool WriteProfileValue(const char* section, const char* key, const char* value, const char* path);

/// One value of WriteProfileValues: key=value in section.
struct ProfileValue {
  const char* section;
  const char* key;
  const char* value;
};

/// Writes count values (none null) into the settings file at path, in
/// order, as WriteProfileValue would. Elsewhere than on Windows the file is
/// rewritten once for all of them, and a refusal leaves it unchanged; the
/// system's profile functions of Windows take them one by one (a refusal
/// stops there). false when a write was refused.
bool WriteProfileValues(const ProfileValue* values, int count, const char* path);

}  // namespace quillet::plat

#endif
