// The entry point of the window module (see window_module.h). Only this symbol is exported: the
// module's own copies of the console and pixel code stay hidden inside it.
#include <cstring>
#include <type_traits>

#include "hosts/window/window_host.h"
#include "hosts/window/window_module.h"

extern "C" __attribute__((visibility("default"))) hestiva::console::Host* hestiva_window_open(
    const hestiva::hosts::WindowRequest& request, std::string& error) {
  using namespace hestiva::hosts;
  if (std::strcmp(request.version, HESTIVA_VERSION) != 0) {
    error = std::string("the window module is version ") + HESTIVA_VERSION + ", not " +
            request.version + " like the program";
    return nullptr;
  }
  WindowOptions options;
  options.title = request.title;
  options.hidden = request.hidden;
  return openWindowHost(options, &error).release();
}

// The entry point has the type the program looks it up as.
static_assert(std::is_same_v<decltype(&hestiva_window_open), hestiva::hosts::WindowModuleOpen>);
