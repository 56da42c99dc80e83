#include "hosts/window/window_host.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "console/screen.h"
#include "hosts/window/scaling.h"
#include "hosts/window/window_module.h"
#include "tests/support/screens.h"
#include "tests/support/table_cases.h"

// SDL's D-Bus client keeps an allocation to the end of the process; in a sanitizer build the
// leak check would report it as the test's own.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace hestiva::hosts {
namespace {

using console::Screen;
using hestiva::testing::forEachCase;
using testing::blankTextScreen;

// Key events pushed into SDL come back as the program's key presses.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv(kTestDriverVariable, "dummy", 1);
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
      {SDLK_z, KMOD_RCTRL, KeyPress::character(26)},
      {SDLK_BACKSLASH, KMOD_LCTRL, KeyPress::character(28)},
      {SDLK_F5, KMOD_LCTRL, KeyPress::extended(63)},  // Ctrl leaves the function keys alone
  };
  forEachCase(
      cases, [](const auto& c) { return std::tuple(c.key, c.mod); },
      [&](const auto& c) {
        pushKey(c.key, c.mod);
        auto got = host->waitInput(std::chrono::milliseconds(500));
        ASSERT_TRUE(got.has_value()) << c.key;
        EXPECT_EQ(*got, c.want) << c.key;
      });
  // Keys of no meaning, F11 among them, and the full-screen switch give no key press.
  pushKey(SDLK_F11);
  pushKey(SDLK_F11);
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushKey(SDLK_RETURN, KMOD_LALT);
  pushKey(SDLK_a);  // a printable key comes as text input
  pushKey(SDLK_F12);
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

TEST_F(WindowKeys, F11AndAltEnterSwitchFullScreen) {
  EXPECT_FALSE(host->fullScreen());
  const std::pair<SDL_Keycode, Uint16> keys[] = {
      {SDLK_F11, 0}, {SDLK_RETURN, KMOD_RALT}, {SDLK_KP_ENTER, KMOD_LALT}};
  bool want = false;
  for (const auto& [key, mod] : keys) {
    pushKey(key, mod);
    EXPECT_FALSE(host->waitInput(std::chrono::milliseconds(50)).has_value()) << key;
    want = !want;
    EXPECT_EQ(host->fullScreen(), want) << key;
  }
}

TEST(WindowOpen, NeedsARealDisplay) {
  unsetenv(kTestDriverVariable);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  EXPECT_EQ(openWindowHost({.hidden = true}, &error), nullptr);
  EXPECT_EQ(error, "neither DISPLAY nor WAYLAND_DISPLAY is set");
  // SDL's stand-in drivers show nothing: a window there would leave the user with no screen.
  setenv("DISPLAY", ":0", 1);
  for (const char* driver : {"dummy", "offscreen"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    EXPECT_EQ(openWindowHost({.hidden = true}, &error), nullptr) << driver;
    EXPECT_NE(error.find(driver), std::string::npos) << error;
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
}

TEST(WindowSize, LargestWholeMultipleWithinNinetyPercentOfTheDesktop) {
  const struct {
    int desktopWidth, desktopHeight, width, height;
  } cases[] = {
      {1920, 1080, 1280, 960},  {800, 600, 640, 480},    {640, 480, 640, 480},
      {3840, 2160, 2560, 1920}, {2560, 1440, 1280, 960}, {1280, 1024, 640, 480},
      {1366, 768, 640, 480},    {0, 0, 640, 480},
  };
  forEachCase(
      cases, [](const auto& c) { return std::tuple(c.desktopWidth, c.desktopHeight); },
      [&](const auto& c) {
        EXPECT_EQ(initialWindowSize(c.desktopWidth, c.desktopHeight), std::pair(c.width, c.height))
            << c.desktopWidth << " x " << c.desktopHeight;
      });
}

TEST(WindowScaling, FourByThreeLetterboxAndWholeFirstStep) {
  const struct {
    int w, h;
    Rect picture;
    Factors factors;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}, {1, 2}},  // 200 rows to 480: twice, then smoothly
      {1280, 960, {0, 0, 1280, 960}, {2, 4}},
      {1920, 1080, {240, 0, 1440, 1080}, {2, 5}},  // pillarboxed
      {800, 800, {0, 100, 800, 600}, {1, 3}},      // letterboxed
      {2560, 1600, {213, 0, 2133, 1600}, {3, 8}},  // 1600 rows are exactly 8 a line
      {300, 200, {17, 0, 266, 200}, {1, 1}},       // smaller than the picture: one step
  };
  forEachCase(
      cases, [](const auto& c) { return std::tuple(c.w, c.h); },
      [&](const auto& c) {
        EXPECT_EQ(pictureRect(c.w, c.h), c.picture) << c.w << " x " << c.h;
        EXPECT_EQ(wholeFactors(c.picture.w, c.picture.h), c.factors) << c.w << " x " << c.h;
      });
}

// The module the programs load: its entry point opens the host, which draws, takes keys and
// reports a stop as a value (no exception crosses out of the module).
TEST(WindowModule, OpensTheHostAcrossTheModuleBoundary) {
  const std::string path = std::string(HESTIVA_BINARY_DIR) + "/programs/" + kWindowModuleFile;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto open = reinterpret_cast<WindowModuleOpen>(dlsym(module, kWindowModuleEntry));
  ASSERT_NE(open, nullptr);
  setenv(kTestDriverVariable, "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WindowModuleHost m;
  char error[200] = "";
  EXPECT_FALSE(open("0.0", "setup", true, &m, error, sizeof error));
  EXPECT_STREQ(error,
               ("the window module is version " HESTIVA_VERSION ", not 0.0 like the program"));
  char tiny[8] = "";
  EXPECT_FALSE(open("0.0", "setup", true, &m, tiny, sizeof tiny));
  EXPECT_STREQ(tiny, "the win");  // cut to the room given

  ASSERT_TRUE(open(HESTIVA_VERSION, "Hestiva", true, &m, error, sizeof error)) << error;
  const Screen s = blankTextScreen();
  m.present(m.host, &s);
  int kind = -1, code = -1, status = -1;
  EXPECT_EQ(m.waitInput(m.host, 10, &kind, &code, &status), WindowWait::Timeout);
  // The module and this test share the one SDL library, so events reach the module's host.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F10;
  SDL_PushEvent(&e);
  EXPECT_EQ(m.waitInput(m.host, 500, &kind, &code, &status), WindowWait::Key);
  EXPECT_EQ(std::pair(kind, code), std::pair(1, 68));
  e.key.keysym.sym = SDLK_c;
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  EXPECT_EQ(m.waitInput(m.host, 500, &kind, &code, &status), WindowWait::Stop);
  EXPECT_EQ(status, 130);
  m.beep(m.host, 800, 10);
  m.close(m.host);
}

}  // namespace
}  // namespace hestiva::hosts
