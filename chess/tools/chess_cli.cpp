// chess-cli: perft counts, move replay and PGN files for people who work on the rules core.
//
//   chess-cli perft "<FEN>|startpos" <depth>
//   chess-cli play "<FEN>|startpos" <uci> <uci> ...
//   chess-cli pgn FILE       every game of the file again, in the export form
//   chess-cli pgn-fen FILE   the FEN after each game's last move, one a line
//
// Bad input prints one line on stderr and exits with status 2. A broken game in a PGN file
// prints the games before it, then one line on stderr with the line and the reason, and exits
// with status 1.
#include "chess/chess.h"
#include "chess/pgn.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

int usage() {
    std::fputs("usage: chess-cli perft <FEN|startpos> <depth> | chess-cli play <FEN|startpos> "
               "<uci>... | chess-cli pgn FILE | chess-cli pgn-fen FILE\n",
               stderr);
    return 2;
}

int bad(const std::string& message) {
    std::fprintf(stderr, "chess-cli: %s\n", message.c_str());
    return 2;
}

bool loadGame(chess::Game& game, std::string_view fen, std::string& error) {
    if (fen == "startpos") fen = chess::StartFen;
    return game.loadFen(fen, &error);
}

int perftCommand(std::string_view fen, std::string_view depthText) {
    chess::Game game;
    std::string error;
    if (!loadGame(game, fen, error)) return bad("bad FEN: " + error);
    int depth = 0;
    if (depthText.empty() || depthText.size() > 2) return bad("bad depth: use 1 to 20");
    for (char c : depthText) {
        if (c < '0' || c > '9') return bad("bad depth: use 1 to 20");
        depth = depth * 10 + (c - '0');
    }
    if (depth < 1 || depth > 20) return bad("bad depth: use 1 to 20");

    chess::Position pos = game.position();
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t total = 0;
    for (chess::Move m : chess::MoveList(pos)) {
        chess::UndoInfo undo;
        pos.make(m, undo);
        const std::uint64_t n = chess::perft(pos, depth - 1);
        pos.unmake(m, undo);
        std::printf("%s: %llu\n", chess::moveToUci(m).c_str(), static_cast<unsigned long long>(n));
        total += n;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%.3f s, %.1f Mnps\n", seconds,
                 seconds > 0 ? static_cast<double>(total) / seconds / 1e6 : 0.0);
    std::printf("\n%llu\n", static_cast<unsigned long long>(total));
    return 0;
}

int playCommand(std::string_view fen, int count, char** moves) {
    chess::Game game;
    std::string error;
    if (!loadGame(game, fen, error)) return bad("bad FEN: " + error);
    for (int i = 0; i < count; ++i) {
        if (!game.makeMove(std::string_view(moves[i])))
            return bad("illegal move " + std::to_string(i + 1) + ": " + moves[i]);
    }
    std::string san;
    for (const auto& s : game.sanMoves()) {
        if (!san.empty()) san += ' ';
        san += s;
    }
    std::printf("san: %s\nfen: %s\nstatus: %s\nresult: %s\n", san.c_str(), game.fen().c_str(),
                chess::statusName(game.status()), game.resultText().c_str());
    return 0;
}

bool readFile(const char* path, std::string& content) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

enum class PgnOutput { Games, Fens };

int pgnCommand(const char* path, PgnOutput output) {
    std::string content;
    if (!readFile(path, content)) return bad(std::string("cannot read ") + path);
    chess::PgnReader reader(content);
    chess::PgnError error;
    bool first = true;
    while (const auto game = reader.next(&error)) {
        if (output == PgnOutput::Fens) {
            std::printf("%s\n", game->game.fen().c_str());
        } else {
            std::printf("%s%s", first ? "" : "\n", chess::writePgn(*game).c_str());
        }
        first = false;
    }
    if (error.line == 0) return 0;
    std::fflush(stdout);
    std::fprintf(stderr, "chess-cli: %s: %s\n", path, error.text().c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string_view command = argv[1];
    if (command == "perft") {
        if (argc != 4) return usage();
        return perftCommand(argv[2], argv[3]);
    }
    if (command == "play") return playCommand(argv[2], argc - 3, argv + 3);
    if (command == "pgn" || command == "pgn-fen") {
        if (argc != 3) return usage();
        return pgnCommand(argv[2], command == "pgn" ? PgnOutput::Games : PgnOutput::Fens);
    }
    return usage();
}
