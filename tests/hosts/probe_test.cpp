// The start-up answers of real terminals, and what the host makes of them.
#include "hosts/terminal/probe.h"

#include <gtest/gtest.h>

#include <string>

namespace hestiva::terminal {
namespace {

struct TerminalCase {
  const char* terminal;
  std::string answers;     // everything the terminal sent back to the start-up burst
  PixelSize kernelPixels;  // the window's pixel size as the kernel's window size gives it
  int columns, rows;       // the terminal's size then
  const char* term;        // TERM
  const char* override;    // HESTIVA_GRAPHICS
  Graphics graphics;
  std::optional<PixelSize> cell;
};

// The answers of xterm 379 (its default vt420 and with -ti vt340), kitty 0.26.5, mlterm 3.9 and
// tmux 3.3a were recorded from the real programs under a virtual display; foot's and WezTerm's
// device attributes are the ones their documentation gives; the Linux console answers its
// device attributes with "VT102".
// clang-format off
const TerminalCase kTerminals[] = {
    {"xterm", "\x1b[1;2R\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {484, 316}, 80, 24, "xterm", "", Graphics::Braille, PixelSize{6, 13}},
    {"xterm -ti vt340", "\x1b[1;2R\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", {484, 316}, 80, 24, "xterm", "", Graphics::Sixel, PixelSize{6, 13}},
    {"kitty", "\x1b[1;2R\x1b[6;20;9t\x1b[4;400;639t\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", {639, 400}, 71, 20, "xterm-kitty", "", Graphics::Kitty, PixelSize{9, 20}},
    {"mlterm", "\x1b[1;2R\x1b[6;22;10t\x1b[4;528;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c", {800, 528}, 80, 24, "xterm", "", Graphics::Sixel, PixelSize{10, 22}},
    {"xterm -ti vt340 that says no pixel size", "\x1b[1;2R\x1b[?63;1;2;4;6;9;15;16;22;28c", {0, 0}, 80, 25, "xterm", "", Graphics::Sixel, std::nullopt},
    {"tmux", "\x1b[1;2R\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", {0, 0}, 80, 25, "tmux-256color", "", Graphics::Braille, std::nullopt},
    {"foot", "\x1b[1;2R\x1b[6;17;8t\x1b[4;425;640t\x1b[?62;4;22c", {640, 425}, 80, 25, "foot", "", Graphics::Sixel, PixelSize{8, 17}},
    {"WezTerm", "\x1b[1;2R\x1b[6;16;8t\x1b[4;400;640t\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c", {640, 400}, 80, 25, "xterm-256color", "", Graphics::Kitty, PixelSize{8, 16}},
    {"the Linux console", "\x1b[1;2R\x1b[?6c", {0, 0}, 80, 25, "linux", "", Graphics::HalfBlocks, std::nullopt},
    {"a terminal that answers nothing", "", {0, 0}, 80, 25, "vt100", "", Graphics::Braille, std::nullopt},
    {"kitty told to use braille", "\x1b[1;2R\x1b[6;20;9t\x1b_Gi=31;OK\x1b\\\x1b[?62;c", {0, 0}, 80, 25, "xterm-kitty", "braille", Graphics::Braille, PixelSize{9, 20}},
    {"xterm told to use sixel", "\x1b[1;2R\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {484, 316}, 80, 24, "xterm", "sixel", Graphics::Sixel, PixelSize{6, 13}},
    {"mlterm told to use kitty", "\x1b[1;2R\x1b[?63;1;2;3;4;6;7;15;18;22;29c", {0, 0}, 80, 25, "xterm", "kitty", Graphics::Kitty, std::nullopt},
    {"xterm told to use blocks", "\x1b[1;2R\x1b[?63;1;2;4;6;9;15;16;22;28c", {0, 0}, 80, 25, "xterm", "blocks", Graphics::HalfBlocks, std::nullopt},
    {"an override it does not know", "\x1b[1;2R\x1b[?62;4;22c", {640, 425}, 80, 25, "foot", "png", Graphics::Sixel, PixelSize{8, 17}},
};
// clang-format on

TEST(Probe, EachTerminalGetsThePicturesItCanShow) {
  for (const TerminalCase& c : kTerminals) {
    SCOPED_TRACE(c.terminal);
    std::string bytes = c.answers;
    TerminalAnswers answers;
    const TakenAnswers taken = takeAnswers(bytes, answers, true);
    EXPECT_EQ(bytes, "") << "every answer is taken, none is left to be read as keys";
    EXPECT_EQ(taken.unfinished, std::string::npos);
    EXPECT_EQ(taken.deviceAttributes, !c.answers.empty());
    if (!c.answers.empty()) {
      EXPECT_EQ(answers.cursorColumn, 2);
    }
    // Only xterm, known by its name, draws no sixel band below the top of its last row.
    const std::string name = c.terminal;
    EXPECT_EQ(sixelBandsStopAtLastRow(answers), name == "xterm" || name == "xterm -ti vt340");
    const std::optional<PixelSize> cell = cellSize(answers, c.kernelPixels, c.columns, c.rows);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(chooseGraphics(answers, c.override, c.term), c.graphics);
  }
}

TEST(Probe, TheBurstEndsWithTheDeviceAttributesRequest) {
  const std::string burst = probeRequest();
  EXPECT_EQ(burst.rfind("\x1b[c"), burst.size() - 3);
  EXPECT_EQ(burst.find("\x1b[H\xe2\x94\x80\x1b[6n"), 0u) << "the width test comes first";
  for (const char* request : {"\x1b[16t", "\x1b[14t", "a=q"}) {
    EXPECT_NE(burst.find(request), std::string::npos) << request;
  }
}

struct BytesCase {
  const char* name;
  std::string in;
  bool cursorReportExpected;
  std::string left;  // what stays to be read as keys
  std::size_t unfinished;
  bool deviceAttributes;
};

constexpr std::size_t kNone = std::string::npos;

// clang-format off
const BytesCase kBytes[] = {
    {"keys typed around the answers stay", "a\x1b[?62;4;22cb\x1b[6;20;9tc", false, "abc", kNone, true},
    {"a late kitty answer is no Escape key", "\x1b_Gi=31;OK\x1b\\x", false, "x", kNone, false},
    {"any graphics answer is swallowed", "\x1b_Gi=7;ENOENT:no such image\x1b\\", false, "", kNone, false},
    {"a kitty answer cut off waits for its end", "q\x1b_Gi=31;O", false, "q\x1b_Gi=31;O", 1, false},
    {"device attributes cut off wait too", "\x1b[?64;1;2", false, "\x1b[?64;1;2", 0, false},
    {"F3 with Shift is a key when no report is expected", "\x1b[1;2R", false, "\x1b[1;2R", kNone, false},
    {"the cursor report when one is expected", "\x1b[1;3Rz", true, "z", kNone, false},
    {"a cursor key is not an answer", "\x1b[A\x1b[6~", false, "\x1b[A\x1b[6~", kNone, false},
    {"a lone Escape at the end waits", "\x1b", false, "\x1b", kNone, false},
};
// clang-format on

TEST(Probe, AnswersAreTakenOutFromAmongTheKeys) {
  for (const BytesCase& c : kBytes) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.in;
    TerminalAnswers answers;
    const TakenAnswers taken = takeAnswers(bytes, answers, c.cursorReportExpected);
    EXPECT_EQ(bytes, c.left);
    EXPECT_EQ(taken.unfinished, c.unfinished);
    EXPECT_EQ(taken.deviceAttributes, c.deviceAttributes);
  }
}

TEST(Probe, TheCellSizeFromTheWindowSizeWhenTheTerminalDoesNotSayIt) {
  TerminalAnswers answers;
  answers.window = PixelSize{800, 500};
  EXPECT_EQ(cellSize(answers, {0, 0}, 80, 25), (PixelSize{10, 20}));
  answers.cell = PixelSize{9, 18};
  EXPECT_EQ(cellSize(answers, {0, 0}, 80, 25), (PixelSize{9, 18})) << "its own answer first";
  EXPECT_EQ(cellSize({}, {50, 20}, 80, 25), std::nullopt) << "less than a pixel a cell";
}

}  // namespace
}  // namespace hestiva::terminal
