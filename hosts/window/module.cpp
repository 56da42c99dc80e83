// The entry point of the window module (see window_module.h) and the plain functions it hands
// out. Only the entry point is exported. No exception leaves the module: a stop of the program
// (the window closed, Ctrl-C) is reported as a value, and anything else as a stop with status 1.
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "hosts/window/window_host.h"
#include "hosts/window/window_module.h"

namespace {

using hestiva::console::KeyPress;
using hestiva::hosts::WindowHost;
using hestiva::hosts::WindowWait;

WindowHost& hostOf(void* host) {
  return *static_cast<WindowHost*>(host);
}

void present(void* host, const hestiva::console::Screen* screen) {
  try {
    hostOf(host).present(*screen);
  } catch (...) {
    // Not shown this time; the next present draws the screen again.
  }
}

WindowWait waitInput(void* host, long long timeoutMs, int* kind, int* code, int* stopStatus) {
  try {
    std::optional<std::chrono::milliseconds> timeout;
    if (timeoutMs >= 0) timeout = std::chrono::milliseconds(timeoutMs);
    const auto press = hostOf(host).waitInput(timeout);
    if (!press) return WindowWait::Timeout;
    *kind = press->kind == KeyPress::Kind::Extended ? 1 : 0;
    *code = press->code;
    return WindowWait::Key;
  } catch (const hestiva::console::ProgramStop& stop) {
    *stopStatus = stop.status;
  } catch (...) {
    *stopStatus = 1;
  }
  return WindowWait::Stop;
}

void beep(void* host, int frequencyHz, int milliseconds) {
  try {
    hostOf(host).beep(frequencyHz, milliseconds);
  } catch (...) {
    // No sound this time.
  }
}

void close(void* host) {
  delete static_cast<WindowHost*>(host);
}

void copyError(const std::string& text, char* error, std::size_t size) {
  if (size == 0) return;
  std::snprintf(error, size, "%s", text.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool hestiva_window_open(
    const char* version, const char* title, bool hidden, hestiva::hosts::WindowModuleHost* out,
    char* error, std::size_t errorSize) {
  using namespace hestiva::hosts;
  try {
    if (std::strcmp(version, HESTIVA_VERSION) != 0) {
      copyError(std::string("the window module is version ") + HESTIVA_VERSION + ", not " +
                    version + " like the program",
                error, errorSize);
      return false;
    }
    std::string why;
    auto host = openWindowHost({.title = title, .hidden = hidden}, &why);
    if (!host) {
      copyError(why, error, errorSize);
      return false;
    }
    *out = {host.release(), &present, &waitInput, &beep, &close};
    return true;
  } catch (...) {
    copyError("the window could not be opened (out of memory)", error, errorSize);
    return false;
  }
}

// The entry point has the type the program looks it up as.
static_assert(std::is_same_v<decltype(&hestiva_window_open), hestiva::hosts::WindowModuleOpen>);
