#include "chess/bitboard.h"

#include <array>
#include <vector>

namespace chess::detail {

SliderTable rookTable[64];
SliderTable bishopTable[64];
Bitboard knightAttacks[64];
Bitboard kingAttacks[64];
Bitboard pawnAttacks[2][64];
Bitboard between[64][64];
Bitboard line[64][64];

namespace {

constexpr int RookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

Bitboard slide(Square s, Bitboard occupied, const int (&dirs)[4][2]) {
    Bitboard result = 0;
    for (const auto& d : dirs) {
        int f = fileOf(s) + d[0];
        int r = rankOf(s) + d[1];
        while (onBoard(f, r)) {
            const Square t = makeSquare(f, r);
            result |= bit(t);
            if (occupied & bit(t)) break;
            f += d[0];
            r += d[1];
        }
    }
    return result;
}

// Relevant occupancy: the rays without their last square.
Bitboard relevantMask(Square s, const int (&dirs)[4][2]) {
    Bitboard result = 0;
    for (const auto& d : dirs) {
        int f = fileOf(s) + d[0];
        int r = rankOf(s) + d[1];
        while (onBoard(f + d[0], r + d[1])) {
            result |= bit(makeSquare(f, r));
            f += d[0];
            r += d[1];
        }
    }
    return result;
}

struct Rng {
    std::uint64_t state;
    std::uint64_t next() {
        // xorshift64*
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    std::uint64_t sparse() { return next() & next() & next(); }
};

std::vector<Bitboard> rookStorage;
std::vector<Bitboard> bishopStorage;

void buildSlider(SliderTable (&table)[64], std::vector<Bitboard>& storage, const int (&dirs)[4][2],
                 Rng& rng) {
    std::size_t total = 0;
    for (Square s = 0; s < 64; ++s)
        total += std::size_t{1} << popCount(relevantMask(s, dirs));
    storage.assign(total, 0);

    std::size_t offset = 0;
    std::vector<Bitboard> occupancies;
    std::vector<Bitboard> attacks;
    std::vector<int> epoch;
    for (Square s = 0; s < 64; ++s) {
        SliderTable& t = table[s];
        t.mask = relevantMask(s, dirs);
        const int bits = popCount(t.mask);
        const std::size_t size = std::size_t{1} << bits;
        t.shift = static_cast<unsigned>(64 - bits);
        t.attacks = storage.data() + offset;

        occupancies.clear();
        attacks.clear();
        Bitboard subset = 0;
        do { // every subset of the mask (carry-rippler)
            occupancies.push_back(subset);
            attacks.push_back(slide(s, subset, dirs));
            subset = (subset - t.mask) & t.mask;
        } while (subset);

        Bitboard* slots = storage.data() + offset;
#if defined(__BMI2__)
        t.magic = 0;
        for (std::size_t i = 0; i < occupancies.size(); ++i)
            slots[sliderIndex(t, occupancies[i])] = attacks[i];
#else
        epoch.assign(size, 0);
        for (int attempt = 1;; ++attempt) {
            t.magic = rng.sparse();
            if (popCount((t.mask * t.magic) >> 56) < 6) continue;
            bool ok = true;
            for (std::size_t i = 0; i < occupancies.size() && ok; ++i) {
                const unsigned idx = sliderIndex(t, occupancies[i]);
                if (epoch[idx] != attempt) {
                    epoch[idx] = attempt;
                    slots[idx] = attacks[i];
                } else if (slots[idx] != attacks[i]) {
                    ok = false;
                }
            }
            if (ok) break;
        }
#endif
        (void)rng;
        offset += size;
    }
}

struct Init {
    Init() {
        for (Square s = 0; s < 64; ++s) {
            const int f = fileOf(s), r = rankOf(s);
            Bitboard n = 0, k = 0;
            constexpr int jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
            for (const auto& j : jumps)
                if (onBoard(f + j[0], r + j[1])) n |= bit(makeSquare(f + j[0], r + j[1]));
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr)
                    if ((df || dr) && onBoard(f + df, r + dr)) k |= bit(makeSquare(f + df, r + dr));
            knightAttacks[s] = n;
            kingAttacks[s] = k;
            pawnAttacks[White][s] = pawnAttacksSet<White>(bit(s));
            pawnAttacks[Black][s] = pawnAttacksSet<Black>(bit(s));
        }
        Rng rng{0x9E3779B97F4A7C15ULL};
        buildSlider(rookTable, rookStorage, RookDirs, rng);
        buildSlider(bishopTable, bishopStorage, BishopDirs, rng);

        for (Square a = 0; a < 64; ++a) {
            for (Square b = 0; b < 64; ++b) {
                between[a][b] = line[a][b] = 0;
                if (a == b) continue;
                if (slide(a, 0, RookDirs) & bit(b)) {
                    line[a][b] = (slide(a, 0, RookDirs) & slide(b, 0, RookDirs)) | bit(a) | bit(b);
                    between[a][b] = slide(a, bit(b), RookDirs) & slide(b, bit(a), RookDirs);
                } else if (slide(a, 0, BishopDirs) & bit(b)) {
                    line[a][b] =
                        (slide(a, 0, BishopDirs) & slide(b, 0, BishopDirs)) | bit(a) | bit(b);
                    between[a][b] = slide(a, bit(b), BishopDirs) & slide(b, bit(a), BishopDirs);
                }
            }
        }
    }
};

const Init init;

} // namespace
} // namespace chess::detail
