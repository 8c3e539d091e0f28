/*
 * Keeps a table of graphics drivers and switches the VGA into and out of a driver's mode. A driver
 * is first installed by name, then given its modes by an image carrying the same name, and only
 * then can GraphicsInit enter one; GraphicsClose brings back the mode that was set before. The
 * calls share one layer object, where a failure leaves a code that stays until GraphicsResult
 * reads it.
 */
#include "pc/graphics.h"
#include "pc/vga.h"

#include <cstring>
#include <vector>

#include "platform/machine.h"

namespace kelvaro::pc {

namespace {

constexpr int MaxDrivers = 10;

struct DriverMode {
  uint8_t biosMode = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::string name;
};

struct InstalledDriver {
  std::string name;
  // A negative answer means no hardware; zero or more is the mode to enter. A null callback leaves
  // the driver out of detection.
  DetectFunction detect = nullptr;
  bool registered = false;
  std::vector<DriverMode> modes;
};

struct Layer {
  std::vector<InstalledDriver> drivers;
  // The latest failure; a later call that succeeds does not clear it.
  int16_t result = GraphicsError::Ok;
  bool active = false;
  uint8_t savedMode = VideoMode::Text80x25;
  std::string modeName;
  std::string driverFileName;  // the file last being loaded, for the error text
};

Layer layer;

struct ParsedImage {
  uint8_t major = 0;
  std::string name;
  std::vector<DriverMode> modes;
};

// The image carries no length of its own; the header is read only as far as it says.
bool ParseImage(const uint8_t* bytes, ParsedImage& image) {
  if (std::memcmp(bytes, DriverImageMagic, sizeof DriverImageMagic) != 0) return false;
  const uint8_t* p = bytes + sizeof DriverImageMagic;
  image.major = *p++;
  ++p;  // minor version: any
  const uint8_t nameLength = *p++;
  image.name.assign(reinterpret_cast<const char*>(p), nameLength);
  p += nameLength;
  const uint8_t modeCount = *p++;
  for (int i = 0; i < modeCount; ++i) {
    DriverMode mode;
    // Each entry is six fixed bytes and then a name: width bytes 40 01 give 0x0140 = 320, and a
    // 20-character name moves p on by 26.
    mode.biosMode = p[0];
    mode.width = static_cast<uint16_t>(p[1] | p[2] << 8);
    mode.height = static_cast<uint16_t>(p[3] | p[4] << 8);
    const uint8_t modeNameLength = p[5];
    mode.name.assign(reinterpret_cast<const char*>(p + 6), modeNameLength);
    p += 6 + modeNameLength;
    image.modes.push_back(mode);
  }
  return true;
}

int16_t Fail(int16_t code) {
  layer.result = code;
  return code;
}

}  // namespace

// Returns the driver's number, counted from 1 because GraphicsInit takes 0 as a request to detect.
// A known name keeps its number, modes and registration and only gets the new callback.
int16_t GraphicsInstallDriver(const char* name, DetectFunction detect) {
  for (size_t i = 0; i < layer.drivers.size(); ++i) {
    if (layer.drivers[i].name == name) {
      layer.drivers[i].detect = detect;
      return static_cast<int16_t>(i + 1);
    }
  }
  if (layer.drivers.size() >= MaxDrivers) return Fail(GraphicsError::GeneralError);
  layer.drivers.push_back(InstalledDriver{name, detect, false, {}});
  return static_cast<int16_t>(layer.drivers.size());
}

int16_t GraphicsRegisterDriver(const void* image) {
  if (layer.active) return Fail(GraphicsError::GeneralError);
  layer.driverFileName.clear();  // an image in memory comes from no file
  ParsedImage parsed;
  if (image == nullptr || !ParseImage(static_cast<const uint8_t*>(image), parsed) ||
      parsed.major != DriverImageMajorVersion) {
    return Fail(GraphicsError::InvalidDriver);
  }
  // An image only fills in a driver already installed under the same name, so installing has to
  // come first.
  for (size_t i = 0; i < layer.drivers.size(); ++i) {
    if (layer.drivers[i].name == parsed.name) {
      layer.drivers[i].registered = true;
      layer.drivers[i].modes = parsed.modes;
      return static_cast<int16_t>(i + 1);
    }
  }
  return Fail(GraphicsError::InvalidDriver);
}

int16_t GraphicsResult() {
  const int16_t result = layer.result;
  // Reading clears the code, so a caller that needs it twice has to keep it.
  layer.result = GraphicsError::Ok;
  return result;
}

std::string GraphicsErrorText(int16_t code) {
  switch (code) {
    case GraphicsError::Ok:
      return "No error";
    case GraphicsError::NotInstalled:
      return "Graphics layer not initialised";
    case GraphicsError::NotDetected:
      return "No graphics hardware found";
    case GraphicsError::DriverFileNotFound:
      return "Driver file not found (" + layer.driverFileName + ")";
    case GraphicsError::InvalidDriver:
      return "Invalid device driver file (" + layer.driverFileName + ")";
    case GraphicsError::InvalidMode:
      return "Invalid graphics mode for the selected driver";
    default:
      return "Graphics error";
  }
}

void GraphicsInit(int16_t& driver, int16_t& mode, const char* driverPath) {
  InstalledDriver* chosen = nullptr;
  int16_t chosenMode = 0;
  // Drivers are asked in the order they were installed and the first to answer zero or more wins;
  // its answer replaces the mode passed in.
  if (driver == 0) {
    for (auto& candidate : layer.drivers) {
      if (candidate.detect == nullptr) continue;
      const int16_t detected = candidate.detect();
      if (detected >= 0) {
        chosen = &candidate;
        chosenMode = detected;
        break;
      }
    }
    if (chosen == nullptr) {
      driver = GraphicsError::NotDetected;
      Fail(GraphicsError::NotDetected);
      return;
    }
  } else {
    if (driver < 1 || driver > static_cast<int16_t>(layer.drivers.size())) {
      Fail(GraphicsError::NotDetected);
      return;
    }
    chosen = &layer.drivers[driver - 1];
    chosenMode = mode;
  }
  if (!chosen->registered) {
    // Only images in memory are supported; a driver file would be looked for under the path.
    layer.driverFileName = std::string(driverPath) + chosen->name + ".drv";
    driver = GraphicsError::DriverFileNotFound;
    Fail(GraphicsError::DriverFileNotFound);
    return;
  }
  if (chosenMode < 0 || chosenMode >= static_cast<int16_t>(chosen->modes.size())) {
    Fail(GraphicsError::InvalidMode);
    return;
  }
  const DriverMode& entered = chosen->modes[chosenMode];
  // Saved only when coming from outside: a second GraphicsInit without a close must not take the
  // current graphics mode for the one to return to.
  if (!layer.active) layer.savedMode = platform::vga().Mode();
  platform::vga().SetMode(entered.biosMode);
  layer.active = true;
  layer.modeName = entered.name;
  driver = static_cast<int16_t>(chosen - layer.drivers.data() + 1);
  mode = chosenMode;
}

void GraphicsClose() {
  if (!layer.active) return;
  platform::vga().SetMode(layer.savedMode);
  layer.active = false;
  layer.modeName.clear();
}

std::string GraphicsModeName() {
  return layer.modeName;
}

// Forgets the drivers, the pending error and the saved mode without touching the screen, so a
// GraphicsClose after it does nothing.
void ResetGraphicsLayer() {
  layer = Layer{};
}

}  // namespace kelvaro::pc
