// The key presses that SDL's key and text events stand for: the design's keys by table, the
// printable characters through code page 437.
#include <SDL.h>

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "hosts/window/window_host.h"

namespace hestiva::hosts {
namespace {

using console::KeyPress;
namespace scan = console::scan;

constexpr KeyPress ext(std::uint8_t code) {
  return KeyPress::extended(code);
}
constexpr KeyPress chr(std::uint8_t code) {
  return KeyPress::character(code);
}

struct KeyRow {
  SDL_Keycode key;
  KeyPress plain;
  KeyPress withCtrl;  // the same as plain unless Ctrl changes the key
};

// clang-format off
constexpr std::array<KeyRow, 25> kKeys = {{
    {SDLK_F1, ext(scan::F1), ext(scan::F1)},       {SDLK_F2, ext(scan::F2), ext(scan::F2)},
    {SDLK_F3, ext(scan::F3), ext(scan::F3)},       {SDLK_F4, ext(scan::F4), ext(scan::F4)},
    {SDLK_F5, ext(scan::F5), ext(scan::F5)},       {SDLK_F6, ext(scan::F6), ext(scan::F6)},
    {SDLK_F7, ext(scan::F7), ext(scan::F7)},       {SDLK_F8, ext(scan::F8), ext(scan::F8)},
    {SDLK_F9, ext(scan::F9), ext(scan::F9)},       {SDLK_F10, ext(scan::F10), ext(scan::F10)},
    {SDLK_UP, ext(scan::Up), ext(scan::Up)},       {SDLK_DOWN, ext(scan::Down), ext(scan::Down)},
    {SDLK_LEFT, ext(scan::Left), ext(scan::Left)}, {SDLK_RIGHT, ext(scan::Right), ext(scan::Right)},
    {SDLK_HOME, ext(scan::Home), ext(scan::Home)}, {SDLK_END, ext(scan::End), ext(scan::CtrlEnd)},
    {SDLK_INSERT, ext(scan::Ins), ext(scan::Ins)}, {SDLK_DELETE, ext(scan::Del), ext(scan::Del)},
    {SDLK_PAGEUP, ext(scan::PageUp), ext(scan::PageUp)},
    {SDLK_PAGEDOWN, ext(scan::PageDown), ext(scan::PageDown)},
    {SDLK_RETURN, chr(13), chr(13)},               {SDLK_KP_ENTER, chr(13), chr(13)},
    {SDLK_BACKSPACE, chr(8), chr(8)},              {SDLK_TAB, chr(9), chr(9)},
    {SDLK_ESCAPE, chr(27), chr(27)},
}};
// Keys that mean something only with Ctrl (besides Ctrl and a letter: control codes 1-26).
constexpr std::array<std::pair<SDL_Keycode, KeyPress>, 4> kCtrlKeys = {{
    {SDLK_2, ext(scan::NulKey)}, {SDLK_LEFTBRACKET, chr(27)},
    {SDLK_BACKSLASH, chr(28)},       {SDLK_RIGHTBRACKET, chr(29)},
}};
// clang-format on

// The first character of a UTF-8 text, if it is well formed.
std::optional<char32_t> firstUtf8(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (s[0] < 0x80) return s[0] == 0 ? std::nullopt : std::optional<char32_t>(s[0]);
  const int more = (s[0] & 0xE0) == 0xC0   ? 1
                   : (s[0] & 0xF0) == 0xE0 ? 2
                   : (s[0] & 0xF8) == 0xF0 ? 3
                                           : -1;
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
    const auto u = firstUtf8(event.text.text);
    if (!u) return std::nullopt;
    const auto code = console::unicodeToCp437(*u);
    if (!code) return std::nullopt;
    return KeyPress::character(*code);
  }
  if (event.type != SDL_KEYDOWN) return std::nullopt;
  const SDL_Keycode key = event.key.keysym.sym;
  const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
  const auto row = std::find_if(kKeys.begin(), kKeys.end(), [&](auto& r) { return r.key == key; });
  if (row != kKeys.end()) return ctrl ? row->withCtrl : row->plain;
  if (!ctrl) return std::nullopt;  // printable keys arrive as text input
  if (key >= SDLK_a && key <= SDLK_z) return chr(static_cast<std::uint8_t>(key - SDLK_a + 1));
  const auto c =
      std::find_if(kCtrlKeys.begin(), kCtrlKeys.end(), [&](auto& r) { return r.first == key; });
  if (c != kCtrlKeys.end()) return c->second;
  return std::nullopt;
}

}  // namespace hestiva::hosts
