#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

struct NumberedMove {
    int number = 1;
    QString white;
    std::optional<QString> black;

    friend bool operator==(const NumberedMove&, const NumberedMove&) = default;
};

// Texts for results, end reasons, error codes and connection states, the clock format and
// the numbering of the move list. Labels follow the active translation.
class GamePresentation {
    Q_DECLARE_TR_FUNCTIONS(GamePresentation)

public:
    static std::optional<QString> errorLabel(const QString& code);
    static QString resultLabel(const QString& result);
    static std::optional<QString> reasonLabel(const std::optional<QString>& reason);
    // By the position of the state in the realtime client's connection states: disconnected,
    // connecting, connected, reconnecting, failed; the last and anything after read "Offline".
    static QString connectionLabel(int stateIndex);
    template <typename State>
    requires std::is_enum_v<State>
    static QString connectionLabel(State state) { return connectionLabel(static_cast<int>(state)); }

    static QList<NumberedMove> numberedMoves(const QStringList& san);
    static QString formatClock(std::optional<qint64> milliseconds);
};
