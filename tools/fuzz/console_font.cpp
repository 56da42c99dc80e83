// Fuzzes the console-font reader and its gzip decoder: any bytes either give a font or
// nothing, never a read outside the input or more output than the decoder was allowed.
#include "hosts/pixels/console_font.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "hosts/pixels/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva::pixels;
  const std::span<const std::uint8_t> bytes(data, size);
  constexpr std::size_t kLimit = 1 << 16;
  if (const auto out = inflate(bytes, kLimit); out && out->size() > kLimit) std::abort();
  if (const auto out = gunzip(bytes, kLimit); out && out->size() > kLimit) std::abort();
  (void)parseConsoleFont(bytes);
  return 0;
}
