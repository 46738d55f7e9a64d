#include "services/spoken_move.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("SpokenMove", text);
}

QString pieceName(QChar letter) {
    switch (letter.toLatin1()) {
    case 'K':
        return tr("King");
    case 'Q':
        return tr("Queen");
    case 'R':
        return tr("Rook");
    case 'B':
        return tr("Bishop");
    case 'N':
        return tr("Knight");
    }
    return {};
}

QString promotedTo(QChar letter) {
    switch (letter.toLatin1()) {
    case 'Q':
        return tr("promotes to queen");
    case 'R':
        return tr("promotes to rook");
    case 'B':
        return tr("promotes to bishop");
    case 'N':
        return tr("promotes to knight");
    }
    return {};
}

} // namespace

QString spokenSan(const QString& san) {
    QString text = san;
    while (text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char('?')))
        text.chop(1);
    QString ending;
    if (text.endsWith(QLatin1Char('#'))) {
        ending = tr("checkmate");
        text.chop(1);
    } else if (text.endsWith(QLatin1Char('+'))) {
        ending = tr("check");
        text.chop(1);
    }
    const auto withEnding = [&ending](QString said) {
        return ending.isEmpty() ? said : tr("%1, %2").arg(said, ending);
    };
    if (text == QLatin1String("O-O") || text == QLatin1String("0-0"))
        return withEnding(tr("Castles kingside"));
    if (text == QLatin1String("O-O-O") || text == QLatin1String("0-0-0"))
        return withEnding(tr("Castles queenside"));

    static const QRegularExpression move(
        QStringLiteral("^([KQRBN])?([a-h]?[1-8]?)(x)?([a-h][1-8])(?:=?([QRBN]))?$"));
    const QRegularExpressionMatch m = move.match(text);
    if (!m.hasMatch()) return san;
    QString mover = m.captured(1).isEmpty() ? m.captured(2) : pieceName(m.captured(1).at(0));
    if (!m.captured(1).isEmpty() && !m.captured(2).isEmpty())
        mover += QLatin1Char(' ') + m.captured(2);
    const QString target = m.captured(4);
    QString said = m.captured(3).isEmpty()
                       ? (mover.isEmpty() ? target : tr("%1 %2").arg(mover, target))
                       : tr("%1 takes %2").arg(mover, target);
    if (!m.captured(5).isEmpty()) said = tr("%1 %2").arg(said, promotedTo(m.captured(5).at(0)));
    return withEnding(said);
}
