#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// The clocks as the game screen shows them: the last values the service sent, whose clock runs,
// and the ticker that redraws the running one. The shown value of the running side is the stored
// one less the time since it was stored; the clocks never end a game themselves.
class GameClock : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    GameClock(Clock clock, std::chrono::milliseconds tickInterval, QObject* parent = nullptr);

    // Stores the values given (each floored at 0; an absent one keeps the stored value) and
    // the side whose clock runs ("w", "b" or none), as of now.
    void store(std::optional<qint64> white, std::optional<qint64> black,
               std::optional<QString> turn);
    // The same, keeping the running side.
    void storeValues(std::optional<qint64> white, std::optional<qint64> black);
    // No clock runs any more; the values stay.
    void stopRunning() { m_turn.reset(); }
    // No values, no running side.
    void reset();

    // The displayed values in milliseconds, or none before the service sent one.
    std::optional<qint64> whiteMs() const { return displayed(m_white, QStringLiteral("w")); }
    std::optional<qint64> blackMs() const { return displayed(m_black, QStringLiteral("b")); }
    const std::optional<QString>& turn() const { return m_turn; }

    // The ticker raises `tick` every interval while it runs; starting it restarts it.
    void startTicking() { m_ticker.start(); }
    void stopTicking() { m_ticker.stop(); }

signals:
    void tick();

private:
    std::optional<qint64> displayed(const std::optional<qint64>& value,
                                    const QString& letter) const;

    Clock m_clock;
    QTimer m_ticker;
    std::optional<qint64> m_white;
    std::optional<qint64> m_black;
    std::optional<std::chrono::steady_clock::time_point> m_sync;
    std::optional<QString> m_turn;
};
