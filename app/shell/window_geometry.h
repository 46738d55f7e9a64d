#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// Where the main window goes on a screen. Rectangles are in logical pixels; a screen is given
// by its available area (the screen less its panels and docks).
namespace window_geometry {

// The size the window opens at on a screen large enough for it.
inline constexpr QSize kPreferredSize{1280, 800};
// The most of the available area the first window takes in each direction, which leaves room
// for the window's frame.
inline constexpr double kScreenShare = 0.9;

// The first window on a screen with `available` area: the preferred size, in each direction no
// more than that share of the area; never below `minimum` nor above the area; centred in it.
QRect firstGeometry(const QRect& available, const QSize& minimum);

// A remembered window brought back: none when the middle of its top edge lies on none of the
// `screens`; otherwise its size, kept between `minimum` and that screen's area, moved as little
// as needed to lie wholly on it.
std::optional<QRect> restoredGeometry(const QRect& saved, const QList<QRect>& screens,
                                      const QSize& minimum);

} // namespace window_geometry
