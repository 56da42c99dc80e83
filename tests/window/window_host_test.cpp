#include "hosts/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/screen.h"
#include "tests/support/screens.h"

namespace hestiva::hosts {
namespace {

using console::Screen;
using testing::blankTextScreen;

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
