// readLine: the prompt, the reply laid out on the screen as it is edited (the editing rules are
// editReply's), and the split of the accepted reply into values.
#include <algorithm>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/console_detail.h"
#include "console/reply_editor.h"

namespace hestiva::console {

using detail::kScrollRows;

// Where each position of a reply stands on the screen: from the cursor on, wrapping at the width
// like any output. Segment s of the reply (width characters each, the first one shorter) is on
// row firstRow + s; a reply that grows past row 24 scrolls rows 1-24 up, and the layout moves up
// with them. A reply started on row 25 keeps its first segment there (row 25 never scrolls) and
// goes on at row 24.
class ReplyLayout {
 public:
  ReplyLayout(int row, int column, int width)
      : width_(width), startColumn_(column), fromRow25_(row == kRows), firstRow_(row) {}

  int row(std::size_t position) const { return rowOf(segment(position)); }
  int column(std::size_t position) const {
    return (startColumn_ - 1 + static_cast<int>(position)) % width_ + 1;
  }
  // How often rows 1-24 must scroll up so that positions 0..length are on the screen (the last
  // one is where the cursor stands after the last character: filling the last column moves it
  // to the next row at once).
  int scrollsFor(std::size_t length) {
    const int last = segment(length);
    if (fromRow25_ && last == 0) return 0;
    int scrolls = 0;
    for (; rowOf(last) > kScrollRows; ++scrolls) --firstRow_;
    return scrolls;
  }

 private:
  int segment(std::size_t position) const {
    return (startColumn_ - 1 + static_cast<int>(position)) / width_;
  }
  int rowOf(int segment) const {
    if (fromRow25_) return segment == 0 ? kRows : firstRow_ + segment - 1;
    return firstRow_ + segment;
  }

  int width_;
  int startColumn_;
  bool fromRow25_;
  int firstRow_;
};

namespace {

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

// No handler runs while a reply is read; presses are kept for the first dispatch point after it.
class Reading {
 public:
  explicit Reading(EventKeys& events) : events_(events) { events_.setReading(true); }
  ~Reading() { events_.setReading(false); }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  EventKeys& events_;
};

enum class ReplyCheck { Ok, Redo, Overflow };

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

void skipBlanks(const std::string& reply, std::size_t& p) {
  while (p < reply.size() && isBlank(reply[p])) ++p;
}

// A text value from position p: the characters between a pair of double quotes (or to the end
// when the closing one is missing), or up to the next comma with trailing spaces removed.
std::string textValue(const std::string& reply, std::size_t& p) {
  const std::size_t n = reply.size();
  if (p < n && reply[p] == '"') {
    const std::size_t close = reply.find('"', p + 1);
    if (close == std::string::npos) {
      std::string text = reply.substr(p + 1);
      p = n;
      return text;
    }
    std::string text = reply.substr(p + 1, close - p - 1);
    p = close + 1;
    return text;
  }
  std::size_t comma = reply.find(',', p);
  if (comma == std::string::npos) comma = n;
  std::string text = reply.substr(p, comma - p);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  p = comma;
  return text;
}

// Splits a reply into one value per wanted kind: values separated by commas, blanks before a
// value skipped, texts as textValue reads them, numbers by the number grammar; only blanks after
// the last value. An empty reply gives "" for every text and 0 for every number.
ReplyCheck splitReply(const std::string& reply, std::span<const ItemKind> kinds,
                      std::vector<Item>& values) {
  values.clear();
  if (reply.empty()) {
    for (const ItemKind kind : kinds) {
      values.push_back(kind == ItemKind::Text ? Item{std::string{}} : Item{Single{}});
    }
    return ReplyCheck::Ok;
  }
  std::size_t p = 0;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    skipBlanks(reply, p);
    if (kinds[k] == ItemKind::Text) {
      values.emplace_back(textValue(reply, p));
    } else {
      const NumberScan number = scanNumber(reply, p);
      if (number.overflow) return ReplyCheck::Overflow;
      values.emplace_back(Single(number.value));
      p = std::max(p, number.end);
    }
    skipBlanks(reply, p);
    if (k + 1 == kinds.size()) {
      if (p != reply.size()) return ReplyCheck::Redo;
    } else if (p < reply.size() && reply[p] == ',') {
      ++p;
    } else {
      return ReplyCheck::Redo;
    }
  }
  return ReplyCheck::Ok;
}

}  // namespace

KeyPress Console::nextReplyKey() {
  while (keys_.empty()) {
    present();
    takePress(std::nullopt);
  }
  const KeyPress press = keys_.front();
  keys_.pop_front();
  return press;
}

void Console::showReply(ReplyLayout& layout, const std::string& reply, std::size_t from,
                        std::size_t to) {
  if (from >= to) return;
  for (int scrolls = layout.scrollsFor(reply.size()); scrolls > 0; --scrolls) scrollUp();
  // Position by position along the row, the layout asked again only where a row is left.
  int row = layout.row(from);
  int column = layout.column(from);
  for (std::size_t i = from; i < to; ++i) {
    // A row above row 1 has scrolled off the top.
    if (row >= 1) {
      putCell(row, column, i < reply.size() ? static_cast<std::uint8_t>(reply[i]) : ' ');
    }
    if (++column > screen_.width) {
      row = layout.row(i + 1);
      column = 1;
    }
  }
}

std::string Console::readReply() {
  const Reading noEvents(events_);
  const Restore<bool> cursorShown(screen_.cursorVisible, true);
  ReplyLayout layout(screen_.cursorRow, screen_.cursorColumn, screen_.width);
  ReplyState state;
  for (;;) {
    screen_.cursorRow = layout.row(state.typed.cursor);
    screen_.cursorColumn = layout.column(state.typed.cursor);
    const ReplyEffect step = editReplyInPlace(state, nextReplyKey(), screen_.cursorColumn);
    if (step.sound == Sound::Chirp) chirp();
    showReply(layout, state.typed.text, step.redrawFrom, step.redrawTo);
    if (step.accepted) {
      screen_.cursorRow = layout.row(state.typed.cursor);
      screen_.cursorColumn = layout.column(state.typed.cursor);
      lineEnd();
      return std::move(state.typed.text);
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

}  // namespace hestiva::console
