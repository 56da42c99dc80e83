// startbench: how fast Hestiva starts, the way a person meets it. It starts the program on a
// pseudo-terminal of 80 x 25 that answers the terminal's queries as a terminal does (the cursor
// position report, the primary and secondary device attributes, the window and cell sizes in
// pixels; nothing to the picture-protocol query), and times exec to the moment the welcome
// text stands on the emulated screen. It also gives the peak memory of a terminal run (to the
// main menu and out again with F10 and "y"), and the time of "--version".
//
//   startbench [--runs N] [--peer PROGRAM] PATH-TO-Hestiva
//
// The runs work in a fresh temporary directory holding the default INITVAL.DFV, written by
// initval_defaults from the build's tools folder (beside the programs folder).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 25, kColumns = 80;
constexpr int kCellWidth = 9, kCellHeight = 18;  // pixels, as a typical desktop terminal
constexpr std::chrono::seconds kGiveUp{10};

// The little of a terminal the start-up needs: a grid of characters, the cursor, and answers.
class Terminal {
 public:
  explicit Terminal(int master) : master_(master) { clear(); }

  // Takes the program's output; answers its queries on the master side.
  void take(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) step(static_cast<unsigned char>(data[i]));
  }
  bool shows(const std::string& text) const {
    return std::any_of(grid_.begin(), grid_.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
  }

 private:
  enum class State { Text, Escape, Csi, String, StringEscape };

  void clear() { grid_.assign(kRows, std::string(kColumns, ' ')); }
  void answer(const std::string& s) const {
    if (::write(master_, s.data(), s.size()) < 0) std::perror("startbench: write");
  }

  void step(unsigned char c) {
    switch (state_) {
      case State::Text:
        return text(c);
      case State::Escape:
        if (c == '[') {
          state_ = State::Csi;
          params_.clear();
        } else if (c == '_' || c == 'P' || c == ']') {
          state_ = State::String;  // a picture, a picture query or a title: no answer
        } else {
          state_ = State::Text;
        }
        return;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Text;
          return csi(static_cast<char>(c));
        }
        params_ += static_cast<char>(c);
        return;
      case State::String:
        if (c == 0x1B) state_ = State::StringEscape;
        if (c == 0x07) state_ = State::Text;
        return;
      case State::StringEscape:
        state_ = c == '\\' ? State::Text : State::String;
        return;
    }
  }

  void text(unsigned char c) {
    if (c == 0x1B) {
      state_ = State::Escape;
    } else if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      row_ = std::min(row_ + 1, kRows - 1);
    } else if (c == '\b') {
      column_ = std::max(column_ - 1, 0);
    } else if (c >= 0x20 && (c < 0x80 || c >= 0xC0)) {
      // One cell a character: ASCII as itself, anything else as a '#'.
      if (column_ < kColumns)
        grid_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] =
            c < 0x80 ? static_cast<char>(c) : '#';
      column_ = std::min(column_ + 1, kColumns);
    }
  }

  std::vector<int> numbers() const {
    std::vector<int> out{0};
    for (char ch : params_) {
      if (ch >= '0' && ch <= '9') out.back() = out.back() * 10 + (ch - '0');
      if (ch == ';') out.push_back(0);
    }
    return out;
  }

  void csi(char final) {
    const auto n = numbers();
    const bool privateMark = !params_.empty() && (params_[0] == '?' || params_[0] == '>');
    switch (final) {
      case 'H':
        row_ = std::clamp(n[0] == 0 ? 0 : n[0] - 1, 0, kRows - 1);
        column_ = std::clamp(n.size() > 1 && n[1] > 0 ? n[1] - 1 : 0, 0, kColumns - 1);
        return;
      case 'J':
        if (n[0] == 2) clear();
        return;
      case 'K':
        grid_[static_cast<std::size_t>(row_)].replace(
            static_cast<std::size_t>(column_), std::string::npos,
            std::string(static_cast<std::size_t>(kColumns - column_), ' '));
        return;
      case 'n':
        if (n[0] == 6)
          answer("\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R");
        return;
      case 'c':
        // A VT220-class terminal without sixel pictures; the secondary attributes of xterm.
        answer(!params_.empty() && params_[0] == '>' ? "\x1b[>41;380;0c" : "\x1b[?62;22c");
        return;
      case 't':
        if (privateMark) return;
        if (n[0] == 14)
          answer("\x1b[4;" + std::to_string(kRows * kCellHeight) + ";" +
                 std::to_string(kColumns * kCellWidth) + "t");
        if (n[0] == 16)
          answer("\x1b[6;" + std::to_string(kCellHeight) + ";" + std::to_string(kCellWidth) + "t");
        if (n[0] == 18)
          answer("\x1b[8;" + std::to_string(kRows) + ";" + std::to_string(kColumns) + "t");
        return;
      default:
        return;
    }
  }

  int master_;
  State state_ = State::Text;
  std::string params_;
  std::vector<std::string> grid_;
  int row_ = 0, column_ = 0;
};

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Run {
  pid_t pid = -1;
  int master = -1;
};

// Starts argv on a new pseudo-terminal of 80 x 25 as the leader of its own session.
Run startOnPty(const std::vector<std::string>& args) {
  Run run;
  run.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0) {
    std::perror("startbench: pseudo-terminal");
    std::exit(1);
  }
  const winsize ws{kRows, kColumns, kColumns * kCellWidth, kRows * kCellHeight};
  ioctl(run.master, TIOCSWINSZ, &ws);
  const std::string slave = ptsname(run.master);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Opened after the new session begins, the terminal becomes the program's own.
  posix_spawn_file_actions_addopen(&files, 0, slave.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&files, 0, 1);
  posix_spawn_file_actions_adddup2(&files, 0, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&run.pid, argv[0], &files, &attr, argv.data(), environ) != 0) {
    std::perror("startbench: spawn");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  return run;
}

// Reads the program's output into the terminal until it shows text; false on the end or
// after kGiveUp.
bool waitFor(const Run& run, Terminal& terminal, const std::string& text) {
  const auto until = Clock::now() + kGiveUp;
  char buffer[65536];
  while (!terminal.shows(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{run.master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = read(run.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    terminal.take(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Ends the run; what it used.
rusage finish(Run& run, bool kill) {
  if (kill) ::kill(run.pid, SIGKILL);
  int status = 0;
  rusage usage{};
  // Keep reading, so a program writing its last screen is not held up by a full terminal.
  char buffer[4096];
  for (;;) {
    const pid_t done = wait4(run.pid, &status, WNOHANG, &usage);
    if (done == run.pid) break;
    pollfd p{run.master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && read(run.master, buffer, sizeof buffer) <= 0) {
      wait4(run.pid, &status, 0, &usage);
      break;
    }
  }
  close(run.master);
  return usage;
}

double cpuMilliseconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Start {
  double wall;  // exec to the welcome text, ms
  double cpu;   // the program's own processor time to then (user and system), ms
};

std::optional<Start> timeToWelcome(const std::string& program) {
  const auto start = Clock::now();
  Run run = startOnPty({program});
  Terminal terminal(run.master);
  const bool shown = waitFor(run, terminal, "When ready, hit any key.");
  const auto end = Clock::now();
  // Stopped where it waits for the key: its processor time is that of the start.
  const rusage used = finish(run, true);
  if (!shown) return std::nullopt;
  return Start{milliseconds(end - start), cpuMilliseconds(used)};
}

// A whole short run: the welcome screen, a key, the main menu, F10 and "y".
std::optional<long> peakMemory(const std::string& program) {
  Run run = startOnPty({program});
  Terminal terminal(run.master);
  bool ok = waitFor(run, terminal, "When ready, hit any key.");
  if (ok && write(run.master, " ", 1) == 1) ok = waitFor(run, terminal, "Choose an option:");
  if (ok && write(run.master, "\x1b[21~", 5) == 5) ok = waitFor(run, terminal, "SURE");
  if (ok) ok = write(run.master, "y\r", 2) == 2;
  const long peak = finish(run, !ok).ru_maxrss;
  if (!ok) return std::nullopt;
  return peak;
}

// The time of a program run with its output to /dev/null, start to end, and its processor time.
Start timeToEnd(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
    std::perror("startbench: spawn");
    std::exit(1);
  }
  int status = 0;
  rusage used{};
  wait4(pid, &status, 0, &used);
  posix_spawn_file_actions_destroy(&files);
  return {milliseconds(Clock::now() - start), cpuMilliseconds(used)};
}

struct Figures {
  double median, low, high;  // the median, and the 10th and 90th percentiles
};
Figures figures(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) {
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  };
  return {at(0.5), at(0.1), at(0.9)};
}
void report(const char* what, const std::vector<double>& v) {
  const Figures f = figures(v);
  std::printf("%-34s median %6.2f ms   (10 %% %6.2f, 90 %% %6.2f, %zu runs)\n", what, f.median,
              f.low, f.high, v.size());
}

struct Options {
  int runs = 200;
  std::string peer, program;  // absolute paths
};

std::optional<Options> readOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      o.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--peer" && i + 1 < argc) {
      o.peer = std::filesystem::absolute(argv[++i]).string();
    } else if (o.program.empty() && a[0] != '-') {
      o.program = std::filesystem::absolute(a).string();
    } else {
      return std::nullopt;
    }
  }
  if (o.program.empty()) return std::nullopt;
  return o;
}

// The runs' figures, or a line on what went wrong.
bool measure(const Options& o) {
  std::vector<double> welcome, welcomeCpu, version, versionCpu, peerTimes, peerCpu, peaks;
  for (int k = 0; k < o.runs; ++k) {
    const auto t = timeToWelcome(o.program);
    if (!t) {
      std::fprintf(stderr, "startbench: the welcome text never showed\n");
      return false;
    }
    welcome.push_back(t->wall);
    welcomeCpu.push_back(t->cpu);
    const Start v = timeToEnd({o.program, "--version"});
    version.push_back(v.wall);
    versionCpu.push_back(v.cpu);
    if (!o.peer.empty()) {
      const Start p = timeToEnd({o.peer});
      peerTimes.push_back(p.wall);
      peerCpu.push_back(p.cpu);
    }
  }
  for (int k = 0; k < 5; ++k) {
    const auto kib = peakMemory(o.program);
    if (!kib) {
      std::fprintf(stderr, "startbench: the run to the main menu and out did not end\n");
      return false;
    }
    peaks.push_back(static_cast<double>(*kib) / 1024.0);
  }
  report("exec to the welcome text", welcome);
  report("  its processor time", welcomeCpu);
  report("--version", version);
  report("  its processor time", versionCpu);
  if (!o.peer.empty()) {
    report(("peer " + o.peer).c_str(), peerTimes);
    report("  its processor time", peerCpu);
  }
  std::printf("%-34s %6.2f MiB (largest of %zu runs)\n", "peak memory (ru_maxrss)",
              *std::max_element(peaks.begin(), peaks.end()), peaks.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = readOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "Usage: startbench [--runs N] [--peer PROGRAM] PATH-TO-Hestiva\n");
    return 2;
  }
  const auto defaults =
      std::filesystem::path(options->program).parent_path() / ".." / "tools" / "initval_defaults";
  char folder[] = "/tmp/startbench-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror("startbench: temporary folder");
    return 1;
  }
  timeToEnd({defaults.string()});
  setenv("TERM", "xterm-256color", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  bool ok = std::filesystem::exists("INITVAL.DFV");
  if (!ok) std::fprintf(stderr, "startbench: %s wrote no INITVAL.DFV\n", defaults.c_str());
  if (ok) ok = measure(*options);
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
