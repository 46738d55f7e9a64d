/*
 * Tests the update check and its controller: the URL rule for download links, parsing of the
 * version answer, the query that VersionService sends, and how UpdateController turns answers into
 * soft or hard prompts, runs an applier and reports progress. ScriptedApplier stands in for the
 * real download so the controller's progress and error handling can be driven exactly. The
 * lifecycle and announcement tests count requests on a JsonReplyServer, ending with a recheck of
 * the test's own so that any checks started earlier have also finished before counting.
 */
#include "core/app_version.h"
#include "features/update/update_applier.h"
#include "features/update/update_apply_exception.h"
#include "features/update/update_check_schedule.h"
#include "features/update/update_controller.h"
#include "features/update/version_service.h"
#include "results/json_reply_server.h"
#include "services/update_download_url.h"
#include "session/fake_game_service.h"
#include "support/test_lifecycle.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Requirement = UpdateRequirement;

namespace {

// An applier that reports the given progress and then fails or succeeds as told.
class ScriptedApplier final : public UpdateApplier {
public:
    // Each fraction is passed to the progress callback in order before the applier fails or
    // finishes.
    QList<double> fractions;
    bool fail = false;
    QStringList calls;
    QCoro::Task<void> apply(QString url, QString version, Progress progress) override {
        // The call is recorded first, so a test can see that the controller reached the applier
        // even when the run then fails.
        calls.append(url + ' ' + version);
        for (double f : fractions)
            progress(f);
        if (fail) throw UpdateApplyException(QStringLiteral("download failed (500)"));
        co_return;
    }
};

// Every release here is version 1.2.0 and differs only in build and URL, and the default URL is
// one the URL rule allows.
ReleaseInfo release(int build, QString url = QStringLiteral("https://dl.example.com/b.dmg")) {
    return ReleaseInfo{QStringLiteral("1.2.0"), build, url, QString(), QString()};
}

} // namespace

class VersionTest : public QObject {
    Q_OBJECT

private slots:
    // This expectation holds only for a Linux build of the tests.
    void platformOfThisBuild() { QCOMPARE(AppVersion::platform(), QStringLiteral("linux")); }

    void sanitizeDownloadUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sanitized");
        // Surrounding whitespace is trimmed but nothing else changes: the percent escape and the
        // upper-case scheme and host are kept as given.
        QTest::newRow("https trimmed") << "  https://dl.example.com/a%20b.dmg \n"
                                       << "https://dl.example.com/a%20b.dmg";
        QTest::newRow("http upper-case scheme") << "HTTP://Dl.Example.com/x"
                                                << "HTTP://Dl.Example.com/x";
        QTest::newRow("ftp") << "ftp://dl.example.com/x"
                             << "";
        QTest::newRow("file") << "file:///tmp/x.dmg"
                              << "";
        QTest::newRow("no host") << "https:///x"
                                 << "";
        QTest::newRow("relative") << "/downloads/x"
                                  << "";
        QTest::newRow("empty") << "   "
                               << "";
        // Localhost names are refused in any case, with a port and as a subdomain, as are .local
        // names.
        QTest::newRow("localhost") << "http://localhost/x"
                                   << "";
        QTest::newRow("localhost port") << "http://LOCALHOST:8080/x"
                                        << "";
        QTest::newRow("sub.localhost") << "http://a.localhost/x"
                                       << "";
        QTest::newRow(".local") << "https://printer.local/x"
                                << "";
        QTest::newRow("0.0.0.0") << "http://0.0.0.0/x"
                                 << "";
        QTest::newRow("192.168") << "http://192.168.1.5/x"
                                 << "";
        QTest::newRow("172.20") << "http://172.20.0.1/x"
                                << "";
        QTest::newRow("10") << "http://10.1.2.3/x"
                            << "";
        QTest::newRow("127") << "http://127.0.0.1:9/x"
                             << "";
        QTest::newRow("169.254") << "http://169.254.0.9/x"
                                 << "";
        QTest::newRow("ipv6 loopback") << "http://[::1]/x"
                                       << "";
        // 172.15 and 172.32 sit on either side of the refused 172.16 to 172.31 block, so these
        // rows check both of its edges; 172.20 above lies inside it.
        QTest::newRow("172.32 allowed") << "http://172.32.0.1/x"
                                        << "http://172.32.0.1/x";
        QTest::newRow("172.15 allowed") << "http://172.15.0.1/x"
                                        << "http://172.15.0.1/x";
        QTest::newRow("11 allowed") << "http://11.0.0.1/x"
                                    << "http://11.0.0.1/x";
        QTest::newRow("100.64 allowed") << "http://100.64.0.1/x"
                                        << "http://100.64.0.1/x";
        QTest::newRow("other ipv6 allowed") << "http://[2001:db8::1]/x"
                                            << "http://[2001:db8::1]/x";
    }
    void sanitizeDownloadUrl() {
        QFETCH(QString, url);
        QFETCH(QString, sanitized);
        QCOMPARE(UpdateDownloadUrl::sanitizeDownloadUrl(url), sanitized);
        // isPublicHttpDownloadUrl must agree with sanitizeDownloadUrl: true exactly when
        // sanitizing leaves a non-empty URL.
        QCOMPARE(UpdateDownloadUrl::isPublicHttpDownloadUrl(url), !sanitized.isEmpty());
    }

    void parseResponse_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<Requirement>("requirement");
        QTest::addColumn<int>("build"); // -1: no release
        // A fractional build such as 41.9 is expected to read as 41, and a null "mandatory" is
        // accepted.
        const QString latest = R"("latest":{"version":"1.2.0","build":41.9,"mandatory":null,)"
                               R"("download_url":"https://dl.example.com/x","notes":{"en":"New"}})";
        QTest::newRow("hard") << "{\"update\":\"hard\"," + latest + "}" << Requirement::hard << 41;
        QTest::newRow("soft") << "{\"update\":\"soft\"," + latest + "}" << Requirement::soft << 41;
        QTest::newRow("none with release")
            << "{\"update\":\"no\"," + latest + "}" << Requirement::none << 41;
        // A hard answer without a release is dropped to none, but a soft one stays soft with no
        // release.
        QTest::newRow("hard without latest") << R"({"update":"hard"})" << Requirement::none << -1;
        QTest::newRow("soft without latest") << R"({"update":"soft"})" << Requirement::soft << -1;
        // Requirement words are case-sensitive: "HARD" gives none, while the release is still
        // read.
        QTest::newRow("upper case")
            << "{\"update\":\"HARD\"," + latest + "}" << Requirement::none << 41;
        // A latest that is not an object only loses the release, whereas a latest object with a
        // wrongly typed field, as in the next two rows, drops the whole answer to none.
        QTest::newRow("latest not object")
            << R"({"update":"soft","latest":[1]})" << Requirement::soft << -1;
        QTest::newRow("build a string")
            << R"({"update":"hard","latest":{"build":"41"}})" << Requirement::none << -1;
        QTest::newRow("mandatory a string")
            << R"({"update":"soft","latest":{"build":4,"mandatory":"yes"}})" << Requirement::none
            << -1;
        QTest::newRow("not json") << "<html>" << Requirement::none << -1;
        QTest::newRow("array") << "[]" << Requirement::none << -1;
        // Forty levels of nested arrays are rejected outright, even though the requirement field
        // itself is valid.
        QTest::newRow("nested too deep")
            << "{\"update\":\"soft\",\"deep\":" + QString(40, '[') + QString(40, ']') + "}"
            << Requirement::none << -1;
    }
    void parseResponse() {
        QFETCH(QString, body);
        QFETCH(Requirement, requirement);
        QFETCH(int, build);
        const auto result = VersionService::parseResponse(body);
        QCOMPARE(result.requirement, requirement);
        QCOMPARE(result.latest ? result.latest->build : -1, build);
    }

    void releaseFields() {
        const auto result = VersionService::parseResponse(
            R"({"update":"soft","latest":{"version":"2.0","download_url":"http://10.0.0.1/x",)"
            R"("notes":{"en":"","tr":"Yeni"}}})");
        QVERIFY(result.latest);
        // The download URL points at a private address, so it is emptied while the rest of the
        // release is kept.
        QCOMPARE(result.latest->downloadUrl, QString());
        QCOMPARE(result.latest->notesFor("tr"), QStringLiteral("Yeni"));
        // English notes are empty here, so asking for "en" falls back to the Turkish text.
        QCOMPARE(result.latest->notesFor("en"), QStringLiteral("Yeni"));
        ReleaseInfo both{"", 0, "", "New", "Yeni"};
        QCOMPARE(both.notesFor("en"), QStringLiteral("New"));
        QCOMPARE(both.notesFor("tr"), QStringLiteral("Yeni"));
    }

    void checkAsksWithPlatformAndBuild() {
        JsonReplyServer server;
        server.replies["/api/v1/version"] = {200, R"({"update":"soft","latest":{"build":40}})"};
        VersionService versions(server.base());
        const auto result = waitForTask(versions.check());
        QCOMPARE(result.requirement, Requirement::soft);
        const auto& seen = server.seen.value("/api/v1/version");
        // The request carries the platform and this build's number as query items, and no
        // authorization header.
        QCOMPARE(QUrlQuery(seen.url).toString(), QStringLiteral("platform=linux&build=32"));
        QVERIFY(!seen.headers.contains("authorization"));
    }

    void failedChecksMeanNoUpdate_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("404") << 0;
        QTest::newRow("silent server past the limit") << 1;
        QTest::newRow("not json") << 2;
        QTest::newRow("refused") << 3;
    }
    void failedChecksMeanNoUpdate() {
        QFETCH(int, kind);
        JsonReplyServer server;
        // A peer that never answers is used with a 300 ms limit, so the timeout case ends quickly.
        FaultyPeer silent(FaultyPeer::Silent);
        QString base = server.base();
        if (kind == 0) server.replies["/api/v1/version"] = {404, R"({"update":"hard"})"};
        if (kind == 1) base = silent.base();
        if (kind == 2) server.replies["/api/v1/version"] = {200, "hard"};
        if (kind == 3) base = refusingBase();
        VersionService versions(base, std::chrono::milliseconds(300));
        // A 404, a timeout, a non-JSON body and a refused connection all give the default result,
        // meaning no update.
        QCOMPARE(waitForTask(versions.check()), VersionCheckResult{});
    }

    void softDismissalLastsForTheSameBuild() {
        QList<std::optional<ReleaseInfo>> inboxCalls;
        UpdateController controller(
            std::make_shared<ScriptedApplier>(),
            [&](std::optional<ReleaseInfo> offered) -> QCoro::Task<void> {
                inboxCalls.append(offered);
                co_return;
            },
            [] { return std::make_shared<VersionService>(QStringLiteral("http://127.0.0.1:1")); });
        QSignalSpy changed(&controller, &UpdateController::changed);
        controller.apply({Requirement::soft, release(40)});
        QVERIFY(controller.showSoft());
        QCOMPARE(inboxCalls.last(), std::optional(release(40)));
        controller.dismissSoft();
        controller.dismissSoft();
        // The spy counts two changed signals over the apply and both dismissals, and the second
        // dismissal must not hide a different build.
        QCOMPARE(changed.size(), 2);
        QVERIFY(!controller.showSoft());
        // Dismissal is kept per build: the same build 40 stays hidden, while build 41 shows again.
        controller.apply({Requirement::soft, release(40)});
        QVERIFY(!controller.showSoft());
        controller.apply({Requirement::soft, release(41)});
        QVERIFY(controller.showSoft());
        QCOMPARE(controller.softRelease(), std::optional(release(41)));
        controller.dismissSoft();
        // An answer without a release clears the dismissal, so build 41 shows once more in the
        // next answer.
        controller.apply({Requirement::soft, std::nullopt});
        QVERIFY(!controller.showSoft());
        controller.apply({Requirement::soft, release(41)});
        QVERIFY(controller.showSoft()); // after an answer without release it shows again
        controller.apply({Requirement::hard, release(42)});
        QVERIFY(controller.hardRequired());
        QVERIFY(!controller.showSoft());
        // A hard requirement hides the soft prompt and clears the offered release given to the
        // inbox callback.
        QCOMPARE(inboxCalls.last(), std::nullopt);
    }

    void applyReleaseRecordsProgressAndFailure() {
        auto applier = std::make_shared<ScriptedApplier>();
        UpdateController controller(applier, {}, {});
        // A URL on a private address is refused before the applier is called, and progress stays
        // unset.
        waitForTask(controller.applyRelease(release(40, QStringLiteral("http://10.0.0.2/x"))));
        QVERIFY(applier->calls.isEmpty());
        QCOMPARE(controller.progress(), std::nullopt);

        applier->fractions = {0.25, 0.5};
        applier->fail = true;
        QList<std::optional<double>> seen;
        connect(&controller, &UpdateController::changed, this,
                [&] { seen.append(controller.progress()); });
        waitForTask(controller.applyRelease(release(40)));
        QCOMPARE(applier->calls, QStringList{"https://dl.example.com/b.dmg 1.2.0"});
        // Progress starts at 0.0 and follows each reported fraction; the last change, on failure,
        // keeps 0.5 instead of resetting it.
        QCOMPARE(seen, (QList<std::optional<double>>{0.0, 0.25, 0.5, 0.5}));
        QVERIFY(!controller.applying());
        QCOMPARE(controller.applyError(),
                 std::optional<QString>("UpdateApplyException: download failed (500)"));

        applier->fail = false;
        applier->fractions = {1.0};
        waitForTask(controller.applyRelease(release(40)));
        // A successful run clears the earlier error and leaves progress at 1.0.
        QCOMPARE(controller.applyError(), std::nullopt);
        QCOMPARE(controller.progress(), std::optional(1.0));
    }

    // One check at start, however the window comes up, and one more on each return from the
    // background.
    void checksAtStartAndOnReturn() {
        JsonReplyServer server;
        server.replies["/api/v1/version"] = {200, R"({"update":"none"})"};
        UpdateController controller(std::make_shared<ScriptedApplier>(), {}, [&] {
            return std::make_shared<VersionService>(server.base());
        });
        TestLifecycle lifecycle(AppLifecycleState::inactive);
        startUpdateChecks(controller, &lifecycle);
        // The first check goes out at start even though the window is still inactive.
        QTRY_COMPARE(server.count.value("/api/v1/version"), 1);
        lifecycle.move(AppLifecycleState::resumed); // the window shows
        lifecycle.move(AppLifecycleState::inactive);
        // Switching focus between inactive and resumed must not start a check; only the test's
        // recheck adds the second request.
        lifecycle.move(AppLifecycleState::resumed); // focus went to another window and back
        // A check of the test's own goes out after anything those could have started.
        waitForTask(controller.recheck());
        QCOMPARE(server.count.value("/api/v1/version"), 2);
        lifecycle.move(AppLifecycleState::hidden);
        lifecycle.move(AppLifecycleState::resumed);
        // Coming back from hidden, and below from paused, counts as a return from the background,
        // and each return adds one check.
        QTRY_COMPARE(server.count.value("/api/v1/version"), 3);
        lifecycle.move(AppLifecycleState::paused);
        lifecycle.move(AppLifecycleState::resumed);
        QTRY_COMPARE(server.count.value("/api/v1/version"), 4);
    }

    void announcedReleasesAreCheckedWhenTheyConcernUs_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("checks");
        QTest::newRow("every platform") << "" << 1;
        // Platform names match in any case, and an empty platform counts as every platform.
        QTest::newRow("this one, in any case") << "LINUX" << 1;
        QTest::newRow("another one") << "macos" << 0;
    }

    void announcedReleasesAreCheckedWhenTheyConcernUs() {
        QFETCH(QString, platform);
        QFETCH(int, checks);
        JsonReplyServer server;
        server.replies["/api/v1/version"] = {200, R"({"update":"none"})"};
        UpdateController controller(std::make_shared<ScriptedApplier>(), {}, [&] {
            return std::make_shared<VersionService>(server.base());
        });
        controller.releaseAnnounced(platform);
        // A check of the test's own goes out after the one the announcement may have started.
        waitForTask(controller.recheck());
        // The recheck always adds one request, so checks + 1 isolates the ones the announcement
        // started.
        QCOMPARE(server.count.value("/api/v1/version"), checks + 1);
    }

    void recheckUsesItsOwnService() {
        JsonReplyServer server;
        server.replies["/api/v1/version"] = {200, R"({"update":"hard","latest":{"build":50}})"};
        int made = 0;
        UpdateController controller(std::make_shared<ScriptedApplier>(), {}, [&] {
            ++made;
            return std::make_shared<VersionService>(server.base());
        });
        waitForTask(controller.recheck());
        waitForTask(controller.recheck());
        // The factory runs once for both rechecks, so the controller keeps and reuses the service
        // it made.
        QCOMPARE(made, 1);
        QVERIFY(controller.hardRequired());
        QVERIFY(releaseAnnouncementConcernsUs(""));
        QVERIFY(releaseAnnouncementConcernsUs("Linux"));
        QVERIFY(!releaseAnnouncementConcernsUs("macos"));
    }
};

QTEST_GUILESS_MAIN(VersionTest)
#include "version_test.moc"
