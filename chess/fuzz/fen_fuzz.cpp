// libFuzzer target: any bytes as FEN, then every move of an accepted position made, named and
// taken back. Build with -DBREVANE_FUZZ=ON and clang; run build/chess_fen_fuzz.
#include "chess/chess.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto pos = chess::Position::fromFen(text, &error);
    if (!pos) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string fen = pos->fen();
    const auto again = chess::Position::fromFen(fen);
    if (!again || again->fen() != fen || again->key() != pos->key()) std::abort();
    for (chess::Move m : chess::MoveList(*pos)) {
        const std::string san = chess::moveToSan(*pos, m);
        if (chess::parseUci(*pos, chess::moveToUci(m)) != m) std::abort();
        chess::UndoInfo undo;
        const chess::Position before = *pos;
        pos->make(m, undo);
        if (pos->key() != pos->computeKey()) std::abort();
        pos->unmake(m, undo);
        if (!(*pos == before)) std::abort();
    }
    (void)chess::parseUci(*pos, text.substr(0, 5));
    (void)chess::parseSan(*pos, text.substr(0, 8));

    // The game and the board adapter over the same position, a few moves deep.
    chess::Game game;
    if (!game.loadFen(text)) std::abort();
    for (int ply = 0; ply < 6 && !game.isGameOver(); ++ply) {
        for (chess::Color side : {chess::White, chess::Black}) {
            const auto view = chess::boardViewState(game, side);
            for (const auto& m : view.moves)
                if (m.from < 0 || m.from > 63 || m.to < 0 || m.to > 63) std::abort();
        }
        const auto moves = game.legalMoves();
        if (!chess::makeBoardMove(game, chess::toBoardMove(moves[size % moves.size()])))
            std::abort();
    }
    (void)game.resultText();
    return 0;
}
