#pragma once

#include <QColor>

// Small colour operations shared by the theme: opacity, mixing, compositing and a tonal palette
// in CIE L*a*b* space (tone = L*), used to fill the colour roles a style does not set itself.
namespace ColorMath {

// The colour with its alpha set to `opacity` (0 to 1) of full.
QColor withOpacity(const QColor& color, double opacity);

// Linear interpolation of each channel from `from` towards `to` by `t` (0 to 1).
QColor mix(const QColor& from, const QColor& to, double t);

// `top` (with its alpha) composited over `bottom`; the result has the bottom's alpha.
QColor alphaBlend(const QColor& top, const QColor& bottom);

// Hue (degrees) and chroma of a colour in CIE LCh(ab).
struct HueChroma {
    double hue = 0;
    double chroma = 0;
};
HueChroma hueChroma(const QColor& color);

// The colour of lightness `tone` (0 to 100) with the given hue, and the largest chroma not above
// `chroma` that sRGB can show.
QColor toneOf(double hue, double chroma, double tone);

} // namespace ColorMath
