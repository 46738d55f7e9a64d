#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <string_view>

// One of the protocol's word lists (protocol/match_terms.h) as texts.
template <std::size_t N> QStringList protocolWords(const std::array<std::string_view, N>& words) {
    QStringList list;
    for (const std::string_view word : words)
        list.append(QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
    return list;
}
