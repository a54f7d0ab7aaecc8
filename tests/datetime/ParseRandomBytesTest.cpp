// Every parser on texts of random bytes of every length from 0 to 300, each
// in a block of exactly its size, so that the sanitizers see any read past
// the text's end. The parsers must not fault; their results must be the
// codes they document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "datetime/CQZVDateTime.h"
#include "datetime/DateTimeText.h"
#include "support/Settings.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "tests/support/FreshState.h"

namespace {

constexpr int kLongestText = 300;
constexpr int kTextsPerLength = 12;

// A NUL-terminated copy of bytes in a block of exactly their size.
class ExactText {
 public:
  explicit ExactText(const std::string& bytes) : block_(new char[bytes.size() + 1]) {
    std::memcpy(block_.get(), bytes.data(), bytes.size());
    block_[bytes.size()] = '\0';
  }
  const char* get() const { return block_.get(); }

 private:
  std::unique_ptr<char[]> block_;
};

// Random texts: any byte but NUL, or (every other text) the characters the
// date and time forms are made of, which reach deeper into the parsers.
std::string RandomText(std::mt19937& random, int length, bool formLike) {
  static const char kForm[] = "0123456789//--::  \tPMpmJunDecWedNowTodayLIVEEST.+e,";
  std::string text(static_cast<std::size_t>(length), ' ');
  for (char& c : text) {
    if (formLike)
      c = kForm[random() % (sizeof kForm - 1)];
    else
      c = static_cast<char>(random() % 255 + 1);
  }
  return text;
}

// Refused texts log lines; the log stays closed here.
class ParseRandomBytesTest : public quillet::test::FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    WriteSettingFlag(kSectionRelease, kKeyWriteLog, 0);
  }
};

TEST_F(ParseRandomBytesTest, EveryParserOnEveryLength) {
  std::mt19937 random(1275733304);
  for (int length = 0; length <= kLongestText; ++length) {
    for (int i = 0; i < kTextsPerLength; ++i) {
      const std::string bytes = RandomText(random, length, i % 2 == 1);
      const ExactText text(bytes);
      SCOPED_TRACE(::testing::Message() << "length " << length << " text " << i);

      CQZVDateTime v = quillet::test::Dt(2010, 6, 5, 10, 21, 44);
      const int set = v.SetDT(text.get());
      EXPECT_TRUE(set == 0 || set == -1 || set == -2) << set;
      const int time = v.SetTime(text.get());
      EXPECT_TRUE(time == 0 || time == -2) << time;
      const int date = v.SetDate(text.get());
      EXPECT_TRUE(date == 0 || date == -1) << date;
      const int check = v.SetDTCheck(text.get());
      EXPECT_TRUE(check == 0 || check == -1) << check;
      for (int field : {1, 3, -1, 99}) {
        const int dash = v.SetDTDash(text.get(), field);
        EXPECT_TRUE(dash == 0 || dash == 1) << dash;
      }
      const int packed = v.SetDT64(text.get());
      EXPECT_TRUE(packed == 0 || packed == -1 || packed == -2) << packed;
      v.SetDTJul(text.get());

      const int alpha = CQZVDateTime::GetDateAlpha(text.get(), 3, 1, 2, ' ');
      EXPECT_TRUE((alpha >= 1 && alpha <= 3) || CQZVDateTime::IsDate(alpha)) << alpha;
      CQZVDateTime::GetDateAlpha(text.get(), -1, 2, 3, '/');
      CQZVDateTime::GetDateAlpha(text.get(), 1, 2, 3, '/');
      CQZVDateTime::GetDateAlpha(text.get(), 99, -99, 0, ':');
      CQZVDateTime::GetTimeAlpha(text.get());
      const int weekDay = CQZVDateTime::GetWeekDayVal(text.get(), i % 2);
      EXPECT_TRUE(weekDay >= -1 && weekDay <= 6) << weekDay;

      const int parsedDate = quillet::dt::ParseDateText(text.get());
      EXPECT_TRUE(parsedDate >= -3 && (parsedDate < 0 || parsedDate >= 19000000)) << parsedDate;
      quillet::dt::ParseTimeText(text.get());

      std::string trimmed = bytes;
      const int n = quillet::dt::StrTrimBlanks(trimmed.data());
      EXPECT_LE(n, length);
    }
  }
}

}  // namespace
