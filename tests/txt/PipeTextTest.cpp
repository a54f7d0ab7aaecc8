// The bytes the program's output becomes in a pipe or file on Windows:
// what cmd's `for /f` and PowerShell, reading in the console's code page,
// turn back into the names the program wrote. The rule is portable, so it
// is tried on every system.
#include "platform/PipeText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"

namespace {

using quillet::plat::kUtf8CodePage;
using quillet::plat::PipeTextBytes;

const std::string kCafe = "C:\\AB\\Uni\\caf\xC3\xA9.afl";                // café
const std::string kOmega = "C:\\AB\\Uni\\omega\xCE\xA9.afl";             // omegaΩ
const std::string kNihon = "C:\\AB\\Uni\\\xE6\x97\xA5\xE6\x9C\xAC.afl";  // 日本

TEST(PipeTextTest, EachLineInTheConsolesCodePageWhereItHoldsItElseUtf8) {
  const struct {
    const char* what;
    std::string text;
    int console;
    std::string bytes;
  } cases[] = {
      {"ASCII in any code page", "C:\\AB\\m.afl\n", 850, "C:\\AB\\m.afl\n"},
      {"e acute in 850", kCafe + "\n", 850, "C:\\AB\\Uni\\caf\x82.afl\n"},
      {"e acute in 437", kCafe + "\n", 437, "C:\\AB\\Uni\\caf\x82.afl\n"},
      {"e acute in 1252", kCafe + "\n", 1252, "C:\\AB\\Uni\\caf\xE9.afl\n"},
      {"omega in 437, which has it", kOmega + "\n", 437, "C:\\AB\\Uni\\omega\xEA.afl\n"},
      {"omega not in 850: UTF-8", kOmega + "\n", 850, kOmega + "\n"},
      {"Japanese in no Western code page: UTF-8", kNihon + "\n", 850, kNihon + "\n"},
      {"every line on its own", kCafe + "\n" + kNihon + "\n" + kCafe + "\n", 850,
       "C:\\AB\\Uni\\caf\x82.afl\n" + kNihon + "\nC:\\AB\\Uni\\caf\x82.afl\n"},
      {"UTF-8 console: as it is", kCafe + "\n" + kNihon + "\n", kUtf8CodePage,
       kCafe + "\n" + kNihon + "\n"},
      {"no console: UTF-8", kCafe + "\n", 0, kCafe + "\n"},
      {"NUL-ended paths (list -0)", kCafe + '\0' + kNihon + '\0', 850,
       "C:\\AB\\Uni\\caf\x82.afl" + std::string(1, '\0') + kNihon + '\0'},
      {"a last line without its end", kCafe, 850, "C:\\AB\\Uni\\caf\x82.afl"},
      {"not UTF-8 (a module's own bytes): as they are", "x\tOptimize(\"caf\xE9\")\n", 850,
       "x\tOptimize(\"caf\xE9\")\n"},
      {"an unknown code page: UTF-8", kCafe + "\n", 123456, kCafe + "\n"},
      {"nothing", "", 850, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PipeTextBytes(c.text, c.console), c.bytes);
  }
}

}  // namespace
