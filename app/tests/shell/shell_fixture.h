/*
 * Builds, for each test, the object graph that start-up wires for the shell: an online auth
 * service, an account auth service, settings and an AccountSession, all over one FakeGameService
 * and one in-memory store. The ratings route is added on the service's server directly, not
 * through route(). Its requests are therefore counted only in ratingsRequests, are not recorded in
 * seen, and cannot be overridden.
 */
#pragma once

#include "features/auth/account_auth_service.h"
#include "features/auth/account_session.h"
#include "platform/app_directories.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/settings/app_settings.h"
#include "session/fake_game_service.h"
#include "support/memory_secure_store.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <memory>

// The services the shell's screens are given, over the loopback game service, with a ratings
// endpoint whose reply the test sets.
struct ShellFixture {
    // Declaration order matters: the directories, service and store are built first and destroyed
    // last, after the services that use them.
    QTemporaryDir dir;
    FixedAppDirectories dirs{dir.path(), dir.path()};
    FakeGameService service;
    MemorySecureStore store;
    std::shared_ptr<services::AuthService> online;
    std::shared_ptr<features::auth::AuthService> account;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AccountSession> session;

    // Any value other than 200 makes the ratings route answer with that status and a plain "down"
    // body.
    int ratingsStatus = 200;
    int ratingsRequests = 0;
    QJsonArray ratings;

    ShellFixture() {
        service.server.route("/api/v1/me/ratings", [this](const QHttpServerRequest&) {
            ++ratingsRequests;
            if (ratingsStatus != 200)
                return QHttpServerResponse(
                    QByteArray("text/plain"), QByteArray("down"),
                    static_cast<QHttpServerResponse::StatusCode>(ratingsStatus));
            return QHttpServerResponse(QJsonObject{{"ratings", ratings}});
        });
        online = std::make_shared<services::AuthService>([this] { return makeClient(); },
                                                         service.base());
        account = std::make_shared<features::auth::AuthService>(service.base(), *online, &store);
        settings = std::make_unique<AppSettings>(SecureSettingsStorage(&store), service.base());
        // As start-up wires them: the preference requests take the session's token.
        settings->setTokenProvider(account);
        session = std::make_unique<AccountSession>(account, settings.get());
    }

    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        co_return co_await createAuthClient(dirs, &store);
    }

    // One entry of the ratings array, in the shape the ratings route returns.
    static QJsonObject rating(const char* category, double value, int rank) {
        return {{"category", category}, {"rating", value}, {"rank", rank}};
    }
};
