// CTxt conversions: hexadecimal, the keyed shift, escapes, XML and HTML
// forms, number texts and the character masks.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "txt/CTxt.h"

namespace {

std::string Text(const CTxt& t) {
  return t.GetData() != nullptr ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength()))
                                : "<null>";
}

// A text holding exactly these bytes (NUL bytes included in its length).
CTxt Make(const std::string& bytes) {
  CTxt t("");
  for (char c : bytes) t.Add(c);
  return t;
}

// ---- Random texts -------------------------------------------------------------

class RandomTexts {
 public:
  explicit RandomTexts(unsigned seed) : random_(seed) {}

  // Up to maxLength bytes, each drawn from `alphabet` (empty: any byte
  // except those in `without`).
  std::string Next(int maxLength, const std::string& alphabet, const std::string& without = "") {
    const int n = std::uniform_int_distribution<int>(0, maxLength)(random_);
    std::string text;
    while (static_cast<int>(text.size()) < n) {
      char c;
      if (alphabet.empty())
        c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_));
      else
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random_)];
      if (without.find(c) == std::string::npos) text.push_back(c);
    }
    return text;
  }

  int Key() {
    static const int kKeys[] = {INT_MIN, -1, 0, 1, 7, 94, 95, 96, 1000, INT_MAX - 5, INT_MAX};
    if (std::uniform_int_distribution<int>(0, 3)(random_) == 0)
      return kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(random_)];
    return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(random_);
  }

 private:
  std::mt19937 random_;
};

const std::string kNoNul(1, '\0');

// ---- Hexadecimal ------------------------------------------------------------------

TEST(ConvHex, EncodesEveryByteAsTwoUpperCaseDigits) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"AB", "4142"},
      {"\xE4", "E4"},
      {std::string("a\0b", 3), "610062"},  // every character of the length, NUL too
      {"\x01\x7F\x80\xFF", "017F80FF"},
      {"z", "7A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    CTxt t = Make(c.in);
    EXPECT_EQ(t.ConvHex(1), static_cast<int>(c.out.size()));
    EXPECT_EQ(Text(t), c.out);
    EXPECT_EQ(t.capacity, static_cast<int>(c.out.size()) + 2);
  }
}

TEST(ConvHex, DecodesPairsByTheShortHexRule) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"4142", "AB"},
      {"414", "A\x04"},   // an odd last digit is read alone
      {"00", ""},         // the zero byte ends the result
      {"41004142", "A"},  // ... also inside it
      {"4 ", "\x04"},     // a blank at the end of the pair is removed
      {" 4", "\x04"},     // a blank before a digit counts 0
      {"  41", ""},       // two blanks: nothing, so the byte 0
      {"G1", ""},         // not a digit: the run is empty, 0
      {"4G41",
       "\x04"
       "A"},           // the run ends at the first other character
      {"6a7e", "j~"},  // lower-case digits
      {"fF", "\xFF"},
      {"4", "\x04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CTxt t(c.in.c_str());
    EXPECT_EQ(t.ConvHex(0), static_cast<int>(c.out.size()));
    EXPECT_EQ(Text(t), c.out);
  }
}

TEST(ConvHex, EmptyTextGivesMinusOneAndStaysAsItIs) {
  for (int toHex : {0, 1}) {
    CTxt none;
    EXPECT_EQ(none.ConvHex(toHex), -1);
    EXPECT_EQ(none.GetData(), nullptr);
    CTxt empty("");
    EXPECT_EQ(empty.ConvHex(toHex), -1);
    EXPECT_EQ(Text(empty), "");
  }
}

TEST(ConvHex, ResultInALargeEnoughBufferKeepsIt) {
  CTxt t("a text long enough to hold the hex form of the next one");
  t = "ab";
  char* buffer = t.GetData();
  const int capacity = t.capacity;
  EXPECT_EQ(t.ConvHex(1), 4);
  EXPECT_EQ(t.GetData(), buffer);
  EXPECT_EQ(t.capacity, capacity);
  EXPECT_EQ(t.ConvHex(0), 2);
  EXPECT_EQ(Text(t), "ab");
  EXPECT_EQ(t.GetData(), buffer);
}

TEST(ConvHex, EncodingThenDecodingGivesBackAnyTextWithoutNul) {
  RandomTexts random(1501);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = random.Next(300, "", kNoNul);
    if (text.empty()) continue;
    CTxt t(text.c_str());
    ASSERT_EQ(t.ConvHex(1), 2 * static_cast<int>(text.size()));
    ASSERT_EQ(t.ConvHex(0), static_cast<int>(text.size()));
    ASSERT_EQ(Text(t), text);
  }
}

// ---- Keyed shift --------------------------------------------------------------------

TEST(ConvProt, ShiftsByKeyPlusPositionWithinThePrintableRange) {
  struct Case {
    const char* in;
    int direction, key;
    std::string out;
  } cases[] = {
      {"BB", 0, 1, "AD"},                       // down 1, then up 2
      {"BB", 1, 1, "C@"},                       // up 1, then down 2
      {"BB", 0, 0, "AD"},                       // a key below 1 counts as 1
      {"BB", 0, -9, "AD"}, {"BB", 7, 1, "C@"},  // any direction but 0 is the other way
      {" ", 0, 1, "~"},                         // below 32 wraps to the top
      {"~", 1, 1, " "},                         // above 126 wraps to the bottom
      {"A", 0, 95, "A"},                        // a full turn
      {"A", 0, 96, "@"},   {"\t\x7F\xE4", 0, 1, "\t\x7F\xE4"},  // other bytes stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " " + std::to_string(c.direction) + " " +
                 std::to_string(c.key));
    CTxt t(c.in);
    EXPECT_EQ(t.ConvProt(c.direction, c.key), static_cast<int>(c.out.size()));
    EXPECT_EQ(Text(t), c.out);
  }
}

TEST(ConvProt, EmptyTextStaysEmpty) {
  CTxt none;
  EXPECT_EQ(none.ConvProt(0, 3), 0);
  EXPECT_EQ(none.GetData(), nullptr);
}

TEST(ConvProt, TheTwoDirectionsWithOneKeyUndoEachOther) {
  RandomTexts random(1502);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = random.Next(200, "", kNoNul);
    const int key = random.Key();
    const int first = i % 2 == 0 ? 0 : 1 + i % 5;  // either direction may come first
    SCOPED_TRACE("key " + std::to_string(key) + ", first " + std::to_string(first));
    CTxt t(text.c_str());
    t.ConvProt(first, key);
    ASSERT_EQ(t.GetLength(), static_cast<int>(text.size()));
    t.ConvProt(first == 0 ? 1 : 0, key);
    ASSERT_EQ(Text(t), text);
  }
}

// ---- Control characters ---------------------------------------------------------

TEST(ConvCRLF, EscapesAndUnescapes) {
  struct Case {
    std::string in;
    int unescape;
    std::string out;
  } cases[] = {
      {"\r\n", 0, "\\r\\n"}, {"a\tb", 0, "a\\tb"},
      {"a\\b", 0, "a\\b"},  // backslashes are not escaped
      {"plain", 0, "plain"}, {"\\r\\n\\t", 1, "\r\n\t"},
      {"\\q", 1, ""},  // a backslash before another character goes with it
      {"a\\\\b", 1, "ab"},   {"ab\\", 1, "ab"},  // a backslash at the end is dropped
      {"x\\0y", 1, "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CTxt t(c.in.c_str());
    EXPECT_EQ(t.ConvCRLF(c.unescape), static_cast<int>(c.out.size()));
    EXPECT_EQ(Text(t), c.out);
  }
}

TEST(ConvCRLF, TextsWithoutBackslashSurviveEscapingAndUnescaping) {
  RandomTexts random(1503);
  const std::string likely = "ab\r\n\t\r\n\t xyz";
  for (int i = 0; i < 2000; ++i) {
    const std::string text =
        i % 2 == 0 ? random.Next(200, likely) : random.Next(200, "", std::string("\\") + '\0');
    CTxt t(text.c_str());
    t.ConvCRLF(0);
    ASSERT_EQ(Text(t).find_first_of("\r\n\t"), std::string::npos);
    t.ConvCRLF(1);
    ASSERT_EQ(Text(t), text);
  }
}

// ---- XML and HTML -----------------------------------------------------------------

TEST(ConvTxt2XML, EscapesMarkupAndEncodesOtherBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a<b", "a&lt;b"},
      {"\r", "&#x0D;"},
      {"<>&'\"", "&lt;&gt;&amp;&apos;&quot;"},
      {"\t", "&#x09;"},
      {"\xE4", "&#xE4;"},
      {"\x7F\xFF", "&#x7F;&#xFF;"},
      {std::string("a\0b", 3), "a&#x00;b"},
      {" ~az09", " ~az09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    CTxt t = Make(c.in);
    EXPECT_EQ(t.ConvTxt2XML(), static_cast<int>(c.out.size()));
    EXPECT_EQ(Text(t), c.out);
  }
  CTxt none;
  EXPECT_EQ(none.ConvTxt2XML(), 0);
  EXPECT_EQ(none.GetData(), nullptr);
}

TEST(ConvXML2Txt, LeavesTheTextAsItIs) {
  CTxt t("a&lt;b&amp;");
  EXPECT_EQ(t.ConvXML2Txt(), 0);
  EXPECT_EQ(Text(t), "a&lt;b&amp;");
}

TEST(ConvHTM2TXT, DecodesEntitiesPlusPercentAndBackslash) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a+b%41%%c&NBSP;d", "a bA%c d"},
      {"x%4", "x@"},   // the missing character counts as a blank: 0x40
      {"%4 x", "@x"},  // a blank counts 0 in its place
      {"% 4", "\x04"},
      {"%4zq", "\x04q"},  // a letter ends the digits; both characters are used up
      {"a%zzb", "a"},     // no digits: the byte 0 ends the result
      {"ab%", "ab"},      // '%' at the end: two blanks, the byte 0
      {"%4a%4A", "JJ"},
      {"&lt;&amp;amp;", "&lt;&amp;"},  // other entities stay; the result is not rescanned
      {"&Amp;&nbsp", "&&nbsp"},        // a cut "&nbsp;" is copied
      {"\\+\\%41", "+%41"},
      {"ab\\", "ab"},  // a backslash at the end is dropped
      {"%2B", "+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CTxt t(c.in.c_str());
    EXPECT_EQ(t.ConvHTM2TXT(), static_cast<int>(c.out.size()));
    EXPECT_EQ(Text(t), c.out);
  }
}

// ---- Decoders and the end of the text ---------------------------------------------

// The decoders take only the `length` characters: whatever stands behind them
// (here digits, '%' and entity text where the terminator and the spare bytes
// are) never changes the result, and a read past the buffer is a sanitizer
// finding.
TEST(Decoders, NeverReadPastTheTextsEnd) {
  const std::string alphabet = "0123456789abcdefABCDEFxyzG %%&&\\\\+;nbspamNBSPAM\r\n\t";
  // What stands behind the characters: the rest of an escape or a digit pair.
  const char* const tails[] = {"41%41&nb", "sp;41414", "amp;4141", "%%414141", "n\\n\\n\\n\\"};
  RandomTexts random(1504);
  for (int i = 0; i < 3000; ++i) {
    // Any bytes, or bytes likely to form escapes and digit pairs.
    const std::string text = i % 3 == 0 ? random.Next(40, "") : random.Next(40, alphabet);
    const char* tail = tails[i % std::size(tails)];
    for (int which = 0; which < 4; ++which) {
      SCOPED_TRACE("decoder " + std::to_string(which) + ", tail " + tail);
      auto decode = [which](CTxt& t) {
        switch (which) {
          case 0:
            return t.ConvHex(0);
          case 1:
            return t.ConvCRLF(1);
          case 2:
            return t.ConvHTM2TXT();
          default:
            return t.ConvXML2Txt();
        }
      };
      // Exactly length + 2 bytes: a read beyond them leaves the allocation.
      CTxt exact = Make(text);
      ASSERT_EQ(exact.capacity, static_cast<int>(text.size()) + 2);
      // The same characters with the tail where the terminator and spare bytes are.
      CTxt poisoned("");
      poisoned.FillChar('4', static_cast<int>(text.size()) + 8);
      std::memcpy(poisoned.data, text.data(), text.size());
      std::memcpy(poisoned.data + text.size(), tail, 8);
      poisoned.length = static_cast<int>(text.size());
      ASSERT_EQ(decode(exact), decode(poisoned));
      ASSERT_LE(exact.GetLength(), static_cast<int>(text.size()));
      ASSERT_EQ(Text(exact), Text(poisoned));
      ASSERT_EQ(exact.GetData()[exact.GetLength()], '\0');
    }
  }
}

// ---- Numbers ----------------------------------------------------------------------

TEST(HexNumbers, LastDigitsOfTheEightDigitForm) {
  CTxt t;
  struct HexCase {
    unsigned long value;
    int bytes;
    const char* out;
  } hexCases[] = {
      {0x12345678ul, 2, "5678"},
      {0x12345678ul, 1, "78"},
      {0x12345678ul, 3, "345678"},
      {0x12345678ul, 4, "12345678"},
      {0x12345678ul, 0, "12345678"},
      {0x12345678ul, -1, "12345678"},
      {0xABul, 2, "00AB"},
      {0x12345678ul, INT_MIN, "12345678"},
      {0x12345678ul, INT_MIN + 1, "12345678"},
      {0x12345678ul, INT_MIN + 2, "12345678"},
      {0x12345678ul, INT_MAX, "12345678"},
  };
  for (const HexCase& c : hexCases) {
    SCOPED_TRACE(c.bytes);
    t.GetHex(c.value, c.bytes);
    EXPECT_EQ(Text(t), c.out);
  }
  if (sizeof(unsigned long) > 4) {  // only the low 32 bits count
    t.GetHex(static_cast<unsigned long>(0x9ABCDEF012345678ull), 4);
    EXPECT_EQ(Text(t), "12345678");
  }
  struct ValueCase {
    int value, digits;
    const char* out;
  } valueCases[] = {
      {255, 2, "FF"},       {-1, 8, "FFFFFFFF"},     {255, 4, "00FF"},   {0xABCDEF, 6, "ABCDEF"},
      {255, 3, "000000FF"}, {0x1234, 0, "00001234"}, {INT_MIN, 2, "00"}, {INT_MIN, 8, "80000000"},
  };
  for (const ValueCase& c : valueCases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(t.MakeHexValue(c.value, c.digits), static_cast<int>(std::strlen(c.out)));
    EXPECT_EQ(Text(t), c.out);
  }
}

TEST(GetHexArray, PairsWithCommasOrTheCountMessage) {
  const unsigned char bytes[] = {10, 255};
  CTxt t;
  t.GetHexArray(bytes, 2);
  EXPECT_EQ(Text(t), "0A,FF,");
  t.GetHexArray(bytes, 1);
  EXPECT_EQ(Text(t), "0A,");

  std::vector<unsigned char> many(CTxt::kMaxHexArrayCount + 1, 0x5A);
  t.GetHexArray(many.data(), CTxt::kMaxHexArrayCount);
  EXPECT_EQ(t.GetLength(), 3 * CTxt::kMaxHexArrayCount);
  EXPECT_EQ(Text(t).substr(0, 6), "5A,5A,");

  struct Bad {
    const unsigned char* bytes;
    int count;
    const char* message;
  } bad[] = {
      {many.data(), CTxt::kMaxHexArrayCount + 1, "GetHexArray(1001By)"},
      {bytes, 0, "GetHexArray(0By)"},
      {bytes, -3, "GetHexArray(-3By)"},
      {nullptr, 2, "GetHexArray(0By)"},
  };
  for (const Bad& c : bad) {
    t.GetHexArray(c.bytes, c.count);
    EXPECT_EQ(Text(t), c.message);
  }
}

TEST(MakeValueTxt, DropsTrailingFractionZerosAndABarePoint) {
  struct Case {
    double value;
    int precision;
    const char* out;
  } cases[] = {
      {2.5, 3, "2.5"},
      {100, 2, "100"},
      {100, 0, "100"},
      {0.0, 2, "0"},
      {1.0 / 3, -1, "0.333333"},  // a negative precision: 6
      {-3.14159, 2, "-3.14"},
      {1e20, 2, "100000000000000000000"},
      {0.1, 20, "0.10000000000000000555"},
      {10.01, 1, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    CTxt t("previous");
    EXPECT_EQ(t.MakeValueTxt(c.value, c.precision), static_cast<int>(std::strlen(c.out)));
    EXPECT_EQ(Text(t), c.out);
  }
}

// A double has at most 1074 decimals; more asked for give the same text.
TEST(MakeValueTxt, HugePrecisionGivesEveryDecimalOfTheValue) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  CTxt all, most;
  EXPECT_EQ(all.MakeValueTxt(tiny, INT_MAX), 2 + 1074);
  most.MakeValueTxt(tiny, 1074);
  EXPECT_EQ(Text(all), Text(most));
  EXPECT_EQ(Text(all).substr(0, 6), "0.0000");
  EXPECT_EQ(Text(all).back(), '5');  // 2^-1074 ends in ...625
}

// ---- Masks ------------------------------------------------------------------------

TEST(Masks, CheckAndMaskCharactersOfNamesAndIdentifiers) {
  enum Kind { kFile, kVar };
  struct Case {
    Kind kind;
    std::string in;
    int mask;
    const char* extra;
    int result;
    std::string out;
  } cases[] = {
      {kVar, "my var-1", 1, nullptr, 2, "my_var_1"},
      {kVar, "my var-1", 0, nullptr, 32, "my var-1"},
      {kVar, "ok_1", 0, nullptr, 0, "ok_1"},
      {kVar, "ok_1", 1, nullptr, -1, "ok_1"},  // nothing to mask
      {kVar, "a.b", 0, ".", 0, "a.b"},
      {kFile, "a~b(1).txt", 0, nullptr, 46, "a~b(1).txt"},
      {kFile, "a~b(1).txt", 0, ".", 0, "a~b(1).txt"},
      {kFile, "~_+-#$(){}[]aZ9", 0, nullptr, 0, "~_+-#$(){}[]aZ9"},
      {kFile, "a b/c", 1, nullptr, 1, "a_b_c"},
      {kFile, "x\xE4", 0, nullptr, -28, "x\xE4"},  // a signed char widened
      {kFile, "x\xFF", 0, nullptr, -1, "x\xFF"},
      {kFile, "x\xE4", 0, "\xE4", 0, "x\xE4"},  // extra may allow high bytes
      {kFile, "x\xE4y", 1, nullptr, 1, "x_y"},
      {kVar, std::string("a\0b", 3), 1, nullptr, 1, "a_b"},  // NUL is not allowed
      {kVar, std::string("a\0b", 3), 0, nullptr, CTxt::kMaskNulByte, std::string("a\0b", 3)},
      {kFile, std::string("ab\0c", 4), 0, nullptr, CTxt::kMaskNulByte, std::string("ab\0c", 4)},
      {kFile, std::string("ab\0c", 4), 1, nullptr, 2, "ab_c"},
      {kVar, "", 0, nullptr, -1, ""},
      {kVar, "", 1, nullptr, -1, ""},
      {kFile, "", 0, nullptr, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + (c.kind == kFile ? " file " : " var ") + std::to_string(c.mask));
    CTxt t = Make(c.in);
    const int result =
        c.kind == kFile ? t.MaskNonFilename(c.mask, c.extra) : t.MaskNonVar(c.mask, c.extra);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Text(t), c.out);
  }
}

TEST(Masks, NonPrintableBytesBecomePlus) {
  CTxt t = Make(std::string("a\tb\x7F\xE4 ~", 7));
  EXPECT_EQ(t.MaskNonPrintable(), 3);
  EXPECT_EQ(Text(t), "a+b++ ~");
  CTxt nul = Make(std::string("\0x\0", 3));
  EXPECT_EQ(nul.MaskNonPrintable(), 2);
  EXPECT_EQ(Text(nul), "+x+");
  CTxt none;
  EXPECT_EQ(none.MaskNonPrintable(), 0);
  EXPECT_EQ(none.GetData(), nullptr);
}

}  // namespace
