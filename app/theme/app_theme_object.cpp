/*
 * Keeps the single theme that QML reads as Theme in step with the appearance choices. Choices
 * arrive through the setters, setChoice or a bound AppSettings, and each real change ends in
 * recompute. recompute settles the brightness, resolves the AppTheme and board colours, pushes
 * them into the ThemeColors and text-style children, and emits changed once. An application event
 * filter recomputes on palette changes while the mode is system. The component colour getters at
 * the end derive their colours from the current scheme on every read.
 */
#include "theme/app_theme_object.h"

#include "services/settings/app_settings.h"
#include "theme/app_fonts.h"
#include "theme/color_math.h"
#include "theme/piece_image_provider.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

using ColorMath::withOpacity;

// The children are parented to this object and must all exist before recompute, which writes into
// every one of them. The first recompute runs with the default choice in dark mode.
AppThemeObject::AppThemeObject(QObject* parent) : QObject(parent), m_colors(new ThemeColors(this)) {
    for (auto& style : m_text)
        style = new ThemeTextStyle(this);
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    recompute();
}

bool AppThemeObject::eventFilter(QObject* watched, QEvent* event) {
    // Only palette changes of the application itself matter, and only in system mode. The event is
    // passed on, never consumed.
    if (event->type() == QEvent::ApplicationPaletteChange &&
        watched == QCoreApplication::instance() && m_themeMode == QLatin1String("system"))
        recompute();
    return QObject::eventFilter(watched, event);
}

AppThemeObject* AppThemeObject::instance() {
    // Created on the first call and parented to the application. Every later call, and every QML
    // engine, gets this same object.
    static AppThemeObject* theme = new AppThemeObject(QCoreApplication::instance());
    return theme;
}

// QML calls this to get the singleton. The image provider is added only when the engine has none
// under that id, so a second call for the same engine adds no duplicate. C++ ownership keeps the
// QML engine from deleting the shared instance.
AppThemeObject* AppThemeObject::create(QQmlEngine* engine, QJSEngine*) {
    AppFonts::ensureLoaded();
    if (engine && !engine->imageProvider(QLatin1String(PieceImageProvider::kId)))
        engine->addImageProvider(QLatin1String(PieceImageProvider::kId), new PieceImageProvider);
    AppThemeObject* theme = instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void AppThemeObject::setAppThemeStyle(const QString& name) {
    // fromStorage yields nothing for an unknown name. Both that case and an unchanged style return
    // without a recompute or a signal, and the other setters follow the same rule.
    const auto style = AppThemeStyles::fromStorage(name);
    if (!style || *style == m_choice.style) return;
    m_choice.style = *style;
    recompute();
}

void AppThemeObject::setBoardStyle(const QString& name) {
    const auto style = boardStyleFromStorage(name);
    if (!style || *style == m_choice.boardStyle) return;
    m_choice.boardStyle = *style;
    recompute();
}

void AppThemeObject::setPieceStyle(const QString& name) {
    const auto style = pieceStyleFromStorage(name);
    if (!style || *style == m_choice.pieceStyle) return;
    m_choice.pieceStyle = *style;
    recompute();
}

void AppThemeObject::setNightBoard(bool on) {
    if (on == m_choice.nightBoard) return;
    m_choice.nightBoard = on;
    recompute();
}

void AppThemeObject::setThemeMode(const QString& mode) {
    // Only the three mode names are accepted; anything else is dropped.
    if (mode != QLatin1String("system") && mode != QLatin1String("light") &&
        mode != QLatin1String("dark"))
        return;
    if (mode == m_themeMode) return;
    m_themeMode = mode;
    recompute();
}

void AppThemeObject::setChoice(const AppearanceChoice& choice) {
    if (choice == m_choice) return;
    m_choice = choice;
    recompute();
}

// The old connection is cut before the pointer changes, so a replaced settings object no longer
// drives the theme. A new one is read at once, while nullptr keeps the last choices.
// settingsChanged fires on every real rebinding, unbinding included.
void AppThemeObject::bindSettings(AppSettings* settings) {
    if (settings == m_settings) return;
    disconnect(m_settingsConnection);
    m_settings = settings;
    if (settings) {
        m_settingsConnection =
            connect(settings, &AppSettings::changed, this, &AppThemeObject::pullSettings);
        pullSettings();
    }
    emit settingsChanged();
}

void AppThemeObject::pullSettings() {
    // m_settings is a QPointer, so this also returns once the bound settings object has been
    // destroyed.
    if (!m_settings) return;
    const AppearanceChoice choice{m_settings->appThemeStyle(), m_settings->boardStyle(),
                                  m_settings->pieceStyle(), m_settings->nightBoard()};
    const QString mode = m_settings->themeModeName();
    // The settings change for many reasons; only appearance changes reach the views.
    if (choice == m_choice && mode == m_themeMode) return;
    m_choice = choice;
    m_themeMode = mode;
    recompute();
}

Brightness AppThemeObject::systemBrightness() const {
    // Qt 6.4 has no colour-scheme query; the platform palette's window colour tells.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // QColor lightness runs from 0 to 255. A window of lightness 40 yields dark, one of 200 yields
    // light, and exactly 128 counts as light.
    return window.lightness() < 128 ? Brightness::dark : Brightness::light;
}

void AppThemeObject::recompute() {
    // An explicit light or dark mode wins; any other mode falls back to the platform palette.
    if (m_themeMode == QLatin1String("light"))
        m_brightness = Brightness::light;
    else if (m_themeMode == QLatin1String("dark"))
        m_brightness = Brightness::dark;
    else
        m_brightness = systemBrightness();
    m_theme = AppTheme::resolve(m_choice, m_brightness);
    m_board =
        chessBoardTheme(m_choice.boardStyle, m_brightness, m_choice.style, m_choice.nightBoard);
    m_colors->setScheme(m_theme.colors);
    const TextTheme& t = m_theme.text;
    // This order must match the indices the header's accessors use, 0 for displayLarge through 11
    // for labelSmall, because the loop pairs them by position.
    const TextStyle* styles[] = {&t.displayLarge, &t.displayMedium, &t.headlineMedium,
                                 &t.titleLarge,   &t.titleMedium,   &t.titleSmall,
                                 &t.bodyLarge,    &t.bodyMedium,    &t.bodySmall,
                                 &t.labelLarge,   &t.labelMedium,   &t.labelSmall};
    for (size_t i = 0; i < m_text.size(); ++i)
        m_text[i]->setStyle(*styles[i]);
    // Emitted after the children hold their new values, so bindings see one consistent theme.
    emit changed();
}

QString AppThemeObject::piecePrefix() const {
    // With night board on, the prefix ends in /1/. Appending a piece code such as wk completes the
    // image source.
    return QStringLiteral("image://%1/%2/%3/%4/")
        .arg(QLatin1String(PieceImageProvider::kId), storageName(m_choice.pieceStyle),
             storageName(m_choice.style),
             m_choice.nightBoard ? QStringLiteral("1") : QStringLiteral("0"));
}

QColor AppThemeObject::cardColor() const {
    return m_theme.colors.surfaceContainerHighest;
}
QColor AppThemeObject::cardBorder() const {
    // These component colours are computed on each read rather than stored, so they follow the
    // scheme as soon as changed fires.
    return withOpacity(m_theme.colors.outline, 0.35);
}
QColor AppThemeObject::fieldFill() const {
    return withOpacity(m_theme.colors.surfaceContainerHighest, 0.65);
}
QColor AppThemeObject::focusColor() const {
    return withOpacity(m_theme.colors.primary, 0.18);
}
QColor AppThemeObject::hoverColor() const {
    return withOpacity(m_theme.colors.primary, 0.08);
}
QColor AppThemeObject::segmentSelectedFill() const {
    return withOpacity(m_theme.colors.primary, 0.16);
}
QColor AppThemeObject::segmentSelectedBorder() const {
    return withOpacity(m_theme.colors.primary, 0.70);
}
QColor AppThemeObject::segmentUnselectedText() const {
    return withOpacity(m_theme.colors.onSurface, 0.80);
}
QColor AppThemeObject::chipSelectedFill() const {
    return withOpacity(m_theme.colors.primary, 0.18);
}

QString AppThemeObject::pieceCode(const QString& fenLetter) const {
    // Anything but a single character gives an empty string.
    return fenLetter.size() == 1 ? ChessPieceSet::codeFor(fenLetter.at(0)) : QString();
}

QString AppThemeObject::styleLabel(const QString& name) const {
    const auto style = AppThemeStyles::fromStorage(name);
    // The global function is named with :: because this member hides it. An unknown name gives an
    // empty string.
    return style ? ::styleLabel(*style) : QString();
}

QStringList AppThemeObject::styleNames() const {
    QStringList names;
    // Listed in the order of kAppThemeStyles.
    for (AppThemeStyle style : kAppThemeStyles)
        names << storageName(style);
    return names;
}
