// The virtual display adapter: text pages and the graphics screen, the item writer, the keyboard
// with its event keys, reply-line input and the beep.
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "console/basic_error.h"

namespace hestiva::console {

namespace {

constexpr int kScrollRows = 24;  // rows 1-24 scroll; row 25 never does
constexpr int kMaxReply = 255;   // characters of a reply line
constexpr int kBeepHz = 800;
constexpr int kBeepMs = 250;
constexpr int kChirpHighHz = 1000;
constexpr int kChirpLowHz = 500;
constexpr int kChirpMs = 50;
constexpr int kZone = 14;

[[noreturn]] void illegalCall() {
  throw BasicError{5};
}

void checkEventKey(EventKey key) {
  if (!isEventKey(key)) illegalCall();
}

std::size_t index(int n) {
  return static_cast<std::size_t>(n);
}

// The codes that putChar does not write as a character: bell, line feed, form feed, carriage
// return, cursor right and cursor left.
bool isControlCode(std::uint8_t code) {
  return code == 7 || code == 10 || code == 12 || code == 13 || code == 28 || code == 29;
}

// Sets every cell to `blank`, as std::fill does, but by one row of stores and then block copies
// of what is already filled: where every store is checked (the sanitizer and fuzzing builds)
// clearing a page at every menu pass otherwise costs more than drawing the menu.
void fillCells(std::vector<Cell>& cells, Cell blank) {
  const std::size_t size = cells.size();
  std::size_t filled = std::min<std::size_t>(size, 80);
  std::fill_n(cells.begin(), filled, blank);
  while (filled < size) {
    const std::size_t n = std::min(filled, size - filled);
    std::copy_n(cells.begin(), n, cells.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += n;
  }
}

// Restores a value when a scope ends, also when it ends by an exception.
template <typename T>
class Restore {
 public:
  Restore(T& ref, T value) : ref_(ref), old_(ref) { ref_ = value; }
  ~Restore() { ref_ = old_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& ref_;
  T old_;
};

enum class ReplyCheck { Ok, Redo, Overflow };

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits a reply into one value per wanted kind: values separated by commas, blanks before a
// value skipped, texts quoted or up to the next comma (trailing spaces removed), numbers by the
// number grammar; only blanks after the last value.
ReplyCheck splitReply(const std::string& reply, std::span<const ItemKind> kinds,
                      std::vector<Item>& values) {
  values.clear();
  if (reply.empty()) {
    for (const ItemKind kind : kinds) {
      if (kind == ItemKind::Text) {
        values.emplace_back(std::string{});
      } else {
        values.emplace_back(Single{});
      }
    }
    return ReplyCheck::Ok;
  }
  std::size_t p = 0;
  const std::size_t n = reply.size();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    while (p < n && isBlank(reply[p])) ++p;
    if (kinds[k] == ItemKind::Text) {
      if (p < n && reply[p] == '"') {
        const std::size_t close = reply.find('"', p + 1);
        if (close == std::string::npos) {
          values.emplace_back(reply.substr(p + 1));
          p = n;
        } else {
          values.emplace_back(reply.substr(p + 1, close - p - 1));
          p = close + 1;
        }
      } else {
        std::size_t comma = reply.find(',', p);
        if (comma == std::string::npos) comma = n;
        std::string text = reply.substr(p, comma - p);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        values.emplace_back(std::move(text));
        p = comma;
      }
    } else {
      const NumberScan number = scanNumber(reply, p);
      if (number.overflow) return ReplyCheck::Overflow;
      values.emplace_back(Single(number.value));
      p = std::max(p, number.end);
    }
    while (p < n && isBlank(reply[p])) ++p;
    if (k + 1 == kinds.size()) {
      if (p != n) return ReplyCheck::Redo;
    } else if (p < n && reply[p] == ',') {
      ++p;
    } else {
      return ReplyCheck::Redo;
    }
  }
  return ReplyCheck::Ok;
}

}  // namespace

Console::Console(Host& host) : host_(host) {
  resetPages();
}

// --- the text grid ---------------------------------------------------------------------------

std::vector<Cell>& Console::grid() {
  return screen_.pages[index(screen_.mode == ScreenMode::Text ? screen_.activePage : 0)];
}

Cell& Console::cellAt(int row, int column) {
  return grid()[index((row - 1) * screen_.width + (column - 1))];
}

void Console::putCell(int row, int column, std::uint8_t code) {
  cellAt(row, column) = Cell{code, attr_};
  if (screen_.mode != ScreenMode::Text) {
    // A character cell of a graphics screen is opaque: its 8 x 8 pixels take colour 0 and the
    // host draws the character over them.
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      auto first = screen_.pixels.begin() + y * screen_.pixelWidth + 8 * (column - 1);
      std::fill(first, first + 8, std::uint8_t{0});
    }
  }
}

void Console::resetPages() {
  const Cell blank{' ', attr_};
  const std::size_t cells = index(kRows * screen_.width);
  const int count = screen_.mode != ScreenMode::Text ? 1 : (screen_.width == 80 ? 4 : 8);
  for (int p = 0; p < 8; ++p) {
    auto& page = screen_.pages[index(p)];
    if (p >= count) {
      page.clear();
    } else if (page.size() == cells) {
      fillCells(page, blank);
    } else {
      page.assign(cells, blank);
    }
  }
  if (screen_.mode == ScreenMode::Text) {
    screen_.pixelWidth = 0;
    screen_.pixelHeight = 0;
    screen_.pixels.clear();
  } else {
    screen_.pixelWidth = screen_.mode == ScreenMode::Graphics320 ? 320 : 640;
    screen_.pixelHeight = 200;
    screen_.pixels.assign(index(screen_.pixelWidth * screen_.pixelHeight), 0);
  }
  if (keyLabels_) drawKeyLabels();
}

void Console::clearGrid() {
  fillCells(grid(), Cell{' ', attr_});
  if (keyLabels_) drawKeyLabels();
}

void Console::clearPixels() {
  std::fill(screen_.pixels.begin(), screen_.pixels.end(), std::uint8_t{0});
  lastPoint_ = centre();
}

void Console::scrollUp() {
  auto& cells = grid();
  const auto w = static_cast<std::ptrdiff_t>(screen_.width);
  std::copy(cells.begin() + w, cells.begin() + kScrollRows * w, cells.begin());
  std::fill(cells.begin() + (kScrollRows - 1) * w, cells.begin() + kScrollRows * w,
            Cell{' ', attr_});
  if (screen_.mode != ScreenMode::Text) {
    const auto pw = static_cast<std::ptrdiff_t>(screen_.pixelWidth);
    auto& px = screen_.pixels;
    std::copy(px.begin() + 8 * pw, px.begin() + 8 * kScrollRows * pw, px.begin());
    std::fill(px.begin() + 8 * (kScrollRows - 1) * pw, px.begin() + 8 * kScrollRows * pw,
              std::uint8_t{0});
  }
}

void Console::lineEnd() {
  if (screen_.cursorRow >= kScrollRows) {
    scrollUp();
    screen_.cursorRow = kScrollRows;
  } else {
    ++screen_.cursorRow;
  }
  screen_.cursorColumn = 1;
}

void Console::putChar(std::uint8_t code) {
  switch (code) {
    case 7:
      beepTone();
      return;
    case 10:
    case 13:
      lineEnd();
      return;
    case 12:
      clearGrid();
      if (screen_.mode != ScreenMode::Text) clearPixels();
      screen_.cursorRow = 1;
      screen_.cursorColumn = 1;
      return;
    case 28:
      if (screen_.cursorColumn < screen_.width) {
        ++screen_.cursorColumn;
      } else {
        lineEnd();
      }
      return;
    case 29:
      if (screen_.cursorColumn > 1) {
        --screen_.cursorColumn;
      } else if (screen_.cursorRow > 1) {
        --screen_.cursorRow;
        screen_.cursorColumn = screen_.width;
      }
      return;
    default:
      break;
  }
  putCell(screen_.cursorRow, screen_.cursorColumn, code);
  if (++screen_.cursorColumn > screen_.width) lineEnd();
}

void Console::putText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (screen_.mode != ScreenMode::Text || isControlCode(static_cast<std::uint8_t>(text[i]))) {
      putChar(static_cast<std::uint8_t>(text[i++]));
      continue;
    }
    // A run of ordinary characters on a text page: what putChar does for each, written straight
    // into the row (this is most of the time a screen takes to draw).
    std::vector<Cell>& cells = grid();
    std::size_t at = index((screen_.cursorRow - 1) * screen_.width + (screen_.cursorColumn - 1));
    while (i < text.size() && !isControlCode(static_cast<std::uint8_t>(text[i]))) {
      cells[at++] = Cell{static_cast<std::uint8_t>(text[i++]), attr_};
      if (++screen_.cursorColumn > screen_.width) {
        lineEnd();
        break;
      }
    }
  }
}

void Console::drawKeyLabels() {
  // Row 25 shows each key's number and the start of its text, in slots of 8 columns.
  auto& cells = grid();
  const std::size_t rowStart = index((kRows - 1) * screen_.width);
  const int keys = screen_.width / 8;
  for (int c = 0; c < screen_.width; ++c) cells[rowStart + index(c)] = Cell{' ', attr_};
  for (int k = 1; k <= std::min(keys, 10); ++k) {
    std::string label = std::to_string(k);
    const std::string& text = keyText_[index(k)];
    for (std::size_t i = 0; i < text.size() && label.size() < 7; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      label += c < 32 ? ' ' : static_cast<char>(c);
    }
    for (std::size_t i = 0; i < label.size(); ++i) {
      cells[rowStart + index((k - 1) * 8) + i] = Cell{static_cast<std::uint8_t>(label[i]), attr_};
    }
  }
}

// --- items -----------------------------------------------------------------------------------

void Console::textItem(std::string_view text) {
  const int c = screen_.cursorColumn;
  if (c > 1 && c - 1 + static_cast<int>(text.size()) > screen_.width) lineEnd();
  putText(text);
}

void Console::numberItem(Single v) {
  const std::string text = freeForm(v);
  const int c = screen_.cursorColumn;
  if (c > 1 && c - 1 + static_cast<int>(text.size()) + 1 > screen_.width) lineEnd();
  putText(text);
  putChar(' ');
}

void Console::zone() {
  const int c = screen_.cursorColumn;
  const int next = ((c - 1) / kZone + 1) * kZone + 1;
  if (next + kZone - 1 > screen_.width) {
    lineEnd();
    return;
  }
  while (screen_.cursorColumn < next) putChar(' ');
}

void Console::tab(int column) {
  const int n = std::max(column, 1);
  const int target = (n - 1) % screen_.width + 1;
  if (screen_.cursorColumn > target) lineEnd();
  while (screen_.cursorColumn < target) putChar(' ');
}

void Console::beepTone() {
  host_.beep(kBeepHz, kBeepMs);
}

void Console::chirp() {
  host_.beep(kChirpHighHz, kChirpMs);
  host_.beep(kChirpLowHz, kChirpMs);
}

// --- the text screen -------------------------------------------------------------------------

void Console::clearScreen() {
  dispatchEvents();
  putChar(12);
}

void Console::setCursor(std::optional<int> row, std::optional<int> column,
                        std::optional<bool> visible) {
  dispatchEvents();
  const int lastRow = keyLabels_ ? kRows - 1 : kRows;
  if (row && (*row < 1 || *row > lastRow)) illegalCall();
  if (column && (*column < 1 || *column > screen_.width)) illegalCall();
  if (row) screen_.cursorRow = *row;
  if (column) screen_.cursorColumn = *column;
  if (visible) screen_.cursorVisible = *visible;
}

int Console::currentRow() {
  dispatchEvents();
  return screen_.cursorRow;
}

int Console::currentColumn() {
  dispatchEvents();
  return screen_.cursorColumn;
}

void Console::setColor(int foreground, std::optional<int> background) {
  dispatchEvents();
  switch (screen_.mode) {
    case ScreenMode::Text: {
      if (foreground < 0 || foreground > 31) illegalCall();
      if (background && (*background < 0 || *background > 7)) illegalCall();
      const int back = background ? *background : (attr_ >> 4) & 7;
      attr_ = static_cast<std::uint8_t>(back * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
      return;
    }
    case ScreenMode::Graphics320:
      // In the 320-dot mode the two numbers are the background colour and the palette.
      if (foreground < 0 || foreground > 15) illegalCall();
      if (background && (*background < 0 || *background > 1)) illegalCall();
      screen_.background = foreground;
      if (background) screen_.palette = *background;
      return;
    case ScreenMode::Graphics640:
      illegalCall();
  }
}

void Console::setWidth(int columns) {
  dispatchEvents();
  if (columns != 40 && columns != 80) illegalCall();
  switch (screen_.mode) {
    case ScreenMode::Text:
      // A new text width clears the screen (every page) and keeps the colours.
      if (screen_.width != columns) {
        screen_.width = columns;
        screen_.activePage = 0;
        screen_.visiblePage = 0;
        resetPages();
        screen_.cursorRow = 1;
        screen_.cursorColumn = 1;
      }
      return;
    case ScreenMode::Graphics320:
      if (columns == 80) enterMode(ScreenMode::Graphics640, 80);
      return;
    case ScreenMode::Graphics640:
      if (columns == 40) enterMode(ScreenMode::Graphics320, 40);
      return;
  }
}

void Console::setMonochromeAdapter(bool monochrome) {
  screen_.monochrome = monochrome;
}

// --- the item writer -------------------------------------------------------------------------

void Console::writeText(std::string_view text) {
  dispatchEvents();
  textItem(text);
}

void Console::writeNumber(Single v) {
  dispatchEvents();
  numberItem(v);
}

void Console::tabTo(int column) {
  dispatchEvents();
  tab(column);
}

void Console::nextZone() {
  dispatchEvents();
  zone();
}

void Console::newLine() {
  dispatchEvents();
  lineEnd();
}

void Console::writeTemplate(std::string_view tmpl, std::span<const Item> items,
                            bool lineEndWanted) {
  dispatchEvents();
  putText(formatTemplate(tmpl, items));
  if (lineEndWanted) lineEnd();
}

void Console::writeChar(std::uint8_t code) {
  dispatchEvents();
  putChar(code);
}

// --- the keyboard ----------------------------------------------------------------------------

std::string Console::keyString(KeyPress press) {
  if (press.kind == KeyPress::Kind::Extended)
    return std::string{'\0', static_cast<char>(press.code)};
  return std::string(1, static_cast<char>(press.code));
}

void Console::filePress(KeyPress press) {
  if (press.kind == KeyPress::Kind::Extended) {
    const std::optional<EventKey> key = eventKeyOfScanCode(press.code);
    if (key && events_.press(*key)) return;
    if (key && isFunctionKey(*key) && !keyText_[index(number(*key))].empty()) {
      for (const char c : keyText_[index(number(*key))]) {
        keys_.push_back(KeyPress::character(static_cast<std::uint8_t>(c)));
      }
      return;
    }
  }
  keys_.push_back(press);
}

bool Console::takePress(std::optional<std::chrono::milliseconds> timeout) {
  const std::optional<KeyPress> press = host_.waitInput(timeout);
  if (!press) return false;
  filePress(*press);
  return true;
}

std::string Console::readKey() {
  dispatchEvents();
  if (keys_.empty() && takePress(std::chrono::milliseconds{0})) dispatchEvents();
  if (keys_.empty()) return "";
  const KeyPress press = keys_.front();
  keys_.pop_front();
  return keyString(press);
}

std::string Console::awaitKey() {
  dispatchEvents();
  if (keys_.empty()) {
    present();
    takePress(std::nullopt);
    dispatchEvents();
  }
  if (keys_.empty()) return "";
  const KeyPress press = keys_.front();
  keys_.pop_front();
  return keyString(press);
}

std::string Console::waitKey() {
  for (;;) {
    std::string key = awaitKey();
    if (!key.empty()) return key;
  }
}

void Console::setKeyText(EventKey key, std::string text) {
  if (!isFunctionKey(key)) illegalCall();
  dispatchEvents();
  keyText_[index(number(key))] = std::move(text);
  if (keyLabels_) drawKeyLabels();
}

void Console::showKeyLabels(bool on) {
  dispatchEvents();
  keyLabels_ = on;
  if (on) {
    drawKeyLabels();
  } else {
    auto& cells = grid();
    const std::size_t rowStart = index((kRows - 1) * screen_.width);
    std::fill(cells.begin() + static_cast<std::ptrdiff_t>(rowStart), cells.end(), Cell{' ', attr_});
  }
}

void Console::setKeyHandler(EventKey key, std::function<void()> handler) {
  checkEventKey(key);
  dispatchEvents();
  handlers_[index(number(key) - 1)] = std::move(handler);
}

void Console::keyOn(EventKey key) {
  checkEventKey(key);
  dispatchEvents();
  events_.switchOn(key);
  dispatchEvents();  // a press left pending is served now
}

void Console::keyOff(EventKey key) {
  checkEventKey(key);
  dispatchEvents();
  events_.switchOff(key);
}

KeyState Console::keyState(EventKey key) const {
  checkEventKey(key);
  return events_.state(key);
}

void Console::dispatchEvents() {
  events_.dispatch([this](EventKey key) {
    // A copy: the handler may replace itself.
    const std::function<void()> handler = handlers_[index(number(key) - 1)];
    if (handler) handler();
  });
}

void Console::suspendEvents(bool suspended) {
  events_.setSuspended(suspended);
}

void Console::beep() {
  dispatchEvents();
  beepTone();
}

void Console::present() {
  host_.present(screen_);
}

// --- reply-line input ------------------------------------------------------------------------

KeyPress Console::nextReplyKey() {
  while (keys_.empty()) {
    present();
    takePress(std::nullopt);
  }
  const KeyPress press = keys_.front();
  keys_.pop_front();
  return press;
}

std::string Console::readReply() {
  struct Reading {
    EventKeys& events;
    explicit Reading(EventKeys& e) : events(e) { events.setReading(true); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() { events.setReading(false); }
  } const noEvents(events_);
  const Restore<bool> cursorShown(screen_.cursorVisible, true);

  // The reply stands on the screen from the cursor on, wrapping at the width like any output.
  // Segment s of it (width characters each, the first one shorter) is on row firstRow + s; a
  // reply that grows past row 24 scrolls rows 1-24 up. A reply started on row 25 keeps its
  // first segment there (row 25 never scrolls) and goes on at row 24.
  const int w = screen_.width;
  const int startColumn = screen_.cursorColumn;
  const bool fromRow25 = screen_.cursorRow == kRows;
  int firstRow = fromRow25 ? kRows : screen_.cursorRow;
  const auto rowOf = [&](int segment) {
    if (fromRow25) return segment == 0 ? kRows : firstRow + segment - 1;
    return firstRow + segment;
  };
  const auto rowAt = [&](std::size_t i) {
    return rowOf((startColumn - 1 + static_cast<int>(i)) / w);
  };
  const auto columnAt = [&](std::size_t i) {
    return (startColumn - 1 + static_cast<int>(i)) % w + 1;
  };
  // Makes room on the screen for positions 0..length (the last one is where the cursor stands
  // after the last character: filling the last column moves it to the next row at once).
  const auto makeRoom = [&](std::size_t length) {
    const int segment = (startColumn - 1 + static_cast<int>(length)) / w;
    if (fromRow25 && segment == 0) return;
    for (int last = rowOf(segment); last > kScrollRows; --last) {
      scrollUp();
      --firstRow;
    }
  };

  std::string reply;
  std::size_t cursor = 0;
  bool insertMode = false;
  // Shows the reply from position `from` on, blanking the cells of a longer earlier reply.
  const auto show = [&](std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < std::max(reply.size(), oldLength); ++i) {
      const int row = rowAt(i);
      if (row < 1) continue;
      putCell(row, columnAt(i), i < reply.size() ? static_cast<std::uint8_t>(reply[i]) : ' ');
    }
  };
  const auto placeCursor = [&] {
    screen_.cursorRow = rowAt(cursor);
    screen_.cursorColumn = columnAt(cursor);
  };
  const auto insertText = [&](std::size_t count, char c, bool overwrite) {
    const std::size_t oldLength = reply.size();
    if (overwrite && cursor < reply.size()) {
      reply[cursor] = c;
    } else {
      reply.insert(cursor, count, c);
    }
    makeRoom(reply.size());
    show(cursor, oldLength);
    cursor += count;
  };
  const auto erase = [&](std::size_t from, std::size_t count) {
    const std::size_t oldLength = reply.size();
    reply.erase(from, count);
    show(from, oldLength);
  };

  for (;;) {
    placeCursor();
    const KeyPress key = nextReplyKey();
    if (key.kind == KeyPress::Kind::Character) {
      const std::uint8_t c = key.code;
      if (c == 13) {
        cursor = reply.size();
        placeCursor();
        lineEnd();
        return reply;
      }
      if (c == 8) {
        if (cursor > 0) {
          --cursor;
          erase(cursor, 1);
        }
      } else if (c == 27) {
        insertMode = false;
        cursor = 0;
        erase(0, reply.size());
      } else if (c == 9) {
        const auto room = static_cast<std::size_t>(kMaxReply) - reply.size();
        // Spaces up to the next screen column that is a multiple of 8: the cursor lands on
        // column 8, 16, 24, ... (from column 8 itself the next one is 16).
        const auto spaces = static_cast<std::size_t>(8 - columnAt(cursor) % 8);
        if (room == 0) {
          chirp();
        } else {
          insertText(std::min(spaces, room), ' ', false);
        }
      } else if (c >= 32 && c != 127) {
        if (reply.size() >= static_cast<std::size_t>(kMaxReply)) {
          chirp();
        } else {
          insertText(1, static_cast<char>(c), !insertMode);
        }
      } else {
        chirp();
      }
      continue;
    }
    switch (key.code) {
      case scan::Left:
        insertMode = false;
        if (cursor > 0) --cursor;
        break;
      case scan::Right:
        insertMode = false;
        if (cursor < reply.size()) ++cursor;
        break;
      case scan::End:
        insertMode = false;
        cursor = reply.size();
        break;
      case scan::CtrlEnd:
        insertMode = false;
        erase(cursor, reply.size() - cursor);
        break;
      case scan::Ins:
        insertMode = !insertMode;
        break;
      case scan::Del:
        if (cursor < reply.size()) erase(cursor, 1);
        break;
      default:
        chirp();
        break;
    }
  }
}

std::vector<Item> Console::readLine(std::string_view prompt, std::span<const ItemKind> kinds) {
  dispatchEvents();
  std::vector<Item> values;
  for (;;) {
    putText(prompt);
    putText("? ");
    const std::string reply = readReply();
    const ReplyCheck check = splitReply(reply, kinds, values);
    if (check == ReplyCheck::Ok) return values;
    if (check == ReplyCheck::Overflow) {
      putText("Overflow");
      lineEnd();
    }
    putText("?Redo from start");
    lineEnd();
  }
}

// --- graphics --------------------------------------------------------------------------------

Point Console::centre() const {
  return screen_.mode == ScreenMode::Graphics640 ? Point{320, 100} : Point{160, 100};
}

void Console::enterMode(ScreenMode mode, int width) {
  screen_.mode = mode;
  screen_.width = width;
  screen_.activePage = 0;
  screen_.visiblePage = 0;
  screen_.background = 0;
  screen_.palette = 1;
  attr_ = 7;
  resetPages();
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
  lastPoint_ = centre();
}

void Console::setScreenMode(std::optional<int> mode, std::optional<int> /*colorSwitch*/,
                            std::optional<int> activePage, std::optional<int> visiblePage) {
  dispatchEvents();
  const int m = mode.value_or(lastMode_);
  const int active = activePage.value_or(lastActive_);
  const int visible = visiblePage.value_or(active);
  if (m != 0 && m != 1) illegalCall();
  // A monochrome adapter has no graphics mode: the request leaves text mode in place.
  const bool graphics = m == 1 && !screen_.monochrome;
  ScreenMode target = ScreenMode::Text;
  int width = screen_.width;
  int pages = 1;
  if (graphics) {
    target = ScreenMode::Graphics320;
    width = 40;
  } else {
    // Text mode keeps the width: 40 columns straight after the 320-dot mode.
    if (screen_.mode == ScreenMode::Graphics320) width = 40;
    if (screen_.mode == ScreenMode::Graphics640) width = 80;
    pages = width == 80 ? 4 : 8;
  }
  if (active < 0 || active >= pages || visible < 0 || visible >= pages) illegalCall();
  lastMode_ = m;
  lastActive_ = active;
  if (target != screen_.mode) enterMode(target, width);
  screen_.activePage = active;
  screen_.visiblePage = visible;
}

void Console::requireGraphics() const {
  if (screen_.mode == ScreenMode::Text) illegalCall();
}

int Console::defaultColour() const {
  return screen_.mode == ScreenMode::Graphics320 ? 3 : 1;
}

Point Console::clampPoint(Point p) const {
  return Point{std::clamp(p.x, 0, screen_.pixelWidth - 1),
               std::clamp(p.y, 0, screen_.pixelHeight - 1)};
}

void Console::plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= screen_.pixelWidth || y >= screen_.pixelHeight) return;
  screen_.pixels[index(y * screen_.pixelWidth + x)] = static_cast<std::uint8_t>(colour);
}

void Console::drawLine(std::optional<Point> start, Point end, std::optional<int> colour) {
  dispatchEvents();
  requireGraphics();
  const int c = colour.value_or(defaultColour());
  if (c < 0 || c > defaultColour()) illegalCall();
  const Point a = clampPoint(start.value_or(lastPoint_));
  const Point b = clampPoint(end);
  // Incremental line: both end pixels and one pixel per step along the longer axis.
  const int dx = std::abs(b.x - a.x);
  const int dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x;
  int y = a.y;
  for (;;) {
    plot(x, y, c);
    if (x == b.x && y == b.y) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  lastPoint_ = b;
}

void Console::drawCircle(Point centrePoint, int radius, std::optional<int> colour, float aspect) {
  dispatchEvents();
  requireGraphics();
  const int c = colour.value_or(defaultColour());
  if (c < 0 || c > defaultColour()) illegalCall();
  if (radius < 0 || !(aspect >= 0.0f) || !std::isfinite(aspect)) illegalCall();
  // The aspect acts as the nearest multiple of 1/256.
  const double steps = static_cast<double>(std::lround(aspect * 256.0f));
  const double a = steps / 256.0;
  const double r = static_cast<double>(radius);
  double rx = r;
  double ry = r;
  if (a < 1.0) {
    ry = r * a;
  } else {
    rx = r / a;
  }
  const int cx = centrePoint.x;
  const int cy = centrePoint.y;
  const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  // A point of the outline in each quarter.
  const auto plotMirrored = [&](int x, int y) {
    plot(cx + x, cy + y, c);
    plot(cx - x, cy + y, c);
    plot(cx + x, cy - y, c);
    plot(cx - x, cy - y, c);
  };
  // The outline, walked once along each axis so that it has no gaps where it is steep.
  for (int x = 0; x <= static_cast<int>(rx); ++x) {
    const double t = rx > 0.0 ? static_cast<double>(x) / rx : 0.0;
    plotMirrored(x, round(ry * std::sqrt(std::max(0.0, 1.0 - t * t))));
  }
  for (int y = 0; y <= static_cast<int>(ry); ++y) {
    const double t = ry > 0.0 ? static_cast<double>(y) / ry : 0.0;
    plotMirrored(round(rx * std::sqrt(std::max(0.0, 1.0 - t * t))), y);
  }
  lastPoint_ = centrePoint;
}

std::string writeStopText(Console& console, int errorNumber) {
  std::string text(errorText(errorNumber));
  console.newLine();
  console.writeText(text);
  console.newLine();
  console.present();
  return text;
}

}  // namespace hestiva::console
