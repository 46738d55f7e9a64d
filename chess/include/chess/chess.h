#pragma once

#include "chess/bitboard.h"
#include "chess/board_adapter.h"
#include "chess/game.h"
#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/position.h"
#include "chess/square.h"
#include "chess/types.h"
