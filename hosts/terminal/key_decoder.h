#pragma once
// Turns the bytes a terminal sends for its keys into key presses with the IBM PC codes the
// console expects: ordinary characters (UTF-8 mapped back to code page 437), and function,
// cursor and editing keys in the escape-sequence dialects of xterm, vt220, rxvt, tmux and the
// Linux console. A pure function of the bytes, so every dialect can be checked by a table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/host.h"

namespace hestiva::terminal {

enum class InputKind : std::uint8_t {
  Incomplete,    // the bytes begin a sequence that is not finished yet: wait for more
  Key,           // a key press (key)
  Ignored,       // bytes that are no key of the program (an unknown sequence): dropped whole
  Interrupt,     // Ctrl-C, the break key
  Suspend,       // Ctrl-Z
  Redraw,        // Ctrl-L
  CursorReport,  // the terminal's answer to a cursor position request (row, column)
};

struct Decoded {
  InputKind kind = InputKind::Ignored;
  std::size_t length = 0;  // bytes taken from the front of the input (0 when Incomplete)
  console::KeyPress key{};
  int row = 0;
  int column = 0;
};

struct DecodeContext {
  // No more bytes are coming soon (the short wait after an escape has passed): an unfinished
  // sequence is decided now. A lone ESC, or ESC with only "[" or "O" after it, is then the
  // Escape key; any longer unfinished sequence is dropped.
  bool atEnd = false;
  // A cursor position request is outstanding, so "ESC [ row ; column R" is its answer and not
  // F3 with modifiers (which xterm sends in the same form).
  bool cursorReportExpected = false;
};

// Decodes the first key of a non-empty byte string.
Decoded decodeKey(std::string_view bytes, DecodeContext context = {});

}  // namespace hestiva::terminal
