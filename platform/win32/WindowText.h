// Texts between the program's Win32 faces and the system: inside the
// program every text is UTF-8; windows, controls and boxes get and give
// UTF-16 through the system's wide functions, converted exactly at that
// edge, never through the ANSI code page (which garbles café and has no
// Ω or 日本 on a Western system).
#ifndef QUILLET_PLATFORM_WIN32_WINDOWTEXT_H
#define QUILLET_PLATFORM_WIN32_WINDOWTEXT_H

#include <windows.h>

#include <string>

namespace quillet::plat {

/// The UTF-16 form of a text the program shows (null: ''): UTF-8 converted
/// exactly. Bytes that are not UTF-8, a module's own words in the ANSI code
/// page, are shown as that code page shows them.
std::wstring ShownWide(const char* text);
inline std::wstring ShownWide(const std::string& text) { return ShownWide(text.c_str()); }

/// As ShownWide for a text that was cut to a buffer's bytes: a UTF-8
/// character the cut split at its end is left out.
std::wstring ShownWideCut(const char* text);

/// The UTF-8 form of UTF-16 text a control or the user gave; a lone unit
/// of a pair becomes U+FFFD.
std::string Utf8OfShown(const wchar_t* text, std::size_t length);
std::string Utf8OfShown(const wchar_t* text);

/// A window's text in UTF-8 (GetWindowTextW); '' for none.
std::string WindowTextOf(HWND window);

/// Sets a window's text from UTF-8 (SetWindowTextW). false when the window
/// refused it.
bool SetWindowTextOf(HWND window, const char* text);

}  // namespace quillet::plat

#endif
