// zahak-match: plays games between two UCI engines and prints the result with the Elo difference.
//
//   zahak-match --e1 "<command>" [--o1 Name=Value]... [--go1 "<go arguments>"]
//               --e2 "<command>" [--o2 Name=Value]... [--go2 "<go arguments>"]
//               [--games N] [--movetime MS] [--max-plies N] [--first-opening K]
//               [--random-plies N] [--seed S] [--adjudicate] [--sprt ELO0,ELO1]
//
// --random-plies adds N random quiet moves after each opening line (the same for both games of a
// pair), so that node-limited engines, which play alike every time, do not repeat games.
// --adjudicate ends a game when both engines agree: each reports at least 1000 cp (or a mate) for
// the same side over the last 6 plies, or, from ply 80 on, at most 10 cp over the last 10 plies.
// --sprt runs a sequential probability ratio test over game pairs (pentanomial results, alpha =
// beta = 0.05; H0: elo = ELO0, H1: elo = ELO1) and stops when it decides or after --games.
//
// Games start from a varied set of opening positions; each opening is played twice with the
// colours swapped. The rules library judges every move: an illegal move, a crash or a silent engine
// loses, checkmate wins, stalemate, insufficient material, threefold repetition, the fifty-move
// rule and the ply cap draw. Results are from engine 1's side. A command written as
// "xboard:<command>" is a WinBoard (protocol 2) engine; its options (--o1/--o2) are sent as
// commands. The command "greedy" is the built-in reference beginner: it mates in one when it can,
// else takes the most valuable piece it can, else plays a random legal move (random among equals
// too); its choices follow --seed, the game's number and the position, so a match replays alike.

#include <algorithm>
#include <chess/game.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Opening lines (UCI moves from the starting position): open, semi-open, closed and flank games.
const char* const kOpenings[] = {
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",                     // Spanish
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5",                     // Italian
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4",                // Scotch
    "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6",                     // Petrov
    "e2e4 e7e5 f2f4 e5f4 g1f3",                          // King's gambit
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6", // Sicilian Najdorf
    "e2e4 c7c5 b1c3 b8c6 g2g3",                          // Closed Sicilian
    "e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4",                // Sicilian Taimanov shape
    "e2e4 e7e6 d2d4 d7d5 b1c3 g8f6",                     // French classical
    "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5",                     // French advance
    "e2e4 c7c6 d2d4 d7d5 e4d5 c6d5",                     // Caro-Kann exchange
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",                     // Caro-Kann advance
    "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5",                     // Scandinavian
    "e2e4 g8f6 e4e5 f6d5 d2d4 d7d6",                     // Alekhine
    "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6",                     // Pirc
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",                     // Queen's gambit declined
    "d2d4 d7d5 c2c4 d5c4 g1f3 g8f6",                     // Queen's gambit accepted
    "d2d4 d7d5 c2c4 c7c6 g1f3 g8f6",                     // Slav
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",           // King's Indian
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",                     // Nimzo-Indian
    "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6",                     // Queen's Indian
    "d2d4 g8f6 c2c4 c7c5 d4d5 e7e6",                     // Benoni
    "d2d4 f7f5 g2g3 g8f6 f1g2",                          // Dutch
    "d2d4 d7d5 g1f3 g8f6 c1f4",                          // London
    "c2c4 e7e5 b1c3 g8f6 g2g3",                          // English
    "c2c4 c7c5 g1f3 g8f6 b1c3 b8c6",                     // Symmetrical English
    "g1f3 d7d5 g2g3 g8f6 f1g2 c7c6",                     // Reti
    "e2e4 e7e5 b1c3 g8f6 f2f4",                          // Vienna
    "e2e4 b7b6 d2d4 c8b7",                               // Owen
    "b2b3 e7e5 c1b2 b8c6",                               // Larsen
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5",                     // Grünfeld
    "e2e4 e7e5 g1f3 d7d6 d2d4 g8f6",                     // Philidor
};
constexpr int kOpeningCount = sizeof(kOpenings) / sizeof(kOpenings[0]);

// The reference beginner's move in `game`: a mate in one, else the capture of the most valuable
// piece (a promotion counts as gaining its piece), else any legal move; ties are broken by `rng`.
std::optional<chess::Move> greedyMove(chess::Game& game, std::mt19937_64& rng) {
    static constexpr int kValue[7] = {1, 3, 3, 5, 9, 0, 0};
    const std::vector<chess::Move> moves = game.legalMoves();
    if (moves.empty()) return std::nullopt;
    std::vector<chess::Move> best;
    int bestValue = -1;
    for (const chess::Move& m : moves) {
        int value = 0;
        if (m.isEnPassant())
            value = kValue[chess::Pawn];
        else if (m.isCapture())
            value = kValue[chess::typeOf(game.position().pieceOn(m.to()))];
        if (m.isPromotion()) value += kValue[m.promotion()] - kValue[chess::Pawn];
        game.makeMove(m);
        if (game.isCheckmate()) value = 100;
        game.undo();
        if (value > bestValue) {
            bestValue = value;
            best.clear();
        }
        if (value == bestValue) best.push_back(m);
    }
    return best[rng() % best.size()];
}

class Engine {
public:
    Engine(std::string command, std::vector<std::string> options, std::string goArgs,
           std::uint64_t seed = 0)
        : m_command(std::move(command)), m_options(std::move(options)), m_go(std::move(goArgs)),
          m_seed(seed) {
        if (m_command.rfind("xboard:", 0) == 0) {
            m_xboard = true;
            m_command.erase(0, 7);
        }
        m_greedy = m_command == "greedy";
    }
    ~Engine() { stop(); }

    bool start() {
        if (m_greedy) return true;
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
        m_pid = fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl("/bin/sh", "sh", "-c", m_command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        if (m_xboard) {
            send("xboard");
            send("protover 2");
            // Engines that know protocol 2 list their features; older ones stay silent.
            while (auto line = readLine(2'000)) {
                if (line->find("usermove=1") != std::string::npos) m_userMove = true;
                if (line->find("done=1") != std::string::npos) break;
            }
            for (const std::string& o : m_options)
                send(o);
            return !m_dead;
        }
        send("uci");
        if (!waitFor("uciok", 10'000)) return false;
        for (const std::string& o : m_options) {
            const auto eq = o.find('=');
            send("setoption name " + o.substr(0, eq) + " value " +
                 (eq == std::string::npos ? "" : o.substr(eq + 1)));
        }
        return ready();
    }

    bool ready() {
        if (m_greedy) return true;
        if (m_xboard) return !m_dead;
        send("isready");
        return waitFor("readyok", 10'000);
    }

    void send(const std::string& line) {
        const std::string s = line + "\n";
        if (m_in >= 0 && write(m_in, s.data(), s.size()) < 0) m_dead = true;
    }

    // The next line, or nothing after `timeoutMs` or when the engine has gone.
    std::optional<std::string> readLine(int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto nl = m_buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || m_dead) return std::nullopt;
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0) {
                m_dead = true;
                return std::nullopt;
            }
            m_buffer.append(buf, static_cast<std::size_t>(n));
        }
    }

    bool waitFor(const std::string& token, int timeoutMs) {
        while (auto line = readLine(timeoutMs))
            if (line->rfind(token, 0) == 0) return true;
        return false;
    }

    void newGame() {
        ++m_gameNumber;
        if (!m_greedy) send(m_xboard ? "new" : "ucinewgame");
    }

    // Asks for a move after `moves` (UCI texts from the starting position); nothing when the
    // engine does not answer in time.
    std::optional<std::string> bestMove(const std::string& moves, int movetime, int& scoreCp) {
        if (m_greedy) return greedyReply(moves);
        if (m_xboard) return xboardMove(moves, movetime);
        send(moves.empty() ? "position startpos" : "position startpos moves " + moves);
        send("go " + (m_go.empty() ? "movetime " + std::to_string(movetime) : m_go));
        while (auto line = readLine(movetime * 10 + 5'000)) {
            std::istringstream in(*line);
            std::string word;
            in >> word;
            if (word == "info") {
                std::string w;
                while (in >> w) {
                    if (w == "cp") in >> scoreCp;
                    if (w == "mate") {
                        int n = 0;
                        in >> n;
                        scoreCp = n > 0 ? 32000 - n : -32000 - n;
                    }
                }
            } else if (word == "bestmove") {
                std::string mv;
                in >> mv;
                return mv;
            }
        }
        return std::nullopt;
    }

    // WinBoard engines get the game replayed from a new board and a clock of 40 moves in
    // 40 × movetime, so that they spend about movetime on the move.
    std::optional<std::string> xboardMove(const std::string& moves, int movetime) {
        send("new");
        send("force");
        send("easy");
        std::istringstream in(moves);
        std::string mv;
        while (in >> mv)
            send(m_userMove ? "usermove " + mv : mv);
        const int seconds = std::max(1, movetime * 40 / 1000);
        send("level 40 " + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
             std::to_string(seconds % 60) + " 0");
        const int centis = std::max(1, movetime * 40 / 10);
        send("time " + std::to_string(centis));
        send("otim " + std::to_string(centis));
        send("go");
        while (auto line = readLine(movetime * 10 + 5'000)) {
            std::istringstream words(*line);
            std::string word;
            words >> word;
            if (word == "move") {
                std::string reply;
                words >> reply;
                return reply;
            }
            if (word.rfind("Illegal", 0) == 0 || word == "Error") return std::string("(refused)");
        }
        return std::nullopt;
    }

    std::optional<std::string> greedyReply(const std::string& moves) {
        chess::Game game;
        std::istringstream in(moves);
        std::string uci;
        while (in >> uci)
            if (!game.makeMove(uci)) return std::nullopt;
        std::mt19937_64 rng(m_seed * 0x9E3779B97F4A7C15ULL ^
                            (m_gameNumber * 0xBF58476D1CE4E5B9ULL + game.moves().size()));
        const auto m = greedyMove(game, rng);
        if (!m) return std::nullopt;
        return chess::moveToUci(*m);
    }

    void stop() {
        if (m_pid > 0) {
            send("quit");
            close(m_in);
            for (int i = 0; i < 50; ++i) {
                if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                usleep(20'000);
            }
            if (m_pid > 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
            close(m_out);
            m_pid = -1;
        }
    }

private:
    std::string m_command;
    std::vector<std::string> m_options;
    std::string m_go;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_dead = false;
    bool m_xboard = false;
    bool m_userMove = false;
    bool m_greedy = false;
    std::uint64_t m_seed = 0;
    std::uint64_t m_gameNumber = 0;
    std::string m_buffer;
};

enum class Outcome { WhiteWins, BlackWins, Draw };

struct GameRecord {
    Outcome outcome;
    std::string reason;
    std::string moves;
};

GameRecord playGame(Engine& white, Engine& black, const std::string& opening, int movetime,
                    int maxPlies, bool adjudicate) {
    std::vector<int> whiteScores; // every reported score, from White's side, one per ply played
    chess::Game game;
    std::string moves;
    {
        std::istringstream in(opening);
        std::string uci;
        while (in >> uci && game.makeMove(uci))
            moves += (moves.empty() ? "" : " ") + uci;
    }
    white.newGame();
    black.newGame();
    white.ready();
    black.ready();
    for (int ply = 0;; ++ply) {
        const bool whiteToMove = game.sideToMove() == chess::White;
        switch (game.status()) {
        case chess::GameStatus::Ongoing:
            break;
        case chess::GameStatus::Checkmate:
            return {whiteToMove ? Outcome::BlackWins : Outcome::WhiteWins, "checkmate", moves};
        default:
            return {Outcome::Draw, chess::statusName(game.status()), moves};
        }
        if (ply >= maxPlies) return {Outcome::Draw, "ply cap", moves};
        Engine& e = whiteToMove ? white : black;
        int score = 0;
        const auto reply = e.bestMove(moves, movetime, score);
        const Outcome loss = whiteToMove ? Outcome::BlackWins : Outcome::WhiteWins;
        if (!reply) return {loss, "no answer", moves};
        if (!game.makeMove(*reply)) return {loss, "illegal move " + *reply, moves};
        moves += (moves.empty() ? "" : " ") + *reply;
        whiteScores.push_back(whiteToMove ? score : -score);
        if (adjudicate && game.status() == chess::GameStatus::Ongoing) {
            const std::size_t n = whiteScores.size();
            auto all = [&](std::size_t last, auto pred) {
                if (n < last) return false;
                for (std::size_t i = n - last; i < n; ++i)
                    if (!pred(whiteScores[i])) return false;
                return true;
            };
            if (all(6, [](int v) { return v >= 1000; }))
                return {Outcome::WhiteWins, "adjudicated", moves};
            if (all(6, [](int v) { return v <= -1000; }))
                return {Outcome::BlackWins, "adjudicated", moves};
            if (ply >= 80 && all(10, [](int v) { return std::abs(v) <= 10; }))
                return {Outcome::Draw, "adjudicated", moves};
        }
    }
}

// Elo difference for a score fraction.
double elo(double s) {
    return -400.0 * std::log10(1.0 / s - 1.0);
}

// The score fraction for an Elo difference.
double scoreOf(double eloDiff) {
    return 1.0 / (1.0 + std::pow(10.0, -eloDiff / 400.0));
}

// Results of game pairs (one opening, colours swapped) by points for engine 1: 0, ½, 1, 1½, 2.
struct Pentanomial {
    int n[5] = {};
    int pairs() const { return n[0] + n[1] + n[2] + n[3] + n[4]; }
    // Mean and variance of the score per game over the pairs.
    void moments(double& mean, double& variance) const {
        const double total = pairs();
        mean = 0;
        for (int i = 0; i < 5; ++i)
            mean += n[i] * (i / 4.0);
        mean /= total;
        variance = 0;
        for (int i = 0; i < 5; ++i)
            variance += n[i] * std::pow(i / 4.0 - mean, 2);
        variance /= total;
    }
    // Log-likelihood ratio of H1 (elo1) against H0 (elo0) in the normal approximation of the
    // generalised SPRT: pairs · (s1 − s0) · (2·mean − s0 − s1) / (2·variance).
    // Too few pairs give no usable variance (two alike pairs would decide at once): no verdict
    // before 16 pairs.
    double llr(double elo0, double elo1) const {
        if (pairs() < 16) return 0;
        double mean = 0, variance = 0;
        moments(mean, variance);
        if (variance <= 0) variance = 1e-3; // every pair alike so far: a small floor
        const double s0 = scoreOf(elo0), s1 = scoreOf(elo1);
        return pairs() * (s1 - s0) * (2 * mean - s0 - s1) / (2 * variance);
    }
};

// A random opening: the line, then `plies` random moves that neither capture nor give mate.
std::string randomOpening(const std::string& line, int plies, std::mt19937_64& rng) {
    chess::Game game;
    std::string moves;
    std::istringstream in(line);
    std::string uci;
    while (in >> uci && game.makeMove(uci)) {
        if (!moves.empty()) moves += ' ';
        moves += uci;
    }
    for (int i = 0; i < plies && !game.isGameOver(); ++i) {
        std::vector<chess::Move> quiet;
        for (const chess::Move& m : game.legalMoves())
            if (!m.isCapture()) quiet.push_back(m);
        if (quiet.empty()) break;
        const chess::Move m = quiet[rng() % quiet.size()];
        game.makeMove(m);
        if (game.isGameOver()) {
            game.undo();
            break;
        }
        if (!moves.empty()) moves += ' ';
        moves += chess::moveToUci(m);
    }
    return moves;
}

} // namespace

int main(int argc, char** argv) {
    std::string cmd[2];
    std::vector<std::string> opts[2];
    std::string goArgs[2];
    int games = 20, movetime = 100, maxPlies = 400, firstOpening = 0, randomPlies = 0;
    std::uint64_t seed = 1;
    bool verbose = false, adjudicate = false, sprt = false;
    double elo0 = 0, elo1 = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "missing value for " << a << "\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--e1")
            cmd[0] = value();
        else if (a == "--e2")
            cmd[1] = value();
        else if (a == "--o1")
            opts[0].push_back(value());
        else if (a == "--o2")
            opts[1].push_back(value());
        else if (a == "--go1")
            goArgs[0] = value();
        else if (a == "--go2")
            goArgs[1] = value();
        else if (a == "--games")
            games = std::stoi(value());
        else if (a == "--movetime")
            movetime = std::stoi(value());
        else if (a == "--max-plies")
            maxPlies = std::stoi(value());
        else if (a == "--first-opening")
            firstOpening = std::stoi(value());
        else if (a == "--random-plies")
            randomPlies = std::stoi(value());
        else if (a == "--seed")
            seed = std::stoull(value());
        else if (a == "--adjudicate")
            adjudicate = true;
        else if (a == "--sprt") {
            const std::string v = value();
            const auto comma = v.find(',');
            if (comma == std::string::npos) {
                std::cerr << "--sprt wants ELO0,ELO1\n";
                return 2;
            }
            elo0 = std::stod(v.substr(0, comma));
            elo1 = std::stod(v.substr(comma + 1));
            sprt = true;
        } else if (a == "-v" || a == "--verbose")
            verbose = true;
        else {
            std::cerr << "unknown argument " << a << "\n";
            return 2;
        }
    }
    if (cmd[0].empty() || cmd[1].empty() || games < 1 || movetime < 1) {
        std::cerr << "usage: zahak-match --e1 CMD --e2 CMD [--o1 N=V] [--o2 N=V] [--go1 ARGS] "
                     "[--go2 ARGS]"
                     " [--games N] [--movetime MS] [--max-plies N] [--first-opening K]"
                     " [--random-plies N] [--seed S] [--adjudicate] [--sprt ELO0,ELO1]\n";
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    Engine e1(cmd[0], opts[0], goArgs[0], seed * 2 + 1);
    Engine e2(cmd[1], opts[1], goArgs[1], seed * 2 + 2);
    if (!e1.start() || !e2.start()) {
        std::cerr << "an engine did not start\n";
        return 1;
    }
    int wins = 0, draws = 0, losses = 0;
    Pentanomial penta;
    int pairPoints = 0; // half points of engine 1 in the current pair
    const double lowerBound = std::log(0.05 / (1 - 0.05)), upperBound = std::log((1 - 0.05) / 0.05);
    std::string opening;
    int played = 0;
    for (int g = 0; g < games; ++g) {
        if (g % 2 == 0) {
            std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(g / 2));
            opening =
                randomOpening(kOpenings[(firstOpening + g / 2) % kOpeningCount], randomPlies, rng);
        }
        const bool e1White = g % 2 == 0;
        GameRecord r = e1White ? playGame(e1, e2, opening, movetime, maxPlies, adjudicate)
                               : playGame(e2, e1, opening, movetime, maxPlies, adjudicate);
        ++played;
        const bool e1Won = (r.outcome == Outcome::WhiteWins && e1White) ||
                           (r.outcome == Outcome::BlackWins && !e1White);
        if (r.outcome == Outcome::Draw) {
            ++draws;
            pairPoints += 1;
        } else if (e1Won) {
            ++wins;
            pairPoints += 2;
        } else {
            ++losses;
        }
        std::cout << "game " << g + 1 << ": " << (e1White ? "e1-e2 " : "e2-e1 ")
                  << (r.outcome == Outcome::WhiteWins   ? "1-0"
                      : r.outcome == Outcome::BlackWins ? "0-1"
                                                        : "1/2-1/2")
                  << " (" << r.reason << ")  [+" << wins << " =" << draws << " -" << losses
                  << "]\n";
        if (verbose) std::cout << "  moves: " << r.moves << "\n";
        if (g % 2 == 1) {
            ++penta.n[pairPoints];
            pairPoints = 0;
            if (sprt) {
                const double llr = penta.llr(elo0, elo1);
                std::printf("sprt pairs %d  pentanomial [%d %d %d %d %d]  llr %.2f (%.2f, %.2f)\n",
                            penta.pairs(), penta.n[0], penta.n[1], penta.n[2], penta.n[3],
                            penta.n[4], llr, lowerBound, upperBound);
                if (llr >= upperBound || llr <= lowerBound) {
                    std::printf("sprt elo0 %g elo1 %g: %s\n", elo0, elo1,
                                llr >= upperBound ? "H1 accepted (passed)"
                                                  : "H0 accepted (failed)");
                    std::cout.flush();
                    break;
                }
            }
        }
        std::cout.flush();
    }
    games = played;
    if (penta.pairs() >= 2) {
        // The pair-based interval: pairs are the independent units when openings are shared.
        double mean = 0, variance = 0;
        penta.moments(mean, variance);
        const double m = 1.96 * std::sqrt(variance / penta.pairs());
        auto clampScore = [](double x) { return std::clamp(x, 1e-6, 1 - 1e-6); };
        std::printf("pairs %d: pentanomial [%d %d %d %d %d]  elo %+.1f  (95%% interval %+.1f .. "
                    "%+.1f)\n",
                    penta.pairs(), penta.n[0], penta.n[1], penta.n[2], penta.n[3], penta.n[4],
                    elo(clampScore(mean)), elo(clampScore(mean - m)), elo(clampScore(mean + m)));
        if (sprt)
            std::printf("sprt llr %.2f (bounds %.2f, %.2f)\n", penta.llr(elo0, elo1), lowerBound,
                        upperBound);
    }
    const double n = games;
    const double s = (wins + 0.5 * draws) / n;
    // Standard error of the mean score per game, then a 95 % interval mapped through the Elo curve.
    const double var =
        (wins * std::pow(1 - s, 2) + draws * std::pow(0.5 - s, 2) + losses * std::pow(s, 2)) / n;
    const double margin = 1.96 * std::sqrt(var / n);
    auto eloText = [](double x) {
        if (x <= 0) return std::string("-inf");
        if (x >= 1) return std::string("+inf");
        char b[32];
        std::snprintf(b, sizeof b, "%+.0f", elo(x));
        return std::string(b);
    };
    std::printf("games %d: +%d =%d -%d  score %.1f%%  elo %s  (95%% interval %s .. %s)\n", games,
                wins, draws, losses, s * 100, eloText(s).c_str(), eloText(s - margin).c_str(),
                eloText(s + margin).c_str());
    return 0;
}
