/*
 * Tests the lobby in two ways: the matchmaking panel's label helpers are called as plain
 * functions, and the lobby form is loaded into a real window to check what a player sees. Each
 * form test builds a LobbyFixture, waits for its window to be exposed, and then searches the item
 * tree by visible text or by object name. Hidden items count as absent when searching by text, so
 * a row hidden by the opponent choice reads as not shown. initTestCase sets the locale to English
 * once, because every expected string in this file is English.
 */
#include "features/game/widgets/matchmaking_panel_labels.h"
#include "l10n/app_localizations.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

namespace {

// Depth-first search in child order that returns the first item with this object name, starting
// with `root` itself. It does not check visibility, so it also finds hidden items, unlike
// findByText.
QQuickItem* findByName(QQuickItem* root, const QString& objectName) {
    if (root->objectName() == objectName) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findByName(child, objectName)) return found;
    return nullptr;
}

// Every visible item below `root` whose accessible name or text is `name`.
QList<QQuickItem*> findByText(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    // A std::function, because the lambda has to call itself for each child.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // A hidden item cuts off its whole subtree, so a visible child of a hidden row is never
        // matched.
        if (!item->isVisible()) return;
        // An item with no text property gives an empty string here, so it never matches a
        // non-empty name.
        if (item->property("text").toString() == name) found << item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

// The lobby form in a window of a given width, with the choices the test gives.
class LobbyFixture {
public:
    // Connecting to warnings before loadData catches the warnings raised while the QML is built,
    // not only later ones.
    LobbyFixture(int width, const QString& opponent,
                 const QString& stats = QStringLiteral("null")) {
        QObject::connect(&engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& list) { warnings += list; });
        // Makes the QML modules compiled into resources importable.
        engine.addImportPath(QStringLiteral("qrc:/"));
        // %1 is the width, %2 is placed inside quotes as a string, and %3 is pasted as a raw
        // JavaScript expression, so the default "null" gives `stats: null`. The two-argument arg
        // fills %2 and %3 in one pass, so a percent sign inside `opponent` is not substituted
        // again. The window's autoToggles and lastAuto let the tests read what the form emitted.
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                width: %1; height: 900; visible: true
                property alias form: form
                property int autoToggles: 0
                property bool lastAuto: false
                LobbyForm {
                    id: form
                    width: parent.width
                    timeControl: "3+0"
                    opponent: "%2"
                    stats: %3
                    onAutoSearchToggled: value => { autoToggles += 1; lastAuto = value }
                }
            })")
                            .arg(width)
                            .arg(opponent, stats)
                            .toUtf8());
        // value(0) gives a null pointer when loading produced no root object, and then `window`
        // stays null.
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    QQuickItem* content() const { return window->contentItem(); }
    // True when at least one visible item's text equals `text` exactly.
    bool shows(const QString& text) const { return !findByText(content(), text).isEmpty(); }

    // Owns the loaded window, so the window lives exactly as long as the fixture.
    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    // Borrowed from the engine; it is not deleted here.
    QQuickWindow* window = nullptr;
};

} // namespace

// The lobby's wording and rules, and the form that shows them.
class LobbyTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test function, so the label helpers and the forms all produce English
    // text.
    void initTestCase() { AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en")); }

    // The rows show the parsing rules. With no plus sign, or a zero after it, the tooltip says "no
    // increment". Minutes that are not a number become 0, as "x+2" gives "0 min". Spaces around
    // either part are ignored.
    void timeControlTooltip_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("increment") << "15+10"
                                   << "15 min + 10 sec per move";
        QTest::newRow("none") << "30+0"
                              << "30 min, no increment";
        QTest::newRow("no plus") << "5"
                                 << "5 min, no increment";
        QTest::newRow("not a number") << "x+2"
                                      << "0 min + 2 sec per move";
        QTest::newRow("spaces") << " 3 + 2 "
                                << "3 min + 2 sec per move";
    }
    void timeControlTooltip() {
        QFETCH(QString, preset);
        QFETCH(QString, tooltip);
        QCOMPARE(MatchmakingPanelLabels::timeControlTooltip(preset), tooltip);
    }

    // The bounds are the rating rounded half away from zero, plus and minus 150. For example
    // 1499.5 rounds to 1500, giving 1350 to 1650. 1499.4 rounds to 1499, giving 1349 to 1649. -0.5
    // rounds to -1, giving -151 to 149.
    void nearRatingBounds_data() {
        QTest::addColumn<double>("rating");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("half rounds up") << 1499.5 << 1350 << 1650;
        QTest::newRow("below half") << 1499.4 << 1349 << 1649;
        QTest::newRow("negative half away from zero") << -0.5 << -151 << 149;
    }
    void nearRatingBounds() {
        QFETCH(double, rating);
        QFETCH(int, low);
        QFETCH(int, high);
        // The global-scope qualifier picks the free function rather than this test slot of the
        // same name.
        QCOMPARE(::nearRatingBounds(rating), std::make_pair(low, high));
    }

    // Levels 1 to 7 have named chips. Out-of-range levels on either side, 0 and 8, fall back to
    // the casual chip.
    void botChips_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("chip");
        QTest::newRow("1") << 1 << "Beginner · ~400";
        QTest::newRow("4") << 4 << "Intermediate · ~1300";
        QTest::newRow("7") << 7 << "Master · ~2200";
        QTest::newRow("0 is casual") << 0 << "Casual · ~1000";
        QTest::newRow("8 is casual") << 8 << "Casual · ~1000";
    }
    void botChips() {
        QFETCH(int, level);
        QFETCH(QString, chip);
        QCOMPARE(MatchmakingPanelLabels::botChipText(level), chip);
    }

    void tempoGroupsSplitThePresetsByMinutes() {
        QStringList seen;
        // Each group is a map with a "key" and a "presets" list. Joining them into "key:p1,p2"
        // strings checks the group order and the preset order with a single comparison.
        for (const QVariant& group : MatchmakingPanelLabels::tempoGroups()) {
            const auto map = group.toMap();
            seen << map.value("key").toString() + ":" +
                        map.value("presets").toStringList().join(u',');
        }
        QCOMPARE(seen, QStringList({"bullet:1+0,2+1", "blitz:3+0,3+2,5+0,5+3",
                                    "rapid:10+0,10+5,15+10", "classical:30+0,30+20"}));
    }

    void opponentDecidesTheRows_data() {
        QTest::addColumn<QString>("opponent");
        QTest::addColumn<bool>("botStrength");
        QTest::addColumn<bool>("matching");
        // Only "bot" shows the strength row. The level 4 chip appears even though the fixture
        // never sets a level.
        QTest::newRow("bot") << "bot" << true << false;
        QTest::newRow("human") << "human" << false << true;
        QTest::newRow("any") << "any" << false << true;
    }
    void opponentDecidesTheRows() {
        QFETCH(QString, opponent);
        QFETCH(bool, botStrength);
        QFETCH(bool, matching);
        LobbyFixture lobby(900, opponent);
        QVERIFY(QTest::qWaitForWindowExposed(lobby.window));
        QCOMPARE(lobby.shows("Bot strength"), botStrength);
        QCOMPARE(lobby.shows("Intermediate · ~1300"), botStrength);
        QCOMPARE(lobby.shows("Matchmaking"), matching);
        QCOMPARE(lobby.shows("Near my level"), matching);
        // The form must load and lay out with no QML warning; the first warning is printed when
        // there is one.
        QVERIFY2(lobby.warnings.isEmpty(), qPrintable(lobby.warnings.value(0).toString()));
    }

    // 860 pixels is the first width with two columns, so the rows sit on either side of that
    // boundary.
    void twoColumnsFrom860_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("859") << 859 << false;
        QTest::newRow("860") << 860 << true;
    }
    void twoColumnsFrom860() {
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        LobbyFixture lobby(width, "any");
        QVERIFY(QTest::qWaitForWindowExposed(lobby.window));
        // Reads the `form` alias that the fixture's window exposes.
        auto* form = lobby.window->property("form").value<QQuickItem*>();
        QCOMPARE(form->property("twoColumns").toBool(), twoColumns);
        // In two columns the time control sits beside the opponent, not below it.
        auto* opponent = findByText(lobby.content(), "Opponent").value(0);
        auto* time = findByText(lobby.content(), "Time control").value(0);
        QVERIFY(opponent && time);
        const qreal opponentY = opponent->mapToScene({0, 0}).y();
        const qreal timeY = time->mapToScene({0, 0}).y();
        // The 200-pixel margin separates the two layouts. In one column the time control starts at
        // least 200 pixels below the opponent row's top. In two columns it starts within that
        // distance, beside it.
        QCOMPARE(timeY < opponentY + 200, twoColumns);
    }

    // Stats are JavaScript object literals, wrapped in parentheses when non-null. A chip appears
    // only for a non-zero count in the idle row: q and ag are 0 there, so "In queue" and "Live
    // games" are missing. With null stats no chip appears at all.
    void statsShowOnlyTheChipsThatCount_data() {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("idle service")
            << "({onl: 3, q: 0, ag: 0, tg: 12})" << QStringList{"Online 3", "Games played 12"};
        QTest::newRow("busy service")
            << "({onl: 9, q: 1, ag: 2, tg: 40})"
            << QStringList{"Online 9", "In queue 1", "Live games 2", "Games played 40"};
        QTest::newRow("no statistics") << "null" << QStringList{};
    }
    void statsShowOnlyTheChipsThatCount() {
        QFETCH(QString, stats);
        QFETCH(QStringList, chips);
        LobbyFixture lobby(900, "any", stats);
        QVERIFY(QTest::qWaitForWindowExposed(lobby.window));
        QStringList shown;
        // Looping over the labels in this fixed order makes `shown` follow this order, not the
        // layout order. The trailing space in the prefix matches only chip texts such as "Online
        // 3", not a bare "Online".
        for (const QString label : {"Online", "In queue", "Live games", "Games played"}) {
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (!item->isVisible()) return;
                const QString text = item->property("text").toString();
                if (text.startsWith(label + " ")) shown << text;
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(lobby.content());
        }
        QCOMPARE(shown, chips);
    }

    // Three ways of pressing must each emit one toggle: clicking the title text, clicking the
    // switch, and the accessibility press action. The counter goes 1, 2, 3.
    void tappingTheAutoSearchTextTogglesLikeTheSwitch() {
        LobbyFixture lobby(900, "any");
        QVERIFY(QTest::qWaitForWindowExposed(lobby.window));
        auto* title = findByText(lobby.content(), "Search automatically").value(0);
        QVERIFY(title);
        // The click is aimed at the title's centre, mapped into scene coordinates, because
        // mouseClick takes window positions.
        const QPointF centre = title->mapToScene({title->width() / 2, title->height() / 2});
        QTest::mouseClick(lobby.window, Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(lobby.window->property("autoToggles").toInt(), 1);
        // The first press asks for `true`, because the form was shown with the switch off.
        QCOMPARE(lobby.window->property("lastAuto").toBool(), true);

        QQuickItem* toggle = findByName(lobby.content(), "auto-search-switch");
        QVERIFY(toggle);
        const QPointF knob = toggle->mapToScene({toggle->width() / 2, toggle->height() / 2});
        QTest::mouseClick(lobby.window, Qt::LeftButton, {}, knob.toPoint());
        QCOMPARE(lobby.window->property("autoToggles").toInt(), 2);
        // The form shows what it is given: the switch stays off until the screen turns it on.
        QCOMPARE(toggle->property("checked").toBool(), false);

        // A screen reader finds the row as one check box by its title and can press it.
        auto* row = findByName(lobby.content(), "auto-search-row");
        QVERIFY(row);
        // The row itself must be the accessible element, so that a screen reader meets one check
        // box and not a text plus a switch.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(row);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Search automatically"));
        // The third press goes through accessibility alone, with no pointer event, and it must
        // still emit the toggle.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(lobby.window->property("autoToggles").toInt(), 3);
    }
};

// Creates the GUI application that the windows and mouse events need, then runs every private
// slot.
QTEST_MAIN(LobbyTest)
#include "lobby_test.moc"
