#pragma once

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

// Saves the window as screenshots/<name>.png in the test's working folder, once the entrance
// animations have ended.
inline void shoot(QQuickWindow* window, const QString& name) {
    QTest::qWait(600);
    QDir().mkpath(QStringLiteral("screenshots"));
    window->grabWindow().save(QStringLiteral("screenshots/%1.png").arg(name));
}

// Rows "style-locale-WxH" of the pictures: two styles with a language each, at 1280×800 and
// 420×860 (columns style, locale, width, height).
inline void addPictureRows() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const auto& [style, locale] : {std::pair{"brevane", "en"}, std::pair{"midnightPro", "tr"}})
        for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{420, 860}})
            QTest::addRow("%s-%s-%dx%d", style, locale, w, h)
                << QString::fromLatin1(style) << QString::fromLatin1(locale) << w << h;
}

} // namespace viewtest
