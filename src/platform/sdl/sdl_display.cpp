#include "platform/sdl/sdl_display.h"

#include <SDL_opengl.h>

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/input/key_translation.h"
#include "platform/sdl/quiet_libraries.h"
#include "platform/sdl/window_display.h"
#include "platform/sdl/x_connection.h"
#include "platform/vga_text/font_file.h"
#include "platform/vga_text/shown_screen.h"

namespace kelvaro::platform::sdl {

namespace {

static_assert(SDL_SCANCODE_A == HidKey::A && SDL_SCANCODE_Z == HidKey::Z);
static_assert(SDL_SCANCODE_RETURN == HidKey::Enter && SDL_SCANCODE_ESCAPE == HidKey::Escape);
static_assert(SDL_SCANCODE_F1 == HidKey::F1 && SDL_SCANCODE_F12 == HidKey::F12);
static_assert(SDL_SCANCODE_INSERT == HidKey::Insert && SDL_SCANCODE_UP == HidKey::Up);
static_assert(SDL_SCANCODE_KP_ENTER == HidKey::KeypadEnter && SDL_SCANCODE_PAUSE == HidKey::Pause);
static_assert(SDL_SCANCODE_LCTRL == HidKey::LeftCtrl && SDL_SCANCODE_RGUI == HidKey::RightGui);

// Made hidden and shown once its renderer is settled, so that no one sees a window go away.
SDL_Window* NewWindow(int scale) {
  return SDL_CreateWindow("kelvaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          WindowUnitWidth * scale, WindowUnitHeight * scale,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
}

// Whether the renderer draws through OpenGL, and its OpenGL is a rasteriser in software. Its
// context is the current one right after it has been made.
bool OpenGlRunsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).substr(0, 6) != "opengl") {
    return false;
  }
  using GetString = const GLubyte* (*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
  return name != nullptr && IsSoftwareRasteriser(reinterpret_cast<const char*>(name));
}

// Whether this machine has a graphics device the kernel drives (DRM): without one, any OpenGL
// the X server offers runs on the processor, and trying it first costs a window and a context
// whose rasteriser threads would stay for the whole run.
bool HasGraphicsDevice() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

int SoftwareRendererIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr &&
        std::string_view(info.name) == "software") {
      return i;
    }
  }
  return -1;
}

// With no display SDL falls back to drivers whose windows nobody sees.
bool OnAScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) != "offscreen" &&
         std::string_view(driver) != "dummy";
}

}  // namespace

std::unique_ptr<Display> MakeWindowDisplay(const WindowOptions& options) {
  return std::make_unique<SdlDisplay>(options);
}

bool SdlDisplay::Open() {
  if (IsOpen()) return true;
  PrepareSdl();
  WatchXConnection();  // before and after: see there
  {
    // What the video back ends say while the window opens (libwayland without
    // XDG_RUNTIME_DIR) stays off the terminal.
    const QuietStandardError quiet;
    if (!OpenWindow()) return false;
  }
  if (OnAScreen()) {
    WatchXConnection();
    return true;
  }
  Close();
  return false;
}

bool SdlDisplay::OpenWindow() {
  // The software renderer draws into the window's own framebuffer. Unless told not to, SDL shows
  // that framebuffer through an OpenGL texture: a second copy and draw of every frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Screen& screen = screen_.emplace();
  int scale = 1;
  if (screen.video.started) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    scale = options_.scale > 0 ? options_.scale : DefaultWindowScale(usable.w, usable.h);
    screen.window.reset(NewWindow(scale));
  }
  const bool chosenByUser = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  const int driver = chosenByUser || HasGraphicsDevice() ? -1 : SoftwareRendererIndex();
  if (screen.window) screen.renderer.reset(SDL_CreateRenderer(screen.window.get(), driver, 0));
  if (screen.renderer && !chosenByUser && OpenGlRunsOnTheProcessor(screen.renderer.get())) {
    // A new window too: the first one was made over for OpenGL.
    screen.renderer.reset();
    screen.window.reset(NewWindow(scale));
    if (screen.window)
      screen.renderer.reset(SDL_CreateRenderer(screen.window.get(), SoftwareRendererIndex(), 0));
  }
  if (!screen.renderer) {
    Close();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(screen.renderer.get(), &info);
  screen.softwareRenderer = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // A picture in the window's own format is copied to it as it is, not converted pixel by pixel.
  if (screen.softwareRenderer &&
      SDL_GetWindowPixelFormat(screen.window.get()) == SDL_PIXELFORMAT_RGB888) {
    screen.pixelFormat = SDL_PIXELFORMAT_RGB888;
  }
  SDL_SetWindowMinimumSize(screen.window.get(), WindowUnitWidth, WindowUnitHeight);
  SDL_ShowWindow(screen.window.get());
  if (options_.fullscreen) SetFullscreen(screen, true);
  SDL_StartTextInput();
  return true;
}

bool SdlDisplay::EnsurePicture(Screen& screen, PictureSize size, bool linear) {
  if (!screen.picture || screen.pictureSize != size) {
    screen.picture.reset();
    screen.pictureSize = {};
    screen.picture.reset(SDL_CreateTexture(screen.renderer.get(), screen.pixelFormat,
                                           SDL_TEXTUREACCESS_STREAMING, size.w, size.h));
    if (!screen.picture) return false;
    SDL_SetTextureBlendMode(screen.picture.get(), SDL_BLENDMODE_NONE);
    screen.pictureSize = size;
    if (options_.crt) {
      screen.crt.Resize(size.w, size.h);
    } else {
      screen.scaler.Resize(size.w, size.h);
    }
    screen.shown.Forget();
  }
  SDL_SetTextureScaleMode(screen.picture.get(),
                          linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return true;
}

void SdlDisplay::Present(const pc::Vga& vga) {
  Show(vga, false);
}

void SdlDisplay::Pump(const pc::Vga& vga, DisplayEvents& events) {
  if (!screen_) return;
  SDL_Event event;
  bool exposed = false;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        events.Closed();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.Closed();
        exposed = exposed || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        break;
      case SDL_KEYDOWN: {
        WindowKey key;
        key.scancode = static_cast<uint16_t>(event.key.keysym.scancode);
        const SDL_Keycode sym = event.key.keysym.sym;
        key.layoutCharacter = (sym & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<char32_t>(sym);
        key.ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        key.alt = (event.key.keysym.mod & KMOD_LALT) != 0;
        key.rightAlt = (event.key.keysym.mod & KMOD_RALT) != 0;
        events.KeyDown(key, event.key.repeat != 0);
        break;
      }
      case SDL_TEXTINPUT:
        events.TextTyped(event.text.text);
        break;
      default:
        break;
    }
  }
  // The window's contents were lost: the picture (or the text) is drawn again even if unchanged.
  if (exposed && screen_->shownText) {
    ShowTextScreen(*screen_->shownText, true);
  } else if (exposed) {
    Show(vga, true);
  }
}

void SdlDisplay::Show(const pc::Vga& vga, bool always) {
  if (!screen_) return;
  Screen& screen = *screen_;
  SDL_Renderer* const renderer = screen.renderer.get();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const Rect rect = PictureRect(width, height);
  if (rect.w <= 0 || rect.h <= 0) return;
  const bool resized = width != screen.outputWidth || height != screen.outputHeight;
  screen.outputWidth = width;
  screen.outputHeight = height;
  const PictureSize size =
      options_.crt ? ScaledPictureSize(rect, screen.softwareRenderer, CrtScaler::ScanLines)
                   : ScaledPictureSize(rect, screen.softwareRenderer);
  if (!EnsurePicture(screen, size, size.w != rect.w || size.h != rect.h)) return;

  const ShownScreen shown = ShowGraphics(vga.ScreenMemory(), vga.Dac());
  const auto colours = PackedColours(shown.colours);
  if (screen.shown.Update(shown.indices, colours)) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen.picture.get(), nullptr, &pixels, &pitch) != 0) {
      screen.shown.Forget();
      return;
    }
    if (options_.crt) {
      screen.crt.Scale(shown.indices, colours, pixels, pitch);
    } else {
      screen.scaler.Scale(shown.indices, colours, pixels, pitch);
    }
    SDL_UnlockTexture(screen.picture.get());
  } else if (!resized && !always && !screen.shownText) {
    return;  // the window shows this picture already
  }
  screen.shownText.reset();
  Draw(screen.picture.get(), rect, width, height);
}

void SdlDisplay::PresentText(const pc::TextScreen& text) {
  ShowTextScreen(text, false);
}

void SdlDisplay::ShowTextScreen(const pc::TextScreen& text, bool always) {
  if (!screen_) return;
  Screen& screen = *screen_;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(screen.renderer.get(), &width, &height);
  const Rect rect = PictureRect(width, height);
  if (rect.w <= 0 || rect.h <= 0) return;
  const bool resized = width != screen.outputWidth || height != screen.outputHeight;
  screen.outputWidth = width;
  screen.outputHeight = height;
  if (!screen.text) {
    screen.text.reset(SDL_CreateTexture(screen.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, TextRasterWidth,
                                        TextRasterHeight));
    if (!screen.text) return;
    SDL_SetTextureBlendMode(screen.text.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(screen.text.get(), SDL_ScaleModeNearest);
  }
  if (!screen.shownText || !screen.shownText->SameCells(text)) {
    std::vector<uint8_t> raster;
    ShownScreen shown;
    try {
      shown = platform::ShowText(SystemCharacterSet(), text, raster);
    } catch (const std::runtime_error&) {
      return;  // no font: the text stays on standard output alone
    }
    const auto colours = PackedColours(shown.colours);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen.text.get(), nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < shown.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < shown.width; ++x) row[x] = colours[shown.indices[y * shown.width + x]];
    }
    SDL_UnlockTexture(screen.text.get());
  } else if (!resized && !always) {
    return;  // the window shows this text already
  }
  screen.shownText = text;
  // The graphics picture is gone from the window: the next one is drawn whole.
  screen.shown.Forget();
  Draw(screen.text.get(), rect, width, height);
}

void SdlDisplay::Draw(SDL_Texture* texture, const Rect& rect, int width, int height) {
  Screen& screen = *screen_;
  SDL_Renderer* const renderer = screen.renderer.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (screen.softwareRenderer) {
    // The window's framebuffer keeps what it was given, so only the bars beside the picture
    // need their black; the picture covers the rest.
    const SDL_Rect bars[] = {{0, 0, rect.x, height},
                             {rect.x + rect.w, 0, width - rect.x - rect.w, height},
                             {0, 0, width, rect.y},
                             {0, rect.y + rect.h, width, height - rect.y - rect.h}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
    }
  } else {
    SDL_RenderClear(renderer);
  }
  const SDL_Rect destination{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderCopy(renderer, texture, nullptr, &destination);
  SDL_RenderPresent(renderer);
}

void SdlDisplay::ToggleFullscreen() {
  if (screen_) SetFullscreen(*screen_, !screen_->fullscreen);
}

// SDL's fullscreen is a request to the window manager, and SDL takes the screen's size for
// granted; on an X display without one nobody carries it out, so the window itself is laid over
// the screen, and its real size comes back to the renderer as with any resize.
void SdlDisplay::SetFullscreen(Screen& screen, bool full) {
  SDL_Window* const window = screen.window.get();
  screen.fullscreen = full;
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
  if (!OnUnmanagedX(window)) {
    SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  SDL_Rect& windowed = screen.windowed;
  SDL_Rect bounds = windowed;
  if (full) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds);
  }
  SDL_SetWindowBordered(window, full ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
}

}  // namespace kelvaro::platform::sdl
