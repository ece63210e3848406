// The device's drawing: the texture filter, the blend of each draw, boxes,
// lines, pictures whole, stretched, as cells and turned, shapes and text.
// Draws far past the window are cut by far_draw.cpp first; the exact
// shortcuts of the software renderer live in sdl_shortcuts.cpp.
#include <algorithm>
#include <cmath>

#include "engine/sdl/far_draw.h"
#include "engine/sdl/sdl_device.h"

SDL_Color colour_of(int c, Uint8 alpha) {
    return SDL_Color{static_cast<Uint8>(c & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>((c >> 16) & 0xFF), alpha};
}

// The opacity of a blend value as an 8-bit alpha: min(|a|, 1).
Uint8 opacity_of(double blend) {
    if (blend == 0) return 255;
    double a = std::min(std::fabs(blend), 1.0);
    return static_cast<Uint8>(std::lround(a * 255));
}

void SdlDevice::set_texture_filter(int smooth) {
    smooth_ = smooth != 0;
    const SDL_ScaleMode mode = smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    auto apply = [&](const SdlPictureRef& p) {
        if (!p) return;
        if (p->texture) SDL_SetTextureScaleMode(p->texture, mode);
        if (p->cutout) SDL_SetTextureScaleMode(p->cutout, mode);
    };
    for (auto& p : sprites_) apply(p);
    for (auto& p : fonts_) apply(p);
    apply(builtin_font_);
}

// The window as the far-draw cutting sees it: its logical size at the
// renderer's scale.
DrawBox SdlDevice::window_box(double margin) const {
    float sx = 1, sy = 1;
    if (renderer_) SDL_RenderGetScale(renderer_, &sx, &sy);
    return ::window_box(logical_w_, logical_h_, sx, sy, margin);
}

Reach SdlDevice::reach(const DrawBox& e, const DrawBox& within) const {
    return ::reach(e, within, logical_w_, logical_h_);
}

void SdlDevice::apply_draw_blend(int colour) {
    backdrop_.plain = false;
    const SDL_BlendMode mode =
        blend_ == 0 ? SDL_BLENDMODE_NONE : (blend_ < 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_Color c = colour_of(colour, opacity_of(blend_));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
}

void SdlDevice::fill_rect(int x, int y, int w, int h, int colour) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    const DrawBox e{double(x), double(y), double(x) + w, double(y) + h};
    const Reach r = reach(e, window_box(kReach));
    if (r == Reach::kOff) return;
    SDL_Rect rect{x, y, w, h};
    if (r == Reach::kFar) {
        // The part inside the window (and a pixel round it) is all that shows.
        const int left = int(std::max(e.x0, -1.0)), top = int(std::max(e.y0, -1.0));
        rect = SDL_Rect{left, top, int(std::min(e.x1, logical_w_ + 1.0)) - left,
                        int(std::min(e.y1, logical_h_ + 1.0)) - top};
    }
    apply_draw_blend(colour);
    SDL_RenderFillRect(renderer_, &rect);
    note_fill(rect.x, rect.y, rect.w, rect.h, colour);
}

void SdlDevice::draw_line(int x1, int y1, int x2, int y2, int colour) {
    if (!renderer_) return;
    const DrawBox box = window_box(kLineReach);
    const Reach r = reach(DrawBox{double(std::min(x1, x2)), double(std::min(y1, y2)), std::max(x1, x2) + 1.0,
                                  std::max(y1, y2) + 1.0},
                          box);
    if (r == Reach::kOff) return;
    if (r == Reach::kFar) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (!clip_segment(box, ax, ay, bx, by)) return;
        x1 = int(std::lround(ax)), y1 = int(std::lround(ay));
        x2 = int(std::lround(bx)), y2 = int(std::lround(by));
    }
    apply_draw_blend(colour);
    SDL_RenderDrawLine(renderer_, x1, y1, x2, y2);
}

// Opaque drawing uses the cut-out copy (faint pixels skipped, the rest drawn
// at full strength); normal and additive drawing use the picture itself at the
// blend's opacity.
SDL_Texture* SdlDevice::texture_for_draw(SdlPicture& pic) {
    backdrop_.plain = false;
    if (!unpack_picture(pic)) return nullptr;
    SDL_Texture* tex = (blend_ == 0 && pic.cutout) ? pic.cutout : pic.texture;
    SDL_SetTextureBlendMode(tex, blend_ > 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(tex, opacity_of(blend_));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    return tex;
}

// `angle` turns clockwise about the destination's centre, as SDL turns.
void SdlDevice::draw_texture(SdlPicture& pic, const SDL_Rect& src, const SDL_FRect& dst, double angle) {
    // Judged by the turned rectangle's bounding box.
    const double rad = angle * (3.14159265358979323846 / 180), c = std::cos(rad), s = std::sin(rad);
    const double cx = double(dst.x) + dst.w / 2.0, cy = double(dst.y) + dst.h / 2.0;
    const double hw = (std::fabs(dst.w * c) + std::fabs(dst.h * s)) / 2;
    const double hh = (std::fabs(dst.w * s) + std::fabs(dst.h * c)) / 2;
    const Reach r = reach(DrawBox{cx - hw, cy - hh, cx + hw, cy + hh}, window_box(kReach));
    if (r == Reach::kOff) return;
    SDL_Texture* tex = texture_for_draw(pic);
    if (!tex) return;
    if (r == Reach::kFar) {
        // A picture stretched or zoomed far past the window and yet on
        // screen is drawn as two textured triangles, cut like any shape.
        const Uint8 alpha = opacity_of(blend_);
        SDL_SetTextureAlphaMod(tex, 255);
        std::vector<SDL_Vertex> quad;
        for (auto [fx, fy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            const double dx = (fx - 0.5) * dst.w, dy = (fy - 0.5) * dst.h;
            const SDL_FPoint at{float(cx + dx * c - dy * s), float(cy + dx * s + dy * c)};
            const SDL_FPoint uv{float(src.x + fx * src.w) / float(pic.width),
                                float(src.y + fy * src.h) / float(pic.height)};
            quad.push_back(SDL_Vertex{at, SDL_Color{255, 255, 255, alpha}, uv});
        }
        draw_fan(tex, quad);
    } else if (angle == 0) {
        SDL_Rect trimmed = src;
        SDL_FRect d = dst;
        if (trim_to_ink(pic, trimmed, d)) SDL_RenderCopyF(renderer_, tex, &trimmed, &d);
    } else if (!draw_turned(pic, tex, src, dst, angle)) {
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
}

// A fan (vertex 0 shared by every triangle) on the renderer, cut to the
// margins round the window when it reaches past them.
void SdlDevice::draw_fan(SDL_Texture* tex, const std::vector<SDL_Vertex>& fan) {
    if (fan.size() < 3) return;
    double x0 = fan[0].position.x, x1 = x0, y0 = fan[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : fan) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return;
        x0 = std::min<double>(x0, v.position.x), x1 = std::max<double>(x1, v.position.x);
        y0 = std::min<double>(y0, v.position.y), y1 = std::max<double>(y1, v.position.y);
    }
    const DrawBox box = window_box(kReach);
    const Reach r = reach(DrawBox{x0, y0, x1, y1}, box);
    if (r == Reach::kOff) return;
    if (r == Reach::kFar) {
        std::vector<SDL_Vertex> cut;
        for (size_t i = 1; i + 1 < fan.size(); ++i) clip_triangle(box, fan[0], fan[i], fan[i + 1], cut);
        if (!cut.empty()) SDL_RenderGeometry(renderer_, tex, cut.data(), int(cut.size()), nullptr, 0);
        return;
    }
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        indices.push_back(0);
        indices.push_back(int(i));
        indices.push_back(int(i + 1));
    }
    SDL_RenderGeometry(renderer_, tex, fan.data(), int(fan.size()), indices.data(), int(indices.size()));
}

namespace {
// The cell of frame `frame`: frames run left to right, then down.
bool frame_rect(const SdlPicture& pic, int frame, SDL_Rect& out) {
    const int fw = pic.frame_w, fh = pic.frame_h;
    if (fw <= 0 || fh <= 0) return false;
    const int per_row = std::max(1, pic.width / fw);
    const int rows = std::max(1, pic.height / fh);
    if (frame < 0 || frame >= per_row * rows) return false;
    out = SDL_Rect{(frame % per_row) * fw, (frame / per_row) * fh, fw, fh};
    return true;
}
}  // namespace

void SdlDevice::draw_frame(int slot, int frame, const SDL_FRect& dst, double angle) {
    if (!renderer_ || slot < 0 || slot >= kSpriteSlots || !sprites_[slot]) return;
    SdlPicture& pic = *sprites_[slot];
    SDL_Rect src;
    if (!frame_rect(pic, frame, src) || dst.w <= 0 || dst.h <= 0) return;
    draw_texture(pic, src, dst, angle);
}

void SdlDevice::draw_sprite(int slot, int x, int y) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot] || !renderer_) return;
    if (backdrop_.plain && blend_ < 0 && draw_from_backdrop(sprites_[slot], x, y)) return;
    SdlPicture& pic = *sprites_[slot];
    SDL_Rect src{0, 0, pic.width, pic.height};
    SDL_FRect dst{float(x), float(y), float(pic.width), float(pic.height)};
    draw_texture(pic, src, dst, 0);
}

void SdlDevice::draw_sprite_stretched(int slot, int x, int y, int w, int h) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot] || !renderer_ || w <= 0 || h <= 0) return;
    SdlPicture& pic = *sprites_[slot];
    SDL_Rect src{0, 0, pic.width, pic.height};
    SDL_FRect dst{float(x), float(y), float(w), float(h)};
    draw_texture(pic, src, dst, 0);
}

void SdlDevice::draw_sprite_frame(int slot, int frame, int x, int y) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot]) return;
    const SdlPicture& pic = *sprites_[slot];
    draw_frame(slot, frame, SDL_FRect{float(x), float(y), float(pic.frame_w), float(pic.frame_h)}, 0);
}

void SdlDevice::draw_sprite_frame_stretched(int slot, int frame, int x, int y, int w, int h) {
    draw_frame(slot, frame, SDL_FRect{float(x), float(y), float(w), float(h)}, 0);
}

void SdlDevice::draw_sprite_frame_rotated(int slot, int frame, int x, int y, double angle, double zoom) {
    if (slot < 0 || slot >= kSpriteSlots || !sprites_[slot] || !(zoom > 0)) return;
    const SdlPicture& pic = *sprites_[slot];
    // The cell placed at (x, y), scaled about its own centre; SDL turns
    // clockwise, the game counter-clockwise.
    const double cx = x + pic.frame_w / 2.0, cy = y + pic.frame_h / 2.0;
    const double w = pic.frame_w * zoom, h = pic.frame_h * zoom;
    draw_frame(slot, frame, SDL_FRect{float(cx - w / 2), float(cy - h / 2), float(w), float(h)}, -angle);
}

void SdlDevice::begin_shape(int slot, int kind) {
    shape_slot_ = kind == 0 ? slot : -2;  // only fans (kind 0) are drawn
    shape_.clear();
}

void SdlDevice::add_shape_vertex(double x, double y, double u, double v, int colour) {
    if (shape_.size() < 4096) shape_.push_back(ShapeVertex{float(x), float(y), float(u), float(v), colour});
}

void SdlDevice::draw_shape() {
    std::vector<ShapeVertex> vertices;
    vertices.swap(shape_);
    if (!renderer_ || vertices.size() < 3 || shape_slot_ < -1 || shape_slot_ >= kSpriteSlots) return;
    SDL_Texture* tex = nullptr;
    float tw = 1, th = 1;
    if (shape_slot_ >= 0) {
        if (!sprites_[shape_slot_]) return;
        SdlPicture& pic = *sprites_[shape_slot_];
        tex = texture_for_draw(pic);
        if (!tex) return;
        SDL_SetTextureAlphaMod(tex, 255);  // the vertices carry the opacity
        tw = float(pic.width);
        th = float(pic.height);
    } else {
        apply_draw_blend(0);
    }
    const Uint8 alpha = opacity_of(blend_);
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size());
    for (const ShapeVertex& v : vertices)
        out.push_back(
            SDL_Vertex{SDL_FPoint{v.x, v.y}, colour_of(v.colour, alpha), SDL_FPoint{v.u / tw, v.v / th}});
    draw_fan(tex, out);
}

void SdlDevice::select_font(int slot) {
    if (slot >= 0 && slot < kFontSlots) font_ = slot;
}

void SdlDevice::draw_text(const std::string& text, int x, int y) {
    if (!renderer_ || !fonts_[font_]) return;
    SdlPicture& pic = *fonts_[font_];
    const int cw = pic.frame_w, ch = pic.frame_h;
    if (cw <= 0 || ch <= 0) return;
    for (size_t i = 0; i < text.size(); ++i) {
        const double left = double(x) + double(i) * cw;
        if (left >= logical_w_) break;  // no wrapping: the rest is off screen
        const unsigned char b = static_cast<unsigned char>(text[i]);
        SDL_Rect src{(b % 16) * cw, (b / 16) * ch, cw, ch};
        draw_texture(pic, src, SDL_FRect{float(left), float(y), float(cw), float(ch)}, 0);
    }
}
