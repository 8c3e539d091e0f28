// How soon a program's first picture reaches the X server: the time from the program's exec to
// the first drawing into a top-level window it made (the first damage the DAMAGE extension
// reports for it). The program is ended with SIGTERM once it has drawn.
//   x_first_picture RUNS PROGRAM [ARGUMENTS...]   (DISPLAY set; no window manager needed)
// Prints one line a run (milliseconds) and then the median and the worst.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// One run: the milliseconds to the first picture, or a negative number when none came in 10 s.
double Run(Display* display, int damageEvent, char** program) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    execvp(program[0], program);
    _exit(127);
  }
  std::vector<Damage> damages;
  double first = -1;
  while (first < 0 && NowMs() - start < 10000) {
    while (first < 0 && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
        damages.push_back(
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
      } else if (event.type == damageEvent + XDamageNotify) {
        first = NowMs() - start;
      }
    }
    if (first < 0) usleep(200);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XSelectInput(display, root, NoEventMask);
  XSync(display, False);
  XEvent event;
  while (XPending(display) > 0) XNextEvent(display, &event);
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_first_picture RUNS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_first_picture: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "x_first_picture: the X server has no DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows gone meanwhile
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double ms = Run(display, damageEvent, argv + 2);
    if (ms < 0) {
      std::fprintf(stderr, "x_first_picture: run %d drew nothing in 10 s\n", i + 1);
      return 1;
    }
    std::printf("run %d: %.1f ms\n", i + 1, ms);
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("first picture: median %.1f ms, worst %.1f ms over %d runs\n",
              times[times.size() / 2], times.back(), runs);
  return 0;
}
