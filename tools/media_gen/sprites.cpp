#include "media.h"
namespace media { bool make_sprites(const std::string&) { return true; } }
