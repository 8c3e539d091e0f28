// Placeholder until the tune is composed: a silent block of the module's size.
#include "music/music.h"

const uint8_t MusicModule[MusicModuleBytes] = {};
