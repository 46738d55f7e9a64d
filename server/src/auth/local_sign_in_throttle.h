#pragma once

#include "auth/login_throttle.h"
#include "auth/sign_in_throttle.h"

// The throttle counted in this instance's memory.
class LocalSignInThrottle : public SignInThrottle {
public:
    // `timeScale`: see LoginThrottle.
    explicit LocalSignInThrottle(double timeScale = 1.0);

    QCoro::Task<Wait> admit(QString accountKey, QString addressKey) override;
    QCoro::Task<> succeeded(QString accountKey, QString addressKey) override;
    QCoro::Task<> withdraw(QString accountKey, QString addressKey) override;

private:
    LoginThrottle m_throttle;
};
