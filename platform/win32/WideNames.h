// Names between the program and the system: inside the program every text,
// file names included, is UTF-8; the system's wide (UTF-16) functions take
// and give the names, converted exactly in both directions. Nothing passes
// through the ANSI code page, whose best-fit mapping would turn a name into
// another one ("omegaΩ.afl" into "omegaO.afl").
#ifndef QUILLET_PLATFORM_WIN32_WIDENAMES_H
#define QUILLET_PLATFORM_WIN32_WIDENAMES_H

#include <windows.h>

#include <cstddef>
#include <string>

namespace quillet::plat {

/// Paths of this many characters or more, made absolute, are handed to the
/// system in the \\?\ form, for which no length limit of MAX_PATH applies
/// (a folder's limit is MAX_PATH less room for an 8.3 name).
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

/// The UTF-16 form of UTF-8 text (null: ''). false, with
/// ERROR_NO_UNICODE_TRANSLATION as the last error, when text is not valid
/// UTF-8; wide is then ''.
bool WideFromUtf8(const char* text, std::wstring& wide);

/// The UTF-8 form of `length` UTF-16 units. false, with
/// ERROR_NO_UNICODE_TRANSLATION, when they hold an unpaired surrogate (a
/// name no UTF-8 text gives back); text is then ''.
bool Utf8FromWide(const wchar_t* wide, std::size_t length, std::string& text);
bool Utf8FromWide(const std::wstring& wide, std::string& text);

/// The UTF-8 form of wide, an unpaired surrogate given as U+FFFD: for texts
/// that are only shown (system messages), never for names to open.
std::string ShownFromWide(const wchar_t* wide, std::size_t length);

/// The absolute form of a wide path (GetFullPathNameW: "." and ".." taken
/// back, the dots and blanks ending the last part dropped). false with the
/// system's error.
bool FullPathOf(const std::wstring& wide, std::wstring& full);

/// The form of a UTF-8 path for the system's wide file functions: every '/'
/// becomes '\'; a path that is kLongPathFrom characters or longer once
/// made absolute (GetFullPathNameW, which also drops "." and ".." and, as
/// the system does for every name, the dots and blanks that end the last
/// part) is given in the \\?\ form (\\?\UNC\ for a network path), so that
/// it may be as long as the system allows. A path already in a \\?\ or
/// \\.\ form is left as it is. false, with the last error set, when path
/// is null or not UTF-8.
bool SystemPath(const char* path, std::wstring& wide);

/// Whether the system takes path (a SystemPath) for a device by its name
/// alone: COM1, AUX, NUL... in any folder and with any extension, whose
/// full form is \\.\NAME. A path given in a \\.\ or \\?\ form means
/// what it says and is not taken for one.
bool IsDeviceName(const std::wstring& path);

/// A path the system gave (a final path, a found name) as the program
/// spells it: UTF-8, with a \\?\ prefix removed (\\?\UNC\server becomes
/// \\server). false when it holds an unpaired surrogate.
bool ProgramPath(const std::wstring& wide, std::string& path);

}  // namespace quillet::plat

#endif
