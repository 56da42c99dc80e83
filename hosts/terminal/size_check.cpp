#include "hosts/terminal/size_check.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/raw_mode.h"
#include "hosts/terminal/terminal_host_impl.h"

namespace hestiva::terminal {
namespace {

// The words of a text in lines of at most width characters (a longer word is cut).
std::vector<std::string> wrapWords(std::string_view text, int width) {
  const auto most = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines(1);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    std::string_view word =
        text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
    at += word.size() + 1;
    while (!word.empty()) {
      std::string& line = lines.back();
      const std::size_t room = line.empty() ? most : most - std::min(most, line.size() + 1);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {
        line += word.substr(0, most);
        word.remove_prefix(most);
        lines.emplace_back();
      } else {
        lines.emplace_back();
      }
    }
  }
  if (lines.back().empty() && lines.size() > 1) lines.pop_back();
  return lines;
}

// How much more the window needs one way: "one row", "3 columns".
std::string more(int missing, const char* unit) {
  const std::string count = missing == 1 ? "one" : std::to_string(missing);
  return count + " " + unit + (missing == 1 ? "" : "s");
}

}  // namespace

std::pair<int, int> terminalSize() {
  winsize ws{};
  if (::ioctl(terminalOutput(), TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    return {kGridColumns, kGridRows};  // a terminal that does not say is taken as large enough
  }
  return {ws.ws_col, ws.ws_row};
}

PixelSize kernelPixelSize() {
  winsize ws{};
  PixelSize pixels;
  if (::ioctl(terminalOutput(), TIOCGWINSZ, &ws) == 0) pixels = {ws.ws_xpixel, ws.ws_ypixel};
  return pixels;
}

bool isTooSmall(int columns, int rows) {
  return columns < kGridColumns || rows < kGridRows;
}

std::string resizeRequest(int columns, int rows) {
  return "\x1b[8;" + std::to_string(std::max(rows, kGridRows)) + ";" +
         std::to_string(std::max(columns, kGridColumns)) + "t";
}

std::string tooSmallMessage(std::string_view program, int columns, int rows) {
  std::string fix;
  if (columns < kGridColumns) fix = more(kGridColumns - columns, "column") + " wider";
  if (rows < kGridRows) {
    if (!fix.empty()) fix += " and ";
    fix += more(kGridRows - rows, "row") + " taller";
  }
  return std::string(program) + " needs a terminal of at least " + std::to_string(kGridColumns) +
         " x " + std::to_string(kGridRows) + " characters; this one is " + std::to_string(columns) +
         " x " + std::to_string(rows) + ". Make the window " + fix + ".";
}

std::string tooSmallScreen(std::string_view program, int columns, int rows) {
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  int row = 0;
  for (const std::string& line : wrapWords(tooSmallMessage(program, columns, rows), columns)) {
    if (++row > rows) break;
    if (row > 1) out += "\r\n";
    out += line;
  }
  return out;
}

}  // namespace hestiva::terminal

namespace hestiva::terminal {
namespace {

// How long a resize request may take to show as a new size.
constexpr std::chrono::milliseconds kResizeWait{200};

}  // namespace

// Below 80 x 25 the terminal is asked once to grow (where it takes the request); if it stays small
// a message says so, and the program goes on until the terminal is large enough.
void TerminalHost::Impl::checkSize() {
  auto [columns, rows] = terminalSize();
  if (isTooSmall(columns, rows) && !resizeAsked && takes.resizeRequest) {
    resizeAsked = true;
    write(resizeRequest(columns, rows));
    awaitResize(kResizeWait);
    std::tie(columns, rows) = terminalSize();
  }
  const bool small = isTooSmall(columns, rows);
  tooSmall = small;
  invalidateScreen();
  if (small) showSmallMessage();
}

// In place of the screen: what the terminal lacks and what to do.
void TerminalHost::Impl::showSmallMessage() const {
  const auto [columns, rows] = terminalSize();
  write(tooSmallScreen(options.programName, columns, rows));
}

}  // namespace hestiva::terminal
