// Numbers and texts: the conversions every screen shows its values through.
// They are pure and locale-free, so the settings file reads the same on every
// system and a test sees exactly what the game draws.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/engine.h"

EngineInt eng_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<EngineInt>::max();
    if (value <= -2147483648.0) return std::numeric_limits<EngineInt>::min();
    return static_cast<EngineInt>(value);  // truncates toward zero
}

// Ten significant digits hide the binary noise of sums such as 0.1 + 0.2 and
// of volumes stepped by hundredths (0.5099999999999999 is "0.51"). Every
// finite value is written in plain digits, however small or large (1e-18 is
// "0.000000000000000001", 1e21 "1000000000000000000000"): text to number reads
// no exponent, so a written "1e+21" would come back as 1, and a volume stepped
// down to 8.9e-18 would come back as full volume.
EngineString eng_string_from_number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";  // also -0

    // d.ddddddddde+XX: the ten significant digits and the exponent of the
    // value after rounding (so 9.9999999999 becomes 1.000000000e+01).
    char buf[64];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 9);
    const std::string s(buf, written.ptr);
    const size_t e = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    const int exponent = std::atoi(s.c_str() + e + 1);
    // The largest doubles round up to 1.797693135e308, beyond every double:
    // they are written one step toward zero, so a finite value reads back finite.
    if (exponent == 308 && digits == "1797693135") digits = "1797693134";
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, point) + "." + digits.substr(point);
    }
    return out;
}

// Leading blanks are skipped; then an optional sign, digits and an optional
// "." with digits. No exponent: the game only ever writes plain decimals, and
// a text such as "5e3" in a hand-edited file reads as 5.
double eng_string_to_number(const EngineString& text) {
    size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
        negative = text[k] == '-';
        ++k;
    }
    const size_t start = k;
    size_t digit_count = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k, ++digit_count;
    const bool whole_part = text.find_first_not_of('0', start) < k;  // a digit from 1 to 9 before any "."
    if (k < text.size() && text[k] == '.') {
        size_t m = k + 1;
        size_t fraction = 0;
        while (m < text.size() && text[m] >= '0' && text[m] <= '9') ++m, ++fraction;
        if (fraction > 0 || digit_count > 0) k = m;
        digit_count += fraction;
    }
    if (digit_count == 0) return 0;
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + k, value,
                                        std::chars_format::fixed);
    // Out of range: beyond the largest double when the text has a whole part,
    // else a fraction below the smallest one, which is 0.
    if (result.ec == std::errc::result_out_of_range)
        value = whole_part ? std::numeric_limits<double>::infinity() : 0;
    else if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

// Halves round away from zero (2.5 with no decimals is "3"), the rule a
// player expects of a shown score or level.
EngineString eng_format_fixed(int width, int decimals, double value) {
    if (decimals < 0) decimals = 0;
    if (decimals > 20) decimals = 20;
    if (width < 0) width = 0;
    if (width > 200) width = 200;
    double rounded = value;
    const double scale = std::pow(10.0, decimals);
    if (std::isfinite(value) && std::fabs(value * scale) < 1e15)
        rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0"
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, rounded);
    return buf;
}

EngineString eng_substring(const EngineString& text, int start, int count) {
    if (count <= 0) return "";
    long long from = static_cast<long long>(start) - 1;
    long long to = from + count;  // one past the last byte asked for
    if (from < 0) from = 0;
    if (to > static_cast<long long>(text.size())) to = static_cast<long long>(text.size());
    if (from >= to) return "";
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

int eng_boxes_overlap(EngineInt x1, EngineInt y1, EngineInt w1, EngineInt h1,
                      EngineInt x2, EngineInt y2, EngineInt w2, EngineInt h2) {
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) return 0;
    // 64-bit ends, so boxes near the 32-bit limits cannot wrap around.
    const long long r1 = static_cast<long long>(x1) + w1, r2 = static_cast<long long>(x2) + w2;
    const long long b1 = static_cast<long long>(y1) + h1, b2 = static_cast<long long>(y2) + h2;
    return x1 < r2 && x2 < r1 && y1 < b2 && y2 < b1 ? 1 : 0;
}

namespace {
// Reduces to [0, 360) first, so whole quarter turns give exact results
// (sin 180 is 0, not 1.2e-16) and large clock-driven angles keep precision.
double reduce_degrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    return d;
}
constexpr double kPi = 3.14159265358979323846;
}  // namespace

double eng_sin_deg(double degrees) {
    if (!std::isfinite(degrees)) return std::nan("");
    const double d = reduce_degrees(degrees);
    if (d == 0 || d == 180) return 0;
    if (d == 90) return 1;
    if (d == 270) return -1;
    return std::sin(d * kPi / 180.0);
}

double eng_cos_deg(double degrees) {
    if (!std::isfinite(degrees)) return std::nan("");
    const double d = reduce_degrees(degrees);
    if (d == 90 || d == 270) return 0;
    if (d == 0) return 1;
    if (d == 180) return -1;
    return std::cos(d * kPi / 180.0);
}

EngineInt eng_int_remainder(EngineInt a, EngineInt b) {
    if (b == 0) return 0;
    if (b == -1) return 0;  // INT_MIN % -1 would trap
    return a % b;
}

EngineInt eng_min_number_int(double a, EngineInt b) {
    const EngineInt ia = eng_int(a);
    return ia < b ? ia : b;
}
