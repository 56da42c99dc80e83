#include "hosts/terminal/probe.h"

#include <algorithm>

namespace hestiva::terminal {
namespace {

constexpr char kEsc = '\x1b';
// The image number of the kitty graphics query; its answer names it.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kKittyAnswer = "Gi=31;OK";

// The numbers of a parameter string ("62;4;22", "?63;1;2"), empty ones left out.
std::vector<int> numbers(std::string_view text) {
  std::vector<int> out;
  int current = 0;
  bool digits = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      current = std::min(current * 10 + (ch - '0'), 100000);
      digits = true;
    } else {
      if (digits) out.push_back(current);
      current = 0;
      digits = false;
    }
  }
  if (digits) out.push_back(current);
  return out;
}

struct Step {
  std::size_t length = 0;  // bytes of the answer, 0 when the bytes here are no answer
  bool unfinished = false;
  bool deviceAttributes = false;
};

// A device control string "ESC P > |" ... "ESC \": the terminal's name and version. (Alt with
// P sends ESC P too, but never followed by "> |".)
Step deviceControl(std::string_view bytes, TerminalAnswers& answers) {
  if (bytes.size() < 4) return {};
  if (bytes.substr(2, 2) != ">|") return {};
  const std::size_t end = bytes.find("\x1b\\", 4);
  if (end == std::string_view::npos) return {0, true, false};
  answers.version = std::string(bytes.substr(4, end - 4));
  return {end + 2, false, false};
}

// An application program command of the kitty graphics protocol ("ESC _ G" ... "ESC \"): its
// answers. (Alt with _ sends ESC _, but never followed by G.)
Step applicationCommand(std::string_view bytes, TerminalAnswers& answers) {
  if (bytes.size() < 3 || bytes[2] != 'G') return {};
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const bool bell = bytes[i] == '\a';
    if (bell || (bytes[i] == kEsc && i + 1 < bytes.size() && bytes[i + 1] == '\\')) {
      const std::string_view body = bytes.substr(2, i - 2);
      if (body == kKittyAnswer) answers.kittyGraphics = true;
      return {bell ? i + 1 : i + 2, false, false};
    }
    if (bytes[i] == kEsc && i + 1 < bytes.size()) return {i, false, false};  // broken off
  }
  return {0, true, false};
}

// "ESC [" ...: device attributes, the pixel sizes, a cursor position report.
Step controlSequence(std::string_view bytes, TerminalAnswers& answers, bool cursorReportExpected) {
  std::size_t i = 2;
  while (i < bytes.size() &&
         ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';' || bytes[i] == '?')) {
    ++i;
  }
  const std::string_view parameters = bytes.substr(2, i - 2);
  const bool privateForm = !parameters.empty() && parameters.front() == '?';
  if (i >= bytes.size()) return {0, privateForm, false};
  const char final = bytes[i];
  const std::size_t length = i + 1;
  const std::vector<int> n = numbers(parameters);
  if (privateForm) {
    if (final != 'c') return {};
    answers.deviceAttributes = true;
    answers.attributes = n;
    return {length, false, true};
  }
  if (final == 't' && n.size() == 3 && parameters.find('?') == std::string_view::npos) {
    const PixelSize size{n[2], n[1]};
    if (n[0] == 6) {
      answers.cell = size;
      return {length, false, false};
    }
    if (n[0] == 4) {
      answers.window = size;
      return {length, false, false};
    }
    return {};
  }
  if (final == 'R' && cursorReportExpected && n.size() == 2 &&
      parameters.find('?') == std::string_view::npos) {
    answers.cursorColumn = n[1];
    return {length, false, false};
  }
  return {};
}

}  // namespace

std::string probeRequest() {
  std::string out = "\x1b[H\xe2\x94\x80\x1b[6n";
  out += cellSizeRequest();
  out += kKittyQuery;
  out += "\x1b[>0q";
  out += "\x1b[c";
  return out;
}

std::string cellSizeRequest() {
  return "\x1b[16t\x1b[14t";
}

TakenAnswers takeAnswers(std::string& bytes, TerminalAnswers& answers, bool cursorReportExpected) {
  TakenAnswers taken;
  std::size_t at = 0;
  while ((at = bytes.find(kEsc, at)) != std::string::npos) {
    const std::string_view rest = std::string_view(bytes).substr(at);
    Step step;
    if (rest.size() >= 2 && rest[1] == '_') {
      step = applicationCommand(rest, answers);
    } else if (rest.size() >= 2 && rest[1] == 'P') {
      step = deviceControl(rest, answers);
    } else if (rest.size() >= 2 && rest[1] == '[') {
      step = controlSequence(rest, answers, cursorReportExpected && !answers.cursorColumn);
    } else if (rest.size() == 1) {
      break;  // a lone ESC at the end: a key or the start of an answer, decided later
    }
    if (step.unfinished) {
      taken.unfinished = at;
      break;
    }
    if (step.length == 0) {
      ++at;
      continue;
    }
    taken.deviceAttributes = taken.deviceAttributes || step.deviceAttributes;
    bytes.erase(at, step.length);
  }
  return taken;
}

Graphics chooseGraphics(const TerminalAnswers& answers, std::string_view override,
                        std::string_view term) {
  if (override == "sixel") return Graphics::Sixel;
  if (override == "kitty") return Graphics::Kitty;
  if (override == "braille") return Graphics::Braille;
  if (override == "blocks") return Graphics::HalfBlocks;
  if (answers.kittyGraphics) return Graphics::Kitty;
  // The first number is the terminal's class; the ones after it are its features, 4 sixel.
  if (answers.deviceAttributes && answers.attributes.size() > 1 &&
      std::find(answers.attributes.begin() + 1, answers.attributes.end(), 4) !=
          answers.attributes.end()) {
    return Graphics::Sixel;
  }
  return term == "linux" ? Graphics::HalfBlocks : Graphics::Braille;
}

bool sixelBandsStopAtLastRow(const TerminalAnswers& answers) {
  return answers.version.rfind("XTerm(", 0) == 0;
}

TerminalTakes whatTheTerminalTakes(const TerminalAnswers& answers, std::string_view term) {
  const auto startsWith = [](std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
  };
  const bool linux = term == "linux";
  const bool tmux = startsWith(answers.version, "tmux ") || startsWith(term, "tmux") ||
                    startsWith(term, "screen");
  const bool kitty = startsWith(answers.version, "kitty(") || term == "xterm-kitty";
  TerminalTakes takes;
  takes.altSendsEscape = !(linux || tmux || kitty || answers.kittyGraphics);
  takes.resizeRequest = !(linux || tmux || kitty);
  return takes;
}

std::optional<PixelSize> cellSize(const TerminalAnswers& answers, PixelSize kernelPixels,
                                  int columns, int rows) {
  if (answers.cell && answers.cell->width > 0 && answers.cell->height > 0) return answers.cell;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  for (const std::optional<PixelSize>& area : {answers.window, std::optional(kernelPixels)}) {
    if (!area) continue;
    const PixelSize cell{area->width / columns, area->height / rows};
    if (cell.width > 0 && cell.height > 0) return cell;
  }
  return std::nullopt;
}

}  // namespace hestiva::terminal
