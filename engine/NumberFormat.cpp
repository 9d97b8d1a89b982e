#include "engine/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

std::string FormatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";  // also for -0: the player never sees a signed zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    // %g writes exponents as e+07 / e-05; the general form writes E+07 / E-05.
    std::string s(buf);
    auto e = s.find('e');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e);
        char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
        s = mantissa + "E" + sign + digits;
    }
    return s;
}

}  // namespace eng
