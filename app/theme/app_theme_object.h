/*
 * Declares the QML-facing side of the theme. A macro turns each colour role into a read-only
 * property that returns the matching field of a stored ColorScheme, and ThemeTextStyle wraps one
 * TextStyle the same way. AppThemeObject owns one ThemeColors and twelve text styles, hands them
 * to QML as constant pointers, and replaces their contents in place on each recompute. Bindings
 * therefore refresh through the children's changed signals rather than by receiving new objects.
 * All choice, colour and board properties share one changed signal, while the settings binding has
 * its own.
 */
#pragma once

#include "services/settings/app_settings.h"
#include "theme/app_theme.h"
#include "theme/chess_piece_set.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class QJSEngine;

// Each use declares the property, switches to public for a getter that reads the ColorScheme field
// of the same name, and returns to private. A role name without a matching field does not compile.
// Every role notifies through the class's single changed signal.
#define BREVANE_COLOR_ROLE(name)                                                                   \
    Q_PROPERTY(QColor name READ name NOTIFY changed)                                               \
public:                                                                                            \
    QColor name() const {                                                                          \
        return m_scheme.name;                                                                      \
    }                                                                                              \
                                                                                                   \
private:

// The colour roles of the active scheme, for views: `Theme.colors.primary`.
class ThemeColors : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    BREVANE_COLOR_ROLE(primary)
    BREVANE_COLOR_ROLE(onPrimary)
    BREVANE_COLOR_ROLE(primaryContainer)
    BREVANE_COLOR_ROLE(onPrimaryContainer)
    BREVANE_COLOR_ROLE(secondary)
    BREVANE_COLOR_ROLE(onSecondary)
    BREVANE_COLOR_ROLE(secondaryContainer)
    BREVANE_COLOR_ROLE(onSecondaryContainer)
    BREVANE_COLOR_ROLE(tertiary)
    BREVANE_COLOR_ROLE(onTertiary)
    BREVANE_COLOR_ROLE(tertiaryContainer)
    BREVANE_COLOR_ROLE(onTertiaryContainer)
    BREVANE_COLOR_ROLE(error)
    BREVANE_COLOR_ROLE(onError)
    BREVANE_COLOR_ROLE(errorContainer)
    BREVANE_COLOR_ROLE(onErrorContainer)
    BREVANE_COLOR_ROLE(surface)
    BREVANE_COLOR_ROLE(onSurface)
    BREVANE_COLOR_ROLE(surfaceVariant)
    BREVANE_COLOR_ROLE(onSurfaceVariant)
    BREVANE_COLOR_ROLE(surfaceContainerLowest)
    BREVANE_COLOR_ROLE(surfaceContainerLow)
    BREVANE_COLOR_ROLE(surfaceContainer)
    BREVANE_COLOR_ROLE(surfaceContainerHigh)
    BREVANE_COLOR_ROLE(surfaceContainerHighest)
    BREVANE_COLOR_ROLE(outline)
    BREVANE_COLOR_ROLE(outlineVariant)
    BREVANE_COLOR_ROLE(inverseSurface)
    BREVANE_COLOR_ROLE(onInverseSurface)
    BREVANE_COLOR_ROLE(inversePrimary)
    BREVANE_COLOR_ROLE(shadow)
    BREVANE_COLOR_ROLE(scrim)

public:
    using QObject::QObject;
    // Replaces all 32 roles at once and emits a single changed, even when the new scheme equals
    // the old one.
    void setScheme(const ColorScheme& scheme) {
        m_scheme = scheme;
        emit changed();
    }

signals:
    void changed();

private:
    // Default-constructed until the first setScheme, which AppThemeObject's constructor triggers
    // through recompute.
    ColorScheme m_scheme;
};

#undef BREVANE_COLOR_ROLE

// One role of the text scale: `font`, `color` and `lineHeight` (a multiple of the size).
class ThemeTextStyle : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QFont font READ font NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(double lineHeight READ lineHeight NOTIFY changed)

public:
    using QObject::QObject;
    // Builds a fresh QFont from the stored style on every read.
    QFont font() const { return m_style.font(); }
    QColor color() const { return m_style.color; }
    double lineHeight() const { return m_style.lineHeight; }
    // Follows the same pattern as setScheme: one signal covers font, color and lineHeight.
    void setStyle(const TextStyle& style) {
        m_style = style;
        emit changed();
    }

signals:
    void changed();

private:
    TextStyle m_style;
};

// The theme as views see it: `Theme` in QML. It follows the appearance choices (style, board
// style, piece set, night board, light/dark/system) of the settings it is bound to, and switches
// everything at once when one of them changes. Unbound, the choices can be set directly.
class AppThemeObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    // The choices, by their storage names.
    Q_PROPERTY(QString appThemeStyle READ appThemeStyle WRITE setAppThemeStyle NOTIFY changed)
    Q_PROPERTY(QString boardStyle READ boardStyle WRITE setBoardStyle NOTIFY changed)
    Q_PROPERTY(QString pieceStyle READ pieceStyle WRITE setPieceStyle NOTIFY changed)
    Q_PROPERTY(bool nightBoard READ nightBoard WRITE setNightBoard NOTIFY changed)
    // "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // The settings the choices come from.
    Q_PROPERTY(AppSettings* settings READ settings WRITE bindSettings NOTIFY settingsChanged)

    Q_PROPERTY(ThemeColors* colors READ colors CONSTANT)
    Q_PROPERTY(QString bodyFontFamily READ bodyFontFamily NOTIFY changed)
    Q_PROPERTY(QString displayFontFamily READ displayFontFamily NOTIFY changed)
    Q_PROPERTY(ThemeTextStyle* displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(ThemeTextStyle* displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(ThemeTextStyle* headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(ThemeTextStyle* titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(ThemeTextStyle* titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(ThemeTextStyle* titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(ThemeTextStyle* bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(ThemeTextStyle* bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(ThemeTextStyle* bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(ThemeTextStyle* labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(ThemeTextStyle* labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(ThemeTextStyle* labelSmall READ labelSmall CONSTANT)

    // Board colours.
    Q_PROPERTY(QColor lightSquare READ lightSquare NOTIFY changed)
    Q_PROPERTY(QColor darkSquare READ darkSquare NOTIFY changed)
    Q_PROPERTY(QColor checkSquare READ checkSquare NOTIFY changed)
    Q_PROPERTY(QColor checkmateSquare READ checkmateSquare NOTIFY changed)
    Q_PROPERTY(QColor previousMove READ previousMove NOTIFY changed)
    Q_PROPERTY(QColor selectedSquare READ selectedSquare NOTIFY changed)
    Q_PROPERTY(QColor premoveSquare READ premoveSquare NOTIFY changed)
    // Piece images: piecePrefix + code ("wk" … "bp") is an image source.
    Q_PROPERTY(QString piecePrefix READ piecePrefix NOTIFY changed)

    // Component defaults.
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY changed)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY changed)
    Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY changed)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY changed)
    Q_PROPERTY(QColor hoverColor READ hoverColor NOTIFY changed)
    Q_PROPERTY(QColor segmentSelectedFill READ segmentSelectedFill NOTIFY changed)
    Q_PROPERTY(QColor segmentSelectedBorder READ segmentSelectedBorder NOTIFY changed)
    Q_PROPERTY(QColor segmentUnselectedText READ segmentUnselectedText NOTIFY changed)
    Q_PROPERTY(QColor chipSelectedFill READ chipSelectedFill NOTIFY changed)
    Q_PROPERTY(int cardRadius MEMBER kCardRadius CONSTANT)
    Q_PROPERTY(int fieldRadius MEMBER kFieldRadius CONSTANT)
    Q_PROPERTY(int fieldPadding MEMBER kFieldPadding CONSTANT)
    Q_PROPERTY(int chipRadius MEMBER kChipRadius CONSTANT)
    Q_PROPERTY(int snackBarRadius MEMBER kSnackBarRadius CONSTANT)
    Q_PROPERTY(int dialogRadius MEMBER kDialogRadius CONSTANT)
    Q_PROPERTY(int buttonHeight MEMBER kButtonHeight CONSTANT)
    Q_PROPERTY(int buttonPadding MEMBER kButtonPadding CONSTANT)

public:
    // No default argument: Qt 6.4 would build QML's singleton with a default constructor
    // instead of calling create().
    explicit AppThemeObject(QObject* parent);

    // The process-wide instance that QML sees; it also installs the piece image provider and
    // the bundled fonts into the engine that first asks for it.
    static AppThemeObject* instance();
    // The factory QML calls for the singleton. It hands back the shared instance, so every engine
    // sees the same theme.
    static AppThemeObject* create(QQmlEngine* engine, QJSEngine*);

    // The choices are read back by storage name, so a name that a setter ignored never shows up
    // here.
    QString appThemeStyle() const { return storageName(m_choice.style); }
    QString boardStyle() const { return storageName(m_choice.boardStyle); }
    QString pieceStyle() const { return storageName(m_choice.pieceStyle); }
    bool nightBoard() const { return m_choice.nightBoard; }
    QString themeMode() const { return m_themeMode; }
    // Reflects the resolved brightness, so in system mode it follows the platform palette rather
    // than the themeMode string.
    bool dark() const { return m_brightness == Brightness::dark; }

    // Unknown names are ignored.
    void setAppThemeStyle(const QString& name);
    void setBoardStyle(const QString& name);
    void setPieceStyle(const QString& name);
    // setNightBoard and setThemeMode also return early on an unchanged value. setThemeMode accepts
    // only system, light and dark.
    void setNightBoard(bool on);
    void setThemeMode(const QString& mode);
    // Replaces all four choices with one recompute and leaves the theme mode as it is.
    void setChoice(const AppearanceChoice& choice);

    AppSettings* settings() const { return m_settings; }
    // Follows `settings` from now on (nullptr: stop following).
    void bindSettings(AppSettings* settings);

    // Read-only views for C++ callers. The referenced members keep their address but change
    // contents on each recompute.
    const AppearanceChoice& choice() const { return m_choice; }
    const AppTheme& theme() const { return m_theme; }
    Brightness brightness() const { return m_brightness; }
    const ChessBoardColors& boardColors() const { return m_board; }

    ThemeColors* colors() const { return m_colors; }
    QString bodyFontFamily() const { return m_theme.bodyFontFamily; }
    QString displayFontFamily() const { return m_theme.displayFontFamily; }
    // The indices follow the order in which recompute fills m_text, so adding a role means
    // changing both lists together.
    ThemeTextStyle* displayLarge() const { return m_text[0]; }
    ThemeTextStyle* displayMedium() const { return m_text[1]; }
    ThemeTextStyle* headlineMedium() const { return m_text[2]; }
    ThemeTextStyle* titleLarge() const { return m_text[3]; }
    ThemeTextStyle* titleMedium() const { return m_text[4]; }
    ThemeTextStyle* titleSmall() const { return m_text[5]; }
    ThemeTextStyle* bodyLarge() const { return m_text[6]; }
    ThemeTextStyle* bodyMedium() const { return m_text[7]; }
    ThemeTextStyle* bodySmall() const { return m_text[8]; }
    ThemeTextStyle* labelLarge() const { return m_text[9]; }
    ThemeTextStyle* labelMedium() const { return m_text[10]; }
    ThemeTextStyle* labelSmall() const { return m_text[11]; }

    // Copied from the ChessBoardColors of the last recompute. Check and checkmate do not depend on
    // the choices.
    QColor lightSquare() const { return m_board.lightSquare; }
    QColor darkSquare() const { return m_board.darkSquare; }
    QColor checkSquare() const { return m_board.check; }
    QColor checkmateSquare() const { return m_board.checkmate; }
    QColor previousMove() const { return m_board.previousMove; }
    QColor selectedSquare() const { return m_board.selected; }
    QColor premoveSquare() const { return m_board.premove; }
    // Built from the piece set, the app style and nightBoard; the board style is not part of it.
    QString piecePrefix() const;

    // Derived from the scheme on each call, not stored. Some share an opacity, such as 0.18 for
    // focusColor and chipSelectedFill.
    QColor cardColor() const;
    QColor cardBorder() const;
    QColor fieldFill() const;
    QColor focusColor() const;
    QColor hoverColor() const;
    QColor segmentSelectedFill() const;
    QColor segmentSelectedBorder() const;
    QColor segmentUnselectedText() const;
    QColor chipSelectedFill() const;

    // "wk" for "K" … "bp" for "p".
    Q_INVOKABLE QString pieceCode(const QString& fenLetter) const;
    // The picker label of a style storage name ("Classic" is translated).
    Q_INVOKABLE QString styleLabel(const QString& name) const;
    // The storage names of all app theme styles, for a picker; styleLabel turns each into its
    // label.
    Q_INVOKABLE QStringList styleNames() const;

signals:
    // Emitted once per recompute, after ThemeColors and the text styles have emitted their own
    // signals.
    void changed();
    // Fires only from bindSettings, on a real rebinding.
    void settingsChanged();

protected:
    // The constructor installs this on the application.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Slot for AppSettings::changed while settings are bound.
    void pullSettings();
    // The single place where the theme, the board colours and the child objects are rebuilt.
    void recompute();
    Brightness systemBrightness() const;

    // A guarded pointer that becomes null when the settings object is destroyed.
    QPointer<AppSettings> m_settings;
    // Kept so bindSettings can cut exactly this connection when rebinding.
    QMetaObject::Connection m_settingsConnection;
    AppearanceChoice m_choice;
    // Starts in dark mode, so an unbound theme stays dark until told otherwise.
    QString m_themeMode = QStringLiteral("dark");
    // Only recompute writes this.
    Brightness m_brightness = Brightness::dark;
    AppTheme m_theme;
    ChessBoardColors m_board;
    // A child of this object, created in the constructor and never replaced, which matches its
    // CONSTANT property.
    ThemeColors* m_colors;
    // Null until the constructor fills all twelve entries; each is a child of this object.
    std::array<ThemeTextStyle*, 12> m_text{};

    // Exposed to QML through MEMBER with CONSTANT, so bindings read them once and would not see
    // later changes.
    int kCardRadius = 16;
    int kFieldRadius = 12;
    int kFieldPadding = 16;
    int kChipRadius = 8;
    int kSnackBarRadius = 12;
    int kDialogRadius = 24;
    int kButtonHeight = 48;
    int kButtonPadding = 24;
};
