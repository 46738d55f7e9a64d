#include "services/player_name.h"

namespace {

constexpr QLatin1String kGuestPrefix("guest_");
// What the service's records call its bot. No username has capitals, so no player is meant.
constexpr QLatin1String kServiceBotName("Bot");

} // namespace

QString PlayerName::shown(const QString& username) {
    if (username == kServiceBotName) return tr("Brevane Bot");
    if (!username.startsWith(kGuestPrefix, Qt::CaseInsensitive) ||
        username.size() == kGuestPrefix.size())
        return username;
    //: A guest account's name; %1 is the number the service gave the guest.
    return tr("Guest %1").arg(username.mid(kGuestPrefix.size()));
}
