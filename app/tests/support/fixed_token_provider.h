#pragma once

#include "services/token_provider.h"

#include <memory>

// A session whose token the test sets: every request gets `token` (none when it is empty), and
// renewing, counted, gives `renewal` when the test has set one.
class FixedTokenProvider : public services::TokenProvider {
public:
    explicit FixedTokenProvider(QString value) : token(std::move(value)) {}

    QCoro::Task<std::optional<QString>> currentToken() override {
        if (token.isEmpty()) co_return std::nullopt;
        co_return std::optional<QString>(token);
    }
    QCoro::Task<std::optional<QString>> renewedToken(QString) override {
        ++renewals;
        if (renewal.isEmpty()) co_return std::nullopt;
        token = renewal;
        co_return std::optional<QString>(token);
    }

    QString token;
    QString renewal;
    int renewals = 0;
};

inline std::shared_ptr<FixedTokenProvider> fixedToken(QString token) {
    return std::make_shared<FixedTokenProvider>(std::move(token));
}
