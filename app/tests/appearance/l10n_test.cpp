/*
 * Checks the app's localisation. It tests how a stored language setting and the system language
 * list resolve to a supported locale, and that switching locale at run time retranslates QML
 * bindings and Qt's own texts. It also checks that counts and names form whole sentences in each
 * language. The last slot runs lupdate over the sources into a temporary .ts file and parses it
 * and the Turkish .ts file with readTs. It then compares the two by context and source text and
 * reports every problem at once.
 */
#include "features/game/widgets/matchmaking_panel_labels.h"
#include "features/history/history_screen_state.h"
#include "features/profile/profile_screen_state.h"
#include "l10n/app_localizations.h"
#include "services/player_name.h"
#include "services/spoken_move.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One message of a .ts file. The context comes from the last name element seen, finished means the
// translation element had no type attribute, and plural comes from numerus="yes".
struct TsMessage {
    QString context, source, translation;
    bool finished = false;
    bool plural = false;
};

// Streams the XML in document order. Each message start resets the current entry with the current
// context, and each translation element appends a copy. So only messages that have a translation
// element are listed, and the source must come before the translation. Error is only ever written,
// never cleared.
QList<TsMessage> readTs(const QString& path, QString* error) {
    QList<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage current;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only start elements are handled; readElementText consumes each element through its end
        // tag.
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        // In a .ts file the context's name element precedes its messages, so later messages
        // inherit it.
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current =
                TsMessage{context,
                          {},
                          {},
                          false,
                          xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            // Any type attribute, such as Linguist's "unfinished", marks the message as not
            // finished.
            current.finished = type.isEmpty();
            // The numerusform children are read one by one and joined with no separator. Their
            // placeholders then count together in the later comparison.
            if (current.plural) {
                // Numerus forms: every form must be filled.
                QString forms;
                while (xml.readNextStartElement())
                    forms += xml.readElementText();
                current.translation = forms;
            } else {
                current.translation = xml.readElementText();
            }
            // Appended here rather than at the message's end tag, so the entry is complete once
            // its translation is read.
            messages << current;
        }
    }
    // On malformed XML the error is reported, but the messages read so far are still returned.
    if (xml.hasError()) *error = xml.errorString();
    return messages;
}

// Sorting removes order from the comparison, so Turkish word order can move placeholders. For
// example, "%1 vs %2" and "%2 ile %1" both give [%1, %2], while a missing or duplicated
// placeholder still differs.
QStringList placeholders(const QString& text) {
    // Static so the expression is compiled once. The \d+ is greedy, so "%10" is taken whole rather
    // than as "%1".
    static const QRegularExpression re(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.sort();
    return found;
}

} // namespace

class L10nTest : public QObject {
    Q_OBJECT

private slots:
    // A supported stored value wins over the system. An unsupported one ("de", nonsense) falls to
    // "en" without consulting the system list. With nothing stored, the first supported system
    // language in list order wins: de-DE is skipped and tr-TR gives tr, but en-GB before tr gives
    // en.
    void resolve_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German then Turkish") << "" << QStringList{"de-DE", "tr-TR"} << "tr";
        QTest::newRow("German only") << "" << QStringList{"de-DE"} << "en";
        QTest::newRow("no preferences") << "" << QStringList{} << "en";
        QTest::newRow("English before Turkish") << "" << QStringList{"en-GB", "tr"} << "en";
        QTest::newRow("Turkish with underscore region") << "" << QStringList{"tr_TR"} << "tr";
        QTest::newRow("stored de from the server") << "de" << QStringList{"tr-TR"} << "en";
        QTest::newRow("stored tr wins over system") << "tr" << QStringList{"en-US"} << "tr";
        QTest::newRow("stored en") << "en" << QStringList{"tr-TR"} << "en";
        QTest::newRow("stored nonsense") << "zz-not-a-tag" << QStringList{"tr"} << "en";
    }

    void resolve() {
        QFETCH(QString, stored);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations::resolve(stored, system), expected);
    }

    // A region suffix is accepted with either "-" or "_"; "C" and the empty string are not
    // languages here.
    void isSupported_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en") << "en" << true;
        QTest::newRow("tr-TR") << "tr-TR" << true;
        QTest::newRow("en_GB") << "en_GB" << true;
        QTest::newRow("de") << "de" << false;
        QTest::newRow("C") << "C" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isSupported() {
        QFETCH(QString, locale);
        QFETCH(bool, supported);
        QCOMPARE(AppLocalizations::isSupported(locale), supported);
        // Repeated in every row: the supported list is exactly en then tr.
        QCOMPARE(AppLocalizations::supportedLocales(), (QStringList{"en", "tr"}));
    }

    // Choosing Turkish switches QML texts and the toolkit's own texts without a restart, and
    // choosing nothing (system German) goes back to English.
    void switchesAtRunTime() {
        // The engine is registered so a locale switch can retranslate its qsTranslate bindings.
        QQmlEngine engine;
        AppLocalizations localizations(nullptr);
        // A system language with no translation makes the starting locale English.
        localizations.setSystemLanguages({QStringLiteral("de-DE")});
        localizations.addEngine(&engine);
        QCOMPARE(localizations.localeName(), QStringLiteral("en"));

        QQmlComponent component(&engine);
        // The label is a qsTranslate binding, so it is re-evaluated when the engine retranslates.
        component.setData("import QtQml\nQtObject { property string label: "
                          "qsTranslate(\"AppThemeStyle\", \"Classic\") }",
                          QUrl(QStringLiteral("inline.qml")));
        // Owns the created object; create() returns null on error, which the next line reports.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("label").toString(), QStringLiteral("Classic"));

        // One switch must emit localeChanged exactly once.
        QSignalSpy changed(&localizations, &AppLocalizations::localeChanged);
        localizations.setSettingsLocale(QStringLiteral("tr"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(localizations.turkish());
        QCOMPARE(QCoreApplication::translate("AppThemeStyle", "Classic"), QStringLiteral("Klasik"));
        QCOMPARE(object->property("label").toString(), QStringLiteral("Klasik"));
        // The QPlatformTheme context comes from Qt's own translations, so these are loaded
        // alongside the app's.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QString::fromUtf8("İptal"));
        // The default QLocale follows the choice as well, not just the translators.
        QCOMPARE(QLocale().language(), QLocale::Turkish);

        // An empty setting means "use the system", and system German falls back to English.
        localizations.setSettingsLocale(QString());
        QCOMPARE(localizations.localeName(), QStringLiteral("en"));
        QCOMPARE(object->property("label").toString(), QStringLiteral("Classic"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    // Texts with a count or a name are whole sentences: in Turkish the count takes the noun's
    // one form and the words stand in Turkish order; English keeps its texts.
    void sentencesWithCountsAndNames() {
        // No QML engine is needed here; only C++ strings are read.
        AppLocalizations localizations(nullptr);
        localizations.setSystemLanguages({QStringLiteral("de-DE")});
        // key, id, bot level, name, games, wins, losses, draws, rating change
        const protocol::OpponentStats one{
            "", std::nullopt, std::nullopt, "guest_34834239", 1, 1, 0, 0, 0};
        // Twelve games checks the count form beyond one.
        const protocol::OpponentStats twelve{"", std::nullopt, std::nullopt, "ana", 12, 5, 4, 3, 0};
        const protocol::OpponentStats bot{"", std::nullopt, std::nullopt, "Bot", 2, 0, 2, 0, 0};
        // The profile tile for this rating is expected to read "3 games · provisional".
        services::UserRating blitz{QStringLiteral("blitz"), 1510, 3, true, 0};
        // A lambda, so each call reads the texts in the language current at that moment.
        const auto shown = [&] {
            return QStringList{
                HistoryScreenState::opponentRow(one).value("subtitle").toString(),
                HistoryScreenState::opponentRow(twelve).value("subtitle").toString(),
                HistoryScreenState::opponentRow(one).value("title").toString(),
                HistoryScreenState::opponentRow(bot).value("title").toString(),
                ProfileScreenState::tileFor(QStringLiteral("blitz"), blitz, false)
                    .value("line")
                    .toString(),
                MatchmakingPanelLabels::timeControlTooltip(QStringLiteral("3+2")),
                MatchmakingPanelLabels::timeControlTooltip(QStringLiteral("5+0")),
                SpokenMove::fromSan(QStringLiteral("e8=Q+")),
            };
        };
        // English reference: the guest name is rewritten as "Guest 34834239", and the bot's name
        // becomes "Brevane Bot". "e8=Q+" is spoken in words.
        QCOMPARE(shown(),
                 (QStringList{"1 games · 1W 0L 0D", "12 games · 5W 4L 3D", "Guest 34834239",
                              "Brevane Bot", "3 games · provisional", "3 min + 2 sec per move",
                              "5 min, no increment", "pawn e8 promotes to queen, check"}));
        localizations.setSettingsLocale(QStringLiteral("tr"));
        // In Turkish the noun stays singular after every count (maç), W/L/D become G/M/B, and the
        // bot's title is unchanged.
        QCOMPARE(shown(),
                 (QStringList{QString::fromUtf8("1 maç · 1G 0M 0B"),
                              QString::fromUtf8("12 maç · 5G 4M 3B"),
                              QString::fromUtf8("Misafir 34834239"), QStringLiteral("Brevane Bot"),
                              QString::fromUtf8("3 oyun · geçici"),
                              QString::fromUtf8("3 dk + hamle başına 2 sn"),
                              QString::fromUtf8("5 dk, artış yok"),
                              QString::fromUtf8("piyon e8, vezir olur, şah")}));
        // Leaves English in place, since the default QLocale change seen in switchesAtRunTime is
        // process-wide.
        localizations.setSettingsLocale(QStringLiteral("en"));
    }

    // Every text in the program's code has a finished Turkish translation with the same
    // placeholders. The texts are extracted from the sources as they are now.
    void translationsComplete() {
        // The directory and the extracted file are deleted when the slot returns.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString extracted = dir.filePath(QStringLiteral("extracted.ts"));
        // The source path is compiled in as a string macro, so the check reads the tree as it is,
        // not installed files.
        const QDir app(QStringLiteral(BREVANE_APP_SOURCE_DIR));
        QStringList inputs;
        // Entries that do not exist are skipped rather than handed to lupdate as errors.
        for (const char* entry : {"core", "platform", "services", "features", "theme", "l10n",
                                  "widgets", "Main.qml", "app_root.cpp"})
            if (app.exists(QLatin1String(entry))) inputs << app.filePath(QLatin1String(entry));
        QProcess lupdate;
        // "-locations none" leaves source line references out, and "-extensions" limits scanning
        // to C++ and QML files. "-ts" names the output file.
        lupdate.start(QStringLiteral(BREVANE_LUPDATE),
                      QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"),
                                  QStringLiteral("none"), QStringLiteral("-extensions"),
                                  QStringLiteral("cpp,h,qml")}
                          << inputs << QStringList{QStringLiteral("-ts"), extracted});
        // waitForFinished returns false if lupdate runs past 120 seconds.
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);

        QString error;
        const auto sources = readTs(extracted, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Without this check, an empty extraction would pass the coverage check trivially.
        QVERIFY2(!sources.isEmpty(), "no texts were extracted");
        // The same error string is reused, which is only sound because the line above required it
        // to be empty.
        const auto turkish = readTs(app.filePath(QStringLiteral("l10n/brevane_tr.ts")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // Messages are keyed by context and source text, so the same English text may be
        // translated differently per context.
        QHash<QPair<QString, QString>, TsMessage> byKey;
        QStringList problems;
        for (const TsMessage& m : turkish) {
            const auto key = qMakePair(m.context, m.source);
            if (byKey.contains(key))
                problems << QStringLiteral("twice: %1 / %2").arg(m.context, m.source);
            byKey.insert(key, m);
            // An empty or unfinished translation is reported; only a finished one has its
            // placeholders compared.
            if (!m.finished || m.translation.isEmpty())
                problems << QStringLiteral("unfinished: %1 / %2").arg(m.context, m.source);
            else if (placeholders(m.source) != placeholders(m.translation))
                problems << QStringLiteral("placeholders differ: %1 / %2").arg(m.context, m.source);
        }
        // Each extracted text must be in the Turkish file. Turkish entries no longer in the
        // sources are not reported.
        for (const TsMessage& m : sources)
            if (!byKey.contains(qMakePair(m.context, m.source)))
                problems << QStringLiteral("missing: %1 / %2").arg(m.context, m.source);
        // All problems are printed together, one per line, so one run shows every gap.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(L10nTest)
#include "l10n_test.moc"
