// Number text, text to number, fixed formatting, substrings, the overlap test,
// degrees, remainders and the host check: tables of cases, each failure
// naming its input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

#include "engine/engine.h"

namespace {

TEST(EngineInt, TruncatesTowardZeroAndSaturates) {
    struct Case {
        double in;
        EngineInt out;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {1e300, 2147483647},
        {-2147483648.5, -2147483647 - 1},
        {-1e300, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(eng_int(c.in), c.out) << "eng_int(" << c.in << ")";
}

TEST(NumberText, TenSignificantDigitsNoTrailingZeros) {
    struct Case {
        double in;
        std::string out;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {5, "5"},
        {-5, "-5"},
        {0.5, "0.5"},
        {0.8, "0.8"},
        {0.2, "0.2"},
        {0.5099999999999999, "0.51"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.3333333333"},
        {2.0 / 3, "0.6666666667"},
        {-1.5, "-1.5"},
        {123456789, "123456789"},
        {1234567890, "1234567890"},
        {12345678901.0, "12345678900"},  // rounded to ten digits, still plain
        {9999999999.5, "10000000000"},
        {1e15, "1000000000000000"},
        {1e20, "100000000000000000000"},
        // Never an exponent, however large or small: text to number reads none.
        {1e21, "1000000000000000000000"},
        {-2.5e22, "-25000000000000000000000"},
        {0.001, "0.001"},
        {1e-7, "0.0000001"},
        {1.5e-8, "0.000000015"},
        {8.881784197001252e-18, "0.000000000000000008881784197"},  // MUSIC stepped from 20 to 0
        {100.25, "100.25"},
        {2147483648.0, "2147483648"},
        {1e300, "1" + std::string(300, '0')},
        {-1e300, "-1" + std::string(300, '0')},
        // The largest double would round up past every double: one step down instead.
        {std::numeric_limits<double>::max(), "1797693134" + std::string(299, '0')},
        {std::numeric_limits<double>::min(), "0." + std::string(307, '0') + "2225073859"},
        {std::numeric_limits<double>::denorm_min(), "0." + std::string(323, '0') + "4940656458"},
        {std::nan(""), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng_string_from_number(c.in), c.out) << "number text of " << c.in;
}

// Whatever the game holds, the text reads back as that value rounded to ten
// significant digits, which a value of ten digits or fewer is already: that
// one comes back bit for bit. The rounding is checked against the C library's
// own ("%.9e" read back by strtod).
TEST(NumberText, ReadsBackAsTheValueAtTenSignificantDigits) {
    auto rounded = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.9e", v);
        return std::strtod(buf, nullptr);
    };
    auto check = [&](double v, double expected) {
        const std::string text = eng_string_from_number(v);
        const double back = eng_string_to_number(text);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Bit for bit, so 0 and -0 are not the same here; -0 is written "0".
        EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0)
            << std::setprecision(17) << v << " wrote \"" << text << "\", read " << back << ", wanted "
            << expected;
    };
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> exponent(-300, 300), sign(-1, 1);
    for (int k = 0; k < 20000; ++k) {
        const double v = std::copysign(std::pow(10.0, exponent(rng)), sign(rng));
        check(v, rounded(v));
    }
    // Ten-digit decimals across the range: exactly what they were.
    std::uniform_int_distribution<long long> ten_digits(1000000000LL, 9999999999LL);
    std::uniform_int_distribution<int> power(-309, 298);
    for (int k = 0; k < 20000; ++k) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%llde%d", k % 2 ? "-" : "", ten_digits(rng), power(rng));
        const double v = std::strtod(buf, nullptr);
        check(v, v);
    }
    // Whole numbers up to 2^53, and the ends of the range.
    std::uniform_int_distribution<long long> whole(0, 1LL << 53);
    for (int k = 0; k < 5000; ++k) {
        const double v = static_cast<double>(whole(rng));
        check(v, rounded(v));
        if (v < 1e10) check(v, v);
    }
    check(9007199254740992.0, 9007199255000000.0);  // 2^53
    check(0.0, 0.0);
    check(-0.0, 0.0);
    check(std::numeric_limits<double>::min(), rounded(std::numeric_limits<double>::min()));
    check(-std::numeric_limits<double>::min(), rounded(-std::numeric_limits<double>::min()));
    check(std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min());
    check(std::numeric_limits<double>::max(), 1.797693134e308);
    check(-std::numeric_limits<double>::max(), -1.797693134e308);
    for (double v : {0.8, 0.2, 0.51, 5.0, -3.25, 1e15, 123.456, 1e-7, 1e21, -1e300, 1e-8}) check(v, v);
}

TEST(TextToNumber, LongestLeadingDecimal) {
    struct Case {
        std::string in;
        double out;
    } cases[] = {
        {"0.5abc", 0.5},
        {"NO_DATA", 0},
        {"", 0},
        {"-3", -3},
        {"+7", 7},
        {".", 0},
        {"-", 0},
        {"-.", 0},
        {".5", 0.5},
        {"-.25x", -0.25},
        {"5.", 5},
        {"  42", 42},
        {"\t1.5", 1.5},
        {"1 2", 1},
        {"1e5", 1},  // no exponents: plain decimals only
        {"0x10", 0},
        {"12.34.56", 12.34},
        {"--1", 0},
        {"007", 7},
        {"0.51", 0.51},
        {"99999999999999999999", 1e20},
        {"1" + std::string(300, '0'), 1e300},
        {"-1" + std::string(300, '0') + ".5", -1e300},
        {"0." + std::string(299, '0') + "1", 1e-300},
        {"0." + std::string(400, '0') + "1", 0},  // below the smallest double
        {"-0." + std::string(400, '0') + "1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng_string_to_number(c.in), c.out) << "text \"" << c.in << "\"";
    EXPECT_TRUE(std::isinf(eng_string_to_number(std::string(400, '9'))));
    EXPECT_TRUE(std::isinf(eng_string_to_number("1797693135" + std::string(299, '0'))));
}

TEST(FormatFixed, RightAlignedHalvesAwayFromZero) {
    struct Case {
        int width, decimals;
        double value;
        const char* out;
    } cases[] = {
        {7, 0, 42, "     42"},
        {2, 0, 123, "123"},  // a longer number is shown whole
        {2, 0, 5, " 5"},
        {3, 0, 100, "100"},
        {5, 0, 0, "    0"},
        {6, 0, 2.5, "     3"},
        {6, 0, -2.5, "    -3"},
        {1, 0, 0.5, "1"},
        {1, 0, -0.4, "0"},  // no "-0"
        {6, 2, 3.14159, "  3.14"},
        {6, 2, 1.005, "  1.00"},  // 1.005 sits just below the half in binary
        {4, 1, 0.25, " 0.3"},
        {0, 0, 7, "7"},
        {-3, 0, 7, "7"},
        {3, -1, 7.6, "  8"},
        {8, 0, 1234567, " 1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng_format_fixed(c.width, c.decimals, c.value), c.out)
            << "format(" << c.width << ", " << c.decimals << ", " << c.value << ")";
}

TEST(Substring, OneBasedAndClipped) {
    struct Case {
        const char* text;
        int start, count;
        const char* out;
    } cases[] = {
        {"HELLO", 1, 3, "HEL"},
        {"HELLO", 2, 2, "EL"},
        {"HELLO", 4, 10, "LO"},
        {"HELLO", 6, 1, ""},
        {"HELLO", 0, 2, "H"},  // position 0 is before the text
        {"HELLO", -3, 5, "H"},
        {"HELLO", 1, 0, ""},
        {"HELLO", 1, -1, ""},
        {"", 1, 5, ""},
        {"HELLO", 2147483647, 2147483647, ""},
        {"HELLO", -2147483647 - 1, 2147483647, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng_substring(c.text, c.start, c.count), c.out)
            << "substring(\"" << c.text << "\", " << c.start << ", " << c.count << ")";
}

TEST(BoxesOverlap, SharePixel) {
    struct Case {
        EngineInt x1, y1, w1, h1, x2, y2, w2, h2;
        int out;
    } cases[] = {
        {0, 0, 10, 10, 5, 5, 10, 10, 1},
        {0, 0, 10, 10, 9, 9, 1, 1, 1},    // the last pixel x + w - 1
        {0, 0, 10, 10, 10, 0, 5, 5, 0},   // touching edges share no pixel
        {0, 0, 10, 10, 0, 10, 5, 5, 0},
        {10, 0, 5, 5, 0, 0, 10, 10, 0},
        {0, 0, 10, 10, 2, 2, 3, 3, 1},    // inside
        {2, 2, 3, 3, 0, 0, 10, 10, 1},
        {0, 0, 0, 10, 0, 0, 10, 10, 0},   // zero width never overlaps
        {0, 0, 10, 10, 5, 5, -3, 10, 0},  // negative width never overlaps
        {0, 0, 10, 0, 0, 0, 10, 10, 0},
        {-5, -5, 6, 6, 0, 0, 1, 1, 1},
        {2147483600, 0, 100, 1, 2147483640, 0, 100, 1, 1},  // no wrap-around
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng_boxes_overlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.out)
            << "(" << c.x1 << "," << c.y1 << "," << c.w1 << "," << c.h1 << ") vs (" << c.x2 << ","
            << c.y2 << "," << c.w2 << "," << c.h2 << ")";
}

TEST(Degrees, QuarterTurnsExact) {
    EXPECT_EQ(eng_sin_deg(0), 0.0);
    EXPECT_EQ(eng_sin_deg(90), 1.0);
    EXPECT_EQ(eng_sin_deg(180), 0.0);
    EXPECT_EQ(eng_sin_deg(270), -1.0);
    EXPECT_EQ(eng_sin_deg(-90), -1.0);
    EXPECT_EQ(eng_sin_deg(720 + 180), 0.0);
    EXPECT_EQ(eng_cos_deg(90), 0.0);
    EXPECT_EQ(eng_cos_deg(180), -1.0);
    EXPECT_EQ(eng_cos_deg(-360), 1.0);
    EXPECT_NEAR(eng_sin_deg(30), 0.5, 1e-15);
    EXPECT_NEAR(eng_cos_deg(60), 0.5, 1e-15);
    EXPECT_NEAR(eng_sin_deg(-30), -0.5, 1e-15);
    // The clock-driven sway: large angles keep their precision.
    EXPECT_NEAR(eng_sin_deg(3600000.0 + 30), 0.5, 1e-12);
}

TEST(IntRemainder, CSemanticsZeroForZeroDivisor) {
    EXPECT_EQ(eng_int_remainder(7, 3), 1);
    EXPECT_EQ(eng_int_remainder(-7, 3), -1);
    EXPECT_EQ(eng_int_remainder(7, -3), 1);
    EXPECT_EQ(eng_int_remainder(30, 30), 0);
    EXPECT_EQ(eng_int_remainder(5, 0), 0);
    EXPECT_EQ(eng_int_remainder(-2147483647 - 1, -1), 0);
    EXPECT_EQ(eng_min_number_int(2.9, 5), 2);
    EXPECT_EQ(eng_min_number_int(9.5, 5), 5);
    EXPECT_EQ(eng_min_number_int(-2.9, 5), -2);
}

// Only what could bend the address or the request is refused; every other
// text is left to the resolver.
TEST(HostCheck, RefusesOnlyWhatCouldBendTheAddressOrTheRequest) {
    struct Case {
        std::string host;
        int out;
    } cases[] = {
        {"hiscores.tovalen.invalid", 1},
        {"localhost", 1},
        {"example.com.", 1},
        {"127.0.0.1", 1},
        {"127.1", 1},  // the resolver reads it as 127.0.0.1
        {"123", 1},
        {"999.1.1.1", 1},
        {"my_host", 1},  // legal in /etc/hosts
        {"NO_DATA", 1},
        {"-host.com", 1},
        {"a..b", 1},
        {std::string(64, 'a') + ".com", 1},
        {"caf\xC3\xA9.fr", 1},
        {"::1", 1},
        {"2001:db8::8a2e:370:7334", 1},
        {"[::1]", 1},
        {"[2001:db8::1]", 1},
        {"[host]", 1},  // no colon: the resolver finds no such name
        {"", 0},
        {"a b", 0},
        {" host", 0},
        {"host\n", 0},
        {"host\r\nX: y", 0},
        {"tab\there", 0},
        {"host\x7f", 0},
        {std::string("ho\0st", 5), 0},
        {"http://x", 0},
        {"x/y", 0},
        {"x?y", 0},
        {"x#y", 0},
        {"user@host", 0},
        {"host:80", 0},
        {"[::1]:80", 0},
        {"[host:80]", 0},
        {"[::1", 0},
        {"::1]", 0},
        {"[[::1]]", 0},
        {"::g", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(eng_is_valid_host(c.host), c.out) << "host \"" << c.host << "\"";
    std::string long_name;
    for (int k = 0; k < 4; ++k) long_name += std::string(62, 'a') + ".";
    long_name += "ab";  // 254 bytes
    EXPECT_EQ(eng_is_valid_host(long_name), 0);
    long_name.pop_back();  // 253
    EXPECT_EQ(eng_is_valid_host(long_name), 1);
}

}  // namespace
