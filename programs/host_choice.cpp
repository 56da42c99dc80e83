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

std::string startedAs(char** argv, const char* fallback) {
  if (argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0') return fallback;
  const char* slash = std::strrchr(argv[0], '/');
  if (slash == nullptr) return argv[0];
  return slash[1] != '\0' ? slash + 1 : fallback;
}

std::string companionName(const std::string& name) {
  // The build tree's programs are Hestiva and setup; installed, hestiva and hestiva-setup.
  if (name == "Hestiva") return "setup";
  if (name == "setup") return "Hestiva";
  return name == "hestiva-setup" ? "hestiva" : "hestiva-setup";
}

std::optional<int> readCommandLine(int argc, char** argv, const std::string& name,
                                   const std::string& about, bool& window, bool& desktop) {
  constexpr int kDone = 0;
  window = false;
  desktop = false;
  const std::string usageLine = "Usage: " + name + " [--window | --desktop | --help | --version]\n";
  if (argc <= 1) return std::nullopt;
  const auto is = [&](const char* option) { return std::strcmp(argv[1], option) == 0; };
  if (argc == 2 && is("--help")) {
    // Every line within 78 columns, so that it reads whole on a terminal of 80.
    std::printf(
        "%s%s\n"
        "  --window   run in a desktop window instead of the terminal (chosen by\n"
        "             itself when there is no terminal but a display)\n"
        "  --desktop  run in a desktop window in the Hestiva folder of your\n"
        "             documents folder (made on first use), as the desktop menu does\n"
        "  --help     show this text\n"
        "  --version  show the version\n",
        usageLine.c_str(), about.c_str());
    return kDone;
  }
  if (argc == 2 && is("--version")) {
    std::printf("%s %s\n", name.c_str(), HESTIVA_VERSION);
    return kDone;
  }
  if (argc == 2 && (is("--window") || is("--desktop"))) {
    window = true;
    desktop = is("--desktop");
    return std::nullopt;
  }
  // The first argument that is no option of the program, or the second of two options.
  int bad = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a != "--window" && a != "--desktop" && a != "--help" && a != "--version") {
      bad = i;
      break;
    }
    if (i == argc - 1) bad = 2;
  }
  const std::string arg = argv[bad];
  if (!arg.empty() && arg[0] == '-') {
    const bool known =
        arg == "--window" || arg == "--desktop" || arg == "--help" || arg == "--version";
    std::fprintf(stderr, known ? "%s: one option at a time ('%s')\n" : "%s: unknown option '%s'\n",
                 name.c_str(), arg.c_str());
  } else {
    std::fprintf(stderr, "%s: unexpected argument '%s'\n", name.c_str(), arg.c_str());
  }
  std::fputs(usageLine.c_str(), stderr);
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
