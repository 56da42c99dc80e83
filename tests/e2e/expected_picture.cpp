// The picture a terminal that shows sixel pictures should show for one of Hestiva's graphics
// screens, for the end-to-end test in a real terminal (tests/e2e/xterm_pictures.sh):
//
//   hestiva_expected_picture welcome|pie CELL_WIDTH CELL_HEIGHT OUT.ppm
//                            [one-band-last-row|text-last-row]
//
// The screen comes from the whole program on the script host, reached with the same keys the
// test types; its pixel frame (the window host's) is scaled to 80 x 25 cells of the size given.
// With one-band-last-row, the last cell row is shown the way a terminal whose sixel bands stop
// at its last text row gets it (squeezed into six pixel rows, the rest in the row's colour).
// With text-last-row, the picture is the first 24 cell rows only: that terminal shows a last row
// of only text as text; the tool then prints what that row must look like, as
// "FOREGROUND BACKGROUND FROM TO": the text's colour and the row's (hexadecimal RGB), and the
// pixel columns from the left edge of its first character to the right edge of its last.
// Exit status 77 when no console font is installed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/pixels/console_font.h"
#include "hosts/pixels/frame.h"
#include "hosts/terminal/picture.h"
#include "hosts/terminal/picture_screen.h"
#include "tests/support/program.h"

namespace {

using hestiva::terminal::PixelImage;

int usage() {
  std::fprintf(stderr,
               "usage: hestiva_expected_picture welcome|pie CELL_WIDTH CELL_HEIGHT OUT.ppm "
               "[one-band-last-row|text-last-row]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return usage();
  const std::string which = argv[1];
  const int cellWidth = std::atoi(argv[2]);
  const int cellHeight = std::atoi(argv[3]);
  const bool oneBand = argc > 5 && std::string(argv[5]) == "one-band-last-row";
  const bool textRow = argc > 5 && std::string(argv[5]) == "text-last-row";
  if ((which != "welcome" && which != "pie") || cellWidth <= 0 || cellHeight <= 0) return usage();

  hestiva::testing::ProgramSetup setup;
  if (which == "welcome") {
    setup.welcomeKey = "";
  } else {
    // Hot water with every default answer, and the chart asked for.
    setup.keys = "1{Enter*12}y{Enter}";
  }
  const hestiva::testing::ProgramRun run = hestiva::testing::runWholeProgram(setup);
  const hestiva::console::Screen* screen = nullptr;
  // The welcome screen ends in the 640-dot mode; the chart is drawn in the 320-dot mode.
  const auto mode = which == "welcome" ? hestiva::console::ScreenMode::Graphics640
                                       : hestiva::console::ScreenMode::Graphics320;
  for (const auto& presented : run.presented) {
    if (presented.screen.mode == mode) {
      screen = &presented.screen;
      break;
    }
  }
  if (screen == nullptr) {
    std::fprintf(stderr, "no graphics screen was shown\n");
    return 1;
  }
  const auto glyphs = hestiva::pixels::findConsoleFont();
  if (!glyphs) {
    std::fprintf(stderr, "no console font installed\n");
    return 77;
  }

  const PixelImage frame{hestiva::pixels::kFrameWidth, hestiva::pixels::kFrameHeight,
                         hestiva::pixels::drawFrameRgb(*screen, *glyphs, {})};
  const std::uint32_t background = screen->mode == hestiva::console::ScreenMode::Graphics320
                                       ? hestiva::pixels::paletteRgb(screen->background)
                                       : hestiva::pixels::paletteRgb(0);
  const int width = 80 * cellWidth;
  int height = 25 * cellHeight;
  PixelImage picture = hestiva::terminal::scaleImage(frame, width, height, background);
  if (textRow) {
    if (!hestiva::terminal::lastRowHoldsOnlyText(*screen)) {
      std::fprintf(stderr, "the last row holds more than text\n");
      return 1;
    }
    const bool mode320 = screen->mode == hestiva::console::ScreenMode::Graphics320;
    const std::uint32_t foreground =
        hestiva::pixels::paletteRgb(mode320 ? screen->dotColour(3) : 15);
    int first = 0, last = 0;
    for (int c = 1; c <= screen->width; ++c) {
      const std::uint8_t code = screen->cell(0, 25, c).code;
      if (code == ' ' || code == 0) continue;
      if (first == 0) first = c;
      last = c;
    }
    const int cellPixels = width / screen->width;
    std::printf("%06X %06X %d %d\n", foreground, background, (first - 1) * cellPixels,
                last * cellPixels);
    height = 24 * cellHeight;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    picture.height = height;
  }
  if (oneBand && cellHeight > 6) {
    const int top = 24 * cellHeight;
    PixelImage row{width, cellHeight, {}};
    row.pixels.assign(picture.pixels.begin() + static_cast<std::ptrdiff_t>(top) * width,
                      picture.pixels.end());
    const std::uint32_t rowColour = hestiva::terminal::mostCommonColour(row);
    const PixelImage band = hestiva::terminal::scaleImage(row, width, 6, rowColour);
    for (int y = 0; y < cellHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        picture.pixels[static_cast<std::size_t>((top + y) * width + x)] =
            y < 6 ? band.at(x, y) : rowColour;
      }
    }
  }

  std::FILE* out = std::fopen(argv[4], "wb");
  if (out == nullptr) {
    std::perror(argv[4]);
    return 1;
  }
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  for (std::uint32_t p : picture.pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                  static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
