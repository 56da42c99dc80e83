/*
 * Fits the picture into the renderer's output in one or two passes. show works out the target
 * rectangle, then the whole-number factors for it, and goes through an intermediate texture only
 * when those factors don't fill the rectangle exactly. That texture is kept between calls until
 * the factors change.
 */
#include "hosts/window/scaling.h"

#include <algorithm>

#include "hosts/pixels/frame.h"

namespace hestiva::hosts {

using pixels::kFrameHeight;
using pixels::kFrameWidth;

Rect pictureRect(int outputWidth, int outputHeight) {
  Rect r{0, 0, outputWidth, outputHeight};
  // Cross-multiplied to compare with 4:3 in integers: 1000 x 600 gives 3000 > 2400, so the width
  // becomes 800 and x 100.
  if (outputWidth * 3 > outputHeight * 4) {
    r.w = outputHeight * 4 / 3;
    r.x = (outputWidth - r.w) / 2;
  } else {
    r.h = outputWidth * 3 / 4;
    r.y = (outputHeight - r.h) / 2;
  }
  return r;
}

Factors wholeFactors(int w, int h) {
  return {std::max(1, w / kFrameWidth), std::max(1, h / kFrameHeight)};
}

SDL_Texture* SharpScaler::stepTexture(SDL_Renderer* renderer, Factors f) {
  // A failed creation leaves step_ null, so the next call tries again even with equal factors.
  if (step_ != nullptr && f == stepFactors_) return step_;
  release();
  step_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                            kFrameWidth * f.across, kFrameHeight * f.down);
  if (step_ != nullptr) SDL_SetTextureScaleMode(step_, SDL_ScaleModeLinear);
  stepFactors_ = f;
  return step_;
}

void SharpScaler::show(SDL_Renderer* renderer, SDL_Texture* picture, std::uint32_t border) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const Rect r = pictureRect(w, h);
  const Factors f = wholeFactors(r.w, r.h);
  // At 800 x 600 the factors are 1 and 3, giving 640 x 600: not whole.
  const bool whole = r.w == kFrameWidth * f.across && r.h == kFrameHeight * f.down;
  SDL_Texture* step = nullptr;
  if (!whole && SDL_RenderTargetSupported(renderer)) step = stepTexture(renderer, f);
  if (step != nullptr) {
    SDL_SetRenderTarget(renderer, step);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    // Back to the window first, or the clear below would wipe the step texture.
    SDL_SetRenderTarget(renderer, nullptr);
  }
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(border >> 16),
                         static_cast<Uint8>(border >> 8), static_cast<Uint8>(border), 255);
  SDL_RenderClear(renderer);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer, step != nullptr ? step : picture, nullptr, &dst);
  SDL_RenderPresent(renderer);
}

void SharpScaler::release() {
  if (step_ != nullptr) SDL_DestroyTexture(step_);
  step_ = nullptr;
}

}  // namespace hestiva::hosts
