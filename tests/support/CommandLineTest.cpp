// Command lines in the Windows form: splitting by the C runtime's rules,
// quoting one argument so that it comes back whole, and escaping for the
// command interpreter.
#include "support/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, SplitFollowsTheCRuntimeRules) {
  const struct {
    const char* line;
    Args arguments;
  } cases[] = {
      // The examples of the C runtime's documentation, after a program.
      {R"(p "abc" d e)", {"p", "abc", "d", "e"}},
      {R"(p a\\b d"e f"g h)", {"p", R"(a\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},
      // Blanks: runs separate once, tabs count, none trail.
      {"p  a \t b  ", {"p", "a", "b"}},
      {"notepad x.txt", {"notepad", "x.txt"}},
      // Empty arguments and quotes alone.
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p """")", {"p", "\""}},
      {R"(p "a"""b)", {"p", "a\"b"}},
      {R"(p a\)", {"p", R"(a\)"}},
      {R"(p "C:\Program Files\x\\")", {"p", R"(C:\Program Files\x\)"}},
      // The program: quotes group, backslashes are literal.
      {R"("C:\Program Files\Web\browser.exe" -url "http://h/x")",
       {R"(C:\Program Files\Web\browser.exe)", "-url", "http://h/x"}},
      {R"(C:\dir\"a b"\x.exe y)", {R"(C:\dir\a b\x.exe)", "y"}},
      {R"("C:\dir\" y)", {R"(C:\dir\)", "y"}},
      // No shell: its characters are plain.
      {"p $HOME a;b `id` & | > %PATH%", {"p", "$HOME", "a;b", "`id`", "&", "|", ">", "%PATH%"}},
      // A line that begins with a blank has an empty program.
      {R"( "http://h/x")", {"", "http://h/x"}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }
  EXPECT_EQ(SplitCommandLine(nullptr), Args{""});
}

TEST(CommandLineTest, QuotedArgumentComesBackWhole) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"plain", R"("plain")"},
      {R"(C:\AB\Formulas\RSICross.afl)", R"("C:\AB\Formulas\RSICross.afl")"},
      {"with blanks", R"("with blanks")"},
      {"", R"("")"},
      {R"(quo"te)", R"("quo\"te")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(trail\)", R"("trail\\")"},
      {R"(trail\\)", R"("trail\\\\")"},
      {R"(C:\Program Files\x\)", R"("C:\Program Files\x\\")"},
      {"$HOME; `id` & %PATH% 'q'", R"("$HOME; `id` & %PATH% 'q'")"},
      {R"("")", R"("\"\"")"},
      {"tab\there", "\"tab\there\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(QuoteArgument(c.argument), c.quoted);
    EXPECT_EQ(SplitCommandLine(("p " + QuoteArgument(c.argument)).c_str()),
              (Args{"p", c.argument}));
  }
  EXPECT_EQ(QuoteArgument(nullptr), R"("")");
}

TEST(CommandLineTest, InterpreterEscapesItsOwnCharacters) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {R"("C:\a\b.txt")", R"(^"C:\a\b.txt^")"},
      {R"("C:\my docs\a & b (1).txt")", R"(^"C:\my docs\a ^& b ^(1^).txt^")"},
      {"%PATH%!x!^|<>", "^%PATH^%^!x^!^^^|^<^>"},
      {"plain text; $x `y`", "plain text; $x `y`"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EscapeForCommandInterpreter(c.text), c.escaped);
  }
}

}  // namespace
