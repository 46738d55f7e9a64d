/*
 * Turns the chess library's English refusal text into a reason in the active language. A reason
 * given as a fixed sentence is matched whole against kWhole. A reason that ends in the text the
 * reader stopped at is matched by its prefix in kPrefixed, and the rest goes into the translated
 * pattern's %1. The texts are only marked with QT_TRANSLATE_NOOP in the "ImportError" context and
 * are translated at lookup, which keeps both tables constexpr. A reason in neither table is
 * returned as it came.
 */
#include "features/analysis/import_error_text.h"

#include <QCoreApplication>
#include <array>
#include <string_view>

namespace {

// Reasons that end in the text the reader stopped at ("illegal move Nf6").
struct Prefixed {
    // The prefix includes its trailing space or ": ", so what follows starts right at the quoted
    // text.
    std::string_view prefix;
    const char* text; // with %1 for what follows the prefix
};
// The FEN-tag entry must stay last: importErrorReason spots it as kPrefixed.back() and reads its
// rest as a FEN reason, so moving it would leave that rest untranslated.
constexpr std::array kPrefixed{
    Prefixed{"illegal move ", QT_TRANSLATE_NOOP("ImportError", "illegal move %1")},
    Prefixed{"ambiguous move ", QT_TRANSLATE_NOOP("ImportError", "ambiguous move %1")},
    Prefixed{"unknown token ", QT_TRANSLATE_NOOP("ImportError", "unknown text %1")},
    Prefixed{"bad FEN tag: ", QT_TRANSLATE_NOOP("ImportError", "bad FEN tag: %1")},
};

// A reason the library gives as a fixed sentence, paired with its translatable text.
struct Whole {
    std::string_view reason;
    const char* text;
};
// Each key must equal the library's wording exactly. Any other wording finds no entry and falls
// through to the English text.
constexpr std::array kWhole{
    Whole{"unterminated comment", QT_TRANSLATE_NOOP("ImportError", "a comment is not closed")},
    Whole{"unterminated tag value", QT_TRANSLATE_NOOP("ImportError", "a tag value is not closed")},
    Whole{"bad tag pair",
          QT_TRANSLATE_NOOP("ImportError", "a tag is not a name and a quoted value")},
    Whole{"unbalanced variation: ( is not closed",
          QT_TRANSLATE_NOOP("ImportError", "a variation opened with ( is not closed")},
    Whole{"unbalanced variation: ) without (",
          QT_TRANSLATE_NOOP("ImportError", "a ) closes no variation")},
    Whole{"SetUp tag without a FEN tag",
          QT_TRANSLATE_NOOP("ImportError", "a SetUp tag without a FEN tag")},
    Whole{"FEN is empty", QT_TRANSLATE_NOOP("ImportError", "the FEN is empty")},
    Whole{"FEN has more than six fields",
          QT_TRANSLATE_NOOP("ImportError", "the FEN has more than six fields")},
    Whole{"FEN needs at least four fields",
          QT_TRANSLATE_NOOP("ImportError", "the FEN needs at least four fields")},
    Whole{"FEN board rows must each cover eight squares, eight rows",
          QT_TRANSLATE_NOOP("ImportError", "each row of the board must cover eight squares")},
    Whole{"FEN board row is wider than eight squares",
          QT_TRANSLATE_NOOP("ImportError", "a row of the board is wider than eight squares")},
    Whole{"FEN board has an unknown piece letter",
          QT_TRANSLATE_NOOP("ImportError", "the board has an unknown piece letter")},
    Whole{"FEN board must have eight rows of eight squares",
          QT_TRANSLATE_NOOP("ImportError", "the board must have eight rows of eight squares")},
    Whole{"FEN side to move must be 'w' or 'b'",
          QT_TRANSLATE_NOOP("ImportError", "the side to move must be w or b")},
    Whole{"FEN castling field must be '-' or letters from KQkq",
          QT_TRANSLATE_NOOP("ImportError", "the castling field must be - or letters from KQkq")},
    Whole{"FEN castling field repeats a letter",
          QT_TRANSLATE_NOOP("ImportError", "the castling field repeats a letter")},
    Whole{"FEN en-passant field must be '-' or a square",
          QT_TRANSLATE_NOOP("ImportError", "the en passant field must be - or a square")},
    Whole{"FEN halfmove clock must be a number from 0 to 9999",
          QT_TRANSLATE_NOOP("ImportError", "the halfmove clock must be a number from 0 to 9999")},
    Whole{"FEN fullmove number must be a number from 1 to 999999",
          QT_TRANSLATE_NOOP("ImportError", "the move number must be a number from 1 to 999999")},
    Whole{"FEN position must have exactly one king of each colour",
          QT_TRANSLATE_NOOP("ImportError", "each side must have exactly one king")},
    Whole{"FEN position has more pieces than a side can have",
          QT_TRANSLATE_NOOP("ImportError", "a side has more pieces than it can have")},
    Whole{"FEN position has a pawn on the first or last rank",
          QT_TRANSLATE_NOOP("ImportError", "a pawn stands on the first or last rank")},
    Whole{"FEN position has the side not to move in check",
          QT_TRANSLATE_NOOP("ImportError", "the side not to move is in check")},
    Whole{"FEN position has the king in check by more than two pieces",
          QT_TRANSLATE_NOOP("ImportError", "a king is in check by more than two pieces")},
    Whole{"FEN castling rights need the king and rook on their starting squares",
          QT_TRANSLATE_NOOP("ImportError",
                            "castling needs the king and rook on their starting squares")},
    Whole{"FEN en-passant square does not follow a double pawn push",
          QT_TRANSLATE_NOOP("ImportError",
                            "the en passant square does not follow a double pawn step")},
};

} // namespace

QString importErrorReason(const std::string& reason) {
    // Exact sentences are tried before prefixes, and the first match returns.
    for (const Whole& whole : kWhole)
        if (reason == whole.reason) return QCoreApplication::translate("ImportError", whole.text);
    for (const Prefixed& p : kPrefixed)
        if (reason.starts_with(p.prefix)) {
            // Example: "illegal move Nf6" leaves "Nf6", which becomes %1 in the translated
            // "illegal move %1".
            const std::string rest = reason.substr(p.prefix.size());
            // A FEN tag's reason is the FEN reader's own.
            const QString said = p.prefix == kPrefixed.back().prefix ? importErrorReason(rest)
                                                                     : QString::fromStdString(rest);
            // The context must be the same "ImportError" the texts were marked with, or the
            // translation is not found.
            return QCoreApplication::translate("ImportError", p.text).arg(said);
        }
    // A reason in neither table stays in English, word for word.
    return QString::fromStdString(reason);
}
