#include "platform/sdl/sdl_display.h"

namespace kelvaro::platform::sdl {

bool SdlDisplay::Open() {
  if (IsOpen()) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = DefaultWindowScale(usable.w, usable.h);
  window_ = SDL_CreateWindow("kelvaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                             240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ != nullptr) {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 PictureWidth, PictureHeight);
  }
  if (picture_ == nullptr) {
    Close();
    return false;
  }
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  SDL_SetWindowMinimumSize(window_, PictureWidth, 240);
  SDL_StartTextInput();
  return true;
}

void SdlDisplay::Close() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  scaled_ = picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  scaledSize_ = {0, 0};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::EnsureScaledTarget(const Prescale& prescale) {
  if (!targets_) return false;
  if (scaled_ != nullptr && scaledSize_ == prescale) return true;
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              PictureWidth * prescale.x, PictureHeight * prescale.y);
  if (scaled_ == nullptr) {
    targets_ = false;  // the renderer cannot: nearest-neighbour all the way
    return false;
  }
  SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  scaledSize_ = prescale;
  return true;
}

void SdlDisplay::Present(const pc::Vga& vga) {
  if (!IsOpen()) return;
  const auto colours = DisplayColours(vga.Dac());
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) == 0) {
    const uint8_t* screen = vga.ScreenMemory();
    for (int y = 0; y < PictureHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < PictureWidth; ++x) row[x] = colours[screen[y * PictureWidth + x]];
    }
    SDL_UnlockTexture(picture_);
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect rect = PictureRect(width, height);
  const SDL_Rect destination{rect.x, rect.y, rect.w, rect.h};
  const Prescale prescale = PrescaleFor(rect);
  SDL_Texture* source = picture_;
  if (EnsureScaledTarget(prescale)) {
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = scaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::ToggleFullscreen() {
  if (!IsOpen()) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace kelvaro::platform::sdl
