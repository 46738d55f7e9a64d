/*
 * Performs one Glicko-2 rating step. It converts both ratings to the internal scale and finds the
 * new volatility by an iterative root search. It then derives the new deviation and rating and
 * converts them back, clamping the deviation.
 */
#include "glicko2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Converts between the 1500-centred scale and the internal one: a rating of 1673.7178 is mu 1, and
// an RD of 350 is phi of about 2.01.
constexpr double scale = 173.7178;
constexpr double tau = 0.5;
constexpr double epsilon = 0.000001;
// Deviation never grows past the starting value, nor shrinks to nothing.
constexpr double maxRd = 350.0;
constexpr double minRd = 30.0;

double g(double phi) {
    return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (std::numbers::pi * std::numbers::pi));
}

double expectedScore(double mu, double muJ, double phiJ) {
    return 1.0 / (1.0 + std::exp(-g(phiJ) * (mu - muJ)));
}

} // namespace

Glicko2Rating glicko2Update(const Glicko2Rating& player, const Glicko2Result& result) {
    const double mu = (player.rating - 1500.0) / scale;
    const double phi = player.rd / scale;
    const double sigma = player.volatility;
    const double muJ = (result.opponent.rating - 1500.0) / scale;
    const double phiJ = result.opponent.rd / scale;

    const double gJ = g(phiJ);
    const double e = expectedScore(mu, muJ, phiJ);
    // v is the estimated variance of the rating from this single game, and delta is the estimated
    // improvement it shows.
    const double v = 1.0 / (gJ * gJ * e * (1.0 - e));
    const double delta = v * gJ * (result.score - e);

    // New volatility by the Illinois variant of regula falsi (step 5 of the algorithm).
    const double a = std::log(sigma * sigma);
    const auto f = [&](double x) {
        const double ex = std::exp(x);
        const double d = phi * phi + v + ex;
        return ex * (delta * delta - phi * phi - v - ex) / (2.0 * d * d) - (x - a) / (tau * tau);
    };
    double A = a;
    double B;
    // Brackets the root. When delta squared exceeds phi squared plus v, the upper end is the log
    // of their difference; otherwise the search steps down from a by tau until f is no longer
    // negative.
    if (delta * delta > phi * phi + v) {
        B = std::log(delta * delta - phi * phi - v);
    } else {
        int k = 1;
        while (f(a - k * tau) < 0)
            ++k;
        B = a - k * tau;
    }
    double fA = f(A);
    double fB = f(B);
    // The loop runs at most 100 times. Halving fA when the sign does not change keeps one end of
    // the bracket from getting stuck.
    for (int i = 0; i < 100 && std::abs(B - A) > epsilon; ++i) {
        const double C = A + (A - B) * fA / (fB - fA);
        const double fC = f(C);
        if (fC * fB <= 0) {
            A = B;
            fA = fB;
        } else {
            fA /= 2.0;
        }
        B = C;
        fB = fC;
    }
    // A approximates the log of the new volatility squared, so the volatility is exp(A / 2).
    const double newSigma = std::exp(A / 2.0);

    const double phiStar = std::sqrt(phi * phi + newSigma * newSigma);
    const double newPhi = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
    const double newMu = mu + newPhi * newPhi * gJ * (result.score - e);

    Glicko2Rating updated;
    updated.rating = newMu * scale + 1500.0;
    // Only the deviation is clamped to between 30 and 350; the volatility is stored as found.
    updated.rd = std::clamp(newPhi * scale, minRd, maxRd);
    updated.volatility = newSigma;
    return updated;
}
