#include "shell/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace window_geometry {
namespace {

// `wanted` no smaller than `minimum` and no larger than `available`, in each direction.
QSize fitted(const QSize& wanted, const QSize& minimum, const QSize& available) {
    return {std::min(std::max(wanted.width(), minimum.width()), available.width()),
            std::min(std::max(wanted.height(), minimum.height()), available.height())};
}

// `rect` shifted as little as needed to lie within `area` (it is no larger than `area`).
QRect movedInto(QRect rect, const QRect& area) {
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

} // namespace

QRect firstGeometry(const QRect& available, const QSize& minimum) {
    // The share leaves room for the window's frame, which is not known before it is shown.
    const auto share = [](int length) {
        return static_cast<int>(std::lround(length * kScreenShare));
    };
    const QSize wanted(std::min(kPreferredSize.width(), share(available.width())),
                       std::min(kPreferredSize.height(), share(available.height())));
    QRect rect(QPoint(), fitted(wanted, minimum, available.size()));
    rect.moveCenter(available.center());
    return movedInto(rect, available);
}

std::optional<QRect> restoredGeometry(const QRect& saved, const QList<QRect>& screens,
                                      const QSize& minimum) {
    if (!saved.isValid()) return std::nullopt;
    const QPoint topMiddle(saved.left() + saved.width() / 2, saved.top());
    const auto screen = std::find_if(screens.begin(), screens.end(),
                                     [&](const QRect& area) { return area.contains(topMiddle); });
    if (screen == screens.end()) return std::nullopt;
    QRect rect(saved.topLeft(), fitted(saved.size(), minimum, screen->size()));
    return movedInto(rect, *screen);
}

} // namespace window_geometry
