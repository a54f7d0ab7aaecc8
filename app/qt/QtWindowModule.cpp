// The entry of the window library that the program loads when it opens its
// window (app/WindowModule.h).
#include <type_traits>

#include "app/WindowModule.h"
#include "app/qt/QtWindowProgram.h"

extern "C" __attribute__((visibility("default"))) int QuilletRunWindow(
    int* argc, char** argv, quillet::prep::EarlyListing* listing) {
  return quillet::app::RunWindowProgram(*argc, argv, listing);
}

static_assert(std::is_same_v<decltype(&QuilletRunWindow), quillet::app::WindowEntry>,
              "the entry must have the type the program calls it with");
