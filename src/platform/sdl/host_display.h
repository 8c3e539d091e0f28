// Where the host shows the VGA in graphics mode: the window when one opens, else (or when
// asked with --terminal) the terminal, drawn by the chafa backend; with neither, nowhere.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "pc/vga.h"
#include "platform/chafa/terminal_mode.h"
#include "platform/chafa/terminal_screen.h"
#include "platform/chafa/terminal_video.h"
#include "platform/sdl/sdl_display.h"
#include "platform/terminal/raw_terminal.h"

extern char** environ;

namespace kelvaro::platform::sdl {

class HostDisplay {
 public:
  explicit HostDisplay(bool preferTerminal) : preferTerminal_(preferTerminal) {}

  // Graphics mode: the window, or the terminal's alternate screen; asked for the terminal
  // where it cannot show the picture (a file, a pipe, TERM=dumb), the window after all.
  void Open() {
    if (window_.IsOpen() || terminal_) return;
    if (!preferTerminal_ && OpenWindow()) return;
    if (!OpenTerminal() && preferTerminal_) OpenWindow();
  }
  // Text mode, and the one shutdown: the window closed, or the terminal's normal screen back.
  void Close() {
    window_.Close();
    RawTerminal::SetScreenBytes({}, {});
    terminal_.reset();
  }
  // The process goes on after a stop, during which the terminal showed its normal screen: the
  // picture is drawn again whole, as nothing of it is left.
  void Resumed() {
    if (!terminal_) return;
    terminal_->Close();
    terminal_->Open();
  }
  // Whether there is a window, whose events the host must look at.
  bool IsOpen() const { return window_.IsOpen(); }
  void Present(const pc::Vga& vga) {
    if (window_.IsOpen()) window_.Present(vga);
    if (terminal_) terminal_->Present(vga);
  }
  // The window's contents were lost: it draws the picture again even if unchanged.
  void Repaint(const pc::Vga& vga) {
    if (window_.IsOpen()) window_.Repaint(vga);
  }
  void ToggleFullscreen() {
    if (window_.IsOpen()) window_.ToggleFullscreen();
  }

 private:
  bool OpenWindow() {
    if (!window_.Open()) return false;
    if (OnAScreen()) return true;
    window_.Close();
    return false;
  }

  bool OpenTerminal() {
    chafa::TerminalEnvironment environment;
    environment.standardOutputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    environment.term = std::getenv("TERM");
    environment.forcedMode = std::getenv("KELVARO_TERMINAL");
    environment.tmux = std::getenv("TMUX");
    environment.screenSession = std::getenv("STY");
    environment.capabilities = chafa::DetectCapabilities(environ);
    const chafa::TerminalChoice choice = chafa::ChooseTerminalMode(environment);
    if (choice.picture == chafa::PictureMode::None) return false;
    terminal_ =
        std::make_unique<chafa::TerminalVideo>(choice, chafa::DescriptorPort(STDOUT_FILENO));
    terminal_->Open();
    // A fatal signal or a stop gives the terminal its normal screen back; a frame cut short is
    // cancelled first, and kitty's images go with the picture.
    RawTerminal::SetScreenBytes(chafa::LeavePictureSequence(choice.picture, true),
                                chafa::EnterPictureScreen);
    return true;
  }

  // With no display SDL falls back to drivers whose windows nobody sees.
  static bool OnAScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) != "offscreen" &&
           std::string_view(driver) != "dummy";
  }

  bool preferTerminal_;
  SdlDisplay window_;
  std::unique_ptr<chafa::TerminalVideo> terminal_;
};

}  // namespace kelvaro::platform::sdl
