#include "hosts/window/window_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "hosts/pixels/console_font.h"
#include "hosts/pixels/frame.h"
#include "hosts/window/scaling.h"
#include "hosts/window/window_manager.h"
#include "hosts/window/window_module.h"

namespace hestiva::hosts {
namespace {

using console::KeyPress;
using pixels::kFrameHeight;
using pixels::kFrameWidth;

// A blinking character and the cursor change phase about every 267 ms.
constexpr std::chrono::milliseconds kBlinkHalfPeriod{267};
constexpr int kAudioRate = 22050;

// While alive, standard error goes nowhere: the display and sound libraries print their own
// diagnostics there (a machine without a sound card gives a dozen lines), which would land on
// the terminal the program was started from. What matters is said in one line of our own.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

bool isFullScreenKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;  // a held key switches once
  const SDL_Keycode k = e.key.keysym.sym;
  return k == SDLK_F11 ||
         ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

}  // namespace

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // the 640 x 200 picture
  SharpScaler scaler;
  SDL_AudioDeviceID audio = 0;
  pixels::Glyphs glyphs;
  console::Screen screen;
  bool haveScreen = false;
  std::vector<std::uint32_t> picture;
  bool blinkVisible = true;
  std::chrono::steady_clock::time_point nextBlink = std::chrono::steady_clock::now();
  std::deque<KeyPress> pending;
  double phase = 0.0;

  // Draws the picture of the screen in the current blink phase, and shows it.
  void draw() {
    if (!haveScreen) return;
    pixels::drawFrameRgb(screen, glyphs, {blinkVisible, blinkVisible}, picture);
    SDL_UpdateTexture(texture, nullptr, picture.data(), kFrameWidth * 4);
    show();
  }

  // Shows the picture last drawn, scaled into the window as it is now (after a resize, an
  // exposure, a move): the picture itself has not changed.
  void show() {
    if (!haveScreen || renderer == nullptr) return;
    scaler.show(renderer, texture, pixels::paletteRgb(pixels::borderColour(screen)));
  }

  // Full screen is the window manager's, asked for through SDL; where no window manager runs
  // to grant it (a bare X display), SDL would count the window at the display's size while it
  // keeps its own, so the host makes the window cover the display itself: no frame, the
  // display's place and size, and back to the window's own place and size on leaving.
  enum class FullScreen { Off, ByManager, Own };
  FullScreen fullScreen = FullScreen::Off;
  SDL_Rect windowed{};  // the window's place and size before its own full screen

  void toggleFullScreen() {
    // The window manager may have ended its full screen itself (a key or menu of its own).
    if (fullScreen == FullScreen::ByManager &&
        (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      fullScreen = FullScreen::Off;
    }
    if (fullScreen == FullScreen::Off) {
      if (windowManagerDoesFullScreen(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullScreen = FullScreen::ByManager;
      } else {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_SetWindowBordered(window, SDL_FALSE);
        fullScreen = FullScreen::Own;
        coverDisplay();
      }
    } else if (fullScreen == FullScreen::ByManager) {
      SDL_SetWindowFullscreen(window, 0);
      fullScreen = FullScreen::Off;
    } else {
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
      fullScreen = FullScreen::Off;
    }
    show();
  }

  // In its own full screen, the window takes the place and size of its display, again
  // whenever the display changes.
  void coverDisplay() {
    if (fullScreen != FullScreen::Own) return;
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return;
    SDL_Rect now{};
    SDL_GetWindowPosition(window, &now.x, &now.y);
    SDL_GetWindowSize(window, &now.w, &now.h);
    if (now.x != display.x || now.y != display.y)
      SDL_SetWindowPosition(window, display.x, display.y);
    if (now.w != display.w || now.h != display.h) SDL_SetWindowSize(window, display.w, display.h);
  }

  // Takes one event: a key press to deliver, a window change to show again, or the end.
  void take(const SDL_Event& event) {
    if (event.type == SDL_QUIT) throw console::ProgramStop{0};
    if (event.type == SDL_DISPLAYEVENT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
      coverDisplay();
    }
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
        event.type == SDL_DISPLAYEVENT) {
      show();
      return;
    }
    if (isFullScreenKey(event)) {
      toggleFullScreen();
      return;
    }
    if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_CTRL) &&
        event.key.keysym.sym == SDLK_c) {
      throw console::ProgramStop{130};  // the break key
    }
    if (event.type == SDL_TEXTINPUT && (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))) return;
    if (auto k = keyPressOf(event)) pending.push_back(*k);
  }

  std::string openWindow(const WindowOptions& options);
  bool openAudio(const std::string& programName);
};

namespace {

// The display the environment names, for messages.
std::string displayName() {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

bool standInDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Starts SDL's video on a real display, or on the driver a test names. Empty, or why not.
std::string startVideo() {
  const char* testDriver = std::getenv(kTestDriverVariable);
  if (testDriver != nullptr && *testDriver != '\0') {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, testDriver, SDL_HINT_OVERRIDE);
  } else if (!displayNamed()) {
    return kNoDisplay;
  } else if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    // Only the drivers of a desktop display: SDL would otherwise fall back on a driver that
    // draws into memory, and the program would run with nothing on any screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  }
  const std::string cannot = "the display " + displayName() + " cannot be used (";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return cannot + SDL_GetError() + ")";
  const char* driver = SDL_GetCurrentVideoDriver();
  if (testDriver == nullptr && standInDriver(driver)) {
    return cannot + "SDL offers only its \"" + driver + "\" driver, which shows nothing)";
  }
  return {};
}

}  // namespace

// A square wave on the default audio device; without one, the program is silent.
bool WindowHost::Impl::openAudio(const std::string& programName) {
  bool ok = false;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      if (audio != 0) SDL_PauseAudioDevice(audio, 0);
      ok = audio != 0;
    }
  }
  if (!ok) {
    std::fprintf(stderr, "%s: no sound device; the window runs without sound\n",
                 programName.c_str());
  }
  return ok;
}

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}

WindowHost::~WindowHost() {
  if (impl_->audio != 0) SDL_CloseAudioDevice(impl_->audio);
  impl_->scaler.release();
  if (impl_->texture != nullptr) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

std::pair<int, int> initialWindowSize(int desktopWidth, int desktopHeight) {
  const int k = std::max(1, std::min(desktopWidth * 9 / 10 / 640, desktopHeight * 9 / 10 / 480));
  return {640 * k, 480 * k};
}

// The window at its first size, its renderer and the picture's texture; empty, or why not.
std::string WindowHost::Impl::openWindow(const WindowOptions& options) {
  const auto failed = [](const char* what) {
    return std::string(what) + " (" + SDL_GetError() + ")";
  };
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop = {0, 640, 480, 0, nullptr};
  const auto [w, h] = initialWindowSize(desktop.w, desktop.h);
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.hidden ? Uint32{SDL_WINDOW_HIDDEN} : Uint32{0});
  window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            w, h, flags);
  if (window == nullptr) return failed("no window could be made");
  SDL_SetWindowMinimumSize(window, 320, 240);
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return failed("cannot draw in the window");
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              kFrameWidth, kFrameHeight);
  if (texture == nullptr) return failed("cannot draw in the window");
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return {};
}

std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string* error) {
  auto glyphs = pixels::findConsoleFont();
  std::string why;
  if (!glyphs) {
    why =
        "no 8 x 8 console font found (looked for /usr/share/consolefonts/Uni2-VGA8.psf.gz and "
        "others); install the package console-setup-linux, or name a PSF font of 8 x 8 glyphs "
        "with a Unicode table in HESTIVA_FONT";
  }
  std::unique_ptr<WindowHost> host(new WindowHost());  // from here on, SDL ends with it
  auto& d = *host->impl_;
  {
    QuietStderr quiet;
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    if (why.empty()) why = startVideo();
    if (why.empty()) why = d.openWindow(options);
    if (why.empty()) SDL_StartTextInput();
  }
  if (!why.empty()) {
    if (error != nullptr) *error = why;
    return nullptr;
  }
  d.glyphs = *glyphs;
  d.openAudio(options.title);
  return host;
}

void WindowHost::present(const console::Screen& screen) {
  impl_->screen = screen;
  impl_->haveScreen = true;
  impl_->draw();
}

std::optional<KeyPress> WindowHost::waitInput(std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  auto& d = *impl_;
  const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  for (;;) {
    if (!d.pending.empty()) {
      KeyPress k = d.pending.front();
      d.pending.pop_front();
      return k;
    }
    const auto now = Clock::now();
    if (deadline && now >= *deadline) return std::nullopt;
    // Wake for the next blink phase only when something on the screen blinks.
    const bool blinks = d.haveScreen && pixels::screenBlinks(d.screen);
    if (blinks && now >= d.nextBlink) {
      d.blinkVisible = !d.blinkVisible;
      d.nextBlink = now + kBlinkHalfPeriod;
      d.draw();
    }
    std::optional<Clock::time_point> wake = deadline;
    if (blinks && (!wake || d.nextBlink < *wake)) wake = d.nextBlink;
    int waitMs = -1;
    if (wake) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*wake - Clock::now()).count();
      waitMs = static_cast<int>(ms < 0 ? 0 : ms + 1);
    }
    SDL_Event event;
    const int got = waitMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, waitMs);
    if (!got) continue;
    do {
      d.take(event);
    } while (SDL_PollEvent(&event));
  }
}

void WindowHost::beep(int frequencyHz, int milliseconds) {
  auto& d = *impl_;
  if (d.audio == 0 || frequencyHz <= 0 || milliseconds <= 0) return;
  // A square wave; queued, so the program goes on while it sounds.
  const int count = kAudioRate * milliseconds / 1000;
  std::vector<Sint16> samples(static_cast<std::size_t>(count));
  const double step = static_cast<double>(frequencyHz) / kAudioRate;
  for (auto& s : samples) {
    s = d.phase < 0.5 ? Sint16{6000} : Sint16{-6000};
    d.phase += step;
    if (d.phase >= 1.0) d.phase -= 1.0;
  }
  if (SDL_GetQueuedAudioSize(d.audio) > static_cast<Uint32>(kAudioRate * 2)) return;  // no pile-up
  SDL_QueueAudio(d.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
}

console::LocalTime WindowHost::now() {
  return console::localTimeNow();
}

const std::vector<std::uint32_t>& WindowHost::frame() const {
  return impl_->picture;
}

std::pair<int, int> WindowHost::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

bool WindowHost::fullScreen() const {
  return impl_->fullScreen != Impl::FullScreen::Off;
}

}  // namespace hestiva::hosts
