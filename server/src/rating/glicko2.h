#pragma once

// A player's strength on the Glicko-2 scale as reported (rating and deviation in the familiar
// 1500-centred units).
struct Glicko2Rating {
    double rating = 1500.0;
    double rd = 350.0;
    double volatility = 0.06;
};

// One game of a rating period: the opponent's strength before the game and the score (1 win,
// 0.5 draw, 0 loss) of the player being rated.
struct Glicko2Result {
    Glicko2Rating opponent;
    double score = 0.0;
};

// The player's rating after a rating period made of the one game `result` (Glickman's algorithm,
// system constant tau = 0.5). Each game is its own period, so ratings move after every game.
Glicko2Rating glicko2Update(const Glicko2Rating& player, const Glicko2Result& result);
