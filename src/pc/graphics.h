// The graphics layer: a table of installed drivers with their detect callbacks, registration of
// driver images held in memory, mode entry and exit. Drawing never goes through it.
#pragma once

#include <cstdint>
#include <string>

namespace kelvaro::pc {

namespace GraphicsError {
constexpr int16_t Ok = 0;
constexpr int16_t NotInstalled = -1;
constexpr int16_t NotDetected = -2;
constexpr int16_t DriverFileNotFound = -3;
constexpr int16_t InvalidDriver = -4;
constexpr int16_t InvalidMode = -10;
constexpr int16_t GeneralError = -11;
}  // namespace GraphicsError

using DetectFunction = int16_t (*)();

// The header every driver image starts with, in this order:
//   6 bytes  "KGDRV\x1A"
//   1 byte   major version, 1 byte minor version
//   1 byte   length of the name, then the name
//   1 byte   number of modes, then per mode: BIOS mode number, width and height (16-bit
//            little-endian each), 1 byte name length, the name
constexpr char DriverImageMagic[6] = {'K', 'G', 'D', 'R', 'V', 0x1A};
constexpr uint8_t DriverImageMajorVersion = 2;

int16_t GraphicsInstallDriver(const char* name, DetectFunction detect);
int16_t GraphicsRegisterDriver(const void* image);
int16_t GraphicsResult();
std::string GraphicsErrorText(int16_t code);
void GraphicsInit(int16_t& driver, int16_t& mode, const char* driverPath);
void GraphicsClose();

// The name of the mode that GraphicsInit entered, or "" when none.
std::string GraphicsModeName();

// Back to the layer's state at process start: no drivers, no result, not active.
void ResetGraphicsLayer();

}  // namespace kelvaro::pc
