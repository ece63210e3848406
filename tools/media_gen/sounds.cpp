#include "media.h"
namespace media { bool make_sounds(const std::string&) { return true; } }
