#pragma once

// What the client and the service must agree on about a match, written once for both: the time
// controls a match may be asked for and their rating categories, whom a match may be sought
// with, and the quick-chat codes. Plain C++, no Qt.

#include <algorithm>
#include <array>
#include <string_view>

namespace protocol {

// "minutes+seconds": the minutes a side and the seconds added after every move, in the order the
// lobby offers them.
inline constexpr std::array<std::string_view, 11> kTimeControls{
    "1+0", "2+1", "3+0", "3+2", "5+0", "5+3", "10+0", "10+5", "15+10", "30+0", "30+20"};

// Whom a match is sought with: anyone, people only, or a bot of the service.
inline constexpr std::array<std::string_view, 3> kOpponentKinds{"any", "human", "bot"};

// The fixed messages players may send each other during a game, in the order the board offers
// them.
inline constexpr std::array<std::string_view, 12> kQuickChatCodes{
    "gl", "hf", "gg", "wp", "ty", "lol", "oops", "thumbsup", "clap", "fire", "think", "wave"};

// The rating category of a time control, by its minutes a side.
constexpr std::string_view ratingCategory(long long baseMinutes) {
    if (baseMinutes < 3) return "bullet";
    if (baseMinutes < 10) return "blitz";
    if (baseMinutes < 30) return "rapid";
    return "classical";
}

template <std::size_t N>
constexpr bool isOneOf(const std::array<std::string_view, N>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

} // namespace protocol
