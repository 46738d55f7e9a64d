// zahak-texel: tunes the evaluation's weights by Texel's method — a logistic fit of game results
// (blended with search scores) over quiet positions from the engine's own fast self-play games.
//
//   zahak-texel gen  --out FILE [--games N] [--nodes N] [--random-plies N] [--seed S]
//       Plays N self-play games (level 7's search, N nodes a move, from the starting position
//       after some random plies) and writes every quiet position after the opening as
//       "game;FEN;result;score": result 1, 0.5 or 0 for White, score the search's score for
//       White in centipawns.
//   zahak-texel tune --in FILE [--in FILE]... --out FILE.inc [--epochs N] [--lambda L]
//       [--rate R] [--decay D]
//       Fits K of the win probability 1 / (1 + 10^(−K·eval/400)) to the results, then the weights
//       by gradient descent (Adam) on the mean squared error against
//       λ·result + (1 − λ)·probability(search score); one game in ten is held out to show
//       over-fitting. Writes the weights as a table for src/eval_weights.inc.
//   zahak-texel dump --out FILE.inc
//       Writes the weights the engine uses now in the same form.

#include "board.h"
#include "eval.h"
#include "search.h"

#include <algorithm>
#include <chess/game.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace zahak;

namespace {

// Builds a readable label for a flat weight index by testing the weight:: ranges in order. For
// example, kPst + 76 gives k = 76, piece 76 / 64 = 1 (knight) and sq = 12, which is file 'a' + 4
// and rank '8' − 1, so the label is "square knight e7". An index outside every named range falls
// back to "weight i".
std::string weightName(int i) {
    static const char* const pieces[6] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    // Any index below kPst is treated as material and is offset from kMaterial, so the material
    // block must come first and hold the six pieces.
    if (i < weight::kPst) return std::string("material ") + pieces[i - weight::kMaterial];
    if (i < weight::kMobility) {
        const int k = i - weight::kPst;
        const int sq = k % 64;
        // Square 0 is a8: the low three bits give the file and the rank counts down from 8.
        return std::string("square ") + pieces[k / 64] + " " + char('a' + (sq & 7)) +
               char('8' - (sq >> 3));
    }
    if (i < weight::kDoubled) return std::string("mobility ") + pieces[i - weight::kMobility];
    // The two six-wide threat blocks and the eight-wide passed-pawn block are ranges, so they are
    // matched before the switch that handles the single weights.
    if (i >= weight::kThreatByPawn && i < weight::kThreatByPawn + 6)
        return std::string("threat by a pawn on a ") + pieces[i - weight::kThreatByPawn];
    if (i >= weight::kThreatByMinor && i < weight::kThreatByMinor + 6)
        return std::string("threat by a minor piece on a ") + pieces[i - weight::kThreatByMinor];
    if (i >= weight::kPassed && i < weight::kPassed + 8)
        return "passed pawn, rank " + std::to_string(i - weight::kPassed + 1);
    switch (i) {
    case weight::kDoubled:
        return "doubled pawn";
    case weight::kIsolated:
        return "isolated pawn";
    case weight::kConnected:
        return "pawn defended by a pawn";
    case weight::kBishopPair:
        return "bishop pair";
    case weight::kRookOpen:
        return "rook on an open file";
    case weight::kRookSemiOpen:
        return "rook on a half-open file";
    case weight::kTempo:
        return "side to move";
    case weight::kShelterMissing:
        return "king file without a shelter pawn";
    case weight::kShelterDistance:
        return "shelter pawn distance";
    case weight::kShelterNoEnemyPawn:
        return "king file without an enemy pawn";
    case weight::kShelterOpenFile:
        return "open file at the king";
    case weight::kThreatByRook:
        return "threat by a rook on the queen";
    case weight::kHanging:
        return "undefended piece under attack";
    default:
        return "weight " + std::to_string(i);
    }
}

// Writes one "{mg, eg}," line per weight in index order, each rounded to the nearest integer with
// lround, and a trailing comment with its label. It returns false if the file cannot be opened or
// if any write fails.
bool writeWeights(const std::string& path, const std::vector<double>& mg,
                  const std::vector<double>& eg, const std::string& origin) {
    std::ofstream out(path);
    if (!out) return false;
    out << "// The evaluation's weights {middle game, end game}, one per line in the order of\n"
        << "// zahak::weight (eval.h). Written by zahak-texel; " << origin << "\n";
    for (int i = 0; i < weight::kCount; ++i)
        out << "{" << std::lround(mg[i]) << ", " << std::lround(eg[i]) << "}, // " << weightName(i)
            << "\n";
    // The stream state after all the writes shows whether any of them failed.
    return bool(out);
}

// ---- Self-play positions ----

int generate(const std::string& outPath, int games, std::uint64_t nodes, int randomPlies,
             std::uint64_t seed) {
    // The file is opened in append mode, so repeated runs add to one file. Each game id starts
    // with the seed, which keeps ids apart across runs with different seeds.
    std::ofstream out(outPath, std::ios::app);
    if (!out) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    // One generator per run drives both the random opening moves and the per-move search seeds, so
    // every random choice in a run comes from --seed.
    std::mt19937_64 rng(seed);
    Searcher searcher(8);
    long positions = 0;
    for (int g = 0; g < games; ++g) {
        chess::Game game;
        // Random plies spread out the openings. They stop early if a position has no legal moves,
        // and the next check then skips a game that is already over.
        for (int i = 0; i < randomPlies; ++i) {
            const auto moves = game.legalMoves();
            if (moves.empty()) break;
            game.makeMove(moves[rng() % moves.size()]);
        }
        if (game.isGameOver()) continue;
        searcher.clear();
        std::vector<std::uint64_t> history;
        std::vector<std::pair<std::string, int>> seen; // FEN, score for White
        double result = 0.5;
        int decisive = 0; // plies in a row with a clear score for one side (sign: the side)
        // The loop ends on checkmate, on any other finished status, at 300 plies, or by
        // adjudication. All of these except checkmate and adjudication leave the result at 0.5.
        for (int ply = 0;; ++ply) {
            const chess::GameStatus status = game.status();
            if (status == chess::GameStatus::Checkmate) {
                // The side to move is the one mated, so White to move means White lost (0) and
                // Black to move means White won (1).
                result = game.sideToMove() == chess::White ? 0.0 : 1.0;
                break;
            }
            if (status != chess::GameStatus::Ongoing || ply >= 300) break;
            Board board(game.position());
            SearchOptions options;
            options.maxNodes = nodes;
            options.seed = rng();
            // Passing history lets the search see the positions already played in this game.
            const SearchResult r = searcher.search(board, options, history);
            const bool white = game.sideToMove() == chess::White;
            // The search scores from the side to move, so the sign is flipped for Black to give
            // White's view.
            const int score = white ? r.score : -r.score;
            // Only quiet positions are kept: the side to move is not in check, the chosen move is
            // neither a capture nor a promotion, and White's score is below 2000 in absolute
            // value.
            if (!board.inCheck() && !board.isCapture(r.best) &&
                Board::promotion(r.best) == kNoPiece && std::abs(score) < 2000)
                seen.emplace_back(board.fen(), score);
            // The counter tracks a run of one-sided scores and restarts when the sign changes. For
            // example, +1200 then +1500 gives 1 then 2, and a following −1100 gives −1. Eight
            // plies in a row beyond ±1000 end the game as a win for that side.
            if (score >= 1000)
                decisive = std::max(decisive, 0) + 1;
            else if (score <= -1000)
                decisive = std::min(decisive, 0) - 1;
            else
                decisive = 0;
            if (std::abs(decisive) >= 8) {
                result = decisive > 0 ? 1.0 : 0.0;
                break;
            }
            // The key is recorded before the move, so history holds only the positions before the
            // one about to be searched.
            history.push_back(game.position().key());
            // The move is passed back as a UCI string. If it is rejected, the whole run stops with
            // code 1, and the games finished before it stay in the file.
            if (!game.makeMove(Board::uci(r.best))) {
                std::cerr << "the search played an illegal move\n";
                return 1;
            }
        }
        // Positions are written only once the game's result is known, and every line of the game
        // carries that same result.
        for (const auto& [fen, score] : seen)
            out << seed << "-" << g << ";" << fen << ";" << result << ";" << score << "\n";
        positions += long(seen.size());
        // Every ten games the run reports progress and flushes, so the file already holds those
        // games if the run is cut short.
        if ((g + 1) % 10 == 0) {
            std::cerr << "games " << g + 1 << ", positions " << positions << "\n";
            out.flush();
        }
    }
    return 0;
}

// ---- Tuning ----

struct Sample {
    // [begin, end) is the sample's row in DataSet::index and DataSet::coef.
    std::uint32_t begin, end; // range in the coefficient arrays
    // These are the parts of the traced evaluation that no tunable weight touches, added before
    // the phase blend.
    float fixedMg, fixedEg;
    // Following linearEval, 24 means a pure middle-game score and 0 a pure end-game score.
    float phase;
    float scale;
    float result;
    float score;
    float evaluation; // evaluate() for White
    // The target is filled in only after K is fitted, because it needs sigmoid(K, score).
    float target = 0;
    bool heldOut = false;
};

// Holds a sparse matrix flattened across samples: each sample's slice of index names the weights,
// and the matching slice of coef holds their counts. Because index is uint16, weight::kCount must
// fit in 16 bits.
struct DataSet {
    std::vector<Sample> samples;
    std::vector<std::uint16_t> index;
    std::vector<float> coef;
};

// With k = 1, an evaluation of 0 gives 0.5 and an evaluation of 400 gives 1 / (1 + 0.1) ≈ 0.909.
double sigmoid(double k, double eval) {
    return 1.0 / (1.0 + std::pow(10.0, -k * eval / 400.0));
}

// Rebuilds the evaluation from the trace as a linear function of the weights, which is what makes
// the gradient in tune simple. At phase 12 the result is scale · (m + e) / 2.
double linearEval(const DataSet& d, const Sample& s, const std::vector<double>& mg,
                  const std::vector<double>& eg) {
    double m = s.fixedMg, e = s.fixedEg;
    for (std::uint32_t j = s.begin; j < s.end; ++j) {
        m += d.coef[j] * mg[d.index[j]];
        e += d.coef[j] * eg[d.index[j]];
    }
    return s.scale * (m * s.phase + e * (24.0 - s.phase)) / 24.0;
}

// Mean squared error over the training (heldOut false) or held-out samples.
double meanError(const DataSet& d, double k, const std::vector<double>& mg,
                 const std::vector<double>& eg, bool heldOut, bool againstResult) {
    double sum = 0;
    long n = 0;
    for (const Sample& s : d.samples) {
        if (s.heldOut != heldOut) continue;
        const double p = sigmoid(k, linearEval(d, s, mg, eg));
        const double y = againstResult ? s.result : s.target;
        sum += (p - y) * (p - y);
        ++n;
    }
    // A group with no samples (for example, when no game hashed into the held-out tenth) reports 0
    // rather than dividing by zero.
    return n ? sum / double(n) : 0;
}

// Loads and traces every position, checks that the traces reproduce the evaluation, fits K,
// computes the blended targets, runs Adam for the given number of epochs, and writes the weights.
// It returns 1 on unreadable input, when no positions load, when the trace check fails, or when
// the output cannot be written.
int tune(const std::vector<std::string>& inputs, const std::string& outPath, int epochs,
         double lambda, double rate, double decay) {
    DataSet d;
    EvalTrace trace;
    long lines = 0;
    for (const std::string& path : inputs) {
        std::ifstream in(path);
        if (!in) {
            std::cerr << "cannot read " << path << "\n";
            return 1;
        }
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string game, fen, result, score;
            // A line with fewer than four ';' fields is skipped, and so is a line whose FEN does
            // not parse.
            if (!std::getline(fields, game, ';') || !std::getline(fields, fen, ';') ||
                !std::getline(fields, result, ';') || !std::getline(fields, score, ';'))
                continue;
            auto board = Board::fromFen(fen);
            if (!board) continue;
            // The trace object is reused for every position, and its coefficients are copied into
            // the shared flat arrays right away.
            traceEvaluation(*board, trace);
            Sample s{};
            s.begin = std::uint32_t(d.index.size());
            for (const auto& [i, c] : trace.coefficients) {
                d.index.push_back(std::uint16_t(i));
                d.coef.push_back(c);
            }
            s.end = std::uint32_t(d.index.size());
            s.fixedMg = float(trace.fixedMg);
            s.fixedEg = float(trace.fixedEg);
            s.phase = float(trace.phase);
            s.scale = float(trace.scale);
            s.result = std::stof(result);
            s.score = std::stof(score);
            s.evaluation = float(trace.whiteScore);
            // The split hashes the game id rather than the position, so all positions of one game
            // fall on the same side. This keeps near-duplicate positions from leaking between the
            // training and held-out sets.
            s.heldOut = std::hash<std::string>{}(game) % 10 == 0;
            d.samples.push_back(s);
            ++lines;
        }
    }
    std::cerr << "positions " << lines << "\n";
    if (d.samples.empty()) return 1;

    const Weights& w0 = evalWeights();
    std::vector<double> mg(weight::kCount), eg(weight::kCount);
    for (int i = 0; i < weight::kCount; ++i) {
        mg[i] = w0[i].mg;
        eg[i] = w0[i].eg;
    }
    // The traces must add up to the evaluation (up to integer rounding).
    {
        // The difference is measured in centipawns. A largest gap above 8 means the traces no
        // longer match evaluate(), and the tuning would then fit the wrong function.
        double worst = 0, sum = 0;
        for (const Sample& s : d.samples) {
            const double diff = std::abs(linearEval(d, s, mg, eg) - s.evaluation);
            worst = std::max(worst, diff);
            sum += diff;
        }
        std::cerr << "trace check: mean difference " << sum / double(d.samples.size())
                  << ", largest " << worst << "\n";
        if (worst > 8) {
            std::cerr << "the traces do not add up to the evaluation\n";
            return 1;
        }
    }

    // K: the scale of the logistic curve that fits the present evaluation to the results best.
    double k = 1.0;
    {
        // The search runs on the training samples against the pure results. It starts from K = 1
        // with step 0.5, moves while a neighbour lowers the error, then halves the step until it
        // reaches 0.001. K stays positive.
        double best = meanError(d, k, mg, eg, false, true);
        for (double step = 0.5; step > 0.001; step /= 2) {
            for (;;) {
                bool moved = false;
                for (double c : {k - step, k + step}) {
                    if (c <= 0) continue;
                    const double e = meanError(d, c, mg, eg, false, true);
                    if (e < best) {
                        best = e;
                        k = c;
                        moved = true;
                    }
                }
                if (!moved) break;
            }
        }
        std::cerr << "K " << k << ", error against results " << best << "\n";
    }
    // For example, with λ = 0.5, a result of 1 and a search score whose sigmoid is 0.7, the target
    // is 0.5 + 0.35 = 0.85.
    for (Sample& s : d.samples)
        s.target = float(lambda * s.result + (1 - lambda) * sigmoid(k, s.score));

    // These are the errors at the starting weights, the baseline for the per-epoch reports.
    std::printf("before: train %.6f  held out %.6f  (held out against results %.6f)\n",
                meanError(d, k, mg, eg, false, false), meanError(d, k, mg, eg, true, false),
                meanError(d, k, mg, eg, true, true));

    // Weights that never change: the king's material, pawns on the first and last ranks, the
    // passed pawn on ranks 1 and 8, pawn and king mobility.
    std::vector<bool> frozen(weight::kCount, false);
    // The king's material never takes part in a trade, so it has no signal to fit.
    frozen[weight::kMaterial + int(kKing)] = true;
    for (int f = 0; f < 8; ++f) {
        // Offsets 0–7 are a8–h8 and 56–63 are a1–h1, squares no pawn can stand on.
        frozen[weight::kPst + int(kPawn) * 64 + f] = true;
        frozen[weight::kPst + int(kPawn) * 64 + 56 + f] = true;
    }
    frozen[weight::kPassed] = frozen[weight::kPassed + 7] = true;
    frozen[weight::kMobility + int(kPawn)] = frozen[weight::kMobility + int(kKing)] = true;
    // The pawn's middle-game value anchors the scale.
    const bool anchorPawn = true;

    // The starting weights are the centre that the decay term pulls back toward.
    const std::vector<double> mg0 = mg, eg0 = eg;
    // Adam keeps its first and second moments per weight and phase part: slot 2i is the middle
    // game and 2i + 1 the end game.
    std::vector<double> m1(2 * weight::kCount, 0), m2(2 * weight::kCount, 0);
    const double ln10 = std::log(10.0);
    long trainCount = 0;
    for (const Sample& s : d.samples)
        trainCount += !s.heldOut;
    // Each epoch takes one full-batch step: the gradient is summed over every training sample
    // before any weight moves.
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        std::vector<double> gmg(weight::kCount, 0), geg(weight::kCount, 0);
        for (const Sample& s : d.samples) {
            if (s.heldOut) continue;
            const double p = sigmoid(k, linearEval(d, s, mg, eg));
            // d/d eval of (p − y)²
            const double g = 2 * (p - s.target) * p * (1 - p) * k * ln10 / 400.0 * s.scale;
            // By the chain rule through linearEval's phase blend, a middle-game weight gets
            // phase/24 of the gradient and an end-game weight gets the rest.
            const double gm = g * s.phase / 24.0, ge = g * (24.0 - s.phase) / 24.0;
            for (std::uint32_t j = s.begin; j < s.end; ++j) {
                gmg[d.index[j]] += gm * d.coef[j];
                geg[d.index[j]] += ge * d.coef[j];
            }
        }
        for (int i = 0; i < weight::kCount; ++i) {
            if (frozen[i]) continue;
            for (int part = 0; part < 2; ++part) {
                // Holding the pawn's middle-game value fixed stops the whole weight set from
                // drifting in scale together with K.
                if (anchorPawn && part == 0 && i == weight::kMaterial + int(kPawn)) continue;
                double& v = part == 0 ? mg[i] : eg[i];
                const double start = part == 0 ? mg0[i] : eg0[i];
                // Mean gradient plus a pull back to the start (regularisation).
                const double grad =
                    (part == 0 ? gmg[i] : geg[i]) / double(trainCount) + decay * (v - start);
                const int a = 2 * i + part;
                // These are the standard Adam decay rates, 0.9 and 0.999.
                m1[a] = 0.9 * m1[a] + 0.1 * grad;
                m2[a] = 0.999 * m2[a] + 0.001 * grad * grad;
                // Bias correction offsets the moments starting at zero. At epoch 1, mhat = grad
                // and vhat = grad², so the step is rate × sign(grad): 0.5 centipawns at the
                // default rate.
                const double mhat = m1[a] / (1 - std::pow(0.9, epoch));
                const double vhat = m2[a] / (1 - std::pow(0.999, epoch));
                v -= rate * mhat / (std::sqrt(vhat) + 1e-12);
            }
        }
        // Progress is printed every 100 epochs and after the last one.
        if (epoch % 100 == 0 || epoch == epochs)
            std::printf("epoch %d: train %.6f  held out %.6f  (held out against results %.6f)\n",
                        epoch, meanError(d, k, mg, eg, false, false),
                        meanError(d, k, mg, eg, true, false), meanError(d, k, mg, eg, true, true));
        std::fflush(stdout);
    }
    // The origin text goes into the header of the written table, so the file records how it was
    // made.
    std::ostringstream origin;
    origin << lines << " self-play positions, K " << k << ", lambda " << lambda << ", " << epochs
           << " epochs, rate " << rate << ", decay " << decay << ".";
    if (!writeWeights(outPath, mg, eg, origin.str())) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

} // namespace

// Arguments after the command are read as flag–value pairs. A bad number makes std::stoi,
// std::stoull or std::stod throw.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: zahak-texel gen|tune|dump [options] (see the source's head)\n";
        return 2;
    }
    const std::string command = argv[1];
    std::string out;
    std::vector<std::string> inputs;
    int games = 100, randomPlies = 8, epochs = 1000;
    std::uint64_t nodes = 3000, seed = 1;
    double lambda = 0.5, rate = 0.5, decay = 0.0;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Every flag takes a value, so a flag in the last position is a usage error with code 2.
        if (i + 1 >= argc) {
            std::cerr << "missing value for " << a << "\n";
            return 2;
        }
        const std::string v = argv[++i];
        if (a == "--out")
            out = v;
        else if (a == "--in")
            inputs.push_back(v);
        else if (a == "--games")
            games = std::stoi(v);
        else if (a == "--nodes")
            nodes = std::stoull(v);
        else if (a == "--random-plies")
            randomPlies = std::stoi(v);
        else if (a == "--seed")
            seed = std::stoull(v);
        else if (a == "--epochs")
            epochs = std::stoi(v);
        else if (a == "--lambda")
            lambda = std::stod(v);
        else if (a == "--rate")
            rate = std::stod(v);
        else if (a == "--decay")
            decay = std::stod(v);
        else {
            std::cerr << "unknown argument " << a << "\n";
            return 2;
        }
    }
    // --out is checked before the command is dispatched, so every command needs it and an unknown
    // command with no --out reports the missing --out.
    if (out.empty()) {
        std::cerr << "--out is required\n";
        return 2;
    }
    if (command == "gen") return generate(out, games, nodes, randomPlies, seed);
    if (command == "tune") return tune(inputs, out, epochs, lambda, rate, decay);
    // Copies the weights in use into the same two vectors that tune fills, so both commands write
    // the same format.
    if (command == "dump") {
        const Weights& w = evalWeights();
        std::vector<double> mg(weight::kCount), eg(weight::kCount);
        for (int i = 0; i < weight::kCount; ++i) {
            mg[i] = w[i].mg;
            eg[i] = w[i].eg;
        }
        return writeWeights(out, mg, eg, "the weights in use.") ? 0 : 1;
    }
    std::cerr << "unknown command " << command << "\n";
    return 2;
}
