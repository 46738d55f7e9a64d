#pragma once

#include "support/fixed_reduced_motion.h"
#include "widgets/game_motion.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

// What the view tests read off a window and the pictures they leave for review.
namespace viewtest {

// Every visible text of the window, the page first, then open popups.
inline QStringList shownTexts(QQuickWindow* window) {
    QStringList shown;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText")) shown.append(item->property("text").toString());
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(window->contentItem());
    if (QQuickItem* overlay = window->property("overlay").value<QQuickItem*>()) collect(overlay);
    return shown;
}

// Motion as a player who turned animations off has it: pages, entrances and transitions are in
// place at once, so a picture waits for none of them. Call before the window is made.
inline void holdStill() {
    static FixedReducedMotion still;
    still.set(true);
    GameMotion::instance()->setSource(&still);
}

// Saves the window as screenshots/<name>.png in the test's working folder, once what was changed
// last has been drawn (see holdStill).
inline void shoot(QQuickWindow* window, const QString& name) {
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral("screenshots"));
    window->grabWindow().save(QStringLiteral("screenshots/%1.png").arg(name));
}

// Rows "style-mode-locale-WxH" of the pictures: two dark and two light styles with a language
// each, at 1280×800, 900×700 and 420×860 (columns style, mode, locale, width, height).
inline void addPictureRows() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    struct Look {
        const char* style;
        const char* mode;
        const char* locale;
    };
    for (const Look& look :
         {Look{"brevane", "dark", "en"}, Look{"midnightPro", "dark", "tr"},
          Look{"paperEditorial", "light", "tr"}, Look{"iceMinimal", "light", "en"}})
        for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{900, 700}, std::pair{420, 860}})
            QTest::addRow("%s-%s-%s-%dx%d", look.style, look.mode, look.locale, w, h)
                << QString::fromLatin1(look.style) << QString::fromLatin1(look.mode)
                << QString::fromLatin1(look.locale) << w << h;
}

} // namespace viewtest
