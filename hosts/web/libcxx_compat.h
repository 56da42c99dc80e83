#pragma once
// Forced into every file of the browser build (see CMakeLists.txt): the C++ library that
// Debian's emscripten ships predates std::bit_cast, which the number code uses; the compiler has
// the builtin it stands for.
#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
