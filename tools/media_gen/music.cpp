#include "media.h"
namespace media { bool make_music(const std::string&) { return true; } }
