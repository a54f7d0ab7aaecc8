// The time page reader on any page. Input: a mode byte, the page.
// Properties: nothing is read outside the page; a reading it accepts holds
// a time number the value takes (IsTime; its date may stay as it was when
// the date line holds none).
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "datetime/CQZVDateTime.h"
#include "datetime/TimePage.h"
#include "txt/CTxt.h"

using quillet::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
  CQZVDateTime value, first;
  CTxt message;
  const int mode = data[0] & 1;
  if (quillet::dt::SearchTimePage(page, value, first, mode, message) == 0) {
    Require(CQZVDateTime::IsTime(value.GetTime()) != 0, "an accepted reading holds no time");
  }
  return 0;
}
