// Picture, sheet and font slots: PNG decoding with libpng's simplified API,
// the colour key, the cut-out copies for opaque drawing, and the lookup of
// media files (a plain file first, then the selected archive).
#include <physfs.h>
#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/sdl/sdl_device.h"

namespace {

// Largest media file read into memory: far above any picture or sound the
// game has, low enough that a stray huge file cannot exhaust memory.
constexpr std::uintmax_t kMaxMediaFile = 256u * 1024 * 1024;

// Alpha at or below 0.05 counts as transparent for opaque drawing.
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
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b) image.rgba[i + 3] = 0;
}

SdlPictureRef SdlDevice::make_picture(const DecodedImage& image, int frame_w, int frame_h) {
    if (!renderer_ || image.width <= 0 || image.height <= 0) return nullptr;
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
    auto pic = std::make_shared<SdlPicture>();
    pic->width = image.width;
    pic->height = image.height;
    pic->held_bytes = &picture_bytes_held_;
    picture_bytes_held_ += std::int64_t(image.width) * image.height * 4;
    pic->frame_w = frame_w > 0 ? frame_w : image.width;
    pic->frame_h = frame_h > 0 ? frame_h : image.height;
    pic->texture = upload(image.rgba);
    if (!pic->texture) return nullptr;

    // Only partial alpha needs the cut-out copy: a picture whose alpha is all
    // 0 or 255 already draws opaque-with-holes under BLEND.
    bool partial = false;
    for (size_t i = 3; i < image.rgba.size() && !partial; i += 4)
        partial = image.rgba[i] != 0 && image.rgba[i] != 255;
    if (partial) {
        std::vector<std::uint8_t> cut = image.rgba;
        for (size_t i = 3; i < cut.size(); i += 4) cut[i] = cut[i] <= kFaintAlpha ? 0 : 255;
        pic->cutout = upload(cut);
        if (!pic->cutout) return nullptr;
    }
    return pic;
}

bool SdlDevice::read_media_file(const std::string& file, const std::string& mount_point,
                                std::vector<std::uint8_t>& out) const {
    if (file.empty()) return false;
    if (read_plain_file(file, out)) return true;
    if (mount_point.empty()) return false;
    return read_archive_file(mount_point + "/" + archive_name(file), out);
}

SdlPictureRef SdlDevice::load_picture(const std::string& file, int frame_w, int frame_h) {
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
    if (!image.has_alpha) apply_colour_key(image, colour_key_);
    return make_picture(image, frame_w, frame_h);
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
    SdlPictureRef pic = load_picture(file, 0, 0);
    if (pic && pic->width >= 16 && pic->height >= 16) {
        pic->frame_w = pic->width / 16;
        pic->frame_h = pic->height / 16;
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
