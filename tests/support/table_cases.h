#pragma once
// Tables of cases: every case of a table is checked with the case named in each failure inside
// its check, so that a failing row says which row it is and what its input was.
//
//   struct Case { const char* keys; float value; };
//   const Case cases[] = {{"{Enter}", 450}, {"12{Bksp}5{Enter}", 15}};
//   forEachCase(cases, &Case::keys, [&](const Case& c) { EXPECT_EQ(answer(c.keys), c.value); });
//
// A failure in the second case reads "case 2 of 2: "12{Bksp}5{Enter}"". The case's input is
// given by a member pointer (&Case::keys) or by a callable taking the case; it is printed as
// gtest prints a value: text quoted with its escapes, a Single in its free form, a tuple
// (std::tuple(c.width, c.column)) as "(80, 41)". The check is a callable taking the case; an
// ASSERT_ in it ends that case only, and the next case is checked.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "tests/support/single_printer.h"

namespace hestiva::testing {

template <class Cases, class Describe, class Check>
void forEachCase(const Cases& cases, const Describe& describe, const Check& check,
                 const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  const std::size_t count = std::size(cases);
  std::size_t number = 0;
  for (const auto& c : cases) {
    ++number;
    // The trace names the test's own line, where the table is walked (GCC and clang fill in the
    // caller's file and line; std::source_location is not in every compiler the build takes).
    const ::testing::ScopedTrace trace(file, line,
                                       ::testing::Message()
                                           << "case " << number << " of " << count << ": "
                                           << ::testing::PrintToString(std::invoke(describe, c)));
    check(c);
  }
}

// The same for a table written in place: forEachCase({Case{...}, Case{...}}, ...).
template <class Case, class Describe, class Check>
void forEachCase(std::initializer_list<Case> cases, const Describe& describe, const Check& check,
                 const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  forEachCase<std::initializer_list<Case>>(cases, describe, check, file, line);
}

}  // namespace hestiva::testing
