/*
 * Chooses the bot's mood from a finished game's result, else from the last SAN move. The variant
 * comes from the move count.
 */
#include "features/game/bot_persona.h"

namespace {

BotMood mood(bool botPlaysWhite, const std::optional<QString>& result, const QStringList& san) {
    if (result == QStringLiteral("1-0")) return botPlaysWhite ? BotMood::won : BotMood::lost;
    if (result == QStringLiteral("0-1")) return botPlaysWhite ? BotMood::lost : BotMood::won;
    if (result == QStringLiteral("1/2-1/2")) return BotMood::drew;
    if (san.isEmpty()) return BotMood::greeting;

    // With an odd count White moved last. For example, three moves with the bot as White means the
    // bot made the last move.
    const bool oddCount = san.size() % 2 == 1;
    const bool botMoved = oddCount == botPlaysWhite;
    const QString& last = san.last();
    // Order matters: a promotion that gives check ("e8=Q+") reads as promotion, and castling with
    // check reads as castled.
    if (last.contains(QLatin1Char('='))) return BotMood::promotion;
    if (last.startsWith(QStringLiteral("O-O"))) return BotMood::castled;
    if (last.contains(QLatin1Char('+')) || last.contains(QLatin1Char('#')))
        return botMoved ? BotMood::givingCheck : BotMood::inCheck;
    if (last.contains(QLatin1Char('x'))) return botMoved ? BotMood::tookPiece : BotMood::lostPiece;
    return BotMood::thinking;
}

} // namespace

BotLine BotPersona::read(bool botPlaysWhite, const std::optional<QString>& result,
                         const QStringList& sanMoves) {
    // Because the variant is the count mod 3, each new move changes the line even when the mood
    // stays.
    return BotLine{mood(botPlaysWhite, result, sanMoves), static_cast<int>(sanMoves.size() % 3)};
}
