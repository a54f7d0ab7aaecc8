// Uses the installed library as another program would: one header by its
// own path and the umbrella header; text editing, fields, formatting, a
// string resource of the library's own table, a date read and written and
// shifted, the UTC and Eastern clocks, and the version. Exit code 0 when every answer is right.
#include <quillet/txt/CTxtArray.h>
#include <quillet/util.h>

// The package adds only its include folder: the library's folders are
// reached below quillet/, never by their bare names.
#if __has_include(<txt/CTxt.h>) || __has_include(<support/Log.h>)
#error "the package puts the library's own folders on the include path"
#endif

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void Expect(const char* what, const char* got, const char* expected) {
  if (std::strcmp(got, expected) == 0) return;
  std::printf("FAILED %s: '%s', expected '%s'\n", what, got, expected);
  ++failures;
}

}  // namespace

int main() {
  CTxt text("  Len = Optimize(\"Len\", 10, 5, 50, 5);");
  text.Trim(' ');
  text.ReplaceInText("optimize", "Optimize");
  Expect("CTxt editing", text, "Len = Optimize(\"Len\", 10, 5, 50, 5);");

  char field[100];
  strfld(text, '=', 2, 99, field, sizeof field);
  Expect("strfld", field, " Optimize(\"Len\", 10, 5, 50, 5);");

  CTxt message;
  message.Format(IDS_CANNOT_OPEN, "prices.csv", "No such file or directory");
  Expect("Format by resource", message, "Cannot open prices.csv (No such file or directory)");

  message.FormatMessageA("%1 has %2!d! inputs", "RSICross.afl", 3);
  Expect("FormatMessageA", message, "RSICross.afl has 3 inputs");

  CQZVDateTime when;
  if (when.SetDT("6/5/2010 14:21:44") != 0) ++failures;
  when.ShiftMonth(1);
  when.GetTxt(message, 0);
  Expect("CQZVDateTime", message, "20100705 14:21:44");

  // The clock sources and the HTTP fetch family's exception.
  CQZVDateTime utc, eastern;
  utc.SetNowGMT();
  eastern.SetNowEST();
  const int behind = utc.GetDiffSec(&eastern);
  if (!utc.IsValid() || (behind > -14398 || behind < -18002)) ++failures;
  Expect("CHttpGetException", CHttpGetException::classCHttpGetException.m_lpszClassName,
         "CHttpGetException");

  if (failures != 0) return 1;
  std::printf("Quillet %s: the installed library works\n", QuilletVersion());
  return 0;
}
