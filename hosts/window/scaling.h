#pragma once
// Sharp scaling of the 640 x 200 picture into a window of any size: first by the largest whole
// numbers across and down (each pixel becomes a block of whole pixels), then smoothly to the
// final size, the largest 4:3 rectangle that fits, so every line of the picture keeps one
// weight. The rest of the window is the border colour.
#include <SDL.h>

#include <cstdint>

namespace hestiva::hosts {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle centred in an output of the given size.
Rect pictureRect(int outputWidth, int outputHeight);

// The whole-number factors across and down of the first step, for a picture shown at w x h.
struct Factors {
  int across = 1, down = 1;
  friend bool operator==(const Factors&, const Factors&) = default;
};
Factors wholeFactors(int w, int h);

class SharpScaler {
 public:
  // Draws the picture texture (640 x 200, scaled by nearest pixel) into the renderer's output
  // with the border around it in border (0xRRGGBB), and presents it.
  void show(SDL_Renderer* renderer, SDL_Texture* picture, std::uint32_t border);
  // Frees the texture of the first step (before the renderer goes).
  void release();

 private:
  SDL_Texture* stepTexture(SDL_Renderer* renderer, Factors f);
  SDL_Texture* step_ = nullptr;  // the picture after the first step
  Factors stepFactors_;
};

}  // namespace hestiva::hosts
