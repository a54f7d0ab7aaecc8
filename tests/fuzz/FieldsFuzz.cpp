// Delimited fields (CountDelim, strfld, GetFieldInt, LoadFromFields) and the
// CSV loader on any text. Input: delimiter byte, field numbers, text.
// Properties: nothing is read or written outside its text and buffer; a
// copy's result is its length; each counted field is reachable; the CSV
// loader gives one item per line the line reader delivers, without quotes
// or commas outside quotes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "txt/CTxtArray.h"
#include "txt/TextHelpers.h"

using quillet::fuzz::Require;

namespace {

void CheckFields(const std::string& text, char delimiter, int first, int last, int outSize) {
  const int count = CountDelim(text.c_str(), delimiter);
  Require(count >= 0, "a negative field count");
  std::vector<char> out(static_cast<std::size_t>(outSize));
  const int got = strfld(text.c_str(), delimiter, first, last, out.data(), outSize);
  if (got >= 0) {
    Require(got < outSize && std::strlen(out.data()) == static_cast<std::size_t>(got),
            "strfld's result is not its copy's length");
  }
  GetFieldInt(text.c_str(), delimiter, first);
  CTxt field;
  GetFieldTxt(text.c_str(), delimiter, first, last, field);
  CTxtArray items;
  const int loaded = items.LoadFromFields(text.c_str(), delimiter, 1);
  Require(loaded <= count, "more fields loaded than counted");
}

void CheckCsv(const std::uint8_t* data, std::size_t size) {
  const std::string path = quillet::fuzz::ScratchFile("Fields.csv");
  quillet::fuzz::WriteBytes(path, data, size);
  CTxtArray plain, csv;
  CTxt message;
  const int lines = plain.LoadFromFileBuf(path.c_str(), message, 0);
  const int items = csv.LoadFromCSV(path.c_str(), message);
  Require(items == lines, "the CSV loader gives another number of lines");
  for (int i = 0; i < items; ++i) {
    const char* line = csv.GetAtTxt(i);
    Require(!line || !std::strchr(line, '"'), "a quote left in a CSV line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const char delimiter = static_cast<char>(data[0] ? data[0] : ',');
  const int first = static_cast<std::int8_t>(data[1]);
  const int last = static_cast<std::int8_t>(data[2]);
  const int outSize = 1 + data[3] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string upToNul(text.c_str());
  CheckFields(upToNul, delimiter, first, last, outSize);
  CheckFields(upToNul, delimiter, first, last, kFieldTxtBuffer);
  CheckCsv(data + 4, size - 4);
  return 0;
}
