/*
 * Chooses a move by iterative deepening over alpha-beta negamax, with a quiescence search of
 * captures at the leaves and a transposition table shared across searches. search() resets
 * per-search state, orders the root moves and calls rootSearch() at growing depths inside an
 * aspiration window; rootSearch() calls negamax(), which recurses and falls into quiescence() when
 * depth runs out. All of these share m_keys (the game plus the current line, for repetition), the
 * triangular PV table, killers, history and the node counter, which timeUp() polls. Weaker play
 * comes from seeded evaluation noise, captures that are never seen, and a weighted random choice
 * among near-best root moves.
 */
#include "search.h"

#include "eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zahak {

namespace {

// kLower means the true score is at least the stored one (a beta cutoff), kUpper at most (no move
// beat alpha); kNone marks an empty slot, so zero-filled entries never match a probe.
enum Bound : std::uint8_t { kNone = 0, kUpper = 1, kLower = 2, kExact = 3 };

// One slot per index; the full 64-bit key is kept so that a collision at the index is rejected.
// The score is narrowed to 16 bits on store, so stored scores must stay within ±32767.
struct TTEntry {
    std::uint64_t key;
    std::uint16_t move;
    std::int16_t score;
    std::int8_t depth;
    std::uint8_t bound;
    std::uint8_t generation; // the search that stored it
};

// Mate scores are stored relative to the node, not the root.
int scoreToTT(int score, int ply) {
    // Example: a score of kMate−7 found at ply 3 (assuming it is beyond kMateBound) is stored as
    // kMate−4, a mate four plies from this node; read back at ply 5, it becomes kMate−9.
    if (score >= kMateBound) return score + ply;
    if (score <= -kMateBound) return score - ply;
    return score;
}
// The inverse of scoreToTT: it turns a node-relative mate distance back into one measured from the
// root at this ply.
int scoreFromTT(int score, int ply) {
    if (score >= kMateBound) return score - ply;
    if (score <= -kMateBound) return score + ply;
    return score;
}

// The SplitMix64 finalizer. It turns the seed combined with a key or a move into a well-spread
// 64-bit value, so the same inputs always give the same noise or choice.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// r[d][m] = floor(0.75 + ln d · ln m / 2.25), and 0 when d or m is 0. Example: d = 10, m = 10
// gives 0.75 + 5.30/2.25 ≈ 3.11, so 3.
struct Reductions {
    std::uint8_t r[64][64];
    Reductions() {
        for (int d = 0; d < 64; ++d)
            for (int m = 0; m < 64; ++m)
                r[d][m] = (d == 0 || m == 0)
                              ? 0
                              : static_cast<std::uint8_t>(0.75 + std::log(d) * std::log(m) / 2.25);
    }
};
// Built once during static initialisation and only read afterwards.
const Reductions kReductions;

// Gates the null move: with only king and pawns, zugzwang is common, and passing would give false
// cutoffs.
bool hasNonPawnMaterial(const Board& b, Color c) {
    return (b.pieces(c, kKnight) | b.pieces(c, kBishop) | b.pieces(c, kRook) |
            b.pieces(c, kQueen)) != 0;
}

} // namespace

// A direct-mapped table: each key has exactly one slot, chosen by its low bits, and store()
// decides whether the new result replaces the one already there.
class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t megabytes) {
        // n ends as the largest power of two whose entries fit in the given megabytes, but never
        // less than 1. If the entry pads to 16 bytes, 16 MB gives 2^20 entries.
        std::size_t n = 1;
        while (n * 2 * sizeof(TTEntry) <= megabytes * 1024 * 1024)
            n *= 2;
        m_entries.assign(n, TTEntry{});
        // n is a power of two, so key & m_mask picks an index in 0..n−1.
        m_mask = n - 1;
    }
    void clear() { std::fill(m_entries.begin(), m_entries.end(), TTEntry{}); }
    // The uint8 generation wraps after 256 searches; only store() reads it.
    void newSearch() { ++m_generation; }
    // The pointer refers into the table and stays valid only until the next store to that slot.
    const TTEntry* probe(std::uint64_t key) const {
        const TTEntry& e = m_entries[key & m_mask];
        return e.key == key && e.bound != kNone ? &e : nullptr;
    }
    void store(std::uint64_t key, Move move, int score, int depth, Bound bound) {
        TTEntry& e = m_entries[key & m_mask];
        // Keeps a deeper result for the same position: if the existing depth is 8, a non-exact
        // result at depth 5 is dropped (5 < 6), while one at depth 6 replaces it.
        if (e.key == key && depth < e.depth - 2 && bound != kExact) return;
        // Quiescence results do not push out what this search found at real depth.
        if (depth <= 0 && e.key != key && e.depth > 0 && e.generation == m_generation) return;
        // Fail-low nodes have no best move, so the slot keeps the move it already had for
        // ordering.
        if (move == kNoMove && e.key == key) move = e.move; // keep the old best move
        e.key = key;
        e.move = static_cast<std::uint16_t>(move);
        e.score = static_cast<std::int16_t>(score);
        // Quiescence stores depth 0, and the clamp keeps any depth inside int8.
        e.depth = static_cast<std::int8_t>(std::clamp(depth, -1, 127));
        e.bound = bound;
        e.generation = m_generation;
    }

private:
    std::uint8_t m_generation = 0;
    std::vector<TTEntry> m_entries;
    std::size_t m_mask = 0;
};

Searcher::Searcher(std::size_t ttMegabytes)
    : m_tt(std::make_unique<TranspositionTable>(ttMegabytes)) {}
Searcher::~Searcher() = default;

// Wipes everything learned, unlike search(), which keeps the table and only ages history.
void Searcher::clear() {
    m_tt->clear();
    std::memset(m_killers, 0, sizeof m_killers);
    std::memset(m_history, 0, sizeof m_history);
}

// The noise is uniform in [−evalNoise, evalNoise]: for 70, it is r % 141 − 70. Because it depends
// only on the position key and the seed, a position evaluates the same everywhere in the search,
// which keeps table entries consistent.
int Searcher::staticEval(const Board& b) const {
    int v = evaluate(b);
    if (m_opt.evalNoise > 0) {
        const std::uint64_t r = mix(b.key() ^ m_opt.seed);
        v += static_cast<int>(r % static_cast<std::uint64_t>(2 * m_opt.evalNoise + 1)) -
             m_opt.evalNoise;
    }
    return v;
}

// A blind spot: this capture is not seen in this search (the same capture is missed everywhere,
// the way a person misses a pawn that can take).
bool Searcher::isBlind(const Board& b, Move m) const {
    // Only captures can be blind. Example: with blindPermille 380, about 38% of capture encodings
    // fall below the threshold. The test ignores the position, so a move encoding that is blind
    // stays blind throughout the search.
    if (m_opt.blindPermille <= 0 || !b.isCapture(m)) return false;
    const std::uint64_t r = mix(m_opt.seed ^ (static_cast<std::uint64_t>(m) * 0x100000001B3ULL));
    return static_cast<int>(r % 1000) < m_opt.blindPermille;
}

// The node limit is checked on every call. The cancel flag and the clock are read only when
// m_nodes is a multiple of 1024, to keep the call cheap. Once set, m_stop stays set until search()
// resets it.
bool Searcher::timeUp() {
    if (m_stop) return true;
    if (m_opt.maxNodes && m_nodes >= m_opt.maxNodes) m_stop = true;
    if ((m_nodes & 1023) != 0) return m_stop;
    if (m_opt.cancel && __atomic_load_n(m_opt.cancel, __ATOMIC_RELAXED) != 0) m_stop = true;
    if (m_opt.hardMs > 0) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - m_start)
                                 .count();
        if (elapsed >= m_opt.hardMs) m_stop = true;
    }
    return m_stop;
}

// Only positions since the last irreversible move can repeat (halfmoveClock), and only those with
// the same side to move. That gives steps of two, starting four plies back. Example: with a
// halfmove clock of 3, limit is 3 and nothing is checked.
bool Searcher::isRepetition(const Board& b, int ply) const {
    // m_keys holds every position of the game and of the line, the current one last.
    const std::size_t n = m_keys.size();
    const int limit = std::min<int>(b.halfmoveClock(), static_cast<int>(n) - 1);
    const std::uint64_t key = b.key();
    int seen = 0;
    // An offset i ≤ ply lies at or after the root, inside the searched line.
    for (int i = 4; i <= limit; i += 2) {
        if (m_keys[n - 1 - i] == key) {
            // Within the line one repetition is enough; against the game's history two.
            if (i <= ply || ++seen >= 2) return true;
        }
    }
    return false;
}

// Orders moves in tiers: the table move at 1,000,000; captures and queen promotions at 100,000 +
// 10·victim − attacker/10; killers at 90,000 and 89,000; other quiet moves by history, which stays
// within ±16384. Example: a pawn taking a queen gets 109,490, while a queen taking a defended pawn
// that loses material gets −29,095.
void Searcher::scoreMoves(const Board& b, const MoveList& list, int* scores, Move ttMove,
                          int ply) const {
    const Color us = b.sideToMove();
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        if (m == ttMove) {
            scores[i] = 1'000'000;
        } else if (b.isCapture(m) || Board::promotion(m) == kQueen) {
            const PieceType victim = b.captured(m);
            const int v = victim == kNoPiece ? 0 : kPieceValue[victim];
            scores[i] = 100'000 + v * 10 - kPieceValue[b.moving(m)] / 10 +
                        (Board::promotion(m) == kQueen ? 9000 : 0);
            // A capture that loses material in the exchange comes after the quiet moves.
            if (victim != kNoPiece && kPieceValue[b.moving(m)] > v && b.see(m) < 0)
                scores[i] -= 130'000;
        } else if (m == m_killers[ply][0]) {
            scores[i] = 90'000;
        } else if (m == m_killers[ply][1]) {
            scores[i] = 89'000;
        } else {
            scores[i] = m_history[us][Board::from(m)][Board::to(m)];
            if (Board::promotion(m) != kNoPiece) scores[i] -= 50'000; // under-promotions last
        }
    }
}

namespace {
// One step of selection sort: it brings the best remaining move to index. A cutoff after a few
// moves therefore avoids sorting the whole list. On ties the earlier move stays.
Move pickNext(MoveList& list, int* scores, int index) {
    int best = index;
    for (int j = index + 1; j < list.size; ++j)
        if (scores[j] > scores[best]) best = j;
    std::swap(list.moves[index], list.moves[best]);
    std::swap(scores[index], scores[best]);
    return list.moves[index];
}
} // namespace

// Shifts the previous first killer to the second slot unless m already is first. m's history rises
// by min(depth², 400), and the quiet moves tried before it fall by the same amount. The update h
// += delta − h·|delta|/16384 keeps |h| below 16384: at h = 8192 and delta 400, h grows by only
// 200.
void Searcher::updateQuietStats(const Board& b, Move m, int depth, int ply, const Move* tried,
                                int triedCount) {
    if (m_killers[ply][0] != m) {
        m_killers[ply][1] = m_killers[ply][0];
        m_killers[ply][0] = m;
    }
    const Color us = b.sideToMove();
    const int bonus = std::min(depth * depth, 400);
    auto apply = [&](Move mv, int delta) {
        int& h = m_history[us][Board::from(mv)][Board::to(mv)];
        h += delta - h * std::abs(delta) / 16384;
    };
    apply(m, bonus);
    for (int i = 0; i < triedCount; ++i)
        if (tried[i] != m) apply(tried[i], -bonus);
}

// Resolves captures and queen promotions (or every evasion when in check) until the position is
// quiet, so a leaf is not judged in the middle of an exchange.
int Searcher::quiescence(Board& b, int alpha, int beta, int ply) {
    ++m_nodes;
    // The PV ends here: moves found in quiescence are never copied into it.
    m_pvLength[ply] = ply;
    // A 0 returned after a stop is discarded by callers, which check m_stop.
    if (timeUp()) return 0;
    if (ply >= kMaxPly) return staticEval(b);

    const bool pvNode = beta - alpha > 1;
    Move ttMove = kNoMove;
    if (const TTEntry* e = m_tt->probe(b.key())) {
        ttMove = e->move;
        // Any stored depth is good enough here, but PV nodes still search so that their line stays
        // exact.
        if (!pvNode) {
            const int s = scoreFromTT(e->score, ply);
            if (e->bound == kExact || (e->bound == kLower && s >= beta) ||
                (e->bound == kUpper && s <= alpha))
                return s;
        }
    }

    const bool inCheck = b.inCheck();
    int best = -kInfinity;
    int standPat = 0;
    const int originalAlpha = alpha;
    Move bestMove = kNoMove;
    // A side not in check may decline every capture, so the static eval is a lower bound on its
    // score.
    if (!inCheck) {
        standPat = staticEval(b);
        if (standPat >= beta) return standPat;
        if (standPat > alpha) alpha = standPat;
        best = standPat;
    }

    MoveList list;
    if (inCheck)
        b.legalMoves(list);
    else
        b.tacticalMoves(list);
    // Only checkmate is detected here; stalemate needs every quiet move, which is not generated
    // when not in check.
    if (inCheck && list.size == 0) return -kMate + ply;

    int scores[256];
    scoreMoves(b, list, scores, ttMove, ply);
    int searched = 0;
    for (int i = 0; i < list.size; ++i) {
        const Move m = pickNext(list, scores, i);
        if (!inCheck) {
            if (isBlind(b, m)) continue;
            // Delta pruning: even winning this piece cannot bring the score up to alpha.
            const PieceType victim = b.captured(m);
            const int gain =
                (victim == kNoPiece ? 0 : kPieceValue[victim]) +
                (Board::promotion(m) == kQueen ? kPieceValue[kQueen] - kPieceValue[kPawn] : 0);
            // Example: with standPat 100 and alpha 500, capturing a knight (100 + 320 + 200 = 620)
            // is searched, while capturing a pawn (400) is skipped. Promotions are never skipped
            // here.
            if (standPat + gain + 200 <= alpha && Board::promotion(m) == kNoPiece) continue;
            // Captures that lose material in the exchange are not worth a look here.
            if (victim != kNoPiece && kPieceValue[b.moving(m)] > kPieceValue[victim] &&
                b.see(m) < 0)
                continue;
        }
        b.make(m);
        m_keys.push_back(b.key());
        const int score = -quiescence(b, -beta, -alpha, ply + 1);
        m_keys.pop_back();
        b.unmake(m);
        ++searched;
        if (m_stop) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                bestMove = m;
                if (score >= beta) break;
            }
        }
    }
    if (inCheck && searched == 0) return -kMate + ply;
    const Bound bound = best >= beta ? kLower : (best > originalAlpha ? kExact : kUpper);
    // Stored at depth 0, so negamax, which needs depth ≥ 1, uses only its move and never its
    // score.
    m_tt->store(b.key(), bestMove, scoreToTT(best, ply), 0, bound);
    return best;
}

// Principal variation search with the table, null move, futility and late-move pruning, and
// late-move reductions. It returns the score from the side to move's view and fills m_pv[ply].
int Searcher::negamax(Board& b, int depth, int alpha, int beta, int ply, bool nullAllowed) {
    m_pvLength[ply] = ply;
    const bool pvNode = beta - alpha > 1;

    if (ply > 0) {
        // The fifty-move rule and repetition score as draws. They are skipped at the root, so the
        // root always gets a real move.
        if (b.halfmoveClock() >= 100 || isRepetition(b, ply)) return 0;
        // Mate distance pruning.
        alpha = std::max(alpha, -kMate + ply);
        beta = std::min(beta, kMate - ply - 1);
        if (alpha >= beta) return alpha;
    }
    if (ply >= kMaxPly) return staticEval(b);

    const bool inCheck = b.inCheck();
    // The extension comes before the depth test, so a checked node at depth 0 gets a full-width
    // ply. One driven below zero by the null move can still land in quiescence, which searches
    // every evasion.
    if (inCheck) ++depth; // check extension
    if (depth <= 0) {
        // Without quiescence, leaves take the bare static eval, and hanging pieces at the horizon
        // are not seen.
        if (m_opt.quiescence) return quiescence(b, alpha, beta, ply);
        ++m_nodes;
        return staticEval(b);
    }
    ++m_nodes;
    if (timeUp()) return 0;

    Move ttMove = kNoMove;
    if (const TTEntry* e = m_tt->probe(b.key())) {
        ttMove = e->move;
        if (!pvNode && e->depth >= depth) {
            const int s = scoreFromTT(e->score, ply);
            if (e->bound == kExact || (e->bound == kLower && s >= beta) ||
                (e->bound == kUpper && s <= alpha))
                return s;
        }
    }

    // In check, eval is −kInfinity. This turns off improving and the pruning below, and makes a
    // node with no searched move return 0.
    const int eval = inCheck ? -kInfinity : staticEval(b);
    const Color us = b.sideToMove();
    m_staticEval[ply] = eval;
    // Whether our position judges better than at our previous move: if not, this line is less
    // promising and is pruned harder.
    const bool improving = !inCheck && (ply < 2 || eval > m_staticEval[ply - 2]);

    if (!pvNode && !inCheck) {
        // Reverse futility: far above beta at a shallow depth.
        if (depth <= 7 && eval - 85 * (depth - improving) >= beta && std::abs(beta) < kMateBound)
            return eval;
        // Null move: passing still beats beta, so the real moves will too.
        if (nullAllowed && depth >= 3 && eval >= beta && hasNonPawnMaterial(b, us)) {
            // Example: at depth 10 with eval 500 over beta, r = 3 + 2 + 2 = 7, and the null search
            // runs at depth 2.
            const int r = 3 + depth / 5 + std::min((eval - beta) / 200, 2);
            b.makeNull();
            m_keys.push_back(b.key());
            const int score = -negamax(b, depth - 1 - r, -beta, -beta + 1, ply + 1, false);
            m_keys.pop_back();
            b.unmakeNull();
            if (m_stop) return 0;
            // A mate found after passing is not a real mate, so it is cut back to beta.
            if (score >= beta) return score >= kMateBound ? beta : score;
        }
    }

    // Internal iterative reduction: without a hash move, deep nodes are searched a ply shallower.
    if (ttMove == kNoMove && depth >= 4) --depth;

    MoveList list;
    b.legalMoves(list);
    // Checked before any pruning: no legal move is checkmate or stalemate.
    if (list.size == 0) return inCheck ? -kMate + ply : 0;

    int scores[256];
    scoreMoves(b, list, scores, ttMove, ply);

    // Only the first 64 quiet moves tried get a history penalty.
    Move quietsTried[64];
    int quietCount = 0;
    int best = -kInfinity;
    Move bestMove = kNoMove;
    const int originalAlpha = alpha;
    int searched = 0;

    for (int i = 0; i < list.size; ++i) {
        const Move m = pickNext(list, scores, i);
        if (!inCheck && isBlind(b, m)) continue;
        const bool quiet = !b.isCapture(m) && Board::promotion(m) == kNoPiece;
        // The first move searched is never pruned, no move is pruned while in check, and nothing
        // is pruned while only mated lines have been seen.
        const bool mayPrune = !inCheck && searched > 0 && best > -kMateBound;
        // Moves that lose material in the exchange at a shallow depth.
        const bool losesMaterial =
            mayPrune && depth <= 6 && b.see(m) < (quiet ? -25 * depth * depth : -100 * depth);

        b.make(m);
        // After make(), inCheck() reports whether the opponent, now to move, is in check.
        const bool givesCheck = b.inCheck();
        if (mayPrune && !givesCheck) {
            bool prune = losesMaterial;
            // Shallow pruning of quiet moves that cannot matter: late ones, and those that
            // cannot bring the score up to alpha.
            if (!pvNode && quiet) {
                // Example at depth 2: after 6 earlier quiet moves when not improving, or 12 when
                // improving. Pruned moves are not counted in quietCount.
                if (depth <= 5 && quietCount >= (4 + 2 * depth * depth) / (2 - improving))
                    prune = true;
                // Example at depth 2: the margin is 100 + 220 = 320 above the static eval.
                if (depth <= 5 && eval + 100 + 110 * depth <= alpha) prune = true;
            }
            if (prune) {
                b.unmake(m);
                continue;
            }
        }
        // Pushed only for moves actually searched and popped before unmake(), so m_keys always
        // ends with the current position.
        m_keys.push_back(b.key());

        int score;
        const int newDepth = depth - 1;
        if (searched == 0) {
            score = -negamax(b, newDepth, -beta, -alpha, ply + 1, true);
        } else {
            int reduction = 0;
            // Reduces only late quiet moves that neither give nor escape check, at depth 3 or
            // more.
            if (depth >= 3 && searched >= (pvNode ? 3 : 2) && quiet && !givesCheck && !inCheck) {
                reduction = kReductions.r[std::min(depth, 63)][std::min(searched, 63)];
                if (pvNode) reduction -= 1;
                if (!improving) reduction += 1;
                if (m == m_killers[ply][0] || m == m_killers[ply][1]) reduction -= 1;
                // Example: at depth 10 with 10 moves searched, the table gives 3; at a non-PV node
                // that is not improving this becomes 4, kept within 0..8.
                reduction = std::clamp(reduction, 0, newDepth - 1);
            }
            // A null window around alpha. A reduced search that beats alpha is repeated at full
            // depth, and a score strictly inside the window gets a full-window search, which is
            // possible only at PV nodes.
            score = -negamax(b, newDepth - reduction, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && reduction > 0)
                score = -negamax(b, newDepth, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && score < beta)
                score = -negamax(b, newDepth, -beta, -alpha, ply + 1, true);
        }
        m_keys.pop_back();
        b.unmake(m);
        ++searched;
        if (m_stop) return 0;

        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                // Triangular PV: this row takes m followed by the child's row.
                m_pv[ply][ply] = m;
                for (int j = ply + 1; j < m_pvLength[ply + 1]; ++j)
                    m_pv[ply][j] = m_pv[ply + 1][j];
                m_pvLength[ply] = m_pvLength[ply + 1];
                if (score >= beta) {
                    // quietsTried does not yet hold m, because the break skips the line that
                    // records it.
                    if (quiet) updateQuietStats(b, m, depth, ply, quietsTried, quietCount);
                    break;
                }
            }
        }
        if (quiet && quietCount < 64) quietsTried[quietCount++] = m;
    }

    // This can happen when every capture is blind, or when pruning removes all moves after a first
    // one that was blind.
    if (searched == 0) {
        // Every move was a blind spot or pruned: judge the position as it stands.
        return eval == -kInfinity ? 0 : eval;
    }

    const Bound bound = best >= beta ? kLower : (best > originalAlpha ? kExact : kUpper);
    // Stores the depth after any internal reduction.
    m_tt->store(b.key(), bestMove, scoreToTT(best, ply), depth, bound);
    return best;
}

// Searches the root moves in their current order: the first with the full window, the rest with a
// null window and a re-search when one beats it. It keeps the best move at the front and returns
// the best score.
int Searcher::rootSearch(Board& b, int depth, int alpha, int beta) {
    m_pvLength[0] = 0;
    int best = -kInfinity;
    const bool keepWindow = m_opt.pickWindow > 0;
    for (std::size_t i = 0; i < m_rootMoves.size(); ++i) {
        RootMove& rm = m_rootMoves[i];
        b.make(rm.move);
        m_keys.push_back(b.key());
        int score;
        if (i == 0) {
            score = -negamax(b, depth - 1, -beta, -alpha, 1, true);
        } else {
            // Weakened levels need a true score for every move near the best, not just a bound.
            const int lower =
                keepWindow ? std::max(-kInfinity, alpha - m_opt.pickWindow - 1) : alpha;
            score = -negamax(b, depth - 1, -lower - 1, -lower, 1, true);
            if (score > lower && score < beta)
                score = -negamax(b, depth - 1, -beta, -lower, 1, true);
        }
        m_keys.pop_back();
        b.unmake(rm.move);
        // A score from an interrupted search is never recorded. If the first move was cut short,
        // the iteration yields nothing.
        if (m_stop && i > 0) break;
        if (m_stop) return best;
        rm.score = score;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                m_pv[0][0] = rm.move;
                for (int j = 1; j < m_pvLength[1]; ++j)
                    m_pv[0][j] = m_pv[1][j];
                // The PV is at least the root move itself.
                m_pvLength[0] = std::max(m_pvLength[1], 1);
                // Move the new best to the front; keep the order of the rest.
                std::rotate(m_rootMoves.begin(), m_rootMoves.begin() + static_cast<long>(i),
                            m_rootMoves.begin() + static_cast<long>(i) + 1);
                if (score >= beta) break;
            }
        }
    }
    return best;
}

SearchResult Searcher::search(Board& board, const SearchOptions& options,
                              const std::vector<std::uint64_t>& history,
                              const std::function<void(const SearchInfo&)>& onIteration) {
    m_opt = options;
    m_start = std::chrono::steady_clock::now();
    m_nodes = 0;
    m_stop = false;
    // m_keys holds the game's positions followed by the root, the layout isRepetition expects.
    m_keys = history;
    m_keys.push_back(board.key());
    m_tt->newSearch();
    // Seeds the improving test at ply 2.
    m_staticEval[0] = board.inCheck() ? -kInfinity : staticEval(board);
    std::memset(m_killers, 0, sizeof m_killers);
    // History is aged, not cleared, so ordering learned in earlier searches carries over; killers
    // are cleared.
    for (auto& side : m_history)
        for (auto& row : side)
            for (int& h : row)
                h /= 4;

    MoveList list;
    board.legalMoves(list);
    m_rootMoves.clear();
    {
        int scores[256];
        const TTEntry* e = m_tt->probe(board.key());
        scoreMoves(board, list, scores, e ? Move(e->move) : kNoMove, 0);
        for (int i = 0; i < list.size; ++i) {
            const Move m = pickNext(list, scores, i);
            m_rootMoves.push_back({m, -kInfinity, -kInfinity});
        }
    }
    // Blind spots apply at the root too, but something must stay playable.
    if (m_opt.blindPermille > 0 && !board.inCheck()) {
        std::vector<RootMove> seen;
        for (const RootMove& rm : m_rootMoves)
            if (!isBlind(board, rm.move)) seen.push_back(rm);
        // If every move would be blind, all of them stay.
        if (!seen.empty()) m_rootMoves = std::move(seen);
    }

    SearchResult result;
    if (m_rootMoves.empty()) return result;
    result.best = m_rootMoves.front().move;

    int previous = 0;
    // Scores from the last completed iteration, which the weakened pick below uses.
    std::vector<RootMove> completed = m_rootMoves;
    double lastIterationMs = 0; // how long the last completed iteration took
    double growth = 2.5;        // time of an iteration over the one before it
    double iterationStartMs = 0;
    for (int depth = 1; depth <= m_opt.maxDepth; ++depth) {
        m_rootDepth = depth;
        // Reset so that moves an interrupted iteration never reached show −kInfinity.
        for (RootMove& rm : m_rootMoves)
            rm.score = -kInfinity;
        int alpha = -kInfinity;
        int beta = kInfinity;
        int delta = 30;
        // Example: if the previous score was 40, the window is [10, 70]. A fail low moves it to
        // [−20, 25] with delta 60, and once delta passes 1000 the window is full.
        if (depth >= 5 && m_opt.pickWindow == 0 && std::abs(previous) < kMateBound) {
            alpha = previous - delta;
            beta = previous + delta;
        }
        int score;
        for (;;) {
            score = rootSearch(board, depth, alpha, beta);
            if (m_stop) break;
            if (score <= alpha) {
                alpha = std::max(-kInfinity, alpha - delta);
                beta = (alpha + beta) / 2;
            } else if (score >= beta) {
                beta = std::min(kInfinity, beta + delta);
            } else {
                break;
            }
            delta += delta;
            if (delta > 1000) {
                alpha = -kInfinity;
                beta = kInfinity;
            }
        }
        if (m_stop) {
            // A partial iteration still counts when its first move (the best so far) finished.
            if (m_rootMoves.front().score != -kInfinity && m_rootMoves.front().score > -kInfinity) {
                result.best = m_rootMoves.front().move;
                result.score = m_rootMoves.front().score;
            }
            break;
        }
        previous = score;
        result.best = m_rootMoves.front().move;
        result.score = score;
        result.depth = depth;
        completed = m_rootMoves;
        for (RootMove& rm : m_rootMoves)
            rm.previousScore = rm.score;
        // Later iterations keep the best first and order the rest by their last scores.
        std::stable_sort(m_rootMoves.begin() + 1, m_rootMoves.end(),
                         [](const RootMove& a, const RootMove& c) { return a.score > c.score; });

        const double elapsedExact =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
                .count();
        const auto elapsed = static_cast<std::int64_t>(elapsedExact);
        const double iterationMs = elapsedExact - iterationStartMs;
        // Example: if the last iteration took 40 ms and this one 120 ms, growth is 3.0, clamped to
        // 1.5..4.
        if (lastIterationMs >= 1.0 && iterationMs >= 1.0)
            growth = std::clamp(iterationMs / lastIterationMs, 1.5, 4.0);
        lastIterationMs = iterationMs;
        iterationStartMs = elapsedExact;
        if (onIteration) {
            SearchInfo info;
            info.depth = depth;
            info.score = score;
            info.nodes = m_nodes;
            info.elapsedMs = elapsed;
            info.pv.assign(m_pv[0], m_pv[0] + std::max(m_pvLength[0], 0));
            if (info.pv.empty() || info.pv.front() != result.best) info.pv = {result.best};
            onIteration(info);
        }
        // Stops once a mate is found within the depth: kMate−3 at depth 4 ends the search.
        if (std::abs(score) >= kMateBound && depth >= 2 && kMate - std::abs(score) < depth) break;
        // Example: with hardMs 985, elapsed 520 ms, a last iteration of 200 ms and growth 3, the
        // estimate is 820 ≤ 985, so the full engine starts another iteration.
        if (m_opt.softMs > 0 && elapsed >= m_opt.softMs) {
            // Past the soft limit, the full engine still starts the next iteration when its first
            // move (about half of it) is expected to finish within the budget: what the first
            // move of an unfinished iteration finds is played, while an iteration stopped in its
            // first move adds nothing.
            if (!m_opt.predictIterations || m_opt.hardMs <= 0 ||
                elapsedExact + 0.5 * growth * lastIterationMs > double(m_opt.hardMs))
                break;
        }
        // A forced move needs no long thought.
        if (m_opt.stopOnForcedMove && m_rootMoves.size() == 1 && depth >= 4) break;
    }

    // Weakened levels: play any move near the best, the better ones more often.
    if (m_opt.pickWindow > 0 && completed.size() > 1 && completed.front().score > -kInfinity) {
        // Each near-best move is weighted exp(−(top − score)/temperature). With temperature 20, a
        // move 20 below the best weighs 0.37 against 1, so it is picked about 27% of the time.
        const int top = completed.front().score;
        std::vector<std::pair<Move, double>> candidates;
        double total = 0;
        for (const RootMove& rm : completed) {
            if (rm.score == -kInfinity || rm.score < top - m_opt.pickWindow) continue;
            if (rm.score <= -kMateBound && top > -kMateBound)
                continue; // never walk into a seen mate
            const double w =
                std::exp(-(top - rm.score) / double(std::max(1, m_opt.pickTemperature)));
            candidates.push_back({rm.move, w});
            total += w;
        }
        if (!candidates.empty()) {
            // u falls in [0, total) and is fixed by the seed, so the same seed repeats the same
            // choice.
            const double u =
                double(mix(m_opt.seed ^ 0xC0FFEEULL) % 1'000'000) / 1'000'000.0 * total;
            double acc = 0;
            for (const auto& [mv, w] : candidates) {
                acc += w;
                if (u < acc) {
                    result.best = mv;
                    // The reported score becomes that of the move actually played.
                    for (const RootMove& rm : completed)
                        if (rm.move == mv) result.score = rm.score;
                    break;
                }
            }
        }
    }

    // Nodes and time cover every iteration, including an interrupted one.
    result.nodes = m_nodes;
    result.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - m_start)
                           .count();
    return result;
}

} // namespace zahak
