// libFuzzer target: any bytes as a PGN file. Every game read is written, read again and
// written again: the same moves, position and result, and the same text. A broken file ends
// with an error that has a line and a reason. Build with -DBREVANE_FUZZ=ON and clang; run
// build/chess_pgn_fuzz -dict=chess/fuzz/pgn.dict <corpus> chess/fuzz/pgn_corpus.
#include "chess/pgn.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    chess::PgnReader reader(text);
    chess::PgnError error;
    while (const auto game = reader.next(&error)) {
        if (game->notes.size() != game->game.moves().size()) std::abort();
        const std::string written = chess::writePgn(*game);
        chess::PgnReader again(written);
        chess::PgnError againError;
        const auto back = again.next(&againError);
        if (!back || again.next(&againError) || againError.line != 0) std::abort();
        if (back->game.moves() != game->game.moves() || back->game.fen() != game->game.fen() ||
            back->startFen() != game->startFen() || back->result != game->result)
            std::abort();
        if (chess::writePgn(*back) != written) std::abort();
    }
    if (error.line != 0 && error.message.empty()) std::abort();
    if (error.line < 0 || (error.line == 0 && reader.next())) std::abort();
    return 0;
}
