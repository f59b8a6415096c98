// The falling-blocks game hidden in the key reader: typing the character
// 222 starts it. A board of 16 rows x 10 columns, seven shapes in 3 x 3
// boxes, a level that rises every 25 pieces. The board model (move_piece,
// remove_full_rows, next_piece) works on the globals below and draws the
// board as it goes; tetris_game runs the windows and the keyboard around it.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "game/game_state.h"

// One fall tick in milliseconds (the PC timer's 18.2 per second).
constexpr int game_tick_ms = 55;
// Where the board's top-left cell is drawn (0-based); a cell is two characters wide.
constexpr int board_line = 4;
constexpr int board_column = 28;

// move_piece kinds.
constexpr int piece_place = 0, piece_down = 1, piece_right = 2, piece_left = 3, piece_stay = 4, piece_rotate = 5;

inline Board& board = game_state.board;
inline std::array<Shape, shape_count>& shapes = game_state.shapes;
inline FallingPiece& piece = game_state.piece;

inline int32_t& score = game_state.score;
inline int& level = game_state.level;              // 0..9
inline int& start_level = game_state.start_level;  // the level a game began with
inline int& fall_delay = game_state.fall_delay;    // ticks between two fall steps, 10 - level
inline int& last_key = game_state.last_key;        // PC key value of the last key read
inline std::string& player_name = game_state.player_name;
// Chooses the shapes; seeded from the clock at the start of every game.
inline std::minstd_rand& shape_dealer = game_state.shape_dealer;

// Kept from one run of the game to the next while OLBRIX runs.
inline uint64_t& last_fall_tick = game_state.last_fall_tick;
inline int& pieces_dealt = game_state.pieces_dealt;
inline int32_t& score_after_last_piece = game_state.score_after_last_piece;

// The whole game: windows, games until Esc, the screen and cursor given back.
void tetris_game();

// Every board cell empty.
void clear_board();
// The board on the screen, every cell.
void draw_board();
// The seven shapes with their colours and points.
void init_shapes();

// Moves, places or turns the current piece (kinds above); 1 when done, 0
// when refused (then the piece stays where it was, except a new piece,
// which is drawn over what it met).
int move_piece(int kind);
// Takes every full row out, row 0 excepted, and redraws the board.
void remove_full_rows();
// Deals a new piece into `piece` (not yet on the board), counts its points
// and the level; the new fall delay.
int next_piece();
// True once the fall delay has passed since the last fall step; then that
// step is now.
bool fall_time_elapsed();
// Reads a waiting key into last_key; false when none is waiting.
bool poll_game_key();
// Acts on one key of the game (arrows, Space, Enter, grey + and -).
void act_on_game_key(int key);
// The level and the score in the window "Spielstand".
void show_game_status();

// Everything above back to its start value.
void reset_game_state();
