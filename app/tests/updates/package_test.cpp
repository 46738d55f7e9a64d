/*
 * Tests the update download and apply path end to end against a local raw HTTP server: how a
 * package file name is taken from a URL, how the downloader reports progress and refuses bad
 * replies or redirect chains, how the applier's signature check decides whether the package is
 * opened, and how it treats the user's updates folder. Signatures come from a fresh MinisignWriter
 * key per test, so no stored key is involved. SignedRelease bundles one correctly signed release
 * with its server for the folder tests. The last test covers the fallback from the URL launcher to
 * the clipboard.
 */
#include "features/update/package_downloader.h"
#include "features/update/update_applier.h"
#include "features/update/update_apply_exception.h"
#include "minisign_writer.h"
#include "platform/clipboard.h"
#include "platform/private_folder.h"
#include "platform/url_launcher.h"
#include "raw_http_server.h"
#include "services/update_download_url.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// What a failed attempt said, or "" when it succeeded.
template <typename Run> QString failureOf(Run run) {
    // UpdateApplyException messages come back bare, while any other std::exception gets an "other:
    // " prefix, so a test can tell which kind of failure happened.
    try {
        run();
    } catch (const UpdateApplyException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    // An empty string means the run finished without throwing.
    return QString();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The folders of checked copies that the applier left in "<cache>/updates".
QStringList checkedCopies(const QString& cache) {
    // Only directories named "checked-*" count; the downloaded package file itself is not listed.
    return QDir(cache + "/updates").entryList({"checked-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// lstat reports the link itself rather than its target, and the mask keeps the permission, setuid,
// setgid and sticky bits, so a private folder compares as 0700. A path that cannot be examined
// gives -1.
int modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

// Release 1.2.0 with a good signature of its publisher, served under the machine's own host name,
// which the URL rule lets through and which resolves to loopback here.
struct SignedRelease {
    // The same bytes are both served and signed, so the signature check passes unless a test
    // changes what is served.
    const QByteArray package{"a package of the publisher\n"};
    MinisignWriter publisher;
    RawHttpServer server;

    SignedRelease() {
        // The package and its ".sig" sit side by side because the applier fetches the signature
        // from the package URL plus ".sig".
        server.responses["/dl/brevane-1.2.0.tar.gz"] =
            RawHttpServer::response(200, "application/gzip", package);
        server.responses["/dl/brevane-1.2.0.tar.gz.sig"] = RawHttpServer::response(
            200, "text/plain", publisher.sign(package, "timestamp:1 version:1.2.0"));
    }
    static bool reachable() {
        const QString host = QHostInfo::localHostName();
        return !host.isEmpty() && QHostInfo::fromName(host).addresses().contains(
                                      QHostAddress(QHostAddress::LocalHost));
    }
    QString url() const {
        return QStringLiteral("http://%1:%2/dl/brevane-1.2.0.tar.gz")
            .arg(QHostInfo::localHostName())
            .arg(server.server.serverPort());
    }
    // Applies the release with `cache` as the user's cache folder; what the installer was given.
    QString apply(const QString& cache, std::function<void(const QString&)> installer = {}) {
        // The installer callback is wrapped in a coroutine that calls it synchronously with the
        // path it is handed, which lets a test act at the moment the package would be opened.
        // Progress reports are ignored.
        IoUpdateApplier applier(
            [installer](QString path) -> QCoro::Task<void> {
                if (installer) installer(path);
                co_return;
            },
            [cache] { return cache; }, QString::fromLatin1(publisher.publicKeyLine()));
        return failureOf([&] { waitForTask(applier.apply(url(), "1.2.0", [](double) {})); });
    }
};

// open records every URL it gets and returns whatever answer is set, so a test decides whether the
// launch counts as a success.
class RecordingLauncher final : public UrlLauncher {
public:
    bool answer = false;
    QList<QUrl> opened;
    bool open(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};

class RecordingClipboard final : public Clipboard {
public:
    QStringList texts;
    void setText(const QString& text) override { texts.append(text); }
};

} // namespace

class PackageTest : public QObject {
    Q_OBJECT

private slots:
    // Any URL whose last path part is empty or would decode to a path step ("..", or a name with a
    // slash or backslash) falls back to "brevane-update.bin". An ordinary percent escape such as
    // %20 is decoded into the name.
    void fileNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://dl.example.com/downloads/app-1.2.0.dmg"
                               << "app-1.2.0.dmg";
        QTest::newRow("empty path") << "https://dl.example.com"
                                    << "brevane-update.bin";
        QTest::newRow("folder") << "https://dl.example.com/downloads/"
                                << "brevane-update.bin";
        QTest::newRow("encoded slash") << "https://dl.example.com/a/..%2F..%2Fevil"
                                       << "brevane-update.bin";
        QTest::newRow("encoded dots") << "https://dl.example.com/a/%2E%2E"
                                      << "brevane-update.bin";
        QTest::newRow("backslash") << "https://dl.example.com/a/..%5Cx"
                                   << "brevane-update.bin";
        QTest::newRow("encoded space") << "https://dl.example.com/my%20app.tar.gz"
                                       << "my app.tar.gz";
    }
    void fileNames() {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(packageFileName(QUrl(url)), name);
    }

    void downloads_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QByteArray>("file"); // what the target holds afterwards
        QTest::addColumn<QList<double>>("progress");
        const QByteArray body(200000, 'p');
        QTest::newRow("with length") << RawHttpServer::response(200, "application/x-pkg", body)
                                     << "" << body << QList<double>{};
        // Without Content-Length the total is unknown, so the only report expected is a single 1.0
        // once the closing connection ends the body.
        QTest::newRow("without length")
            << RawHttpServer::response(200, "application/octet-stream", body, false) << "" << body
            << QList<double>{1.0};
        QTest::newRow("404") << RawHttpServer::response(404, "text/plain", "gone")
                             << "download failed (404)" << QByteArray("<none>") << QList<double>{};
        // The mixed-case type with a charset parameter checks that HTML is recognised regardless
        // of case and parameters.
        QTest::newRow("html") << RawHttpServer::response(200, "Text/HTML; charset=utf-8", "<p>")
                              << "not a package" << QByteArray("<none>") << QList<double>{};
        QTest::newRow("empty") << RawHttpServer::response(200, "application/x-pkg", "")
                               << "empty package" << QByteArray("") << QList<double>{};
    }
    void downloads() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(QByteArray, file);
        QFETCH(QList<double>, progress);
        RawHttpServer server;
        server.responses["/pkg"] = reply;
        QTemporaryDir dir;
        // The downloader writes into a PrivateFolder, so the updates folder has to be opened
        // before the target path inside it can be checked.
        const auto folder = PrivateFolder::open(dir.path() + "/updates");
        const QString target = dir.path() + "/updates/pkg";
        PackageDownloader downloader;
        QList<double> reports;
        QCOMPARE(failureOf([&] {
                     waitForTask(downloader.downloadToFile(QUrl(server.base() + "/pkg"), folder,
                                                           "pkg",
                                                           [&](double f) { reports.append(f); }));
                 }),
                 failure);
        QCOMPARE(readFile(target), file);
        // The exact fractions depend on how the 200000 bytes arrive in chunks, so this row checks
        // only their shape, not a fixed list.
        if (QTest::currentDataTag() == QByteArray("with length")) {
            // With a length: rising fractions per chunk, ending at 1 (reported twice at the end).
            QVERIFY(reports.size() >= 2);
            QVERIFY(std::is_sorted(reports.begin(), reports.end()));
            QCOMPARE(reports.last(), 1.0);
        } else {
            QCOMPARE(reports, progress);
        }
    }

    void redirectsAreFollowedUpToFive() {
        RawHttpServer server;
        server.responses["/pkg"] = RawHttpServer::response(200, "application/x-pkg", "bytes");
        // /r0 redirects to /pkg and each /rN to /r(N-1). For example /r4 needs five hops (r4, r3,
        // r2, r1, r0, then pkg) and must succeed, while /r5 needs six and must fail.
        for (int i = 0; i < 6; ++i)
            server.responses[QStringLiteral("/r%1").arg(i)] = RawHttpServer::redirect(
                server.base() + (i == 0 ? "/pkg" : "/r" + QString::number(i - 1)));
        QTemporaryDir dir;
        const auto folder = PrivateFolder::open(dir.path());
        PackageDownloader downloader;
        waitForTask(downloader.downloadToFile(QUrl(server.base() + "/r4"), folder, "a", {}));
        QCOMPARE(readFile(dir.path() + "/a"), QByteArray("bytes"));
        QCOMPARE(failureOf([&] {
                     waitForTask(
                         downloader.downloadToFile(QUrl(server.base() + "/r5"), folder, "b", {}));
                 }),
                 QStringLiteral("download failed"));
    }

    // Listening on port 0 gets a free port from the system; closing the listener right away leaves
    // a port where the connection is expected to be refused.
    void unreachableServerFails() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/pkg").arg(probe.serverPort()));
        probe.close();
        QTemporaryDir dir;
        const auto folder = PrivateFolder::open(dir.path());
        PackageDownloader downloader;
        QCOMPARE(failureOf([&] { waitForTask(downloader.downloadToFile(url, folder, "a", {})); }),
                 QStringLiteral("download failed"));
    }

    // The whole apply: a package is opened only with a good signature of the publisher that
    // names this release's version. Reached through the machine's own host name, which the URL
    // rule lets through and which resolves to loopback here.
    void signatureDecidesWhetherThePackageIsOpened_data() {
        // Each key names one way of producing the .sig reply. "missing" serves no .sig at all, so
        // its request falls through to the server's 404.
        QTest::addColumn<QString>("signature"); // "good", "other content", "older version", ...
        QTest::addColumn<QString>("failure");
        QTest::newRow("good") << "good"
                              << "";
        QTest::newRow("signature of other bytes") << "other content"
                                                  << "bad signature";
        QTest::newRow("older version named") << "older version"
                                             << "bad signature";
        QTest::newRow("another key") << "another key"
                                     << "bad signature";
        QTest::newRow("garbled") << "garbled"
                                 << "bad signature";
        // A 404 for the signature gives its own message, "signature missing", instead of the "bad
        // signature" that every unverifiable signature gets.
        QTest::newRow("no signature") << "missing"
                                      << "signature missing";
        // The signature here is valid, but the applier is given an empty publisher key, so nothing
        // can verify it.
        QTest::newRow("no publisher key") << "no key"
                                          << "bad signature";
    }
    void signatureDecidesWhetherThePackageIsOpened() {
        QFETCH(QString, signature);
        QFETCH(QString, failure);
        const QString host = QHostInfo::localHostName();
        const auto addresses = QHostInfo::fromName(host).addresses();
        if (host.isEmpty() || !addresses.contains(QHostAddress(QHostAddress::LocalHost)))
            QSKIP("the machine's host name does not resolve to 127.0.0.1");

        const QByteArray package("a package of the publisher\n");
        MinisignWriter publisher;
        MinisignWriter stranger;
        QByteArray sig;
        if (signature == "good") sig = publisher.sign(package, "timestamp:1 version:1.2.0");
        // The trusted comment names the right version, but the signature covers the bytes "other",
        // so it cannot match the served package.
        if (signature == "other content") sig = publisher.sign("other", "version:1.2.0");
        // The bytes and key are correct; only the version in the trusted comment differs from the
        // "1.2.0" being applied.
        if (signature == "older version") sig = publisher.sign(package, "version:1.1.9");
        // The stranger has its own key id and key pair, so the signature cannot verify against the
        // publisher's key.
        if (signature == "another key") sig = stranger.sign(package, "version:1.2.0");
        if (signature == "garbled") sig = "untrusted comment: x\nAAAA\n";
        if (signature == "no key") sig = publisher.sign(package, "version:1.2.0");
        RawHttpServer server;
        server.responses["/dl/brevane-1.2.0.tar.gz"] =
            RawHttpServer::response(200, "application/gzip", package);
        if (signature != "missing")
            server.responses["/dl/brevane-1.2.0.tar.gz.sig"] =
                RawHttpServer::response(200, "text/plain", sig);

        QTemporaryDir dir;
        QStringList opened;
        IoUpdateApplier applier(
            [&opened](QString path) -> QCoro::Task<void> {
                opened.append(path);
                co_return;
            },
            [&dir] { return dir.path(); },
            signature == "no key" ? QString() : QString::fromLatin1(publisher.publicKeyLine()));
        const QString url = QStringLiteral("http://%1:%2/dl/brevane-1.2.0.tar.gz")
                                .arg(host)
                                .arg(server.server.serverPort());
        QCOMPARE(failureOf([&] {
                     waitForTask(applier.apply(url, QStringLiteral("1.2.0"), [](double) {}));
                 }),
                 failure);
        const QString target = dir.path() + "/updates/brevane-1.2.0.tar.gz";
        // The download stays in the updates folder whether or not the check passes; only opening
        // it depends on the signature.
        QCOMPARE(readFile(target), package);
        // What is opened is a checked copy; a package that fails leaves none.
        QCOMPARE(opened.size(), failure.isEmpty() ? 1 : 0);
        if (!opened.isEmpty()) {
            // The installer must get a different path from the download, though with the same file
            // name and the same bytes, so what is opened is the checked copy.
            QVERIFY(opened.first() != target);
            QVERIFY(opened.first().endsWith("/brevane-1.2.0.tar.gz"));
            QCOMPARE(readFile(opened.first()), package);
        }
        // Exactly one checked copy should exist per opened package, so a failed check must leave
        // no "checked-*" folder behind.
        QCOMPARE(checkedCopies(dir.path()).size(), opened.size());
    }

    // The updates folder is the user's own: made private when absent; a link in its place, or
    // a folder open to other users, is refused before anything is fetched.
    void theUpdatesFolderIsPrivate_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("failure");
        QTest::newRow("absent") << "nothing"
                                << "";
        QTest::newRow("a link to another folder") << "link"
                                                  << "/updates: is a symbolic link";
        QTest::newRow("open to others") << "open"
                                        << "/updates: is open to other users";
    }
    void theUpdatesFolderIsPrivate() {
        QFETCH(QString, planted);
        QFETCH(QString, failure);
        if (!SignedRelease::reachable())
            QSKIP("the machine's host name does not resolve to 127.0.0.1");
        QTemporaryDir cache;
        const QString updates = cache.path() + "/updates";
        QVERIFY(QDir(cache.path()).mkdir("elsewhere"));
        // The link points at a real sibling folder, so the final check of "elsewhere" shows
        // whether anything was written through it.
        if (planted == "link") QVERIFY(QFile::link(cache.path() + "/elsewhere", updates));
        // mkdir with 0755 gives a folder readable by others; the process umask cannot add bits, so
        // the folder is at most 0755.
        if (planted == "open") QVERIFY(::mkdir(QFile::encodeName(updates).constData(), 0755) == 0);
        SignedRelease release;
        const QString result = release.apply(cache.path());
        if (failure.isEmpty()) {
            QCOMPARE(result, QString());
            QCOMPARE(modeOf(updates), 0700);
        } else {
            // Folder refusals arrive with the "other: " prefix, so they are not
            // UpdateApplyException, and they end with the path suffix and reason.
            QVERIFY2(result.startsWith("other: ") && result.endsWith(failure), qPrintable(result));
            // No hits on the server shows the folder was checked before anything was downloaded.
            QVERIFY(release.server.hits.isEmpty());
        }
        QVERIFY(QDir(cache.path() + "/elsewhere").isEmpty());
    }

    // A link planted where the package goes is replaced, never written through.
    void aLinkAtTheDownloadPathIsNotFollowed() {
        if (!SignedRelease::reachable())
            QSKIP("the machine's host name does not resolve to 127.0.0.1");
        QTemporaryDir cache;
        const QString updates = cache.path() + "/updates";
        // The folder is made private by hand here, so the run gets past the folder check and
        // reaches the planted link at the package path.
        QVERIFY(::mkdir(QFile::encodeName(updates).constData(), 0700) == 0);
        QFile victim(cache.path() + "/victim");
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep");
        victim.close();
        QVERIFY(QFile::link(victim.fileName(), updates + "/brevane-1.2.0.tar.gz"));
        SignedRelease release;
        QCOMPARE(release.apply(cache.path()), QString());
        QCOMPARE(readFile(victim.fileName()), QByteArray("keep"));
        // Once the run has finished, the path holds a regular file with the package, and the file
        // the link pointed to still says "keep".
        QVERIFY(!QFileInfo(updates + "/brevane-1.2.0.tar.gz").isSymLink());
        QCOMPARE(readFile(updates + "/brevane-1.2.0.tar.gz"), release.package);
    }

    // The downloaded file replaced after its check (as another program could) is not what the
    // system opens: it opens the checked bytes, from a read-only copy.
    void aPackageSwappedAfterTheCheckIsNotWhatIsOpened() {
        if (!SignedRelease::reachable())
            QSKIP("the machine's host name does not resolve to 127.0.0.1");
        QTemporaryDir cache;
        const QString downloaded = cache.path() + "/updates/brevane-1.2.0.tar.gz";
        SignedRelease release;
        QByteArray opened;
        int openedMode = -1;
        // The installer callback swaps out the downloaded file before reading the path it was
        // given, which mimics another program changing the file between the check and the open.
        QCOMPARE(release.apply(cache.path(),
                               [&](const QString& path) {
                                   QFile::remove(downloaded);
                                   QFile swapped(downloaded);
                                   QVERIFY(swapped.open(QIODevice::WriteOnly));
                                   swapped.write("not the publisher's");
                                   swapped.close();
                                   opened = readFile(path);
                                   openedMode = modeOf(path);
                               }),
                 QString());
        QCOMPARE(opened, release.package);
        // 0400 means the copy being opened is read-only and readable by its owner only.
        QCOMPARE(openedMode, 0400);
        // The swapped file stays in place, showing that the copy's bytes do not come from the
        // download path after the check.
        QCOMPARE(readFile(downloaded), QByteArray("not the publisher's"));
    }

    void refusedUrlIsNeverFetched() {
        RawHttpServer server;
        // No publisher key is passed here, and the cache folder points at "/nonexistent"; the URL
        // check alone has to stop the run.
        IoUpdateApplier applier([](QString) -> QCoro::Task<void> { co_return; },
                                [] { return QStringLiteral("/nonexistent"); });
        QCOMPARE(failureOf([&] {
                     waitForTask(applier.apply(server.base() + "/pkg", "1", [](double) {}));
                 }),
                 QStringLiteral("invalid download url"));
        QVERIFY(server.hits.isEmpty());
    }

    void openDownloadUrlFallsBackToTheClipboard() {
        RecordingLauncher launcher;
        RecordingClipboard clipboard;
        // A private address is refused outright: nothing is launched and nothing is copied.
        QVERIFY(
            !openDownloadUrl(QStringLiteral("http://192.168.1.5/x.dmg"), &launcher, &clipboard));
        QVERIFY(launcher.opened.isEmpty());
        QVERIFY(clipboard.texts.isEmpty());

        // The spaces are trimmed before use. The launcher answers false, so the trimmed URL goes
        // to the clipboard and the call still returns false.
        QVERIFY(!openDownloadUrl(QStringLiteral(" https://dl.example.com/x.dmg "), &launcher,
                                 &clipboard));
        QCOMPARE(clipboard.texts, QStringList{"https://dl.example.com/x.dmg"});
        launcher.answer = true;
        QVERIFY(
            openDownloadUrl(QStringLiteral("https://dl.example.com/x.dmg"), &launcher, &clipboard));
        // Two launches are recorded, the refused private URL never being passed on; the successful
        // launch adds no clipboard entry.
        QCOMPARE(launcher.opened.size(), 2);
        QCOMPARE(clipboard.texts.size(), 1);
    }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "package_test.moc"
