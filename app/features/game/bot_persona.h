#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>

enum class BotMood {
    greeting,
    lostPiece,
    tookPiece,
    givingCheck,
    inCheck,
    promotion,
    castled,
    thinking,
    won,
    lost,
    drew,
};

// One line of the bot: its mood and which of the mood's three lines. The speech bubble uses it
// as its identity, so only a new line animates in.
struct BotLine {
    BotMood mood = BotMood::greeting;
    int variant = 0;

    friend bool operator==(const BotLine&, const BotLine&) = default;
};

inline size_t qHash(const BotLine& line, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(line.mood), line.variant);
}

class BotPersona {
public:
    // The bot's line for the game so far: the mood from the result or the last SAN move, the
    // variant from the number of moves.
    static BotLine read(bool botPlaysWhite, const std::optional<QString>& result,
                        const QStringList& sanMoves);
};
