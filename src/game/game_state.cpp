// Everything the game keeps, in one place so that tests can put it back at once.
#include "game/game_state.h"

#include "game/falling_blocks.h"

GameState game_state;

void reset_game_state() { game_state = {}; }
