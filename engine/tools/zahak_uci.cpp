// zahak-uci: the engine over the UCI protocol, for matches against other engines and for GUIs.
// Same search and levels as libzahak: option Level 1..7 (default 7), `go movetime <ms>` gives the
// budget a call to ZahakBestMoveAtLevel would get.

#include "board.h"
#include "levels.h"
#include "search.h"

#include <algorithm>
#include <chess/position.h>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace zahak;

namespace {

// Holds the state shared by all commands: level and tuning overrides, the searcher and its hash
// size, the current position with its earlier keys, and the generator that seeds each search.
struct State {
    int level = kMaxLevel;
    std::size_t hashMb = 16;
    // The initial size matches the hashMb default of 16.
    std::unique_ptr<Searcher> searcher = std::make_unique<Searcher>(16);
    chess::Position pos;
    std::vector<std::uint64_t> history; // keys of the positions before `pos`
    // The generator is seeded from std::random_device, so the per-search seeds differ from run to
    // run.
    std::mt19937_64 rng{std::random_device{}()};
    // Tuning overrides of the level's settings (-1: the level's own value).
    int depth = -1, noise = -1, blind = -1, window = -1, temperature = -1, quiescence = -1,
        capMs = -1;
};

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Parses "name <words> value <words>". Words before "value" join into the name and words after it
// into the value, each with single spaces. Names are matched without regard to case and unknown
// names are ignored. A value std::stoi cannot read is reported as an info string and leaves the
// option unchanged.
void setOption(State& st, std::istringstream& in) {
    std::string word, name, value;
    bool inValue = false;
    in >> word; // "name"
    while (in >> word) {
        if (word == "value") {
            inValue = true;
            continue;
        }
        std::string& target = inValue ? value : name;
        if (!target.empty()) target += ' ';
        target += word;
    }
    try {
        const std::string n = lower(name);
        // The level is clamped to kMinLevel..kMaxLevel.
        if (n == "level")
            st.level = std::clamp(std::stoi(value), kMinLevel, kMaxLevel);
        else if (n == "tunedepth")
            st.depth = std::stoi(value);
        else if (n == "tunenoise")
            st.noise = std::stoi(value);
        else if (n == "tuneblind")
            st.blind = std::stoi(value);
        else if (n == "tunewindow")
            st.window = std::stoi(value);
        else if (n == "tunetemperature")
            st.temperature = std::stoi(value);
        else if (n == "tunequiescence")
            st.quiescence = std::stoi(value);
        else if (n == "tunecapms")
            st.capMs = std::stoi(value);
        else if (n == "hash") {
            // Hash is clamped to 1..1024 and the searcher is rebuilt, which drops everything it
            // had stored.
            st.hashMb = static_cast<std::size_t>(std::clamp(std::stoi(value), 1, 1024));
            st.searcher = std::make_unique<Searcher>(st.hashMb);
        }
    } catch (const std::exception&) {
        std::cout << "info string bad value for option " << name << std::endl;
    }
}

// Builds the new position in a local copy and commits it only at the end, so a bad FEN leaves the
// previous position and history untouched. An illegal move stops the move list there but keeps the
// moves applied before it.
void setPosition(State& st, std::istringstream& in) {
    std::string word;
    in >> word;
    chess::Position pos;
    if (word == "fen") {
        std::string fen, part;
        // FEN fields are collected until "moves" or the end of the line. If "moves" was read, word
        // then becomes "moves".
        while (in >> part && part != "moves")
            fen += (fen.empty() ? "" : " ") + part;
        auto parsed = chess::Position::fromFen(fen);
        if (!parsed) {
            std::cout << "info string bad fen" << std::endl;
            return;
        }
        pos = *parsed;
        word = part;
    } else {
        in >> word; // "moves" or nothing
    }
    std::vector<std::uint64_t> history;
    if (word == "moves") {
        std::string uci;
        while (in >> uci) {
            const chess::Move m = findUciMove(pos, uci);
            if (m.isNone()) {
                std::cout << "info string illegal move " << uci << std::endl;
                break;
            }
            // Each key is stored before its move is made, so history ends with the position just
            // before st.pos, as the searcher expects.
            history.push_back(pos.key());
            chess::UndoInfo undo;
            pos.make(m, undo);
        }
    }
    st.pos = pos;
    st.history = std::move(history);
}

// Parses the limits, derives a time budget in milliseconds, applies the level's settings and the
// tuning overrides, and runs the search, printing an info line per report and then bestmove.
void go(State& st, std::istringstream& in) {
    std::int64_t movetime = 0, wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    std::string word;
    while (in >> word) {
        // A missing or non-numeric number after a keyword reads as 0.
        auto next = [&in]() {
            std::int64_t v = 0;
            in >> v;
            return v;
        };
        if (word == "movetime")
            movetime = next();
        else if (word == "wtime")
            wtime = next();
        else if (word == "btime")
            btime = next();
        else if (word == "winc")
            winc = next();
        else if (word == "binc")
            binc = next();
        else if (word == "movestogo")
            movestogo = next();
        else if (word == "depth")
            depth = static_cast<int>(next());
        else if (word == "nodes")
            nodes = static_cast<std::uint64_t>(next());
    }
    const bool white = st.pos.sideToMove() == chess::White;
    const std::int64_t left = white ? wtime : btime;
    // Ten seconds is the budget when the command gives no limit.
    std::int64_t budget = 10'000;
    if (movetime > 0)
        budget = movetime;
    else if (left >= 0) {
        const std::int64_t inc = white ? winc : binc;
        // For example, wtime 60000 with winc 1000 and no movestogo gives 60000 / 30 + 750 = 2750
        // ms. With movestogo 9 the division is by 10 instead. The next line keeps the budget at
        // least 50 ms under the clock, never below 10 ms.
        budget =
            std::max<std::int64_t>(10, left / (movestogo > 0 ? movestogo + 1 : 30) + inc * 3 / 4);
        budget = std::min(budget, std::max<std::int64_t>(10, left - 50));
    } else if (depth > 0 || nodes > 0) {
        // With only depth or nodes given, an hour-long budget lets those limits end the search.
        budget = 3'600'000;
    }

    Board board(st.pos);
    MoveList moves;
    board.legalMoves(moves);
    // Checkmate or stalemate produce the null move "0000" without searching.
    if (moves.size == 0) {
        std::cout << "bestmove 0000" << std::endl;
        return;
    }
    // Each search gets a fresh seed from the shared generator.
    SearchOptions opt = optionsForLevel(st.level, budget, st.rng());
    if (st.depth > 0) opt.maxDepth = st.depth;
    if (st.noise >= 0) opt.evalNoise = st.noise;
    if (st.blind >= 0) opt.blindPercent = st.blind;
    if (st.window >= 0) opt.pickWindow = st.window;
    // Temperature overrides only when positive, unlike the other overrides, which accept 0.
    if (st.temperature > 0) opt.pickTemperature = st.temperature;
    if (st.quiescence >= 0) opt.quiescence = st.quiescence != 0;
    // A cap lowers the hard limit and sets the soft limit to half of it, never below 1 ms.
    if (st.capMs > 0) {
        opt.hardMs = std::min<std::int64_t>(opt.hardMs, st.capMs);
        opt.softMs = std::max<std::int64_t>(1, opt.hardMs / 2);
    }
    // A "go depth" can lower the level's depth but never raise it.
    if (depth > 0) opt.maxDepth = std::min(opt.maxDepth, depth);
    if (nodes > 0) opt.maxNodes = nodes;
    const SearchResult r = st.searcher->search(board, opt, st.history, [](const SearchInfo& info) {
        std::cout << "info depth " << info.depth << " score ";
        // Mate scores are converted from plies to moves. For example, plies = 3 for the winner
        // gives "mate 2", and plies = 4 for the loser gives "mate -2".
        if (std::abs(info.score) >= kMateBound) {
            const int plies = kMate - std::abs(info.score);
            std::cout << "mate " << (info.score > 0 ? (plies + 1) / 2 : -(plies / 2));
        } else {
            std::cout << "cp " << info.score;
        }
        std::cout << " nodes " << info.nodes << " time " << info.elapsedMs;
        // nps is left out at 0 ms, which avoids dividing by zero.
        if (info.elapsedMs > 0)
            std::cout << " nps " << info.nodes * 1000 / static_cast<std::uint64_t>(info.elapsedMs);
        std::cout << " pv";
        for (Move m : info.pv)
            std::cout << ' ' << Board::uci(m);
        std::cout << std::endl;
    });
    std::cout << "bestmove " << Board::uci(r.best) << std::endl;
}

} // namespace

int main() {
    std::ios::sync_with_stdio(false);
    State st;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd == "uci") {
            // The advertised defaults and ranges should match State's defaults and the clamps in
            // setOption.
            std::cout << "id name Zahak\nid author Brevane\n"
                      << "option name Level type spin default 7 min 1 max 7\n"
                      << "option name Hash type spin default 16 min 1 max 1024\n"
                      // Tuning knobs for calibration matches; -1 keeps the level's value.
                      << "option name TuneDepth type spin default -1 min -1 max 100\n"
                      << "option name TuneNoise type spin default -1 min -1 max 1000\n"
                      << "option name TuneBlind type spin default -1 min -1 max 100\n"
                      << "option name TuneWindow type spin default -1 min -1 max 1000\n"
                      << "option name TuneTemperature type spin default -1 min -1 max 1000\n"
                      << "option name TuneQuiescence type spin default -1 min -1 max 1\n"
                      << "option name TuneCapMs type spin default -1 min -1 max 60000\n"
                      << "uciok" << std::endl;
        } else if (cmd == "isready") {
            std::cout << "readyok" << std::endl;
        } else if (cmd == "setoption") {
            setOption(st, in);
        } else if (cmd == "ucinewgame") {
            // A new game clears the searcher so that nothing it stored carries over from the
            // previous game.
            st.searcher->clear();
        } else if (cmd == "position") {
            setPosition(st, in);
        } else if (cmd == "go") {
            go(st, in);
        } else if (cmd == "d") {
            // "d" is a debugging aid that prints the current position as FEN.
            std::cout << st.pos.fen() << std::endl;
        } else if (cmd == "quit") {
            break;
        }
    }
    return 0;
}
