// The OPL synthesiser a MusicEngine makes for itself. Each build links its own: the library's
// CNemuopl natively (library_synthesiser.cpp), opl2/'s where AdPlug is compiled from its sources.
#pragma once

#include <cstdint>
#include <memory>

class Copl;

namespace kelvaro::platform {

std::unique_ptr<Copl> MakeSynthesiser(uint32_t sampleRate);

}  // namespace kelvaro::platform
