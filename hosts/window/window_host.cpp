#include "hosts/window/window_host.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

#include "console/cp437.h"
#include "hosts/pixels/console_font.h"
#include "hosts/pixels/frame.h"

namespace hestiva::hosts {
namespace {

using console::KeyPress;
namespace scan = console::scan;

// A blinking character and the cursor change phase about every 267 ms.
constexpr std::chrono::milliseconds kBlinkHalfPeriod{267};
constexpr int kAudioRate = 22050;

std::optional<char32_t> firstUtf8(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (s[0] == 0) return std::nullopt;
  if (s[0] < 0x80) return s[0];
  int more = (s[0] & 0xE0) == 0xC0 ? 1 : (s[0] & 0xF0) == 0xE0 ? 2 : (s[0] & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) return std::nullopt;
  char32_t v = s[0] & (0x3Fu >> more);
  for (int k = 1; k <= more; ++k) {
    if ((s[k] & 0xC0) != 0x80) return std::nullopt;
    v = (v << 6) | (s[k] & 0x3Fu);
  }
  return v;
}

}  // namespace

std::optional<KeyPress> keyPressOf(const SDL_Event& event) {
  if (event.type == SDL_TEXTINPUT) {
    auto u = firstUtf8(event.text.text);
    if (!u) return std::nullopt;
    auto code = console::unicodeToCp437(*u);
    if (!code) return std::nullopt;
    return KeyPress::character(*code);
  }
  if (event.type != SDL_KEYDOWN) return std::nullopt;
  const SDL_Keycode key = event.key.keysym.sym;
  const Uint16 mod = event.key.keysym.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_F1:
      return KeyPress::extended(scan::F1);
    case SDLK_F2:
      return KeyPress::extended(scan::F2);
    case SDLK_F3:
      return KeyPress::extended(scan::F3);
    case SDLK_F4:
      return KeyPress::extended(scan::F4);
    case SDLK_F5:
      return KeyPress::extended(scan::F5);
    case SDLK_F6:
      return KeyPress::extended(scan::F6);
    case SDLK_F7:
      return KeyPress::extended(scan::F7);
    case SDLK_F8:
      return KeyPress::extended(scan::F8);
    case SDLK_F9:
      return KeyPress::extended(scan::F9);
    case SDLK_F10:
      return KeyPress::extended(scan::F10);
    case SDLK_UP:
      return KeyPress::extended(scan::Up);
    case SDLK_DOWN:
      return KeyPress::extended(scan::Down);
    case SDLK_LEFT:
      return KeyPress::extended(scan::Left);
    case SDLK_RIGHT:
      return KeyPress::extended(scan::Right);
    case SDLK_HOME:
      return KeyPress::extended(scan::Home);
    case SDLK_END:
      return KeyPress::extended(ctrl ? scan::CtrlEnd : scan::End);
    case SDLK_INSERT:
      return KeyPress::extended(scan::Ins);
    case SDLK_DELETE:
      return KeyPress::extended(scan::Del);
    case SDLK_PAGEUP:
      return KeyPress::extended(scan::PageUp);
    case SDLK_PAGEDOWN:
      return KeyPress::extended(scan::PageDown);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyPress::character(13);
    case SDLK_BACKSPACE:
      return KeyPress::character(8);
    case SDLK_TAB:
      return KeyPress::character(9);
    case SDLK_ESCAPE:
      return KeyPress::character(27);
    default:
      break;
  }
  if (ctrl) {
    if (key >= SDLK_a && key <= SDLK_z) {
      return KeyPress::character(static_cast<std::uint8_t>(key - SDLK_a + 1));
    }
    if (key == SDLK_2) return KeyPress::extended(scan::NulKey);
    if (key == SDLK_LEFTBRACKET) return KeyPress::character(27);
    if (key == SDLK_BACKSLASH) return KeyPress::character(28);
    if (key == SDLK_RIGHTBRACKET) return KeyPress::character(29);
  }
  return std::nullopt;  // printable keys arrive as text input
}

bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
}

struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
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
    picture = pixels::drawFrameRgb(screen, glyphs, {blinkVisible, blinkVisible});
    show();
  }

  // Shows the picture last drawn, scaled into the window as it is now (after a resize, an
  // exposure, a move): the picture itself has not changed.
  void show() {
    if (!haveScreen || renderer == nullptr) return;
    SDL_UpdateTexture(texture, nullptr, picture.data(), pixels::kFrameWidth * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect dst{0, 0, w, h};
    if (w * 3 > h * 4) {
      dst.w = h * 4 / 3;
      dst.x = (w - dst.w) / 2;
    } else {
      dst.h = w * 3 / 4;
      dst.y = (h - dst.h) / 2;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
  }
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}

WindowHost::~WindowHost() {
  if (impl_->audio != 0) SDL_CloseAudioDevice(impl_->audio);
  if (impl_->texture != nullptr) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string* error) {
  auto glyphs = pixels::findConsoleFont();
  if (!glyphs) {
    if (error != nullptr) {
      *error =
          "No 8 x 8 console font found (looked for /usr/share/consolefonts/Uni2-VGA8.psf.gz and "
          "others). Install the package console-setup-linux, or name a PSF font of 8 x 8 glyphs "
          "with a Unicode table in HESTIVA_FONT.";
    }
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error != nullptr) *error = std::string("Cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<WindowHost> host(new WindowHost());
  auto& d = *host->impl_;
  d.glyphs = *glyphs;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
  if (d.window == nullptr) {
    if (error != nullptr) *error = std::string("Cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  d.renderer = SDL_CreateRenderer(d.window, -1, 0);
  if (d.renderer == nullptr) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
  if (d.renderer == nullptr) {
    if (error != nullptr) *error = std::string("Cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                pixels::kFrameWidth, pixels::kFrameHeight);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    d.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (d.audio != 0) SDL_PauseAudioDevice(d.audio, 0);
  }
  SDL_StartTextInput();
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
      if (event.type == SDL_QUIT) throw console::ProgramStop{0};
      if (event.type == SDL_WINDOWEVENT) {
        d.show();
        continue;
      }
      if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_CTRL) &&
          event.key.keysym.sym == SDLK_c) {
        throw console::ProgramStop{130};  // the break key
      }
      if (event.type == SDL_TEXTINPUT && (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))) continue;
      if (auto k = keyPressOf(event)) d.pending.push_back(*k);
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

}  // namespace hestiva::hosts
