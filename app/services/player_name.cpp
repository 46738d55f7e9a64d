#include "services/player_name.h"

namespace {

constexpr QLatin1String kGuestPrefix("guest_");

} // namespace

QString PlayerName::shown(const QString& username) {
    if (!username.startsWith(kGuestPrefix, Qt::CaseInsensitive) ||
        username.size() == kGuestPrefix.size())
        return username;
    //: A guest account's name; %1 is the number the service gave the guest.
    return tr("Guest %1").arg(username.mid(kGuestPrefix.size()));
}
