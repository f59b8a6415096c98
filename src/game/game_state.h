// Everything the game keeps, with its start values: the board, the shapes,
// the piece in play, the score and the pace. falling_blocks.h refers to the
// members by their usual names; reset_game_state() puts all of it back at
// once.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

constexpr int board_rows = 16;
constexpr int board_columns = 10;
constexpr int shape_count = 7;
// A cell of the board or of a piece's box holds a text attribute; 3 is empty.
constexpr uint16_t empty_cell = 3;

// A 3 x 3 box, [row][column], row 0 at the top.
using PieceBox = std::array<std::array<uint16_t, 3>, 3>;
using Board = std::array<std::array<uint16_t, board_columns>, board_rows>;

struct Shape {
  PieceBox box;
  int points;
};

// The piece in play: its box as turned so far and the board position of
// the box's top-left cell (may lie off the board where the box is empty).
struct FallingPiece {
  PieceBox box;
  int row;
  int column;
};

// Every cell of a box or a board empty.
template <typename Rows>
constexpr Rows all_empty() {
  Rows rows{};
  for (auto& row : rows) row.fill(empty_cell);
  return rows;
}

struct GameState {
  Board board = all_empty<Board>();
  // The shapes are set up by every game; until then they are empty.
  std::array<Shape, shape_count> shapes{};
  FallingPiece piece{all_empty<PieceBox>(), 0, 0};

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
};
extern GameState game_state;
