#include "features/game/quick_chat.h"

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

} // namespace

const QStringList& QuickChat::codes() {
    static const QStringList list = [] {
        QStringList codes;
        for (const Chip& chip : kChips)
            codes.append(QString::fromLatin1(chip.code));
        return codes;
    }();
    return list;
}

QString QuickChat::labelFor(const QString& code) {
    for (const Chip& chip : kChips)
        if (code == QLatin1String(chip.code)) return QString::fromUtf8(chip.label);
    return code;
}

QStringList QuickChat::newest(const QStringList& messages, int count) {
    if (count <= 0) return {};
    return messages.mid(std::max<qsizetype>(0, messages.size() - count));
}
