#pragma once
// Colours as the common colour blindnesses see them, and how far apart two
// colours look: Machado, Oliveira and Fernandes' (2009) simulation matrices
// for protanopia and deuteranopia at full severity, on linear RGB, and the
// CIE 1976 colour difference in CIELAB (D65).

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/types.h"

namespace orve_test {

enum class vision { normal, protanopia, deuteranopia };

inline platform::COLOR as_seen(platform::COLOR c, vision v) {
    using M = std::array<std::array<double, 3>, 3>;
    static constexpr M protan = {{{0.152286, 1.052583, -0.204868},
                                  {0.114503, 0.786281, 0.099216},
                                  {-0.003882, -0.048116, 1.051998}}};
    static constexpr M deutan = {{{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}}};
    if (v == vision::normal)
        return c;
    const M& m = v == vision::protanopia ? protan : deutan;
    auto linear = [](int x) {
        const double s = x / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    auto encoded = [](double l) {
        l = std::clamp(l, 0.0, 1.0);
        const double s = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
        return static_cast<int>(std::lround(s * 255));
    };
    const double in[3] = {linear(c.r), linear(c.g), linear(c.b)};
    int out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = encoded(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]);
    return platform::rgb(out[0], out[1], out[2]);
}

// CIE76 delta E: about 2.3 is just noticeable, 10 and more clearly apart.
inline double colour_distance(platform::COLOR a, platform::COLOR b) {
    auto lab = [](platform::COLOR c) {
        auto linear = [](int x) {
            const double s = x / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                               0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
        return std::array<double, 3>{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

} // namespace orve_test
