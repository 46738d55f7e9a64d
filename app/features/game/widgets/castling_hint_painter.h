#pragma once

#include <QColor>
#include <QQmlEngine>
#include <QQuickPaintedItem>

// One castling hint on a board square: corner brackets on a castling rook (the king may be
// dropped onto it), a dashed outline where the king lands.
class CastlingHintPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    enum Kind { RookTarget, KingLanding };
    Q_ENUM(Kind)

    explicit CastlingHintPainter(QQuickItem* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void kindChanged();
    void colorChanged();

private:
    Kind m_kind = RookTarget;
    QColor m_color;
};
