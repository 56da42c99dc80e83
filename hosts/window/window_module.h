#pragma once
// The window host as a module that a program loads at run time, only when it opens a window: so
// a run on the terminal maps no display or sound library. This header, free of SDL, is what the
// program and the module share: the module's name, and its entry point, which hands the program
// a table of plain functions. Nothing but plain values crosses between them (no exception, no
// allocation freed on the other side), so each may carry its own C++ run-time.
#include <cstddef>
#include <cstdlib>

#include "console/screen.h"

namespace hestiva::hosts {

// The file name of the module, found next to the program (the build tree) or in the install's
// library folder.
inline constexpr const char* kWindowModuleFile = "hestiva-window.so";
// The name of the entry point, a function of type WindowModuleOpen.
inline constexpr const char* kWindowModuleEntry = "hestiva_window_open";

// Tests may name one of SDL's drivers that need no display ("dummy", "offscreen") in this
// variable; otherwise only a real display counts.
inline constexpr const char* kTestDriverVariable = "HESTIVA_WINDOW_DRIVER";

// Why no window opens when displayNamed() is false.
inline constexpr const char* kNoDisplay = "neither DISPLAY nor WAYLAND_DISPLAY is set";

// Whether a display is named to open a window on (an X or a Wayland display).
inline bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// What waitInput reports.
enum class WindowWait : int { Key = 1, Timeout = 0, Stop = -1 };

// The window host as the module hands it over: the host and the functions that work it.
struct WindowModuleHost {
  void* host = nullptr;
  // Shows the screen (read only; copied by the module).
  void (*present)(void* host, const console::Screen* screen) = nullptr;
  // Waits up to timeoutMs (-1: without end) for a key: Key with *kind (0 character, 1 extended)
  // and *code; Timeout; or Stop with *stopStatus (the window closed, Ctrl-C).
  WindowWait (*waitInput)(void* host, long long timeoutMs, int* kind, int* code,
                          int* stopStatus) = nullptr;
  void (*beep)(void* host, int frequencyHz, int milliseconds) = nullptr;
  void (*close)(void* host) = nullptr;
};

// Opens the window (titled with the program's name; hidden for tests) and fills *out; or says
// why not in error (one line, no program name, cut to errorSize) and returns false. A module
// of another version than the program refuses: both must agree on every type they share.
using WindowModuleOpen = bool (*)(const char* version, const char* title, bool hidden,
                                  WindowModuleHost* out, char* error, std::size_t errorSize);

}  // namespace hestiva::hosts
