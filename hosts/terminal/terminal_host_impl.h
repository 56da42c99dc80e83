#pragma once
// The terminal host's state, shared by the files that each hold one concern of it:
// terminal_host.cpp (the host's interface: presenting, waiting for keys, the bell, the way out),
// start_up.cpp (taking over the screen, the start-up probe and the terminal's answers),
// size_check.cpp (the terminal below 80 x 25), screen_output.cpp (the bytes that bring the
// terminal to the next screen), with raw mode and the signals in raw_mode.cpp, pictures in
// picture_screen.cpp and the bell in bell.cpp.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "hosts/terminal/bell.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/keypad.h"
#include "hosts/terminal/picture_screen.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/terminal_host.h"

namespace hestiva::terminal {

using Clock = std::chrono::steady_clock;

// How long the rest of an answer cut off by the line may take before its start is dropped.
inline constexpr std::chrono::milliseconds kAnswerWait{1000};

struct TerminalHost::Impl {
  // What the environment asked for: the program's options, the terminal's kind and keypad
  // strings, NO_COLOR (in gridOptions), HESTIVA_GRAPHICS.
  TerminalOptions options;
  GridOptions gridOptions;
  KeypadStrings keypad;
  std::string graphicsOverride;  // HESTIVA_GRAPHICS
  std::string term;              // TERM

  // What the terminal shows.
  Renderer renderer;
  CellGrid current;        // the cells of the screen the program showed last
  bool haveFrame = false;  // present has been called
  bool drawing = false;    // the screen has been taken over (alternate screen, cleared)
  bool tooSmall = false;   // the terminal is below 80 x 25: a message stands instead
  bool resizeAsked = false;
  PictureScreen pictures;
  // What the terminal is sent beyond the screen, decided by its answers at start-up (until
  // then: nothing that needs them).
  TerminalTakes takes{.altSendsEscape = false, .resizeRequest = false};
  bool restored = false;

  // What the terminal sends: keys, and answers to what the host asked.
  KeyReader keys;  // the bytes read, and the keys they make
  TerminalAnswers answers;
  bool cursorReportExpected = false;  // the width test's answer has not come yet
  bool answerPending = false;         // the bytes read begin with an answer still arriving
  Clock::time_point answerSince{};    // since when

  Bell bell;

  // --- start_up.cpp ---
  void startDrawing();
  void probe();
  void applyAnswers();
  bool picturesReady();
  void askCellSize();
  bool remakeForAnswers();
  void answersArrived();
  bool takeTerminalAnswers();

  // --- size_check.cpp ---
  void checkSize();
  void showSmallMessage() const;

  // --- screen_output.cpp ---
  void write(std::string_view bytes) const;
  std::string keysOn() const;
  std::string keysOff() const;
  std::string altSendsEscapeOn() const;
  std::string leaveBytes(std::string_view mainScreenEnd) const;
  void updateSignalLeaveBytes() const;
  std::string endOfProgramLeaveBytes() const;
  void invalidateScreen();
  void draw();
  void redrawAll();

  // --- terminal_host.cpp ---
  void serviceSignals();
  bool readSome();
  std::optional<console::KeyPress> takeKey();
  void refuseKey();
  void ringDueBells();
};

}  // namespace hestiva::terminal
