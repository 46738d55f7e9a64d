#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// Where the main window goes on a screen. Rectangles are in logical pixels; a screen is given
// by its available area (the screen less its panels and docks).
namespace window_geometry {

// The size the window opens at when it fits the screen.
inline constexpr QSize kPreferredSize{1280, 800};
// The share of the available area taken, in each direction, when the preferred size does not fit.
inline constexpr double kScreenShare = 0.9;

// The first window on a screen with `available` area: the preferred size where it fits, else
// that share of the area; never below `minimum` nor above the area; centred in the area.
QRect firstGeometry(const QRect& available, const QSize& minimum);

// A remembered window brought back: none when the middle of its top edge lies on none of the
// `screens`; otherwise its size, kept between `minimum` and that screen's area, moved as little
// as needed to lie wholly on it.
std::optional<QRect> restoredGeometry(const QRect& saved, const QList<QRect>& screens,
                                      const QSize& minimum);

} // namespace window_geometry
