#pragma once

#include "auth/attempt_ledger.h"
#include "auth/sign_in_throttle.h"
#include "broker/wall_clock.h"

#include <QPointer>

class RedisClient;

// The sign-in throttle counted in Redis, by every instance of the service together, with the
// rules and allowances of LoginThrottle. Each key's failures and the time of the last are a hash
// that expires when the key would be forgotten; an attempt is checked against both keys and
// counted under both in one script, so that attempts sent to several instances at once cannot
// all pass under the same allowance. Keys are not capped in number as in memory: they expire.
class RedisSignInThrottle : public SignInThrottle {
public:
    // `timeScale` multiplies the policies' times, as in LoginThrottle.
    explicit RedisSignInThrottle(RedisClient& client, WallClock clock = {}, double timeScale = 1.0);

    QCoro::Task<Wait> admit(QString accountKey, QString addressKey) override;
    QCoro::Task<> succeeded(QString accountKey, QString addressKey) override;
    QCoro::Task<> withdraw(QString accountKey, QString addressKey) override;

private:
    QCoro::Task<> release(QString accountKey, QString addressKey, QByteArray account);

    QPointer<RedisClient> m_client;
    WallClock m_clock;
    AttemptPolicy m_accountPolicy;
    AttemptPolicy m_addressPolicy;
};
