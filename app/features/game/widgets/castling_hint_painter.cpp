/*
 * Paints one castling hint as a Qt Quick item: setKind and setColor store the value, ask for a
 * repaint and notify QML, and paint draws either four corner brackets or a dashed rounded outline.
 * Every length in the drawing is a fraction of the item's shorter side, so the hint scales with
 * the square it sits on.
 */
#include "features/game/widgets/castling_hint_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

CastlingHintPainter::CastlingHintPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void CastlingHintPainter::setKind(Kind kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    update();
    emit kindChanged();
}

void CastlingHintPainter::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
    emit colorChanged();
}

void CastlingHintPainter::paint(QPainter* painter) {
    const qreal w = width();
    const qreal h = height();
    // For a 50×50 item m is 50, so the pen is 3.5 wide, the inset is 6 and each bracket arm is 11.
    const qreal m = std::min(w, h);
    // A zero-size item draws nothing, which also keeps the dash pattern below from dividing by a
    // zero pen width.
    if (m <= 0) return;
    QColor stroke = m_color;
    stroke.setAlphaF(stroke.alphaF() * 0.95f);
    QPen pen(stroke, 0.07 * m);
    const qreal i = 0.12 * m;
    const QRectF inner(QPointF(i, i), QPointF(w - i, h - i));
    painter->setRenderHint(QPainter::Antialiasing);

    if (m_kind == RookTarget) {
        painter->setPen(pen);
        const qreal arm = 0.22 * m;
        // Each bracket is two arms from a corner of the inset rectangle; dx and dy of ±1 point
        // both arms inward.
        const auto corner = [&](QPointF at, qreal dx, qreal dy) {
            painter->drawLine(at, at + QPointF(dx * arm, 0));
            painter->drawLine(at, at + QPointF(0, dy * arm));
        };
        corner(inner.topLeft(), 1, 1);
        corner(inner.topRight(), -1, 1);
        corner(inner.bottomLeft(), 1, -1);
        corner(inner.bottomRight(), -1, -1);
        return;
    }
    // 5-pixel dashes and 4-pixel gaps; QPen counts dash lengths in pen widths.
    pen.setDashPattern({5.0 / pen.widthF(), 4.0 / pen.widthF()});
    // Flat caps keep each dash at its pattern length, where square or round caps would extend it
    // past its ends.
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath outline;
    // The corner radius equals the inset.
    outline.addRoundedRect(inner, i, i);
    painter->drawPath(outline);
}
