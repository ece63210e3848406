#include "media.h"
namespace media { bool make_pictures(const std::string&, std::vector<PackedFile>&) { return true; } }
