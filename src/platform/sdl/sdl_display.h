// The window that stands for the VGA monitor in the graphics mode.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "pc/text_screen.h"
#include "pc/vga.h"
#include "platform/display.h"
#include "platform/picture/crt_scaler.h"
#include "platform/picture/picture_scaler.h"
#include "platform/sdl/sdl_frame.h"
#include "platform/sdl/window_display.h"

namespace kelvaro::platform::sdl {

class SdlDisplay : public Display {
 public:
  explicit SdlDisplay(const WindowOptions& options = {}) : options_(options) {}
  ~SdlDisplay() override { Close(); }
  // Starts SDL's video and opens the window; false, with nothing left open, when it cannot or
  // when its window would be on no screen (SDL's offscreen and dummy drivers).
  bool Open() override;
  // Closes the window and stops SDL's video.
  void Close() override { screen_.reset(); }
  bool IsOpen() const { return screen_.has_value(); }
  // Shows the screen (display memory without its spare line) through the DAC. A picture and
  // colours that were shown already, in a window of the same size, are neither converted nor drawn
  // again.
  void Present(const pc::Vga& vga) override;
  void ToggleFullscreen() override;
  // The text screen in the VGA font, scaled into the picture's place; drawn again only when it
  // changed or the window did.
  void PresentText(const pc::TextScreen& text) override;
  // The window's keys and closing; a window that lost its contents is drawn again.
  void Pump(const pc::Vga& vga, DisplayEvents& events) override;

 private:
  struct DestroyWindow {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct DestroyRenderer {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  struct DestroyTexture {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  // SDL's video for as long as the window lives: started first, stopped last.
  struct VideoSubsystem {
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    VideoSubsystem() = default;
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    ~VideoSubsystem() {
      if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  };
  // Everything that the window is, destroyed in the reverse order of the members.
  struct Screen {
    VideoSubsystem video;
    std::unique_ptr<SDL_Window, DestroyWindow> window;
    std::unique_ptr<SDL_Renderer, DestroyRenderer> renderer;
    bool softwareRenderer = false;
    uint32_t pixelFormat = SDL_PIXELFORMAT_ARGB8888;
    // The picture at the scaler's size, uploaded once a frame and drawn once.
    std::unique_ptr<SDL_Texture, DestroyTexture> picture;
    PictureSize pictureSize;
    int outputWidth = 0, outputHeight = 0;
    // Fullscreen, and the window's place to go back to where no window manager keeps it.
    bool fullscreen = false;
    SDL_Rect windowed{};
    PictureScaler scaler;
    CrtScaler crt;
    ShownPicture shown;
    // Text mode's picture, at the raster's size, scaled by the renderer; and the screen it shows,
    // while the window shows text.
    std::unique_ptr<SDL_Texture, DestroyTexture> text;
    std::optional<pc::TextScreen> shownText;
  };

  bool OpenWindow();
  void Show(const pc::Vga& vga, bool always);
  void ShowTextScreen(const pc::TextScreen& text, bool always);
  // Black around the picture's place, the texture in it, and the frame shown.
  void Draw(SDL_Texture* texture, const Rect& rect, int width, int height);
  bool EnsurePicture(Screen& screen, PictureSize size, bool linear);
  void SetFullscreen(Screen& screen, bool full);

  WindowOptions options_;
  std::optional<Screen> screen_;
};

}  // namespace kelvaro::platform::sdl
