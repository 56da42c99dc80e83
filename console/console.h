#pragma once
// The virtual display adapter and keyboard: the screen with its pages, cursor and colours, the
// item writer (texts, numbers, zones, tabs, line ends, templates), reply-line input, single
// keystrokes, the 14 event keys and the beep, and the graphics primitives. Every operation
// starts by serving pending key events (a dispatch point), except while a reply is being read
// or while events are suspended. The class is implemented across one file per concern:
// text_screen.cpp, item_writer.cpp, keyboard.cpp, reply_line.cpp, graphics.cpp; the rules of the
// event keys and of reply editing are plain values in event_keys.h and reply_editor.h.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/event_keys.h"
#include "console/host.h"
#include "console/number_forms.h"
#include "console/screen.h"
#include "console/single.h"

namespace hestiva::console {

enum class ItemKind : std::uint8_t { Text, Number };

class ReplyLayout;  // where a reply being typed stands on the screen (reply_line.cpp)

struct Point {
  int x = 0;
  int y = 0;
};

class Console {
 public:
  explicit Console(Host& host);

  // Makes the console as it was when it was made, on the same host: a blank 80-column text
  // screen, attribute 7, no key texts, labels, handlers or events, nothing queued. Only the
  // storage of the pages and pixels is kept. For a host that runs many sessions one after
  // another (the fuzzing harnesses): a new console costs more than a short session. Not to be
  // called from inside one of the console's own operations (a key handler).
  void reset();

  Host& host() { return host_; }
  const Screen& screen() const { return screen_; }

  // --- text screen ---
  void clearScreen();
  // Moves the cursor; a position left out stays; visible shows (true) or hides (false) it.
  // Error 5 for a row outside 1-25 or a column outside 1-width.
  void setCursor(std::optional<int> row, std::optional<int> column,
                 std::optional<bool> visible = std::nullopt);
  int currentRow();
  int currentColumn();
  // setColor keeps its established name; every other identifier spells colour.
  // Text mode: foreground 0-31 (16 and above blink), background 0-7 kept when left out.
  // 320-dot mode: background colour 0-15 and palette 0/1. 640-dot mode: error 5.
  void setColor(int foreground, std::optional<int> background = std::nullopt);
  void setWidth(int columns);
  // The monochrome adapter has no graphics modes (a request for one leaves text mode in place).
  void setMonochromeAdapter(bool monochrome);

  // --- the item writer ---
  void writeText(std::string_view text);
  void writeNumber(Single v);
  void tabTo(int column);
  void nextZone();
  void newLine();
  void writeTemplate(std::string_view tmpl, std::span<const Item> items, bool lineEnd);
  // Writes one character by the screen's character rule (control codes 7, 10, 12, 13, 28, 29).
  void writeChar(std::uint8_t code);

  // --- keyboard ---
  // Line input: writes the prompt and "? ", reads a reply (with its editing keys, no handler
  // runs meanwhile), and returns one value per wanted kind; asks again after "?Redo from start".
  std::vector<Item> readLine(std::string_view prompt, std::span<const ItemKind> kinds);
  // One keystroke, "" if none is waiting; never waits. An extended key is "\0" + scan code.
  std::string readKey();
  // One turn of a wait loop: serves events; returns a waiting keystroke, or else blocks until
  // the host delivers input, serves any event it caused, and returns the keystroke or "" (so the
  // caller can look at the flags a handler may have set). Never spins.
  std::string awaitKey();
  // Waits for one keystroke (a wait loop of awaitKey turns).
  std::string waitKey();

  // F1-F10 only: error 5 for a cursor key.
  void setKeyText(EventKey key, std::string text);
  void showKeyLabels(bool on);
  // Error 5 for a key cast from a number outside 1-14.
  void setKeyHandler(EventKey key, std::function<void()> handler);
  void keyOn(EventKey key);
  void keyOff(EventKey key);
  KeyState keyState(EventKey key) const;
  void dispatchEvents();
  // While suspended (error recovery), presses are recorded but no handler runs.
  void suspendEvents(bool suspended);

  // 800 Hz beep.
  void beep();

  // --- graphics ---
  // Arguments left out keep the previous call's values (the visible page follows the active
  // page when left out). The colour switch is accepted and changes nothing on this adapter.
  // Error 5 for a page out of range.
  void setScreenMode(std::optional<int> mode, std::optional<int> colourSwitch = std::nullopt,
                     std::optional<int> activePage = std::nullopt,
                     std::optional<int> visiblePage = std::nullopt);
  void drawLine(std::optional<Point> start, Point end, std::optional<int> colour = std::nullopt);
  void drawCircle(Point centre, int radius, std::optional<int> colour, float aspect);

  // Shows the screen on the host now (the console also does so before every wait).
  void present();

  // The current attribute (also the fill attribute of cleared cells).
  std::uint8_t attribute() const { return attr_; }
  // The last point of the graphics modes.
  Point lastPoint() const { return lastPoint_; }
  bool keyLabelsShown() const { return keyLabels_; }

 private:
  // text_screen.cpp: the text grid being written (the active page in text mode, page 0 of a
  // graphics screen) and the character rule, without a dispatch point.
  std::vector<Cell>& grid();
  Cell& cellAt(int row, int column);
  void putCell(int row, int column, std::uint8_t code);
  void putChar(std::uint8_t code);
  void putText(std::string_view text);
  void lineEnd();
  void scrollUp();
  void clearGrid();
  void clearPixels();
  void resetPages();
  void drawKeyLabels();

  // item_writer.cpp
  void textItem(std::string_view text);
  void numberItem(Single v);
  void zone();
  void tab(int column);

  // keyboard.cpp
  void beepTone();
  void chirp();
  // Takes one press from the host (blocking when timeout is nullopt) and files it as an event
  // or a keystroke. Returns false if the host had none.
  bool takePress(std::optional<std::chrono::milliseconds> timeout);
  void filePress(KeyPress press);
  static std::string keyString(KeyPress press);

  // reply_line.cpp
  KeyPress nextReplyKey();
  std::string readReply();
  // Shows reply positions from..to (excluded) after scrolling the room the reply needs.
  void showReply(ReplyLayout& layout, const std::string& reply, std::size_t from, std::size_t to);

  // graphics.cpp
  void requireGraphics() const;
  Point clampPoint(Point p) const;
  void plot(int x, int y, int colour);
  int defaultColour() const;
  Point centre() const;
  void enterMode(ScreenMode mode, int width);

  // Every member but host_ is set anew by reset(): one added here is added there too.
  Host& host_;
  Screen screen_;
  std::uint8_t attr_ = 7;
  bool keyLabels_ = false;
  std::array<std::string, 11> keyText_{};  // F1-F10 (element 0 unused)
  EventKeys events_;
  std::array<std::function<void()>, kEventKeyCount> handlers_{};  // by key number - 1
  std::deque<KeyPress> keys_;                                     // the keystroke queue
  Point lastPoint_{};
  // The mode and active page of the last setScreenMode call, for left-out arguments.
  int lastMode_ = 0, lastActive_ = 0;
};

// The stop of a program whose run-time error no trap catches: a line end, the error's text and a
// line end on the screen, shown at once. Returns the text.
std::string writeStopText(Console& console, int errorNumber);

}  // namespace hestiva::console
