#include "programs/host_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#ifdef HESTIVA_HAVE_WINDOW
#include <dlfcn.h>

#include "hosts/window/window_module.h"
#endif

namespace hestiva::programs {

std::optional<int> readCommandLine(int argc, char** argv, const char* name, const char* about,
                                   bool& window, bool* desktop) {
  constexpr int kDone = 0;
  window = false;
  if (desktop != nullptr) *desktop = false;
  if (argc <= 1) return std::nullopt;
  // Installed, the programs are hestiva and hestiva-setup: name them as they were started.
  if (argv[0] != nullptr && argv[0][0] != '\0') {
    const char* slash = std::strrchr(argv[0], '/');
    name = slash != nullptr && slash[1] != '\0' ? slash + 1 : argv[0];
  }
  const auto usage = [&](std::FILE* to) {
    std::fprintf(to,
                 "Usage: %s\n%s"
                 "  --window   run in a desktop window instead of the terminal (chosen by itself "
                 "when\n"
                 "             there is no terminal but a display)\n"
                 "%s"
                 "  --help     show this text\n"
                 "  --version  show the version\n",
                 name, about,
                 desktop == nullptr
                     ? ""
                     : "  --desktop  run in a desktop window in the Hestiva folder of your "
                       "documents\n"
                       "             folder (made on first use), as the desktop menu does\n");
  };
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return kDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, HESTIVA_VERSION);
    return kDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--window") == 0) {
    window = true;
    return std::nullopt;
  }
  if (desktop != nullptr && argc == 2 && std::strcmp(argv[1], "--desktop") == 0) {
    window = true;
    *desktop = true;
    return std::nullopt;
  }
  usage(stderr);
  return kCannotRun;
}

namespace {

struct ChosenHost {
  std::unique_ptr<console::Host> host;
  terminal::TerminalHost* terminal = nullptr;  // when the host is the terminal
};

#ifdef HESTIVA_HAVE_WINDOW
// The folder of the running program, from the kernel's link (never from the environment, so
// no outside setting can choose the code that is loaded).
std::string programFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// The window host in the module, seen through the plain functions it hands over; a stop it
// reports becomes the program's own ProgramStop here, on this side.
class ModuleHost : public console::Host {
 public:
  explicit ModuleHost(const hosts::WindowModuleHost& m) : m_(m) {}
  ~ModuleHost() override { m_.close(m_.host); }
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;
  void present(const console::Screen& screen) override { m_.present(m_.host, &screen); }
  std::optional<console::KeyPress> waitInput(
      std::optional<std::chrono::milliseconds> timeout) override {
    int kind = 0, code = 0, status = 0;
    switch (m_.waitInput(m_.host, timeout ? timeout->count() : -1, &kind, &code, &status)) {
      case hosts::WindowWait::Key: {
        const auto c = static_cast<std::uint8_t>(code);
        return kind == 1 ? console::KeyPress::extended(c) : console::KeyPress::character(c);
      }
      case hosts::WindowWait::Timeout:
        return std::nullopt;
      case hosts::WindowWait::Stop:
        break;
    }
    throw console::ProgramStop{status};
  }
  void beep(int frequencyHz, int milliseconds) override {
    m_.beep(m_.host, frequencyHz, milliseconds);
  }
  console::LocalTime now() override { return console::localTimeNow(); }

 private:
  hosts::WindowModuleHost m_;
};

// Loads the window module, next to the program (the build tree) or in the install's library
// folder, and opens the window. On failure says why in error.
std::unique_ptr<console::Host> loadWindow(const char* title, std::string& error) {
  const std::string folder = programFolder();
  const std::string places[] = {
      folder + "/" + hosts::kWindowModuleFile,
      folder + "/" HESTIVA_WINDOW_MODULE_DIR "/" + hosts::kWindowModuleFile};
  for (const auto& path : places) {
    if (access(path.c_str(), R_OK) != 0) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const std::string why = dlerror();
      error = why.find("libSDL2") != std::string::npos
                  ? "the window needs the SDL2 library, which is not installed (" + why + ")"
                  : "cannot load the window module: " + why;
      return nullptr;
    }
    // The module stays loaded: the host's code lives in it until the program ends.
    auto open = reinterpret_cast<hosts::WindowModuleOpen>(dlsym(module, hosts::kWindowModuleEntry));
    if (open == nullptr) {
      error = "the window module " + path + " has no entry point";
      return nullptr;
    }
    hosts::WindowModuleHost host;
    char why[512] = "";
    if (!open(HESTIVA_VERSION, title, false, &host, why, sizeof why)) {
      error = why;
      return nullptr;
    }
    return std::make_unique<ModuleHost>(host);
  }
  error = "the window module " + std::string(hosts::kWindowModuleFile) +
          " is not installed (looked in " + places[0] + " and " + places[1] + ")";
  return nullptr;
}
#endif

ChosenHost openWindow([[maybe_unused]] const terminal::TerminalOptions& options) {
  ChosenHost chosen;
#ifdef HESTIVA_HAVE_WINDOW
  std::string error;
  if (!hosts::displayNamed() && std::getenv(hosts::kTestDriverVariable) == nullptr) {
    error = hosts::kNoDisplay;
  } else {
    chosen.host = loadWindow(options.programName, error);
  }
  if (!chosen.host) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", options.programName, error.c_str());
  }
#else
  std::fprintf(stderr, "%s: this build has no window (it was built without SDL2)\n",
               options.programName);
#endif
  return chosen;
}

ChosenHost chooseHost(bool window, const terminal::TerminalOptions& options) {
#ifdef HESTIVA_HAVE_WINDOW
  // No terminal but a display: the window.
  const bool haveTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (!window && !haveTerminal && hosts::displayNamed()) window = true;
#endif
  if (window) return openWindow(options);
  ChosenHost chosen;
  auto host = terminal::openTerminalHost(options);
  chosen.terminal = host.get();
  chosen.host = std::move(host);
  return chosen;
}

}  // namespace

int runOnHost(bool window, terminal::TerminalOptions options,
              const std::function<int(console::Console&)>& program) {
  const ChosenHost chosen = chooseHost(window, options);
  if (!chosen.host) return kCannotRun;  // no terminal or window: the host has said why
  int status = 0;
  {
    console::Console console(*chosen.host);
    try {
      status = program(console);
    } catch (const console::ProgramStop& stop) {
      status = stop.status;  // the break key, or the terminal gone
    }
  }
  if (chosen.terminal != nullptr) chosen.terminal->restore();
  return status;
}

}  // namespace hestiva::programs
