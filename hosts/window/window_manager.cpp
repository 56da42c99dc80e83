#include "hosts/window/window_manager.h"

#include <SDL_syswm.h>

#ifdef HESTIVA_WINDOW_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>
#endif

namespace hestiva::hosts {

#ifdef HESTIVA_WINDOW_X11
namespace {

// A window named by a stale property is gone: its BadWindow error is ignored, not fatal.
int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

// The atoms of a property of type ATOM (32-bit items) on a window; empty when it has none.
std::vector<Atom> atomsOf(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> atoms;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && actualType == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    atoms.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return atoms;
}

// A running window manager of the freedesktop conventions names its check window on the root
// window, and the check window names itself; it lists what it does in _NET_SUPPORTED.
bool x11ManagerDoesFullScreen(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  XSync(display, False);
  const auto previous = XSetErrorHandler(ignoreError);
  bool running = false;
  const auto named = atomsOf(display, root, check, XA_WINDOW);
  if (named.size() == 1) {
    const auto self = atomsOf(display, static_cast<Window>(named[0]), check, XA_WINDOW);
    running = self.size() == 1 && self[0] == named[0];
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!running) return false;
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  for (const Atom a :
       atomsOf(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM)) {
    if (a == fullScreen) return true;
  }
  return false;
}

}  // namespace
#endif

bool windowManagerDoesFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return false;
  switch (info.subsystem) {
#ifdef HESTIVA_WINDOW_X11
    case SDL_SYSWM_X11:
      return x11ManagerDoesFullScreen(info.info.x11.display);
#else
    case SDL_SYSWM_X11:
      return true;  // without the X client library's header, trust the request
#endif
    case SDL_SYSWM_WAYLAND:
      return true;  // the compositor is the window manager
    default:
      return false;
  }
}

}  // namespace hestiva::hosts
