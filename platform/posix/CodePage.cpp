#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <utility>

namespace quillet::plat {

namespace {

// glibc's name of a Windows code page.
std::string IconvName(int codePage) {
  return codePage == kUtf8CodePage ? "UTF-8" : "CP" + std::to_string(codePage);
}

// One direction of conversion, closed with the object.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (Opened()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // All of in converted into out; false at the first character that has no
  // form there, or at one that is not converted exactly (transliterated).
  bool Convert(std::string_view in, std::string& out) {
    constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
    out.clear();
    char* from = const_cast<char*>(in.data());
    std::size_t left = in.size();
    bool closing = false;
    char block[256];
    for (;;) {
      char* to = block;
      std::size_t room = sizeof block;
      // The closing call returns a stateful encoding to its initial state.
      const std::size_t done =
          closing ? iconv(cd_, nullptr, nullptr, &to, &room) : iconv(cd_, &from, &left, &to, &room);
      const int error = done == kFailed ? errno : 0;
      out.append(block, static_cast<std::size_t>(to - block));
      if (done == kFailed) {
        if (error != E2BIG) return false;
        continue;
      }
      if (done > 0) return false;
      if (closing) return true;
      closing = true;
    }
  }

 private:
  iconv_t cd_;
};

}  // namespace

int SystemAnsiCodePage() { return 0; }

bool IsKnownCodePage(int codePage) {
  return codePage > 0 && Converter(IconvName(codePage), "UTF-8").Opened();
}

bool Utf8ToCodePage(std::string_view utf8, int codePage, std::string& out) {
  out.clear();
  if (codePage <= 0) return false;
  Converter there(IconvName(codePage), "UTF-8");
  Converter back("UTF-8", IconvName(codePage));
  std::string converted, readBack;
  if (!there.Opened() || !back.Opened() || !there.Convert(utf8, converted) ||
      !back.Convert(converted, readBack) || readBack != utf8)
    return false;
  out = std::move(converted);
  return true;
}

}  // namespace quillet::plat
