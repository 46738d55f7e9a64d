/*
 * Builds the attack tables that move generation reads: knight, king and pawn attacks per square,
 * lookup tables for rook and bishop slides, and the between and line sets for every pair of
 * squares. Rook and bishop tables share one build routine. It sizes one flat storage vector,
 * enumerates every blocker subset of each square's relevant mask, finds the true attack set by
 * walking rays, and stores it at the slot sliderIndex gives. Without BMI2, a multiplier per square
 * is tried, first the stored one and then random ones, until no two subsets that need different
 * attack sets share a slot.
 */
#include "chess/bitboard.h"

#include <array>
#include <vector>

namespace chess::detail {

// Per-square lookup records whose attacks pointers point into rookStorage or bishopStorage, so
// those vectors must not be resized after the build.
SliderTable rookTable[64];
SliderTable bishopTable[64];
Bitboard knightAttacks[64];
Bitboard kingAttacks[64];
Bitboard pawnAttacks[2][64];
// between holds the squares strictly between two aligned squares, and line holds the whole rank,
// file or diagonal through both; both stay 0 for unaligned pairs and for a == b.
Bitboard between[64][64];
Bitboard line[64][64];

namespace {

// Steps are file then rank, and rank grows towards rank 8, so {0, 1} moves north even though
// square numbers fall that way.
constexpr int RookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Walks each ray square by square and keeps the first occupied square it meets, so the result
// holds the empty targets plus the blocker that may be captured; own and enemy pieces are not told
// apart here.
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
        // Testing one step further stops the walk before the edge square, since a piece there
        // hides nothing behind it; a rook on a1 thus gets a2..a7 and b1..g1, 12 bits.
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
    // ANDing three draws leaves about one bit in eight set, which gives sparse candidate
    // multipliers.
    std::uint64_t sparse() { return next() & next() & next(); }
};

// Multipliers found once by the search in buildSlider (seed below) and kept, so that start-up
// does not repeat the search. A multiplier that does not fit makes buildSlider search again.
constexpr Bitboard RookMagics[64] = {
    0x1080004008801020ULL, 0x0840092002C03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000A00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040A00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040A00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04C1002414824001ULL, 0x020020000B001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084C0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};
constexpr Bitboard BishopMagics[64] = {
    0xA010041108003100ULL, 0x006082020A002900ULL, 0x6810010619200000ULL, 0x08281A0520000408ULL,
    0x0001104001000400ULL, 0x0018901008048400ULL, 0x00040A0210245280ULL, 0x000200210808A402ULL,
    0x9140048410821200ULL, 0x0800091010820041ULL, 0x20504804832202C0ULL, 0x0100091401081000ULL,
    0x8021011140000012ULL, 0x0810020804450400ULL, 0x208B0542109008A2ULL, 0x0080084A08040204ULL,
    0x0040E2A80811244CULL, 0x2505022008008108ULL, 0x0430220100420040ULL, 0x010A040420220040ULL,
    0x1105000290400000ULL, 0x0093001200822120ULL, 0x4000A62048043004ULL, 0x280120048A015004ULL,
    0x006090002A020814ULL, 0x44042000240800D0ULL, 0x01102800040A4400ULL, 0x1004080080220040ULL,
    0x0001001011004024ULL, 0x0010044000805040ULL, 0x0914041200820100ULL, 0x0004821012821480ULL,
    0x0024040500C05021ULL, 0x0088611002080200ULL, 0x0116080A00040020ULL, 0x4000020080080080ULL,
    0x2450450140840040ULL, 0x0000880201484100ULL, 0x0222020404020092ULL, 0x8081110600002E00ULL,
    0x2842101105000801ULL, 0x1100809008001025ULL, 0x00020202221C0400ULL, 0x0422014022009020ULL,
    0x0210046102100C00ULL, 0xC004008082029102ULL, 0x00AA461801101200ULL, 0x0404080080201108ULL,
    0x020542108C205002ULL, 0x0410544804100100ULL, 0x0040910841100000ULL, 0x0400200042021100ULL,
    0x00004204850400C0ULL, 0x0200100410A42102ULL, 0x1040020801210102ULL, 0x0805040410420000ULL,
    0x2884804130100200ULL, 0x800C262201242000ULL, 0x1058000194108800ULL, 0x0014221054420204ULL,
    0x0104000012A02200ULL, 0x0200881003300100ULL, 0x0140400202840100ULL, 0x0402020801010201ULL,
};

// Flat backing store for all 64 squares of one piece kind, where each square owns 2^bits
// consecutive slots.
std::vector<Bitboard> rookStorage;
std::vector<Bitboard> bishopStorage;

void buildSlider(SliderTable (&table)[64], std::vector<Bitboard>& storage, const int (&dirs)[4][2],
                 const Bitboard (&known)[64], Rng& rng) {
    std::size_t total = 0;
    for (Square s = 0; s < 64; ++s)
        total += std::size_t{1} << popCount(relevantMask(s, dirs));
    // Sized once before any pointer is taken, so the attacks pointers set below stay valid.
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
        // For the 12-bit rook mask on a1 this is 52, and that square's block is 4096 slots.
        t.shift = static_cast<unsigned>(64 - bits);
        t.attacks = storage.data() + offset;

        occupancies.clear();
        attacks.clear();
        Bitboard subset = 0;
        do { // every subset of the mask (carry-rippler)
            occupancies.push_back(subset);
            attacks.push_back(slide(s, subset, dirs));
            // Subtracting the mask and masking back steps to the next subset in counting order;
            // after the last subset it returns to 0, which ends the loop after 2^bits entries.
            subset = (subset - t.mask) & t.mask;
        } while (subset);

        Bitboard* slots = storage.data() + offset;
#if defined(__BMI2__)
        // The multiplier is set to 0 and no collision test is made; every subset is written
        // straight to its sliderIndex slot.
        t.magic = 0;
        for (std::size_t i = 0; i < occupancies.size(); ++i)
            slots[sliderIndex(t, occupancies[i])] = attacks[i];
#else
        // epoch records which attempt last wrote each slot, so a failed attempt needs no clearing:
        // a slot whose epoch differs from the attempt number counts as empty.
        epoch.assign(size, 0);
        for (int attempt = 1;; ++attempt) {
            t.magic = attempt == 1 ? known[s] : rng.sparse();
            // Cheap filter for random candidates: one whose top byte of mask times multiplier has
            // fewer than 6 set bits is skipped without the full test, while the stored multiplier
            // on attempt 1 is never filtered.
            if (attempt > 1 && popCount((t.mask * t.magic) >> 56) < 6) continue;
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
        (void)known;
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
        // One generator serves both builds, so the bishop search continues the rook search's
        // sequence; the fixed seed gives the same tables on every run.
        Rng rng{0x9E3779B97F4A7C15ULL};
        buildSlider(rookTable, rookStorage, RookDirs, RookMagics, rng);
        buildSlider(bishopTable, bishopStorage, BishopDirs, BishopMagics, rng);

        for (Square a = 0; a < 64; ++a) {
            for (Square b = 0; b < 64; ++b) {
                between[a][b] = line[a][b] = 0;
                if (a == b) continue;
                if (slide(a, 0, RookDirs) & bit(b)) {
                    line[a][b] = (slide(a, 0, RookDirs) & slide(b, 0, RookDirs)) | bit(a) | bit(b);
                    // A ray from a blocked at b and one from b blocked at a overlap only between
                    // them: for a1 and d1 that is b1 and c1. line intersects the unblocked rays
                    // and adds both ends, giving the whole first rank.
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

// Built before ordinary static objects, so positions made during start-up find the tables.
__attribute__((init_priority(101))) const Init init;

} // namespace
} // namespace chess::detail
