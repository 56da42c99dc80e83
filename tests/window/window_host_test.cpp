#include "hosts/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/screen.h"
#include "hosts/window/console_font.h"
#include "hosts/window/frame.h"
#include "tests/support/screens.h"

namespace hestiva::hosts {
namespace {

using console::Screen;
using console::ScreenMode;
using testing::blankGraphicsScreen;
using testing::blankTextScreen;

const Glyphs& font() {
  static const std::optional<Glyphs> g = findConsoleFont();
  return *g;
}

class WindowFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!findConsoleFont()) GTEST_SKIP() << "no console font installed (console-setup-linux)";
  }
  std::vector<std::uint32_t> out;
  std::uint32_t at(int x, int y) const { return out[static_cast<std::size_t>(y * 640 + x)]; }
};

TEST_F(WindowFrame, FontHasTheBoxAndShadeCharacters) {
  // A glyph that is all blank would mean the Unicode lookup failed.
  for (int code : {int{'A'}, 176, 177, 178, 219, 201, 205, 186, 196, 179}) {
    int bits = 0;
    for (auto row : font().rows[static_cast<std::size_t>(code)]) bits += row != 0;
    EXPECT_GT(bits, 0) << code;
  }
  // The full block is solid.
  for (auto row : font().rows[219]) EXPECT_EQ(row, 0xFF);
}

TEST_F(WindowFrame, TextCellsAreGlyphsInTheirColours) {
  Screen s = blankTextScreen();
  s.pages[0][0] = {'A', 7};                                    // row 1, column 1, 7 on 0
  s.pages[0][static_cast<std::size_t>(80 + 1)] = {219, 0x1F};  // row 2, column 2, 15 on 1
  renderFrame(s, font(), true, true, out);
  const auto& a = font().rows['A'];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (a[static_cast<std::size_t>(y)] >> (7 - x)) & 1u;
      EXPECT_EQ(at(x, y), on ? 0xAAAAAAu : 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(at(8, 8), 0xFFFFFFu);  // full block in bright white
  EXPECT_EQ(at(15, 15), 0xFFFFFFu);
}

TEST_F(WindowFrame, BlinkingCellsHideInTheOffPhase) {
  Screen s = blankTextScreen();
  s.pages[0][0] = {219, 135};
  EXPECT_TRUE(screenBlinks(s));
  renderFrame(s, font(), true, true, out);
  EXPECT_EQ(at(0, 0), 0xAAAAAAu);
  renderFrame(s, font(), false, true, out);
  EXPECT_EQ(at(0, 0), 0u);
}

TEST_F(WindowFrame, FortyColumnTextIsTwiceAsWide) {
  Screen s = blankTextScreen(40);
  s.pages[0][1] = {219, 7};  // column 2
  renderFrame(s, font(), true, true, out);
  EXPECT_EQ(at(15, 0), 0u);
  EXPECT_EQ(at(16, 0), 0xAAAAAAu);
  EXPECT_EQ(at(31, 7), 0xAAAAAAu);
  EXPECT_EQ(at(32, 0), 0u);
}

TEST_F(WindowFrame, CursorIsAnUnderlineOnTheVisiblePage) {
  Screen s = blankTextScreen();
  s.cursorRow = 3;
  s.cursorColumn = 5;
  s.cursorVisible = true;
  renderFrame(s, font(), true, true, out);
  EXPECT_EQ(at(32, 16 + 7), 0xAAAAAAu);
  EXPECT_EQ(at(32, 16 + 2), 0u);
  renderFrame(s, font(), true, false, out);
  EXPECT_EQ(at(32, 16 + 7), 0u);
}

TEST_F(WindowFrame, GraphicsModesUsePaletteAndBackground) {
  Screen s = blankGraphicsScreen(ScreenMode::Graphics320);
  s.pixels[static_cast<std::size_t>(100 * 320 + 160)] = 3;
  s.pixels[static_cast<std::size_t>(0 * 320 + 1)] = 1;
  s.background = 5;
  s.palette = 1;
  renderFrame(s, font(), true, true, out);
  EXPECT_EQ(at(0, 0), 0xAA00AAu);      // magenta background
  EXPECT_EQ(at(320, 100), 0xAAAAAAu);  // colour 3 of palette 1, two pixels wide
  EXPECT_EQ(at(321, 100), 0xAAAAAAu);
  EXPECT_EQ(at(2, 0), 0x00AAAAu);  // colour 1 of palette 1: cyan
  s.palette = 0;
  renderFrame(s, font(), true, true, out);
  EXPECT_EQ(at(2, 0), 0x00AA00u);  // colour 1 of palette 0: green

  Screen g = blankGraphicsScreen(ScreenMode::Graphics640);
  g.pixels[static_cast<std::size_t>(199 * 640 + 639)] = 1;
  g.pages[0][0] = {219, 7};
  renderFrame(g, font(), true, true, out);
  EXPECT_EQ(at(639, 199), 0xFFFFFFu);
  EXPECT_EQ(at(0, 0), 0xFFFFFFu);  // text drawn in the foreground colour
  EXPECT_EQ(at(8, 0), 0u);
}

TEST(WindowFont, RejectsWhatIsNotAnEightByEightFontWithATable) {
  EXPECT_FALSE(parsePsf({}).has_value());
  EXPECT_FALSE(parsePsf({0x36, 0x04, 0x00, 0x08}).has_value());  // no Unicode table
  std::vector<std::uint8_t> truncated = {0x36, 0x04, 0x02, 0x08, 1, 2, 3};
  EXPECT_FALSE(parsePsf(truncated).has_value());
  EXPECT_FALSE(loadConsoleFont("/nonexistent/font.psf.gz").has_value());
}

// Key events pushed into SDL come back as the program's key presses.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    host = openWindowHost({.hidden = true}, &error);
    if (!host) GTEST_SKIP() << error;
  }
  void pushKey(SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  std::unique_ptr<WindowHost> host;
};

TEST_F(WindowKeys, KeysBecomePressesWithScanCodes) {
  using console::KeyPress;
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    KeyPress want;
  };
  const Case cases[] = {
      {SDLK_F1, 0, KeyPress::extended(59)},
      {SDLK_F10, 0, KeyPress::extended(68)},
      {SDLK_UP, 0, KeyPress::extended(72)},
      {SDLK_LEFT, 0, KeyPress::extended(75)},
      {SDLK_RIGHT, 0, KeyPress::extended(77)},
      {SDLK_DOWN, 0, KeyPress::extended(80)},
      {SDLK_HOME, 0, KeyPress::extended(71)},
      {SDLK_END, 0, KeyPress::extended(79)},
      {SDLK_END, KMOD_LCTRL, KeyPress::extended(117)},
      {SDLK_INSERT, 0, KeyPress::extended(82)},
      {SDLK_DELETE, 0, KeyPress::extended(83)},
      {SDLK_RETURN, 0, KeyPress::character(13)},
      {SDLK_BACKSPACE, 0, KeyPress::character(8)},
      {SDLK_TAB, 0, KeyPress::character(9)},
      {SDLK_ESCAPE, 0, KeyPress::character(27)},
      {SDLK_a, KMOD_LCTRL, KeyPress::character(1)},
      {SDLK_2, KMOD_LCTRL, KeyPress::extended(3)},
  };
  for (const auto& c : cases) {
    pushKey(c.key, c.mod);
    auto got = host->waitInput(std::chrono::milliseconds(500));
    ASSERT_TRUE(got.has_value()) << c.key;
    EXPECT_EQ(*got, c.want) << c.key;
  }
  pushText("7");
  pushText("\xC3\xA9");  // é is code 130
  EXPECT_EQ(host->waitInput(std::chrono::milliseconds(500)), KeyPress::character('7'));
  EXPECT_EQ(host->waitInput(std::chrono::milliseconds(500)), KeyPress::character(130));
  EXPECT_FALSE(host->waitInput(std::chrono::milliseconds(20)).has_value());
}

TEST_F(WindowKeys, ClosingTheWindowEndsTheProgram) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_THROW(host->waitInput(std::chrono::milliseconds(500)), console::ProgramStop);
}

TEST_F(WindowKeys, PresentDrawsTheFrame) {
  Screen s = blankTextScreen();
  s.pages[0][0] = {219, 15};
  host->present(s);
  ASSERT_EQ(host->frame().size(), 640u * 200u);
  EXPECT_EQ(host->frame()[0], 0xFFFFFFu);
  host->beep(800, 50);  // queued, returns at once
}

}  // namespace
}  // namespace hestiva::hosts
