#pragma once
// The window host as a module that a program loads at run time, only when it opens a window: so
// a run on the terminal maps no display or sound library. This header, free of SDL, is what the
// program and the module share: the module's name, its one entry point and what it is asked.
#include <cstdlib>
#include <string>

#include "console/host.h"

namespace hestiva::hosts {

// The file name of the module, found next to the program (the build tree) or in the install's
// library folder.
inline constexpr const char* kWindowModuleFile = "hestiva-window.so";
// The name of the entry point, a function of type WindowModuleOpen.
inline constexpr const char* kWindowModuleEntry = "hestiva_window_open";

struct WindowRequest {
  // The program's version: a module built with another version refuses to open, since program
  // and module must agree on every type they share.
  const char* version = "";
  const char* title = "Hestiva";  // the window's title: the program's name
  bool hidden = false;            // for tests: no window is shown
};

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

// Opens the window host, or returns null and says why in error (one line, no program name).
// The host is deleted by its caller; the module stays loaded until the program ends.
using WindowModuleOpen = console::Host* (*)(const WindowRequest& request, std::string& error);

}  // namespace hestiva::hosts
