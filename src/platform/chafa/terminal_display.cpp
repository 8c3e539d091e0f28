#include "platform/chafa/terminal_display.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/chafa/terminal_screen.h"
#include "platform/vga_text/shown_screen.h"

extern char** environ;

namespace kelvaro::platform::chafa {

namespace {

template <auto Release>
struct Unref {
  template <typename T>
  void operator()(T* object) const {
    Release(object);
  }
};
using TermInfoPtr = std::unique_ptr<ChafaTermInfo, Unref<chafa_term_info_unref>>;
using ConfigPtr = std::unique_ptr<ChafaCanvasConfig, Unref<chafa_canvas_config_unref>>;
using CanvasPtr = std::unique_ptr<ChafaCanvas, Unref<chafa_canvas_unref>>;
void FreeString(GString* string) {
  g_string_free(string, TRUE);
}
using StringPtr = std::unique_ptr<GString, Unref<FreeString>>;

// The handler may run on any thread, so the flag is a lock-free atomic.
std::atomic<bool> resizePending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnWindowChange(int /*signal*/) {
  resizePending.store(true, std::memory_order_relaxed);
}

// How chafa draws a picture mode, and where the terminal's database entry lacks the mode
// (asked for with KELVARO_TERMINAL), the environment of a terminal whose entry has its sequences.
struct ChafaPicture {
  ChafaPixelMode pixels = CHAFA_PIXEL_MODE_SYMBOLS;
  const char* const* donor = nullptr;
};

ChafaPicture ChafaPictureOf(PictureMode mode) {
  static const char* const sixels[] = {"TERM=mlterm", nullptr};
  static const char* const kitty[] = {"TERM=xterm-kitty", nullptr};
  static const char* const iterm[] = {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app", nullptr};
  switch (mode) {
    case PictureMode::Sixels:
      return {CHAFA_PIXEL_MODE_SIXELS, sixels};
    case PictureMode::Kitty:
      return {CHAFA_PIXEL_MODE_KITTY, kitty};
    case PictureMode::Iterm:
      return {CHAFA_PIXEL_MODE_ITERM2, iterm};
    default:
      return {};
  }
}

// How long the sequences that restore the terminal may wait for a terminal that takes nothing.
constexpr int LeaveTimeoutMs = 500;

bool PixelPicture(PictureMode mode) {
  return ChafaPictureOf(mode).pixels != CHAFA_PIXEL_MODE_SYMBOLS;
}

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

struct TerminalDisplay::Chafa {
  TermInfoPtr info;
  ConfigPtr config;
  CanvasPtr canvas;
  struct sigaction previousWindowChange {};
};

namespace {

// The terminal opened again, on a file description of its own that never blocks: the one
// standard input and output share with the shell keeps its flags (a process killed during a
// write would leave it non-blocking for the shell's next programs). -1 where it cannot be.
int OpenOwnDescriptor(int fd) {
  char name[256];
  struct stat given {};
  if (::ttyname_r(fd, name, sizeof name) != 0 || ::fstat(fd, &given) != 0) return -1;
  const int own = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat opened {};
  if (own >= 0 && (::fstat(own, &opened) != 0 || opened.st_rdev != given.st_rdev)) {
    ::close(own);
    return -1;
  }
  return own;
}

// The descriptor a port writes to, closed with the last copy of the port when it is its own.
class PortDescriptor {
 public:
  PortDescriptor(int fd, bool own) : fd_(fd), own_(own) {}
  ~PortDescriptor() {
    if (own_) ::close(fd_);
  }
  PortDescriptor(const PortDescriptor&) = delete;
  PortDescriptor& operator=(const PortDescriptor&) = delete;
  int Fd() const { return fd_; }
  bool Own() const { return own_; }

 private:
  int fd_;
  bool own_;
};

}  // namespace

TerminalPort DescriptorPort(int given) {
  const int own = OpenOwnDescriptor(given);
  const auto descriptor = std::make_shared<const PortDescriptor>(own >= 0 ? own : given, own >= 0);
  const int fd = descriptor->Fd();
  TerminalPort port;
  port.write = [descriptor, fd](const char* data, size_t size) -> ssize_t {
    if (descriptor->Own()) return ::write(fd, data, size);
    // The shared description, non-blocking for the one write.
    const int flags = ::fcntl(fd, F_GETFL);
    const bool toggle = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (toggle) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t wrote = ::write(fd, data, size);
    const int error = errno;
    if (toggle) ::fcntl(fd, F_SETFL, flags);
    errno = error;
    return wrote;
  };
  port.size = [descriptor, fd] {
    winsize window{};
    TerminalSize size{80, 24, 0, 0};
    if (::ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
      size = {window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
    }
    return size;
  };
  port.waitWritable = [descriptor, fd](int timeoutMs) {
    pollfd entry{fd, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & POLLOUT) != 0;
  };
  return port;
}

std::string LeavePictureSequence(PictureMode picture, bool cutShort) {
  std::string leave;
  if (cutShort) leave = CancelSequence;
  if (picture == PictureMode::Kitty) leave += KittyDeleteImages;
  leave += LeavePictureScreen;
  return leave;
}

TerminalDisplay::TerminalDisplay(TerminalChoice choice, TerminalPort port)
    : choice_(choice),
      port_(std::move(port)),
      writer_(port_.write),
      chafa_(std::make_unique<Chafa>()),
      encoder_(choice.colours, KeepColourLevels, RepeatColourLevels) {
  // chafa's pool starts its threads afresh for every picture, which costs more than they save
  // at this size; the display has a thread of its own anyway.
  chafa_set_n_threads(1);
  ChafaTermDb* db = chafa_term_db_get_default();
  chafa_->info.reset(chafa_term_db_detect(db, environ));
  if (const char* const* donor = ChafaPictureOf(choice_.picture).donor) {
    const TermInfoPtr source(chafa_term_db_detect(db, const_cast<gchar**>(donor)));
    chafa_term_info_supplement(chafa_->info.get(), source.get());
  }
}

TerminalDisplay::~TerminalDisplay() {
  Close();
}

void TerminalDisplay::Open() {
  if (open_) return;
  open_ = true;
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &chafa_->previousWindowChange);
  size_ = {};
  drawn_.clear();
  encoder_.Forget();
  writer_.Send(EnterPictureScreen);
}

void TerminalDisplay::Close() {
  if (!open_) return;
  open_ = false;
  sigaction(SIGWINCH, &chafa_->previousWindowChange, nullptr);
  drawn_.clear();
  // What is left of a frame would only be drawn on the screen being left, and a slow link
  // would hold the intro up for it: it goes, and a sequence it cut short is cancelled.
  const bool cutShort = writer_.UnwrittenBytes() > 0;
  writer_.Abandon();
  writer_.Send(LeavePictureSequence(choice_.picture, cutShort));
  const int64_t deadline = NowMs() + LeaveTimeoutMs;
  for (;;) {
    writer_.Pump();
    if (writer_.UnwrittenBytes() == 0 || writer_.Broken()) return;
    const int64_t left = deadline - NowMs();
    if (left <= 0 || !port_.waitWritable) break;
    port_.waitWritable(static_cast<int>(left));
  }
  writer_.Abandon();
}

bool TerminalDisplay::ShowsAlready(const std::vector<uint8_t>& screen,
                                   const pc::VgaDac& dac) const {
  constexpr size_t ScreenBytes = pc::Vga::ScreenBytes;
  return drawn_.size() >= ScreenBytes && screen.size() >= ScreenBytes &&
         dac.Table() == drawnDac_.Table() && dac.PixelMask() == drawnDac_.PixelMask() &&
         std::memcmp(drawn_.data(), screen.data(), ScreenBytes) == 0;
}

void TerminalDisplay::Draw(std::vector<uint8_t>& screen, const pc::VgaDac& dac) {
  // A terminal that went away (the link dropped) is not drawn for any more.
  if (!Ready()) return;
  std::string frame;
  if (FollowSize()) {
    frame = ClearPictureScreen;
  } else if (ShowsAlready(screen, dac)) {
    return;
  }
  frame += EncodeFrame(screen.data(), dac);
  drawn_.swap(screen);
  drawnDac_ = dac;
  if (!frame.empty()) writer_.Send(frame);
}

void TerminalDisplay::Service() {
  if (!open_ || writer_.Broken()) return;
  writer_.Pump();
  if (!resizePending.load(std::memory_order_relaxed) || !writer_.Idle() || drawn_.empty()) return;
  if (!FollowSize()) return;
  std::string frame(ClearPictureScreen);
  frame += EncodeFrame(drawn_.data(), drawnDac_);
  writer_.Send(frame);
}

bool TerminalDisplay::FollowSize() {
  const bool asked = resizePending.exchange(false, std::memory_order_relaxed);
  if (!asked && size_.columns > 0) return false;
  const TerminalSize size = port_.size();
  if (size == size_) return false;
  size_ = size;
  place_ = FitPicture(size_, PixelPicture(choice_.picture));
  chafa_->canvas.reset();
  chafa_->config.reset();
  encoder_.Forget();
  if (place_.columns <= 0) return true;
  if (!PixelPicture(choice_.picture)) {
    sampler_.Resize(place_.columns, place_.rows);
    grid_.Resize(place_.columns, place_.rows);
    return true;
  }
  chafa_->config.reset(chafa_canvas_config_new());
  ChafaCanvasConfig* config = chafa_->config.get();
  chafa_canvas_config_set_geometry(config, place_.columns, place_.rows);
  if (choice_.picture == PictureMode::Kitty || choice_.picture == PictureMode::Iterm) {
    const CellPixels cell =
        StretchedPictureCellPx(place_, pc::Vga::ScreenWidth, pc::Vga::ScreenHeight);
    chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
  } else {
    chafa_canvas_config_set_cell_geometry(config, place_.cellWidthPx, place_.cellHeightPx);
  }
  chafa_canvas_config_set_pixel_mode(config, ChafaPictureOf(choice_.picture).pixels);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  // The picture's own colours need no contrast stretch.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_->canvas.reset(chafa_canvas_new(config));
  return true;
}

std::string TerminalDisplay::EncodeFrame(const uint8_t* screenMemory, const pc::VgaDac& dac) {
  std::string out;
  if (size_.columns <= 0) FollowSize();
  if (place_.columns <= 0) return out;
  const ShownScreen shown = ShowGraphics(screenMemory, dac);
  if (PixelPicture(choice_.picture)) {
    WritePixels(shown, PixelFormat::Rgb, rgb_.data());
    ChafaCanvas* canvas = chafa_->canvas.get();
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb_.data(), pc::Vga::ScreenWidth,
                                 pc::Vga::ScreenHeight, pc::Vga::ScreenWidth * RgbBytesPerPixel);
    // Each kitty picture is a new image; the ones before go, data and all, or they would pile
    // up in the terminal's memory.
    if (choice_.picture == PictureMode::Kitty) out += KittyDeleteImages;
    AppendMoveTo(place_.column, place_.row, out);
    const StringPtr printed(chafa_canvas_print(canvas, chafa_->info.get()));
    out.append(printed->str, printed->len);
    return out;
  }
  sampler_.Sample(shown.indices, shown.colours);
  HalfBlockGrid(sampler_, choice_.colours, grid_);
  encoder_.Encode(grid_, place_.column, place_.row, out);
  return out;
}

}  // namespace kelvaro::platform::chafa
