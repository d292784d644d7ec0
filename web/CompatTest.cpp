// Checks engine/Compat.h's float from_chars and to_chars against the standard's behaviour, in the browser
// build's library (./dev.sh web-test runs it under node). The same tables pass against a complete
// library (g++ -std=c++20 -I. web/CompatTest.cpp), which is how they were checked.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "engine/Compat.h"

namespace {
int failures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("FAIL %s\n", what.c_str());
    }
}

void ReadCases() {
    constexpr float Untouched = 42.f;
    struct Case {
        const char* text;
        std::errc error;
        int consumed;  // characters read
        float value;   // what the float holds afterwards (Untouched when the read must leave it)
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"1.5", std::errc{}, 3, 1.5f},
        {"-0.25", std::errc{}, 5, -0.25f},
        {"3", std::errc{}, 1, 3.f},
        {"1e3", std::errc{}, 3, 1000.f},
        {"1.5xyz", std::errc{}, 3, 1.5f},  // stops at the first character that is not the number's
        {"inf", std::errc{}, 3, inf},
        {"-inf", std::errc{}, 4, -inf},
        {"0x1p3", std::errc{}, 1, 0.f},  // no hexadecimal in the general format: the "0" alone
        {"+1", std::errc::invalid_argument, 0, Untouched},
        {" 1", std::errc::invalid_argument, 0, Untouched},
        {"- 1", std::errc::invalid_argument, 0, Untouched},
        {"", std::errc::invalid_argument, 0, Untouched},
        {"-", std::errc::invalid_argument, 0, Untouched},
        {"abc", std::errc::invalid_argument, 0, Untouched},
        {"1e40", std::errc::result_out_of_range, 4, Untouched},
        {"1e-50", std::errc::result_out_of_range, 5, Untouched},
        {"1e-40", std::errc{}, 5, 1e-40f},  // subnormal, still a float
    };
    for (const Case& c : cases) {
        float v = Untouched;
        const char* end = c.text + std::strlen(c.text);
        auto [ptr, ec] = std::from_chars(c.text, end, v);
        const bool ok = ec == c.error && (ec == std::errc::invalid_argument || ptr == c.text + c.consumed) &&
                        (v == c.value || (std::isnan(v) && std::isnan(c.value)));
        Check(ok, std::string("from_chars \"") + c.text + "\" read " + std::to_string(v) + ", " +
                      std::to_string(ptr - c.text) + " characters");
    }
    // Only the given range is read, though more digits follow in memory.
    float v = 0;
    const char* text = "12345";
    auto [ptr, ec] = std::from_chars(text, text + 2, v);
    Check(ec == std::errc{} && ptr == text + 2 && v == 12.f, "from_chars reads past the end of its range");
    float nan = 0;
    const char* n = "nan";
    Check(std::from_chars(n, n + 3, nan).ec == std::errc{} && std::isnan(nan), "from_chars \"nan\"");
}

void WriteCases() {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {3.f, "3"},
        {100.f, "100"},
        {-0.f, "-0"},
        {0.f, "0"},
        {0.001f, "0.001"},  // a tie of lengths goes to fixed
        {1e-5f, "1e-05"},
        {1e10f, "1e+10"},
        {123456792.f, "123456792"},  // a whole number: its exact digits, as long as the shortest padded
        {1.f / 3.f, "0.33333334"},
        {-2.5e-3f, "-0.0025"},
        {FLT_MAX, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        char buf[64];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, c.value);
        const std::string got(buf, ec == std::errc{} ? ptr : buf);
        Check(ec == std::errc{} && got == c.text, std::string("to_chars wrote \"") + got + "\", not \"" + c.text + "\"");
    }
    char small[2];
    Check(std::to_chars(small, small + sizeof small, 1.5f).ec == std::errc::value_too_large,
          "to_chars into too small a buffer");
    // Whatever it writes reads back to the same float.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t b = bits(random);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) continue;
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
        float back = 0;
        auto read = std::from_chars(buf, end, back);
        if (ec != std::errc{} || read.ec != std::errc{} || read.ptr != end || back != f) {
            Check(false, "round trip of " + std::string(buf, end));
            break;
        }
    }
}
}  // namespace

int main() {
    ReadCases();
    WriteCases();
    std::printf("%s\n", failures ? "compat: FAILED" : "compat: float from_chars and to_chars as the standard's");
    return failures ? 1 : 0;
}
