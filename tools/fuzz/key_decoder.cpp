// Fuzzes the terminal's key decoder the way the terminal host drives it: the bytes are decoded
// key by key; each answer takes at least one byte and never more than are there, unless it is
// Incomplete (then it takes none); once the short wait after an escape has passed (atEnd) it
// is never Incomplete. The first byte chooses whether a cursor position report is expected.
#include "hosts/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hestiva::terminal;
  if (size < 1) return 0;
  DecodeContext context;
  context.cursorReportExpected = (data[0] & 1) != 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!input.empty()) {
    Decoded d = decodeKey(input, context);
    if (d.kind == InputKind::Incomplete) {
      if (d.length != 0) std::abort();
      DecodeContext late = context;
      late.atEnd = true;
      d = decodeKey(input, late);
      if (d.kind == InputKind::Incomplete) std::abort();
    }
    if (d.length == 0 || d.length > input.size()) std::abort();
    if (d.kind == InputKind::CursorReport) context.cursorReportExpected = false;
    if (d.kind == InputKind::Key && d.key.kind == hestiva::console::KeyPress::Kind::Extended &&
        d.key.code == 0) {
      std::abort();  // no key has scan code 0
    }
    input.remove_prefix(d.length);
  }
  return 0;
}
