// Everything the game keeps, in one place so that tests can put it back at once.
#include "game/falling_blocks.h"

Board board{};
std::array<Shape, shape_count> shapes{};
FallingPiece piece{};

int32_t score = 0;
int level = 0;
int start_level = 0;
int fall_delay = 10;
int last_key = 0;
std::string player_name;
std::minstd_rand shape_dealer;

uint64_t last_fall_tick = 0;
int pieces_dealt = 0;
int32_t score_after_last_piece = 0;

void reset_game_state() {
  for (auto& row : board) row.fill(empty_cell);
  // The shapes are set up by every game; until then they are empty.
  shapes = {};
  piece = FallingPiece{};
  for (auto& row : piece.box) row.fill(empty_cell);
  score = 0;
  level = 0;
  start_level = 0;
  fall_delay = 10;
  last_key = 0;
  player_name.clear();
  last_fall_tick = 0;
  pieces_dealt = 0;
  score_after_last_piece = 0;
  shape_dealer.seed(std::minstd_rand::default_seed);
}
