/*
 * Provides colour helpers for the theme: alpha and channel blends on sRGB bytes, and a CIELAB/LCh
 * round trip. The round trip reads a colour's hue and chroma, or builds a colour of a given hue
 * and lightness. Conversion goes from sRGB to linear light to XYZ (D65) to Lab, and back by the
 * inverse steps. toneOf searches for the largest chroma the sRGB gamut can show at the requested
 * tone and hue.
 */
#include "theme/color_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ColorMath {
namespace {

struct Lab {
    double l, a, b;
};

// The sRGB transfer curve; input and output are in 0..1.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// D65 white point.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

// Below (6/29)³ ≈ 0.00886 the cube root is replaced by a line, so dark colours keep a finite
// slope.
double labF(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

double labFInv(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29.0);
}

Lab toLab(const QColor& color) {
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()),
                 b = toLinear(color.blueF());
    const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Linear sRGB channels of a Lab colour; outside 0..1 when sRGB cannot show it.
std::array<double, 3> linearRgb(const Lab& lab) {
    // Inverse of toLab: undo the f function on each axis, scale by the white point, then apply the
    // XYZ-to-linear-sRGB matrix.
    const double fy = (lab.l + 16) / 116;
    const double x = kXn * labFInv(fy + lab.a / 500);
    const double y = kYn * labFInv(fy);
    const double z = kZn * labFInv(fy - lab.b / 200);
    return {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
            0.0557 * x - 0.2040 * y + 1.0570 * z};
}

// The 1e-4 margin absorbs rounding in the round trip, so colours exactly on the gamut edge count
// as inside.
bool inGamut(const std::array<double, 3>& rgb) {
    constexpr double eps = 1e-4;
    return std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= -eps && c <= 1 + eps; });
}

Lab fromLch(double l, double chroma, double hue) {
    const double rad = hue * std::numbers::pi / 180.0;
    return {l, chroma * std::cos(rad), chroma * std::sin(rad)};
}

} // namespace

// Replaces alpha rather than scaling it; opacity is clamped to 0..1, so 0.5 gives alpha 128.
QColor withOpacity(const QColor& color, double opacity) {
    QColor result = color;
    result.setAlpha(qRound(std::clamp(opacity, 0.0, 1.0) * 255));
    return result;
}

// t is not clamped; values beyond 0..1 extrapolate, and each channel is then clamped to 0..255.
QColor mix(const QColor& from, const QColor& to, double t) {
    auto lerp = [t](int a, int b) { return std::clamp(qRound(a + (b - a) * t), 0, 255); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()),
                  lerp(from.blue(), to.blue()), lerp(from.alpha(), to.alpha()));
}

// The result keeps bottom's alpha; with top alpha 0.25, each colour channel is 0.25 × top + 0.75 ×
// bottom.
QColor alphaBlend(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    auto blend = [a](int t, int b) { return std::clamp(qRound(t * a + b * (1 - a)), 0, 255); };
    return QColor(blend(top.red(), bottom.red()), blend(top.green(), bottom.green()),
                  blend(top.blue(), bottom.blue()), bottom.alpha());
}

// atan2 gives −180..180 degrees, and adding 360 to negatives puts hue in 0..360. Chroma is the
// distance from the grey axis in the a–b plane.
HueChroma hueChroma(const QColor& color) {
    const Lab lab = toLab(color);
    double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    if (hue < 0) hue += 360;
    return {hue, std::hypot(lab.a, lab.b)};
}

// tone is Lab lightness, clamped to 0..100; a negative chroma becomes 0.
QColor toneOf(double hue, double chroma, double tone) {
    tone = std::clamp(tone, 0.0, 100.0);
    double lo = 0, hi = std::max(0.0, chroma);
    // When the requested chroma is out of gamut, the interval is halved 24 times: lo moves only to
    // in-gamut midpoints and hi only to out-of-gamut ones. For chroma 100 this resolves to about
    // 100 / 2²⁴ ≈ 6e-6.
    if (!inGamut(linearRgb(fromLch(tone, hi, hue)))) {
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2;
            (inGamut(linearRgb(fromLch(tone, mid, hue))) ? lo : hi) = mid;
        }
        // Uses the largest chroma found in gamut.
        hi = lo;
    }
    const auto rgb = linearRgb(fromLch(tone, hi, hue));
    // Clamping in linear light first absorbs the small excursions that inGamut's eps allows,
    // before the transfer curve is applied.
    auto channel = [](double c) {
        return std::clamp(qRound(fromLinear(std::clamp(c, 0.0, 1.0)) * 255), 0, 255);
    };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

} // namespace ColorMath
