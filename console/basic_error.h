#pragma once
// The program's run-time errors. A failing step throws BasicError with the error number; the
// main menu's general trap (or, before it is installed, main()) turns it into what the user sees.
#include <string_view>

namespace hestiva::console {

struct BasicError {
  int number;
};

// The text of an error number, "Unprintable error" for a number without a text of its own.
std::string_view errorText(int number);

}  // namespace hestiva::console
