// The standard streams of the process.
#ifndef QUILLET_PLATFORM_STDSTREAMS_H
#define QUILLET_PLATFORM_STDSTREAMS_H

#include <cstdio>
#include <string_view>

namespace quillet::plat {

/// Makes standard output pass bytes through unchanged, so that a file's
/// content written there arrives byte for byte (Windows otherwise turns
/// every LF into CR LF). Call before anything is written to it. false when
/// the system refuses; POSIX streams never convert and give true.
bool SetStdoutBinary();

/// The same for standard input: its bytes arrive unchanged (Windows
/// otherwise turns CR LF into LF and stops at Ctrl-Z).
bool SetStdinBinary();

/// Makes sure no file the program opens later (its log) takes the place of
/// a standard stream that was not handed to it: each missing one of
/// standard input, output and error gets the null device, opened so that
/// using it still fails as using a closed stream does (EBADF: input opened
/// for writing only, output and error for reading only). Call first thing
/// in main. POSIX: descriptors 0, 1 and 2; Windows has no such reuse of
/// handles: nothing.
void EnsureStandardStreams();

/// Makes a write to a pipe whose reader is gone fail (EPIPE) instead of
/// ending the process, so that the program can go on and say so. POSIX:
/// SIGPIPE gets a handler that does nothing (unlike an ignored signal, a
/// handler does not pass on to the programs this one starts). Windows,
/// where such a write only fails: nothing.
void FailWritesToGonePipes();

/// For a program without a console of its own (the Windows window
/// program, run with a command): standard output and error that were not
/// handed to it go to the console of the program that started it, when that
/// one has a console; otherwise writing to them goes nowhere. Standard input
/// stays as it was handed over, never the shell's console. true when a
/// console was taken over. POSIX: nothing, false.
bool UseParentConsoleForMissingStreams();

/// Writes text, lines of the program's output for a person or a shell, to
/// stream; false when not all of it arrived (the stream's error flag then
/// tells the runtime's error, where the runtime wrote). POSIX: the bytes as
/// they are. Windows, for UTF-8 text: to a console through its wide output,
/// so that every name shows as it is; to a pipe or file in the code page
/// PipeTextBytes gives (PipeText.h), so that cmd's `for /f` and PowerShell, which read
/// a program's output in the console's output code page, get the names
/// back. Text that is not UTF-8 (bytes of a module in another encoding)
/// goes out as it is.
bool WriteText(std::FILE* stream, std::string_view text);

/// The console's output code page (Windows: GetConsoleOutputCP, 0 without
/// a console); 0 on POSIX.
int ConsoleOutputCodePage();

}  // namespace quillet::plat

#endif
