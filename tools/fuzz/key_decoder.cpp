// Fuzzes the terminal's key decoder the way the terminal host drives it: the bytes are decoded
// key by key; each answer takes at least one byte and never more than are there, unless it is
// Incomplete (then it takes none); once the short wait after an escape has passed (atEnd) it
// is never Incomplete. The first byte chooses whether a cursor position report is expected.
// Then the same bytes go through the key reader in chunks a few milliseconds to seconds apart,
// driven as the host drives it: it never answers Incomplete, every byte it is given is told
// in the end, and a deadline it names is never in the past once it has told all it can.
#include "hosts/terminal/key_decoder.h"

#include <algorithm>
#include <chrono>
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

  // Chunks: a byte of time since the last chunk (in units of 8 ms), a byte of length, the bytes.
  using std::chrono::milliseconds;
  KeyReader reader;
  KeyReader::Clock::time_point now{};
  std::size_t given = 0, told = 0;
  auto drain = [&] {
    while (const auto d = reader.next(now)) {
      if (d->kind == InputKind::Incomplete || d->length == 0) std::abort();
      told += d->length;
    }
    if (const auto due = reader.deadline(); due && *due <= now) std::abort();
  };
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (rest.size() >= 2) {
    now += milliseconds(8 * static_cast<unsigned char>(rest[0]));
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(rest[1]), rest.size() - 2);
    for (auto due = reader.deadline(); due && *due <= now; due = reader.deadline()) {
      const auto at = now;
      now = *due;
      drain();
      now = at;
    }
    reader.add(rest.substr(2, length), now);
    given += length;
    drain();
    rest.remove_prefix(2 + length);
  }
  for (auto due = reader.deadline(); due; due = reader.deadline()) {
    now = *due;
    drain();
  }
  if (told != given || !reader.empty()) std::abort();
  return 0;
}
