// The text conversions on any bytes. Input: a key byte, text.
// Properties: the round trips give the text back (hexadecimal both ways;
// the shift of printable characters both ways; escaping and unescaping a
// text without backslashes); a result is the new length; the one-way
// conversions read and write inside the text.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "txt/CTxt.h"

using quillet::fuzz::Require;

namespace {

std::string Text(const CTxt& text) {
  return text.GetData() ? std::string(text.GetData(), text.GetLength()) : std::string();
}

CTxt Make(const std::string& text) { return CTxt(text.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int key = data[0];
  const std::string text(std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str());

  if (!text.empty()) {
    CTxt hex = Make(text);
    Require(hex.ConvHex(1) == static_cast<int>(2 * text.size()), "ConvHex(1)'s length");
    hex.ConvHex(0);
    Require(Text(hex) == text, "hexadecimal there and back changes the text");
  }

  CTxt shifted = Make(text);
  shifted.ConvProt(0, key);
  shifted.ConvProt(1, key);
  Require(Text(shifted) == text, "the shift there and back changes the text");

  if (text.find('\\') == std::string::npos) {
    CTxt escaped = Make(text);
    escaped.ConvCRLF(0);
    const int length = escaped.ConvCRLF(1);
    Require(Text(escaped) == text && length == static_cast<int>(text.size()),
            "escaping and unescaping changes the text");
  }

  CTxt xml = Make(text);
  Require(xml.ConvTxt2XML() == xml.GetLength(), "ConvTxt2XML's result is not the length");
  CTxt html = Make(text);
  Require(html.ConvHTM2TXT() == html.GetLength(), "ConvHTM2TXT's result is not the length");
  CTxt masked = Make(text);
  masked.MaskNonFilename(key & 1, nullptr);
  masked.MaskNonVar(key & 2, "$");
  Require(masked.MaskNonPrintable() >= 0 && masked.GetLength() == static_cast<int>(text.size()),
          "masking changed the length");
  return 0;
}
