/*
 * Splits a Windows-form command line into its arguments and does the reverse: quotes one argument
 * so the split gives it back whole, and escapes text for the command interpreter. SplitCommandLine
 * reads the program with ReadProgram, then each argument with ReadArgument.
 */
#include "support/CommandLine.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program: quotes toggle grouping and are dropped; no escapes.
const char* ReadProgram(const char* p, std::string& program) {
  bool quoted = false;
  for (; *p != '\0' && (quoted || !IsBlank(*p)); ++p) {
    if (*p == '"')
      quoted = !quoted;
    else
      program += *p;
  }
  return p;
}

// One argument after the program, from its first character up to the blank
// (outside quotes) or the end that ends it.
const char* ReadArgument(const char* p, std::string& argument) {
  bool quoted = false;
  for (;;) {
    std::size_t backslashes = 0;
    while (*p == '\\') {
      ++backslashes;
      ++p;
    }
    bool literal = true;
    if (*p == '"') {
      if (backslashes % 2 == 0) {
        if (quoted && p[1] == '"')
          ++p;  // a pair of quotes inside quotes: one literal quote
        else {
          literal = false;
          quoted = !quoted;
        }
      }
      // Only backslashes before a quote are halved. Three backslashes and a quote give one
      // backslash and a literal quote, since 3 is odd and 3/2 is 1.
      backslashes /= 2;
    }
    argument.append(backslashes, '\\');
    // The ending blank or terminator is not consumed; SplitCommandLine skips it.
    if (*p == '\0' || (!quoted && IsBlank(*p))) return p;
    if (literal) argument += *p;
    ++p;
  }
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
  const char* p = commandLine != nullptr ? commandLine : "";
  // Starts with one element so the program slot exists even for an empty line.
  std::vector<std::string> arguments(1);
  p = ReadProgram(p, arguments[0]);
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0') return arguments;
    arguments.emplace_back();
    p = ReadArgument(p, arguments.back());
  }
}

std::string QuoteArgument(const char* argument) {
  const char* p = argument != nullptr ? argument : "";
  std::string quoted = "\"";
  for (;;) {
    std::size_t backslashes = 0;
    while (*p == '\\') {
      ++backslashes;
      ++p;
    }
    if (*p == '\0') {
      // Doubled so the closing quote still groups and is not read as literal.
      quoted.append(backslashes * 2, '\\');
      break;
    }
    if (*p == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    quoted += *p++;
  }
  quoted += '"';
  return quoted;
}

std::string EscapeForCommandInterpreter(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    // strchr also matches the terminator, so a '\0' in text would otherwise get '^'.
    if (c != '\0' && std::strchr(kCommandInterpreterSpecials, c) != nullptr) escaped += '^';
    escaped += c;
  }
  return escaped;
}
