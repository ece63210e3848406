// Checks of the generated Media folder: every picture decodes at its size,
// sheets divide into whole frames, keyed pictures hold their key, fonts have
// a glyph for each printable byte, sounds parse and share one loudness band,
// bells climb, the music is long enough and gapless-tagged, the archive holds
// the splash, every font stands out on every background colour, and the
// generator gives the same bytes on every run.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kMedia = TOVALEN_MEDIA_DIR;

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
    bool ok = false;
    bool alpha = false;  // the file has an alpha channel of its own
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

Picture decode_png(const std::vector<uint8_t>& bytes) {
    Picture p;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return p;
    if (img.width > 4096 || img.height > 4096) {
        png_image_free(&img);
        return p;
    }
    p.alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(img));
    p.w = int(img.width);
    p.h = int(img.height);
    p.ok = png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr) != 0;
    return p;
}

Picture load_png(const std::string& name) { return decode_png(read_bytes(kMedia + "/" + name)); }

bool has_colour(const Picture& p, int rrggbb) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* q = p.at(x, y);
            if (q[0] == ((rrggbb >> 16) & 255) && q[1] == ((rrggbb >> 8) & 255) && q[2] == (rrggbb & 255)) return true;
        }
    return false;
}

// ------------------------------------------------------------------ pictures

struct PictureCase {
    const char* name;
    int w, h;            // picture size, or frame size for a sheet
    int frames_x, frames_y;  // 0 for a single picture
    int key;             // -1 none, else 0xRRGGBB
};

std::vector<PictureCase> picture_cases() {
    std::vector<PictureCase> c = {
        {"border_top.png", 480, 20, 0, 0, 0xFF02FF},
        {"input2.png", 177, 32, 0, 0, 0},
        {"help1.png", 480, 320, 0, 0, 0},
        {"keyboard1.png", 480, 161, 0, 0, -1},
        {"key1.png", 39, 32, 0, 0, 0},
        {"shade1.png", 40, 120, 0, 0, 0},
        {"socialmenu.png", 106, 30, 0, 0, 0},
        // Sheets: at least this many frames across and down.
        {"bat2.png", 30, 10, 3, 1, 0xFF02FF},
        {"button3.png", 39, 34, 6, 1, 0},
        {"gems2.png", 16, 16, 7, 5, 0xFF02FF},
        {"pick3.png", 64, 36, 6, 1, 0xFF00FF},
    };
    static std::vector<std::string> backs;
    if (backs.empty())
        for (int n = 1; n <= 15; ++n) backs.push_back("back" + std::to_string(n) + ".png");
    for (const std::string& b : backs) c.push_back({b.c_str(), 480, 320, 0, 0, 0xFF02FF});
    return c;
}

TEST(MediaPictures, DecodeAtTheirSizesAndHoldTheirKeys) {
    for (const PictureCase& pc : picture_cases()) {
        SCOPED_TRACE(pc.name);
        const Picture p = load_png(pc.name);
        ASSERT_TRUE(p.ok);
        if (pc.frames_x == 0) {
            EXPECT_EQ(p.w, pc.w);
            EXPECT_EQ(p.h, pc.h);
        } else {
            EXPECT_EQ(p.w % pc.w, 0);
            EXPECT_EQ(p.h % pc.h, 0);
            EXPECT_GE(p.w / pc.w * (p.h / pc.h), pc.frames_x * pc.frames_y);
            // Frames run left to right, then down: the sheet is as wide as the frames across.
            EXPECT_EQ(p.w / pc.w, pc.frames_x);
        }
        if (pc.key >= 0) {
            EXPECT_TRUE(has_colour(p, pc.key));
        }
        // Every picture shows something besides its key.
        bool drawn = false;
        for (int y = 0; y < p.h && !drawn; ++y)
            for (int x = 0; x < p.w && !drawn; ++x) {
                const uint8_t* q = p.at(x, y);
                const int v = (q[0] << 16) | (q[1] << 8) | q[2];
                drawn = v != pc.key && v != 0;
            }
        EXPECT_TRUE(drawn);
    }
}

TEST(MediaPictures, KeyedEdgesStayAwayFromTheMagentaKey) {
    // Antialiasing must not leave near-key pixels that show as a pink fringe.
    for (const char* name : {"gems2.png", "bat2.png", "pick3.png", "border_top.png", "back13.png"}) {
        SCOPED_TRACE(name);
        const Picture p = load_png(name);
        ASSERT_TRUE(p.ok);
        int fringe = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* q = p.at(x, y);
                const bool key = q[0] == 255 && q[2] == 255 && (q[1] == 0 || q[1] == 2);
                const bool pinkish = q[0] > 200 && q[2] > 200 && q[1] < 80;
                fringe += !key && pinkish;
            }
        EXPECT_EQ(fringe, 0);
    }
}

// The highlight of a held button is drawn under the button: a third of the
// middle of the 39 x 32 area it covers must be the transparent key in every
// button frame, or the highlight stays hidden.
TEST(MediaPictures, ButtonsLetTheHighlightUnderThemShow) {
    const Picture p = load_png("button3.png");
    ASSERT_TRUE(p.ok);
    for (int f = 0; f < 6; ++f) {
        int clear = 0;
        for (int y = 6; y < 26; ++y)
            for (int x = 6; x < 33; ++x) {
                const uint8_t* q = p.at(f * 39 + x, y);
                clear += !q[0] && !q[1] && !q[2];
            }
        EXPECT_GT(clear, 27 * 20 / 3) << "frame " << f;
    }
}

TEST(MediaPictures, EachGemColourDiffersAndSparkleStepsAddLight) {
    const Picture p = load_png("gems2.png");
    ASSERT_TRUE(p.ok);
    auto centre = [&](int col, int row) {
        const uint8_t* q = p.at(col * 16 + 8, row * 16 + 9);
        return (q[0] << 16) | (q[1] << 8) | q[2];
    };
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) EXPECT_NE(centre(a, 0), centre(b, 0)) << a << " " << b;
    auto white_pixels = [&](int col, int row) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t* q = p.at(col * 16 + x, row * 16 + y);
                n += q[0] > 240 && q[1] > 240 && q[2] > 240;
            }
        return n;
    };
    for (int col = 0; col < 7; ++col)
        for (int step = 1; step < 5; ++step) EXPECT_GT(white_pixels(col, step), white_pixels(col, 0));
}

// Each key lies where its hot cell and the highlight of a press meet: the
// part of a hot cell under the highlight is a bright key, the part beside
// it is the dark ground, and a cell without a key is dark all over.
TEST(MediaPictures, KeyboardKeysLieInTheirHotCellsUnderTheirHighlight) {
    const Picture p = load_png("keyboard1.png");
    ASSERT_TRUE(p.ok);
    // Mean brightness over columns x0..x1 - 1 and the middle rows of row r,
    // in the picture's own coordinates (its top is 4 pixels above row 0's band).
    auto brightness = [&](int r, int x0, int x1) {
        const int top = 4 + 40 * r;
        double sum = 0;
        int n = 0;
        for (int y = top + 8; y < top + 26; ++y)
            for (int x = std::max(0, x0); x < std::min(480, x1); ++x) {
                const uint8_t* q = p.at(x, y);
                sum += (q[0] + q[1] + q[2]) / 3.0;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    const char* rows[4] = {"QWERTYUIOP-", "-ASDFGHJKL-", "--ZXCVBNM--", "--SSSSSS-D-"};
    for (int r = 0; r < 4; ++r)
        for (int t = 0; t < 11; ++t) {
            if (r == 0 && t == 10) continue;  // only 10 pixels wide inside the picture
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(t));
            const int hot = r == 0 ? 47 * t : 47 * t - 24;     // hot cell: hot .. hot + 46
            const int lit = r == 0 ? 47 * t + 12 : 47 * t - 12;  // highlight: lit .. lit + 38
            const double under = brightness(r, lit + 4, hot + 43);
            const double beside = brightness(r, hot + 2, lit - 1);
            if (rows[r][t] == '-') {
                EXPECT_LT(under, 40.0);
            } else {
                EXPECT_GT(under, 55.0);
                // The space bar runs on through its neighbours' cells.
                if (rows[r][t] != 'S' || rows[r][t - 1] != 'S') {
                    EXPECT_LT(beside, 40.0);
                }
            }
        }
    // Opaque: no pixel is the black key either.
    EXPECT_FALSE(has_colour(p, 0));
}

TEST(MediaPictures, SplashIsOnlyInTheArchive) {
    EXPECT_FALSE(fs::exists(kMedia + "/splash1.png"));
    const std::vector<uint8_t> zip = read_bytes(kMedia + "/png.sbx");
    ASSERT_GE(zip.size(), 22u);
    auto u16 = [&](size_t o) { return uint32_t(zip[o]) | uint32_t(zip[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    const size_t eocd = zip.size() - 22;
    ASSERT_EQ(u32(eocd), 0x06054b50u);
    const uint32_t entries = u16(eocd + 10), cd_offset = u32(eocd + 16);
    bool found = false;
    size_t o = cd_offset;
    for (uint32_t i = 0; i < entries; ++i) {
        ASSERT_EQ(u32(o), 0x02014b50u);
        const uint32_t crc = u32(o + 16), size = u32(o + 20), name_len = u16(o + 28), extra = u16(o + 30),
                       comment = u16(o + 32), local = u32(o + 42);
        const std::string name(zip.begin() + long(o + 46), zip.begin() + long(o + 46 + name_len));
        if (name == "splash1.png") {
            found = true;
            ASSERT_EQ(u32(local), 0x04034b50u);
            EXPECT_EQ(u16(local + 8), 0u);  // stored
            const size_t data = local + 30 + u16(local + 26) + u16(local + 28);
            ASSERT_LE(data + size, zip.size());
            const std::vector<uint8_t> bytes(zip.begin() + long(data), zip.begin() + long(data + size));
            EXPECT_EQ(uint32_t(crc32(0L, bytes.data(), uInt(bytes.size()))), crc);
            const Picture p = decode_png(bytes);
            EXPECT_TRUE(p.ok);
            EXPECT_EQ(p.w, 480);
            EXPECT_EQ(p.h, 320);
        }
        o += 46 + name_len + extra + comment;
    }
    EXPECT_TRUE(found);
}

// ------------------------------------------------------------------ fonts

TEST(MediaFonts, SixteenColumnsWithAGlyphForEveryPrintableByte) {
    const std::map<std::string, int> fonts = {{"font11white.png", 11},
                                              {"font22grey.png", 22},
                                              {"font25blue.png", 25},
                                              {"font33red.png", 33},
                                              {"font33green.png", 33}};
    for (const auto& [name, cw] : fonts) {
        SCOPED_TRACE(name);
        const Picture p = load_png(name);
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.w, 16 * cw);
        ASSERT_EQ(p.h % 16, 0);
        const int ch = p.h / 16;
        EXPECT_GE(ch, cw);
        EXPECT_LE(ch, cw * 3 / 2);
        auto lit = [&](int b) {
            int n = 0;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const uint8_t* q = p.at((b % 16) * cw + x, (b / 16) * ch + y);
                    n += q[0] || q[1] || q[2];
                }
            return n;
        };
        for (int b = 33; b <= 126; ++b) EXPECT_GT(lit(b), 2) << "byte " << b;
        EXPECT_EQ(lit(' '), 0);
        EXPECT_EQ(lit(0), 0);
        // Glyphs are centred: the ink of "I", "O" and "W" balances within a pixel of the middle.
        for (char c : {'I', 'O', 'W'}) {
            double sum = 0, weight = 0;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const uint8_t* q = p.at((c % 16) * cw + x, (c / 16) * ch + y);
                    const double v = q[0] + q[1] + q[2];
                    sum += v * (x + 0.5);
                    weight += v;
                }
            EXPECT_NEAR(sum / weight, cw / 2.0, 1.0) << c;
        }
        EXPECT_TRUE(has_colour(p, 0));
    }
}

// The number in a font's name is its character size: the capitals and
// digits, outline and all, stand in that many top rows of their cells, or
// text placed line under line runs into the next line.
TEST(MediaFonts, CapitalsAndDigitsFitTheSizeInTheirName) {
    const std::map<std::string, int> fonts = {{"font11white.png", 11},
                                              {"font22grey.png", 22},
                                              {"font25blue.png", 25},
                                              {"font33red.png", 33},
                                              {"font33green.png", 33}};
    for (const auto& [name, size] : fonts) {
        SCOPED_TRACE(name);
        const Picture p = load_png(name);
        ASSERT_TRUE(p.ok);
        const int cw = p.w / 16, ch = p.h / 16;
        int lowest = -1, tallest = 0;
        for (int b = 0; b < 128; ++b) {
            if (!std::isupper(b) && !std::isdigit(b)) continue;
            int top = ch, bottom = -1;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const uint8_t* q = p.at((b % 16) * cw + x, (b / 16) * ch + y);
                    if (q[0] || q[1] || q[2]) top = std::min(top, y), bottom = std::max(bottom, y);
                }
            EXPECT_LT(bottom, size) << "'" << char(b) << "' reaches row " << bottom;
            lowest = std::max(lowest, bottom);
            tallest = std::max(tallest, bottom - top + 1);
        }
        // ... and fill most of them.
        EXPECT_GE(tallest, size * 6 / 10);
        std::printf("%s: glyphs up to row %d, %d rows tall\n", name.c_str(), lowest, tallest);
    }
}

// The small font is drawn pixel by pixel, so that it stays sharp at 1x: a
// glyph holds a few flat colours, the key around it, and every lit pixel
// that touches the key is the outline, so no soft edge fades into the key
// and the engine's key cuts each glyph exactly. Hi-score names may hold any
// Latin-1 letter, so those have glyphs too.
TEST(MediaFonts, SmallFontGlyphsAreFlatColoursInsideAHardOutline) {
    const Picture p = load_png("font11white.png");
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.alpha);  // the black key is the only transparency
    const int cw = p.w / 16, ch = p.h / 16;
    auto colour = [&](int b, int x, int y) {
        const uint8_t* q = p.at((b % 16) * cw + x, (b / 16) * ch + y);
        return (q[0] << 16) | (q[1] << 8) | q[2];
    };
    int glyphs = 0, colours_total = 0;
    for (int b = 33; b <= 255; ++b) {
        if (b >= 127 && b <= 160) continue;
        SCOPED_TRACE("byte " + std::to_string(b));
        std::map<int, int> colours;  // colour -> brightness
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const int c = colour(b, x, y);
                colours[c] = ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            }
        if (b >= 192) {
            EXPECT_GT(colours.size(), 1u) << "no glyph for a letter of a name";
        }
        if (colours.size() == 1) continue;
        ++glyphs;
        colours_total += int(colours.size());
        EXPECT_LE(colours.size(), 12u);
        int outline = -1;
        for (const auto& [c, v] : colours)
            if (c != 0 && (outline < 0 || v < colours[outline])) outline = c;
        int soft = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const int c = colour(b, x, y);
                if (c == 0 || c == outline) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        soft += nx < 0 || ny < 0 || nx >= cw || ny >= ch || colour(b, nx, ny) == 0;
                    }
            }
        EXPECT_EQ(soft, 0) << "fill pixels touch the key or the cell's edge";
    }
    std::printf("font11white.png: %d glyphs, %.1f colours each on average\n", glyphs,
                double(colours_total) / std::max(1, glyphs));
}

// Small letters stand on the capitals' baseline and only g, j, p, q and y
// hang below it, inside their cells; and the letters fill the cell's width,
// so that neighbours keep at most two clear columns between them and a line
// reads as words, not as spaced-out letters.
TEST(MediaFonts, SmallFontLettersShareABaselineAndFillTheirCells) {
    const Picture p = load_png("font11white.png");
    ASSERT_TRUE(p.ok);
    const int cw = p.w / 16, ch = p.h / 16;
    struct Ink {
        int left, right, bottom;
    };
    auto ink = [&](char c) {
        Ink k{cw, -1, -1};
        const int b = static_cast<unsigned char>(c);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const uint8_t* q = p.at((b % 16) * cw + x, (b / 16) * ch + y);
                if (!q[0] && !q[1] && !q[2]) continue;
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
                k.bottom = y;
            }
        return k;
    };
    const int baseline = ink('H').bottom;
    const std::string descenders = "gjpqy", narrow = "Iifjlt";
    for (char c = 'a'; c <= 'z'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        const Ink k = ink(c);
        if (descenders.find(c) != std::string::npos) {
            EXPECT_GT(k.bottom, baseline + 1);
            EXPECT_LT(k.bottom, ch - 1);
        } else {
            EXPECT_EQ(k.bottom, baseline);
        }
    }
    for (int b = 0; b < 128; ++b) {
        if (!std::isalpha(b) || narrow.find(char(b)) != std::string::npos) continue;
        const Ink k = ink(char(b));
        EXPECT_GE(k.right - k.left + 1, cw - 2) << char(b);
    }
}

// ------------------------------------------------------------------ sounds

struct Wav {
    bool ok = false;
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
};

Wav read_wav(const std::string& path) {
    Wav w;
    const std::vector<uint8_t> b = read_bytes(path);
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return w;
    auto u16 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (u32(4) + 8 != b.size()) return w;
    size_t o = 12;
    bool fmt = false;
    while (o + 8 <= b.size()) {
        const uint32_t len = u32(o + 4);
        if (!std::memcmp(b.data() + o, "fmt ", 4)) {
            if (u16(o + 8) != 1 || u16(o + 22) != 16) return w;  // 16-bit PCM
            w.channels = int(u16(o + 10));
            w.rate = int(u32(o + 12));
            fmt = true;
        } else if (!std::memcmp(b.data() + o, "data", 4)) {
            if (!fmt || o + 8 + len != b.size() || len % 2) return w;
            w.samples.resize(len / 2);
            std::memcpy(w.samples.data(), b.data() + o + 8, len);
            w.ok = true;
            return w;
        }
        o += 8 + len + (len & 1);
    }
    return w;
}

// Fundamental by autocorrelation over a stretch after the attack.
double pitch(const Wav& w) {
    const size_t start = size_t(w.rate * 0.03), n = size_t(w.rate * 0.12);
    const int min_lag = w.rate / 4000, max_lag = w.rate / 100;
    std::vector<double> r(size_t(max_lag) + 1, 0.0);
    for (int lag = min_lag; lag <= max_lag; ++lag)
        for (size_t i = start; i < start + n; ++i) r[size_t(lag)] += double(w.samples[i]) * w.samples[i + size_t(lag)];
    // The first lag whose correlation comes near the best one.
    const double best = *std::max_element(r.begin() + min_lag, r.end());
    for (int lag = min_lag + 1; lag < max_lag; ++lag)
        if (r[size_t(lag)] > 0.85 * best && r[size_t(lag)] >= r[size_t(lag) - 1] && r[size_t(lag)] >= r[size_t(lag) + 1])
            return double(w.rate) / lag;
    return 0;
}

// The effects and the 25 bells.
std::vector<std::string> effect_names() {
    std::vector<std::string> names = {"bat1",    "button1",  "button2",   "in1",     "level1a",  "out1",
                                      "over1",   "menu3",    "start1",    "batnew1", "batlong1", "batshort1",
                                      "bomb1",   "bonus1",   "speedup1",  "speeddown1", "preset2"};
    for (int n = 1; n <= 25; ++n) names.push_back("bell" + std::to_string(n));
    return names;
}

// dBFS of the RMS of the loudest `ms` milliseconds; a sound shorter than that
// counts the silence after it, as a player hears it.
double loudest_db(const std::vector<int16_t>& s, int rate, int ms) {
    const size_t n = size_t(rate) * size_t(ms) / 1000;
    double sum = 0, best = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= n) sum -= double(s[i - n]) * s[i - n];
        best = std::max(best, sum);
    }
    return 10 * std::log10(std::max(best, 1.0) / double(n) / (32768.0 * 32768.0));
}

TEST(MediaSounds, EveryEffectParsesAndStartsAndEndsQuietly) {
    for (const std::string& name : effect_names()) {
        SCOPED_TRACE(name);
        const Wav w = read_wav(kMedia + "/wav/" + name + ".wav");
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.channels, 1);
        const double secs = double(w.samples.size()) / w.rate;
        EXPECT_GT(secs, 0.03);
        EXPECT_LT(secs, 3.0);
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000);
        EXPECT_LT(std::abs(int(w.samples.front())), 200);
        EXPECT_LT(std::abs(int(w.samples.back())), 200);
    }
}

// Effects heard seconds apart sound equally loud: the loudest 100 ms of
// each lies in one band, and no effect reaches full scale on its own.
TEST(MediaSounds, EveryEffectSitsInOneLoudnessBandBelowFullScale) {
    const double low = -15, high = -6;  // dBFS
    for (const std::string& name : effect_names()) {
        SCOPED_TRACE(name);
        const Wav w = read_wav(kMedia + "/wav/" + name + ".wav");
        ASSERT_TRUE(w.ok);
        const double level = loudest_db(w.samples, w.rate, 100);
        EXPECT_GE(level, low);
        EXPECT_LE(level, high);
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32767);
    }
}

TEST(MediaSounds, BellsRiseInPitch) {
    double last = 0;
    for (int n = 1; n <= 25; ++n) {
        const Wav w = read_wav(kMedia + "/wav/bell" + std::to_string(n) + ".wav");
        ASSERT_TRUE(w.ok);
        const double f = pitch(w);
        EXPECT_GT(f, last * 1.03) << "bell " << n;
        last = f;
        if (n == 1) {
            EXPECT_NEAR(f, 261.6, 8.0);
        }
    }
}

// ------------------------------------------------------------------ music

struct Mp3Info {
    bool ok = false;
    int frames = 0, rate = 0, samples_per_frame = 0;
    bool info_tag = false;
    int delay = 0, padding = 0;
    double seconds() const {
        return rate ? (double(frames - 1) * samples_per_frame - delay - padding) / rate : 0;
    }
};

Mp3Info scan_mp3(const std::vector<uint8_t>& b) {
    static const int br1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int br2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int sr[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    Mp3Info m;
    size_t o = 0;
    while (o + 4 <= b.size()) {
        if (b[o] != 0xFF || (b[o + 1] & 0xE0) != 0xE0) return m;  // frames follow each other without gaps
        const int ver = (b[o + 1] >> 3) & 3;                      // 3 MPEG1, 2 MPEG2, 0 MPEG2.5
        const int layer = (b[o + 1] >> 1) & 3;
        const int bri = b[o + 2] >> 4, sri = (b[o + 2] >> 2) & 3, pad = (b[o + 2] >> 1) & 1;
        if (layer != 1 || ver == 1 || sri == 3 || bri == 0 || bri == 15) return m;
        const bool mpeg1 = ver == 3;
        const int rate = sr[mpeg1 ? 0 : (ver == 2 ? 1 : 2)][sri];
        const int kbps = (mpeg1 ? br1 : br2)[bri];
        const size_t len = size_t((mpeg1 ? 144 : 72) * kbps * 1000 / rate + pad);
        if (m.frames == 0) {
            const std::string first(b.begin() + long(o), b.begin() + long(std::min(b.size(), o + len)));
            const size_t at = first.find("Info") != std::string::npos ? first.find("Info") : first.find("Xing");
            m.info_tag = at != std::string::npos && first.find("LAME") != std::string::npos;
            const size_t lame = first.find("LAME");
            if (lame != std::string::npos && lame + 24 < first.size()) {
                const uint8_t* d = reinterpret_cast<const uint8_t*>(first.data()) + lame + 21;
                m.delay = (d[0] << 4) | (d[1] >> 4);
                m.padding = ((d[1] & 15) << 8) | d[2];
            }
        }
        m.rate = rate;
        m.samples_per_frame = mpeg1 ? 1152 : 576;
        ++m.frames;
        o += len;
    }
    m.ok = o == b.size() && m.frames > 1;
    return m;
}

TEST(MediaMusic, FourDifferentGaplessTracksOfHalfAMinute) {
    std::vector<std::vector<uint8_t>> tracks;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        tracks.push_back(read_bytes(kMedia + "/mp3/tovalen" + std::to_string(n) + ".mp3"));
        const Mp3Info m = scan_mp3(tracks.back());
        ASSERT_TRUE(m.ok);
        // The info frame sits at byte 0, where the decoder looks for the gapless trim.
        EXPECT_TRUE(m.info_tag);
        EXPECT_GT(m.delay, 0);
        EXPECT_GE(m.seconds(), 30.0);
        EXPECT_LT(m.seconds(), 120.0);
    }
    for (size_t a = 0; a < tracks.size(); ++a)
        for (size_t b = a + 1; b < tracks.size(); ++b) EXPECT_NE(tracks[a], tracks[b]) << a + 1 << " " << b + 1;
}

// ------------------------------------------------------------------ contrast

// Titles and texts are drawn over the background: a dark colour filling the
// screen and one of the light background pictures over it at a tenth of its
// strength. A text at the normal opacity goes on at 85 percent over its own
// shadow, the same glyphs at 30 percent 3 pixels down and right. A glyph
// reads when one of its rings (outline, rim or fill) stands apart from the
// background by a WCAG contrast ratio of at least 3:1, on every background
// colour, where its picture is lit and where it is not.

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb_at(const Picture& p, int x, int y) {
    const uint8_t* q = p.at(x, y);
    return {double(q[0]), double(q[1]), double(q[2])};
}

// The renderer's normal blending: the engine hands SDL the opacity as a
// byte, and the frame holds bytes.
Rgb drawn_over(Rgb src, Rgb dst, double opacity) {
    const double a = std::lround(opacity * 255) / 255.0;
    auto mix = [a](double s, double d) { return std::round(s * a + d * (1 - a)); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b)};
}

double relative_luminance(Rgb c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast_ratio(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

// Every font the game loads; the contrast table runs over whatever each file holds.
const char* const kFontFiles[] = {"font11white.png", "font22grey.png", "font25blue.png", "font33red.png",
                                  "font33green.png"};

// The game's seven background colours, here as 0xRRGGBB (the seventh repeats the first).
const struct {
    const char* name;
    int rgb;
} kBackgroundColours[] = {{"red", 0x800000},  {"green", 0x008000},  {"blue", 0x000080},  {"brown", 0x804000},
                          {"teal", 0x008080}, {"purple", 0x400080}, {"red(6)", 0x800000}};

// A glyph pixel with the one its shadow puts under it, if any.
struct GlyphPixel {
    Rgb colour;
    bool shadowed = false;
    Rgb shadow;
};

// The glyphs of printable ASCII peeled from the outside in: ring 1 touches
// the transparent black or the cell's edge, ring 2 touches ring 1, and so on.
std::vector<std::vector<GlyphPixel>> glyph_rings(const Picture& p) {
    const int cw = p.w / 16, ch = p.h / 16;
    std::vector<std::vector<GlyphPixel>> rings;
    for (int b = 33; b <= 126; ++b) {
        const int ox = (b % 16) * cw, oy = (b / 16) * ch;
        auto lit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= cw || y >= ch) return false;
            const uint8_t* q = p.at(ox + x, oy + y);
            return q[0] || q[1] || q[2];
        };
        // Breadth first from the edge: a pixel's ring is one more than its
        // nearest neighbour's, with the unlit counting as ring 0.
        std::vector<int> ring(size_t(cw) * ch, 0);
        std::vector<std::pair<int, int>> wave;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                bool edge = false;
                for (int d = 0; d < 9 && lit(x, y); ++d) edge = edge || !lit(x + d % 3 - 1, y + d / 3 - 1);
                if (edge) ring[size_t(y) * cw + x] = 1, wave.emplace_back(x, y);
            }
        for (size_t depth = 1; !wave.empty(); ++depth) {
            if (rings.size() < depth) rings.emplace_back();
            std::vector<std::pair<int, int>> next;
            for (const auto& [x, y] : wave) {
                GlyphPixel px{rgb_at(p, ox + x, oy + y), lit(x - 3, y - 3), {}};
                if (px.shadowed) px.shadow = rgb_at(p, ox + x - 3, oy + y - 3);
                rings[depth - 1].push_back(px);
                for (int d = 0; d < 9; ++d) {
                    const int nx = x + d % 3 - 1, ny = y + d / 3 - 1;
                    if (lit(nx, ny) && !ring[size_t(ny) * cw + nx])
                        ring[size_t(ny) * cw + nx] = int(depth) + 1, next.emplace_back(nx, ny);
                }
            }
            wave = std::move(next);
        }
    }
    return rings;
}

// The contrast of a font's best ring with a background: each ring's pixels
// as the screen shows them, the median of their luminance against the
// background's. A ring with less than a tenth of the lit pixels is too thin
// a trace to read letters by.
double best_ring_contrast(const std::vector<std::vector<GlyphPixel>>& rings, Rgb background) {
    size_t total = 0;
    for (const auto& r : rings) total += r.size();
    double best = 0;
    for (const auto& r : rings) {
        if (r.size() * 10 < total) continue;
        std::vector<double> l;
        for (const GlyphPixel& px : r) {
            const Rgb under = px.shadowed ? drawn_over(px.shadow, background, 0.3) : background;
            l.push_back(relative_luminance(drawn_over(px.colour, under, 0.85)));
        }
        std::nth_element(l.begin(), l.begin() + long(l.size() / 2), l.end());
        best = std::max(best, contrast_ratio(l[l.size() / 2], relative_luminance(background)));
    }
    return best;
}

TEST(MediaFonts, EveryFontStandsOutOnEveryBackgroundColour) {
    // Where a background picture is lit: its lightest pixel at a tenth over the colour.
    Rgb lightest;
    for (int n = 1; n <= 15; ++n) {
        const Picture p = load_png("back" + std::to_string(n) + ".png");
        ASSERT_TRUE(p.ok);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const Rgb c = rgb_at(p, x, y);
                const bool key = c.r == 255 && c.g == 2 && c.b == 255;
                if (!key && relative_luminance(c) > relative_luminance(lightest)) lightest = c;
            }
    }
    std::string table = "                ";
    for (const auto& bg : kBackgroundColours) table += std::string(9 - std::strlen(bg.name), ' ') + bg.name;
    for (const char* file : kFontFiles) {
        SCOPED_TRACE(file);
        const Picture p = load_png(file);
        ASSERT_TRUE(p.ok);
        const auto rings = glyph_rings(p);
        char cell[32];
        std::snprintf(cell, sizeof cell, "\n%-16s", file);
        table += cell;
        for (const auto& bg : kBackgroundColours) {
            const Rgb bare{double(bg.rgb >> 16), double((bg.rgb >> 8) & 255), double(bg.rgb & 255)};
            const double ratio = std::min(best_ring_contrast(rings, bare),
                                          best_ring_contrast(rings, drawn_over(lightest, bare, 0.1)));
            std::snprintf(cell, sizeof cell, " %8.2f", ratio);
            table += cell;
            EXPECT_GE(ratio, 3.0) << "on " << bg.name;
        }
    }
    std::printf("%s\n", table.c_str());
}

// ------------------------------------------------------------------ the generator

std::map<std::string, std::vector<uint8_t>> folder(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read_bytes(e.path().string());
    return files;
}

TEST(MediaGenerator, WritesTheSameBytesOnEveryRun) {
    const fs::path base = fs::temp_directory_path() / ("tovalen_media_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path a = base / "a", b = base / "b";
    for (const fs::path& d : {a, b}) {
        const std::string cmd = std::string("\"") + TOVALEN_MEDIA_GEN + "\" \"" + d.string() + "\" > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    const auto fa = folder(a), fb = folder(b);
    EXPECT_EQ(fa.size(), fb.size());
    for (const auto& [name, bytes] : fa) {
        const auto it = fb.find(name);
        ASSERT_NE(it, fb.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name;
    }
    // The build's own folder holds the same files.
    EXPECT_EQ(folder(kMedia).size(), fa.size());
    fs::remove_all(base);
}

}  // namespace
