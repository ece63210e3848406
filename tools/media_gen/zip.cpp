// The picture archive "png.sbx": a plain ZIP with stored (uncompressed)
// members, which the game mounts by content whatever its extension. Dates
// are fixed so the archive is the same on every build.
#include <zlib.h>

#include "media.h"

namespace media {
namespace {

// 2026-01-01 00:00:00 in MS-DOS form.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;

void put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& o, uint32_t v) {
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}

}  // namespace

std::vector<uint8_t> make_zip(const std::vector<PackedFile>& files) {
    std::vector<uint8_t> out, central;
    for (const PackedFile& f : files) {
        const uint32_t crc = uint32_t(crc32(0L, f.bytes.data(), uInt(f.bytes.size())));
        const uint32_t offset = uint32_t(out.size());
        const uint32_t size = uint32_t(f.bytes.size());
        const uint16_t name_len = uint16_t(f.name.size());

        put32(out, 0x04034b50);  // local file header
        put16(out, 10);          // version needed: 1.0
        put16(out, 0);           // flags
        put16(out, 0);           // method: stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, name_len);
        put16(out, 0);  // extra field length
        out.insert(out.end(), f.name.begin(), f.name.end());
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());

        put32(central, 0x02014b50);  // central directory entry
        put16(central, 20);          // made by: MS-DOS, 2.0
        put16(central, 10);
        put16(central, 0);
        put16(central, 0);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, name_len);
        put16(central, 0);  // extra
        put16(central, 0);  // comment
        put16(central, 0);  // disk number
        put16(central, 0);  // internal attributes
        put32(central, 0);  // external attributes
        put32(central, offset);
        central.insert(central.end(), f.name.begin(), f.name.end());
    }
    const uint32_t central_offset = uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);  // end of central directory
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(files.size()));
    put16(out, uint16_t(files.size()));
    put32(out, uint32_t(central.size()));
    put32(out, central_offset);
    put16(out, 0);  // comment length
    return out;
}

}  // namespace media
