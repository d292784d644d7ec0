// What the browser build's C++ library (libc++ 13) lacks of the C++20 the game uses, under the standard
// names, so that the game's code stays as it is: coroutines (there only as <experimental/coroutine>) and
// float from_chars / to_chars. Included only by the files that use them; with a complete library (every
// native build) it adds nothing.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <string_view>
#include <system_error>

// clang finds the experimental coroutine_traits itself, with a warning; a coroutine_traits of ours in std
// would stop the build as a mix of the two.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"

namespace std {

using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

// As the standard's: no leading space or '+', no hexadecimal in the general format, value untouched
// unless a number was read in range.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    const from_chars_result invalid{first, errc::invalid_argument};
    if (first >= last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)) ||
        fmt != chars_format::general)
        return invalid;
    const char* digits = *first == '-' ? first + 1 : first;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // "0x1p3" reads as its "0" in the general format.
        value = *first == '-' ? -0.f : 0.f;
        return {digits + 1, errc{}};
    }
    if (digits < last && std::isspace(static_cast<unsigned char>(*digits))) return invalid;
    char buf[128];
    const size_t n = static_cast<size_t>(last - first) < sizeof buf - 1 ? static_cast<size_t>(last - first)
                                                                         : sizeof buf - 1;
    std::memcpy(buf, first, n);
    buf[n] = '\0';
    char* end = nullptr;
    errno = 0;
    const float read = std::strtof(buf, &end);
    if (end == buf) return invalid;
    const char* stop = first + (end - buf);
    // strtof flags a subnormal result too; only one that overflowed or vanished is out of range.
    if (errno == ERANGE && (std::isinf(read) || read == 0.f)) return {stop, errc::result_out_of_range};
    value = read;
    return {stop, errc{}};
}

// The shortest text that reads back to value, in fixed or scientific notation, whichever is shorter
// (fixed on a tie), as the standard's plain to_chars.
inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[64];
    if (std::isnan(value)) {
        std::strcpy(text, std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        std::strcpy(text, value < 0 ? "-inf" : "inf");
    } else {
        char sci[32];
        int precision = 0;
        for (; precision < 9; ++precision) {
            std::snprintf(sci, sizeof sci, "%.*e", precision, static_cast<double>(value));
            if (std::strtof(sci, nullptr) == value) break;
        }
        // sci is [-]d[.ddd]e±XX: its digits and exponent make the fixed form.
        const char* p = sci;
        std::string_view sign = *p == '-' ? (++p, "-") : "";
        char digits[16];
        int count = 0;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits[count++] = *p;
        const int exponent = std::atoi(p + 1);
        char fixed[64];
        int f = 0;
        for (char c : sign) fixed[f++] = c;
        if (exponent >= count - 1) {
            // A whole number: its exact digits are as short as the shortest padded with zeros, and
            // nearer the value.
            f += std::snprintf(fixed + f, sizeof fixed - f, "%.0f", std::fabs(static_cast<double>(value)));
        } else if (exponent >= 0) {
            for (int i = 0; i < count; ++i) {
                if (i == exponent + 1) fixed[f++] = '.';
                fixed[f++] = digits[i];
            }
        } else {
            fixed[f++] = '0';
            fixed[f++] = '.';
            for (int i = 0; i < -exponent - 1; ++i) fixed[f++] = '0';
            for (int i = 0; i < count; ++i) fixed[f++] = digits[i];
        }
        fixed[f] = '\0';
        std::strcpy(text, std::strlen(fixed) <= std::strlen(sci) ? fixed : sci);
    }
    const size_t size = std::strlen(text);
    if (static_cast<size_t>(last - first) < size) return {last, errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, errc{}};
}

}  // namespace std

#endif
