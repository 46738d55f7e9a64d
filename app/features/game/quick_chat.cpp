/*
 * Pairs each quick-chat code the protocol defines with a fixed chip label, and a compile-time
 * check keeps the two lists the same length and order. `codes()` builds its list from the protocol
 * once, `labelFor` finds a label by code, and `newest` trims a message list to its tail.
 */
#include "features/game/quick_chat.h"

#include "core/protocol_words.h"
#include "protocol/match_terms.h"

#include <QHash>

namespace {

struct Chip {
    const char* code;
    const char* label; // UTF-8
};

constexpr Chip kChips[] = {
    {"gl", "GL"},
    {"hf", "HF"},
    {"gg", "GG"},
    {"wp", "WP"},
    {"ty", "TY"},
    {"lol", "LOL"},
    {"oops", "Oops"},
    {"thumbsup", "\U0001F44D"},
    {"clap", "\U0001F44F"},
    {"fire", "\U0001F525"},
    {"think", "\U0001F914"},
    {"wave", "\U0001F44B"},
};

// A label for every code the service accepts, in the same order.
constexpr bool labelsFollowTheCodes() {
    if (std::size(kChips) != protocol::kQuickChatCodes.size()) return false;
    for (std::size_t i = 0; i < std::size(kChips); ++i)
        if (protocol::kQuickChatCodes[i] != kChips[i].code) return false;
    return true;
}
// Adding, removing or reordering a protocol code without the matching chip stops the build here,
// not at run time.
static_assert(labelsFollowTheCodes());

} // namespace

const QStringList& QuickChat::codes() {
    static const QStringList list = protocolWords(protocol::kQuickChatCodes);
    return list;
}

QString QuickChat::labelFor(const QString& code) {
    for (const Chip& chip : kChips)
        if (code == QLatin1String(chip.code)) return QString::fromUtf8(chip.label);
    return code;
}

QStringList QuickChat::newest(const QStringList& messages, int count) {
    if (count <= 0) return {};
    // The tail is cut from the back, e.g. 20 messages with count 8 gives mid(12), the last 8; 5
    // messages gives mid(0), all 5.
    return messages.mid(std::max<qsizetype>(0, messages.size() - count));
}
