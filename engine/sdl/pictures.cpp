// Picture, sheet and font slots: PNG decoding with libpng's simplified API,
// the colour key, the cut-out copies for opaque drawing, and the lookup of
// media files (a plain file first, then the selected archive).
#include <physfs.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/sdl/sdl_device.h"

namespace {

// Largest media file read into memory: far above any picture or sound the
// game has, low enough that a stray huge file cannot exhaust memory.
constexpr std::uintmax_t kMaxMediaFile = 256u * 1024 * 1024;

// Alpha at or below 0.05 counts as transparent for opaque drawing: below 13
// of 255 (12 / 255 is 0.047, 13 / 255 already 0.051).
constexpr int kFaintAlpha = 13;

std::string current_folder() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// A name as PhysicsFS wants it: "/" separators, no "./" in front.
std::string archive_name(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    while (!name.empty() && name[0] == '/') name.erase(0, 1);
    return name;
}

bool read_plain_file(const std::string& path, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxMediaFile) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
    out.resize(size_t(in.gcount()));
    return true;
}

bool read_archive_file(const std::string& path, std::vector<std::uint8_t>& out) {
    PHYSFS_Stat st{};
    if (!PHYSFS_stat(path.c_str(), &st) || st.filetype != PHYSFS_FILETYPE_REGULAR) return false;
    PHYSFS_File* f = PHYSFS_openRead(path.c_str());
    if (!f) return false;
    out.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        const PHYSFS_sint64 n = PHYSFS_readBytes(f, chunk, sizeof chunk);
        if (n <= 0) break;
        if (out.size() + size_t(n) > kMaxMediaFile) {
            PHYSFS_close(f);
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    PHYSFS_close(f);
    return true;
}

}  // namespace

SdlPicture::~SdlPicture() {
    if (held_bytes) *held_bytes -= std::int64_t(width) * height * 4;
    if (cutout) SDL_DestroyTexture(cutout);
    if (texture) SDL_DestroyTexture(texture);
}

bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedImage& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        png_image_free(&img);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > png_uint_32(kMaxPictureSide) ||
        img.height > png_uint_32(kMaxPictureSide) || long(img.width) * long(img.height) > kMaxPicturePixels) {
        png_image_free(&img);
        return false;
    }
    out.has_alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    out.width = int(img.width);
    out.height = int(img.height);
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        out = DecodedImage{};
        return false;
    }
    return true;
}

bool png_header_size(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    const bool ok = !bytes.empty() && png_image_begin_read_from_memory(&img, bytes.data(), bytes.size());
    png_image_free(&img);
    if (!ok || img.width > png_uint_32(INT_MAX) || img.height > png_uint_32(INT_MAX)) return false;
    width = int(img.width);
    height = int(img.height);
    return true;
}

void apply_colour_key(DecodedImage& image, int key) {
    if (key < 0) return;
    const std::uint8_t r = key & 0xFF, g = (key >> 8) & 0xFF, b = (key >> 16) & 0xFF;
    const int w = image.width, h = image.height;
    std::vector<std::uint8_t>& px = image.rgba;
    if (w <= 0 || h <= 0 || px.size() < size_t(w) * size_t(h) * 4) return;
    bool keyed_any = false;
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] == r && px[i + 1] == g && px[i + 2] == b) {
            px[i + 3] = 0;
            keyed_any = true;
        }
    if (!keyed_any) return;
    // Smooth sampling mixes the colour of a transparent pixel into the edge
    // of its opaque neighbours. A keyed pixel that touches the picture takes
    // their mean colour, so a turned or zoomed edge fades out in the
    // picture's own colour instead of the key's.
    const std::vector<std::uint8_t> src = px;
    auto at = [&](int x, int y) { return (size_t(y) * size_t(w) + size_t(x)) * 4; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = at(x, y);
            if (src[i + 3] != 0) continue;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const size_t j = at(nx, ny);
                    if (src[j + 3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += src[j + c];
                    ++n;
                }
            for (int c = 0; c < 3; ++c) px[i + c] = std::uint8_t(n ? (sum[c] + n / 2) / n : 0);
        }
}

namespace {

// The ink of each cell of a w x h grid, as SdlPicture::cell_ink holds it.
std::vector<SDL_Rect> find_cell_ink(const DecodedImage& image, int w, int h) {
    const int across = std::max(1, image.width / w), down = std::max(1, image.height / h);
    std::vector<SDL_Rect> ink(size_t(across) * size_t(down), SDL_Rect{0, 0, 0, 0});
    for (int cy = 0; cy < down; ++cy)
        for (int cx = 0; cx < across; ++cx) {
            int left = w, right = -1, top = h, bottom = -1;
            for (int y = 0; y < h && cy * h + y < image.height; ++y) {
                const std::uint8_t* row =
                    &image.rgba[(size_t(cy * h + y) * size_t(image.width) + size_t(cx * w)) * 4];
                for (int x = 0; x < w && cx * w + x < image.width; ++x)
                    if (row[size_t(x) * 4 + 3] != 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = y;
                    }
            }
            if (right >= 0)
                ink[size_t(cy) * size_t(across) + size_t(cx)] =
                    SDL_Rect{left, top, right - left + 1, bottom - top + 1};
        }
    return ink;
}

}  // namespace

// A picture of the image's size and cells, with no textures yet. Its width x
// height x 4 joins the device's count of decoded picture bytes for as long as
// it lives (a picture kept as its file counts so from the start: that is what
// it holds once drawn).
SdlPictureRef SdlDevice::new_picture(const DecodedImage& image, int frame_w, int frame_h) {
    auto pic = std::make_shared<SdlPicture>();
    pic->width = image.width;
    pic->height = image.height;
    pic->frame_w = frame_w > 0 ? frame_w : image.width;
    pic->frame_h = frame_h > 0 ? frame_h : image.height;
    pic->cell_ink = find_cell_ink(image, pic->frame_w, pic->frame_h);
    pic->serial = ++pictures_made_;
    pic->held_bytes = &picture_bytes_held_;
    picture_bytes_held_ += std::int64_t(pic->width) * pic->height * 4;
    return pic;
}

SdlPictureRef SdlDevice::make_picture(const DecodedImage& image, int frame_w, int frame_h) {
    if (!renderer_ || image.width <= 0 || image.height <= 0) return nullptr;
    SdlPictureRef pic = new_picture(image, frame_w, frame_h);
    if (!upload_picture(*pic, image)) return nullptr;
    return pic;
}

bool SdlDevice::upload_picture(SdlPicture& pic, const DecodedImage& image) {
    auto upload = [&](const std::vector<std::uint8_t>& rgba) -> SDL_Texture* {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.width, image.height);
        if (!t) return nullptr;
        if (SDL_UpdateTexture(t, nullptr, rgba.data(), image.width * 4) != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    pic.texture = upload(image.rgba);
    if (!pic.texture) return false;

    // Only partial alpha needs the cut-out copy: a picture whose alpha is all
    // 0 or 255 already draws opaque-with-holes under BLEND.
    bool partial = false;
    for (size_t i = 3; i < image.rgba.size() && !partial; i += 4)
        partial = image.rgba[i] != 0 && image.rgba[i] != 255;
    if (partial) {
        std::vector<std::uint8_t> cut = image.rgba;
        for (size_t i = 3; i < cut.size(); i += 4) cut[i] = cut[i] < kFaintAlpha ? 0 : 255;
        pic.cutout = upload(cut);
        if (!pic.cutout) return false;
    }
    return true;
}

// A whole picture of this many bytes or more decoded waits as its file
// until it is first drawn: fifteen full-screen backgrounds of which a run
// shows a few, the help page, the keyboard.
constexpr size_t kPackedPictureBytes = 256 * 1024;

bool SdlDevice::decode_packed(const SdlPicture& pic, DecodedImage& image) const {
    if (!decode_png(pic.packed, image) || image.width != pic.width || image.height != pic.height)
        return false;
    if (!image.has_alpha) apply_colour_key(image, pic.packed_key);
    return true;
}

bool SdlDevice::unpack_picture(SdlPicture& pic) {
    DecodedImage image;
    if (pic.texture || !decode_packed(pic, image) || !upload_picture(pic, image))
        return pic.texture != nullptr;
    pic.packed = std::vector<std::uint8_t>();
    return true;
}

bool SdlDevice::read_media_file(const std::string& file, const std::string& mount_point,
                                std::vector<std::uint8_t>& out) const {
    if (file.empty()) return false;
    if (read_plain_file(file, out)) return true;
    if (mount_point.empty()) return false;
    return read_archive_file(mount_point + "/" + archive_name(file), out);
}

SdlPictureRef SdlDevice::load_picture(const std::string& file, int frame_w, int frame_h, int grid) {
    std::vector<std::uint8_t> bytes;
    DecodedImage image;
    if (!read_media_file(file, media_point_, bytes)) return nullptr;
    // The budget is judged from the header, so that a set of huge pictures
    // costs neither the memory nor the time of decoding them.
    int w = 0, h = 0;
    if (png_header_size(bytes, w, h) && picture_bytes_held_ + std::int64_t(w) * h * 4 > picture_budget) {
        std::fprintf(stderr, "tovalen: picture %s (%d x %d) not loaded: pictures may hold %.1f MB at once\n",
                     file.c_str(), w, h, double(picture_budget) / (1 << 20));
        return nullptr;
    }
    if (!decode_png(bytes, image)) return nullptr;
    if (grid > 0) {
        frame_w = image.width / grid;
        frame_h = image.height / grid;
    }
    if (!image.has_alpha) apply_colour_key(image, colour_key_);
    if (frame_w > 0 || grid > 0 || image.rgba.size() < kPackedPictureBytes)
        return make_picture(image, frame_w, frame_h);
    if (!renderer_) return nullptr;
    SdlPictureRef pic = new_picture(image, 0, 0);
    pic->packed = std::move(bytes);
    pic->packed_key = colour_key_;
    return pic;
}

// A slot being loaded first lets go of what it held, so that the old
// picture's share of the budget is free for the new one.
void SdlDevice::load_sprite(const std::string& file, int slot) {
    if (slot < 0 || slot >= kSpriteSlots) return;
    sprites_[slot].reset();
    sprites_[slot] = load_picture(file, 0, 0);
}

void SdlDevice::load_sprite_sheet(const std::string& file, int slot, int frame_w, int frame_h) {
    if (slot < 0 || slot >= kSpriteSlots) return;
    sprites_[slot].reset();
    sprites_[slot] = load_picture(file, frame_w, frame_h);
}

void SdlDevice::load_font(const std::string& file, int slot) {
    if (slot < 0 || slot >= kFontSlots) return;
    fonts_[slot] = builtin_font_;
    SdlPictureRef pic = load_picture(file, 0, 0, 16);
    if (pic && pic->width >= 16 && pic->height >= 16) {
        fonts_[slot] = pic;
    } else {
        fonts_[slot] = builtin_font_;
    }
}

// The game has no normal-mapped or 3D drawing: these slots stay empty.
void SdlDevice::load_normal_map(const std::string&, int) {}
void SdlDevice::load_mesh(const std::string&, int) {}

// Each selected archive is mounted at its own point of PhysicsFS's search
// path, by absolute path (PhysicsFS would resolve a relative one against the
// folder the program started in, not the current folder).
void SdlDevice::select_archives(const std::string& media_archive, const std::string& music_archive) {
    if (!PHYSFS_isInit()) return;
    auto absolute = [](const std::string& name) {
        if (name.empty() || name[0] == '/') return name;
        return current_folder() + "/" + name;
    };
    const std::string media = absolute(media_archive), music = absolute(music_archive);
    if (media == media_mounted_ && music == music_mounted_) return;
    if (!media_mounted_.empty()) PHYSFS_unmount(media_mounted_.c_str());
    if (!music_mounted_.empty() && music_mounted_ != media_mounted_) PHYSFS_unmount(music_mounted_.c_str());
    media_mounted_.clear();
    music_mounted_.clear();
    media_point_.clear();
    music_point_.clear();
    if (!media.empty() && PHYSFS_mount(media.c_str(), "media", 1)) {
        media_mounted_ = media;
        media_point_ = "media";
    }
    if (!music.empty()) {
        if (music == media_mounted_) {
            music_mounted_ = music;
            music_point_ = "media";
        } else if (PHYSFS_mount(music.c_str(), "music", 1)) {
            music_mounted_ = music;
            music_point_ = "music";
        }
    }
}

bool SdlDevice::sprite_loaded(int slot) const {
    return slot >= 0 && slot < kSpriteSlots && sprites_[slot] != nullptr;
}

bool SdlDevice::font_cell(int slot, int& w, int& h) const {
    if (slot < 0 || slot >= kFontSlots || !fonts_[slot]) return false;
    w = fonts_[slot]->frame_w;
    h = fonts_[slot]->frame_h;
    return true;
}
