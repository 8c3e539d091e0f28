// Entry point of the page's module: the page calls kelvaro_run once per play, after a click.
#include <emscripten.h>

#include "intro/intro.h"
#include "platform/web/web_machine.h"

extern "C" EMSCRIPTEN_KEEPALIVE int kelvaro_run() {
  return kelvaro::platform::web::RunOnWebMachine([] { kelvaro::StartIntroProcess(); });
}
