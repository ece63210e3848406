// The exact shortcuts of the software renderer, all behind `draw_shortcuts`:
// the background from a copy composed once, cells drawn without their blank
// margins, and turned cells from kept copies at the drawn size. Each gives
// the very pixels the ordinary draw gives.
#include <algorithm>
#include <tuple>

#include "engine/sdl/far_draw.h"
#include "engine/sdl/sdl_device.h"

// True when a picture's pixels land on the frame one to one.
bool SdlDevice::drawing_unscaled() const {
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return sx == 1 && sy == 1;
}

// A pixel of alpha 0 leaves the frame as it was under every blend a picture
// is drawn with (normal, additive, and the cut-out's), so an unscaled draw of
// a whole cell may leave out the cell's blank margins: the same frame for
// less blending (a letter of a font fills about half its cell). Narrows
// `src` and `dst` to the cell's ink; false when the cell is blank.
bool SdlDevice::trim_to_ink(const SdlPicture& pic, SDL_Rect& src, SDL_FRect& dst) const {
    if (!draw_shortcuts || !software_renderer_ || pic.cell_ink.empty()) return true;
    if (src.w != pic.frame_w || src.h != pic.frame_h || src.x % pic.frame_w != 0 || src.y % pic.frame_h != 0)
        return true;
    if (dst.w != float(src.w) || dst.h != float(src.h) || !drawing_unscaled()) return true;
    const size_t cell = size_t(src.y / pic.frame_h) * size_t(std::max(1, pic.width / pic.frame_w)) +
                        size_t(src.x / pic.frame_w);
    if (cell >= pic.cell_ink.size()) return true;
    const SDL_Rect& ink = pic.cell_ink[cell];
    if (ink.w <= 0 || ink.h <= 0) return false;
    src = SDL_Rect{src.x + ink.x, src.y + ink.y, ink.w, ink.h};
    dst = SDL_FRect{dst.x + float(ink.x), dst.y + float(ink.y), float(ink.w), float(ink.h)};
    return true;
}

void SdlDevice::note_fill(int x, int y, int w, int h, int colour) {
    if (!draw_shortcuts || !software_renderer_ || blend_ != 0) return;
    // Only where the frame's pixels are the renderer's own, unscaled.
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (!drawing_unscaled() || view.x != 0 || view.y != 0) return;
    if (x > 0 || y > 0 || x + w < view.w || y + h < view.h) return;
    backdrop_.plain = true;
    backdrop_.colour = colour;
    backdrop_.covered.clear();
}

// Draws the picture at (x, y) from its composed copy when that gives the
// same pixels: the frame is still the plain colour everywhere the picture
// lands. False when it must be drawn the ordinary way.
bool SdlDevice::draw_from_backdrop(const SdlPictureRef& pic, int x, int y) {
    // Far from the window it is the ordinary draw's to skip or cut.
    const Reach r = reach(DrawBox{double(x), double(y), double(x) + pic->width, double(y) + pic->height},
                          window_box(kReach));
    if (r == Reach::kOff) return true;
    if (r == Reach::kFar) return false;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const SDL_Rect frame{0, 0, view.w, view.h}, dst{x, y, pic->width, pic->height};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&dst, &frame, &shown)) return true;  // wholly off the frame: nothing changes
    for (const SDL_Rect& r : backdrop_.covered)
        if (SDL_HasIntersection(&shown, &r)) return false;
    if (!compose_backdrop(pic, opacity_of(blend_))) return false;
    SDL_RenderCopy(renderer_, backdrop_.composed, nullptr, &dst);
    backdrop_.covered.push_back(shown);
    ++backdrop_.drawn;
    return true;
}

// The picture blended over the plain colour at `alpha`, made by the very
// blend an ordinary draw does, onto a surface of the frame's own format, so
// every pixel comes out as it would on the frame.
bool SdlDevice::compose_backdrop(const SdlPictureRef& pic, Uint8 alpha) {
    Backdrop& b = backdrop_;
    if (b.composed && b.source.lock() == pic && b.source_colour == b.colour && b.source_alpha == alpha)
        return true;
    int w = 0, h = 0;
    if (b.composed &&
        (SDL_QueryTexture(b.composed, nullptr, nullptr, &w, &h) != 0 || w != pic->width || h != pic->height))
        free_backdrop();
    if (!b.composed) {
        b.composed =
            SDL_CreateTexture(renderer_, output_format_, SDL_TEXTUREACCESS_TARGET, pic->width, pic->height);
        if (!b.composed) return false;
        SDL_SetTextureBlendMode(b.composed, SDL_BLENDMODE_NONE);
    }
    b.source.reset();
    // A picture still waiting as its file is decoded for the composing only.
    SdlPicture unpacked;
    SDL_Texture* texture = pic->texture;
    if (!texture) {
        DecodedImage image;
        if (!decode_packed(*pic, image) || !upload_picture(unpacked, image)) return false;
        texture = unpacked.texture;
    }
    if (SDL_SetRenderTarget(renderer_, b.composed) != 0) return false;
    const SDL_Color c = colour_of(b.colour, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    const bool made = SDL_SetRenderTarget(renderer_, nullptr) == 0;
    if (made) {
        b.source = pic;
        b.source_colour = b.colour;
        b.source_alpha = alpha;
    }
    return made;
}

void SdlDevice::free_backdrop() {
    if (backdrop_.composed) SDL_DestroyTexture(backdrop_.composed);
    backdrop_.composed = nullptr;
    backdrop_.source.reset();
}

bool SdlDevice::CellKey::operator<(const CellKey& o) const {
    return std::tie(picture, cutout, sx, sy, sw, sh, w, h, filter) <
           std::tie(o.picture, o.cutout, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.filter);
}

// Turns a kept copy of the cell at the drawn size; false when the draw must
// go the ordinary way.
bool SdlDevice::draw_turned(const SdlPicture& pic, SDL_Texture* tex, const SDL_Rect& src,
                            const SDL_FRect& dst, double angle) {
    if (!draw_shortcuts || !software_renderer_ || !drawing_unscaled()) return false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode filter = SDL_ScaleModeNearest;
    int tex_w = 0, tex_h = 0;
    if (SDL_GetTextureBlendMode(tex, &blend) != 0 || SDL_GetTextureScaleMode(tex, &filter) != 0 ||
        SDL_QueryTexture(tex, nullptr, nullptr, &tex_w, &tex_h) != 0)
        return false;
    // Without a blend SDL would copy the cell out for its opacity as well.
    if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) return false;
    const int w = int(dst.w), h = int(dst.h);
    if (w <= 0 || h <= 0) return false;
    if (src.x == 0 && src.y == 0 && src.w == tex_w && src.h == tex_h && w == tex_w && h == tex_h)
        return false;
    SDL_Texture* cell = cell_copy(pic, tex, src, w, h, filter);
    if (!cell) return false;
    Uint8 alpha = 255, r = 255, g = 255, b = 255;
    SDL_GetTextureAlphaMod(tex, &alpha);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_SetTextureBlendMode(cell, blend);
    SDL_SetTextureAlphaMod(cell, alpha);
    SDL_SetTextureColorMod(cell, r, g, b);
    if (SDL_RenderCopyExF(renderer_, cell, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE) != 0) return false;
    ++cells_.drawn;
    return true;
}

// The cell copied out at w x h as SDL copies it before turning: onto
// ARGB8888, with no blend, scaled with the texture's filter.
SDL_Texture* SdlDevice::cell_copy(const SdlPicture& pic, SDL_Texture* tex, const SDL_Rect& src, int w, int h,
                                  SDL_ScaleMode filter) {
    CellCopies& c = cells_;
    const CellKey key{pic.serial, tex == pic.cutout, src.x, src.y, src.w, src.h, w, h, int(filter)};
    auto it = c.copies.find(key);
    if (it == c.copies.end()) {
        SDL_Texture* copy =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!copy) return nullptr;
        SDL_SetTextureScaleMode(copy, filter);
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Uint8 alpha = 255, r = 255, g = 255, b = 255;
        SDL_GetTextureBlendMode(tex, &blend);
        SDL_GetTextureAlphaMod(tex, &alpha);
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        const SDL_Rect to{0, 0, w, h};
        bool made =
            SDL_SetRenderTarget(renderer_, copy) == 0 && SDL_RenderCopy(renderer_, tex, &src, &to) == 0;
        made = SDL_SetRenderTarget(renderer_, nullptr) == 0 && made;
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_SetTextureColorMod(tex, r, g, b);
        if (!made) {
            SDL_DestroyTexture(copy);
            return nullptr;
        }
        it = c.copies.emplace(key, CellCopy{copy, 0}).first;
    }
    it->second.last_frame = c.frame;
    return it->second.copy;
}

// A frame has ended: copies drawn in none of the last few frames go.
void SdlDevice::age_cell_copies() {
    CellCopies& c = cells_;
    for (auto it = c.copies.begin(); it != c.copies.end();) {
        if (it->second.last_frame + 4 < c.frame) {
            SDL_DestroyTexture(it->second.copy);
            it = c.copies.erase(it);
        } else {
            ++it;
        }
    }
    ++c.frame;
    c.drawn = 0;
}

void SdlDevice::free_cell_copies() {
    for (auto& [key, c] : cells_.copies) SDL_DestroyTexture(c.copy);
    cells_.copies.clear();
}
