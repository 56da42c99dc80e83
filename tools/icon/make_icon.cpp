// make_icon: draws the program's icons from the welcome screen's picture. The welcome screen is
// run on the script host, its 640 x 200 picture drawn by the same frame code the window host
// uses, and the two boxes cut out as a square of the 4:3 screen (each pixel 2.4 times as tall
// as wide) and reduced to each size. A reduced pixel is lit when any picture pixel under it is,
// so the one-pixel lines of the drawing stay whole at every size.
//
// The browser's app icons are the same picture at 192 and 512 pixels, and a "maskable" one of
// 512, which a system may cut to a circle or a rounded square: there the picture is reduced to
// the middle 5/8 of the icon (inside the circle of 80% every such shape keeps), on the
// background of the screen.
//
//   make_icon <folder>      writes hestiva-48.png, hestiva-128.png, hestiva-192.png,
//                           hestiva-256.png, hestiva-512.png and hestiva-maskable-512.png there
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "charts/welcome.h"
#include "console/console.h"
#include "hosts/pixels/frame.h"
#include "hosts/posix/posix_file_system.h"
#include "hosts/script/script_host.h"
#include "shell/run_state.h"
#include "shell/session.h"
#include "tools/icon/png.h"

namespace {

using namespace hestiva;

// The square around the drawing (x 205-400, pixel rows 50-120) with a margin: 226 pixels wide,
// and as many display units tall (94.2 rows of 2.4 units), centred on the drawing.
constexpr double kWidth = 226.0, kHeight = kWidth / 2.4;
constexpr double kLeft = 302.5 - kWidth / 2, kTop = 85.0 - kHeight / 2;

std::vector<std::uint32_t> welcomePicture() {
  hosts::ScriptHost host("x");  // the key that ends the welcome screen's wait
  host.recordScreens(true);
  console::Console console(host);
  shell::RunState state;
  shell::initializeRunState(state);
  hosts::PosixFileSystem files;  // the welcome screen reads and writes no file
  shell::Session session{console, state, files};
  charts::showWelcome(session);
  // No text stands in the square, so the picture needs no font.
  return pixels::drawFrameRgb(host.lastScreen(), pixels::Glyphs{}, pixels::Phase{});
}

std::vector<std::uint32_t> reduce(const std::vector<std::uint32_t>& picture, int size) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int j = 0; j < size; ++j) {
    const int y0 = static_cast<int>(std::floor(kTop + kHeight * j / size));
    const int y1 = std::max(y0 + 1, static_cast<int>(std::ceil(kTop + kHeight * (j + 1) / size)));
    for (int i = 0; i < size; ++i) {
      const int x0 = static_cast<int>(std::floor(kLeft + kWidth * i / size));
      const int x1 = std::max(x0 + 1, static_cast<int>(std::ceil(kLeft + kWidth * (i + 1) / size)));
      std::uint32_t lit = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          lit = std::max(lit, picture[static_cast<std::size_t>(y) * pixels::kFrameWidth +
                                      static_cast<std::size_t>(x)]);
        }
      }
      out[static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
          static_cast<std::size_t>(i)] = lit;
    }
  }
  return out;
}

// The picture reduced to `inner` pixels in the middle of a square of `size`, on the colour of
// the picture's own background (the top left corner of the square it is cut from).
std::vector<std::uint32_t> maskable(const std::vector<std::uint32_t>& picture, int size,
                                    int inner) {
  const std::uint32_t background = picture[static_cast<std::size_t>(kTop) * pixels::kFrameWidth +
                                           static_cast<std::size_t>(kLeft)];
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                 background);
  const std::vector<std::uint32_t> middle = reduce(picture, inner);
  const int at = (size - inner) / 2;
  for (int j = 0; j < inner; ++j) {
    for (int i = 0; i < inner; ++i) {
      out[static_cast<std::size_t>(j + at) * static_cast<std::size_t>(size) +
          static_cast<std::size_t>(i + at)] =
          middle[static_cast<std::size_t>(j) * static_cast<std::size_t>(inner) +
                 static_cast<std::size_t>(i)];
    }
  }
  return out;
}

bool write(const std::string& path, int size, const std::vector<std::uint32_t>& rgb) {
  if (icon::writeFile(path, icon::encodePng(size, size, rgb))) return true;
  std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: make_icon <folder>\n", stderr);
    return 2;
  }
  const std::vector<std::uint32_t> picture = welcomePicture();
  const std::string folder = argv[1];
  for (const int size : {48, 128, 192, 256, 512}) {
    if (!write(folder + "/hestiva-" + std::to_string(size) + ".png", size, reduce(picture, size))) {
      return 1;
    }
  }
  constexpr int kMaskable = 512;
  return write(folder + "/hestiva-maskable-512.png", kMaskable,
               maskable(picture, kMaskable, kMaskable * 5 / 8))
             ? 0
             : 1;
}
