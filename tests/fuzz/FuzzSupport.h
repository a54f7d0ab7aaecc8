// What every fuzz target needs: a private folder for the files an input
// becomes (QUILLET_HOME points into it, so nothing reaches the user's
// settings), and a check that stops the run with a message when a property
// does not hold.
#ifndef QUILLET_TESTS_FUZZ_FUZZSUPPORT_H
#define QUILLET_TESTS_FUZZ_FUZZSUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet::fuzz {

/// The process's scratch folder ('/' separators, no trailing '/'), made at
/// the first call and removed when the process ends normally.
const std::string& ScratchDir();

/// ScratchDir() + "/" + name.
std::string ScratchFile(const char* name);

/// Writes the bytes to path (created or replaced); aborts when it cannot.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);

/// The whole file; "" when it cannot be read.
std::string ReadBytes(const std::string& path);

/// Stops the run (abort, so the fuzzer keeps the input) with the message
/// when ok is false.
void Require(bool ok, const char* what);

/// Splits the input at its first NUL bytes: up to `count` parts, the last
/// taking the rest (missing parts are '').
void SplitAtNul(const std::uint8_t* data, std::size_t size, std::string* parts, int count);

}  // namespace quillet::fuzz

#endif
