/*
 * Drops pieces onto a board, takes out rows that fill up, and puts the screen back afterwards.
 * Each round of play_game deals a piece, places it, lets it fall while keys steer it, then removes
 * full rows. The parts share the globals of game_state, and the piece in play is itself written
 * into the board, so move_piece lifts it off before testing a new position. For that reason
 * piece_place must be the first move after next_piece. Esc travels in last_key, which the nested
 * loops check to unwind.
 */
#include "game/falling_blocks.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/selection_list.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"

namespace {

constexpr uint8_t full_block = 219;
constexpr int status_attr = 0x4B;
constexpr int key_help_message = 565;
// Keeps 10 - level at 1 tick or more.
constexpr int top_level = 9;
constexpr int pieces_per_level = 25;

bool on_board(int row, int column) {
  return row >= 0 && row < board_rows && column >= 0 && column < board_columns;
}

// Calls f(board row, board column, colour) for every filled cell of the piece's box.
template <typename F>
void for_each_block(const FallingPiece& p, F f) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (p.box[i][j] != empty_cell) f(p.row + i, p.column + j, p.box[i][j]);
}

// Row i of the result is column i of the box read from the bottom up: a cell at [0][2], top right,
// lands at [2][2], bottom right.
PieceBox rotated_clockwise(const PieceBox& box) {
  PieceBox turned{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) turned[i][j] = box[2 - j][i];
  return turned;
}

bool row_is_full(int row) {
  return std::none_of(board[row].begin(), board[row].end(), [](uint16_t c) { return c == empty_cell; });
}

// The key value the game works with: keypad operators keep their scan code.
int game_key_value(const KeyPress& k) { return pc_key_value(k, true); }

// The frame characters, so that the caller gets back the set it had.
struct FrameChars {
  uint8_t ws, ss, elo, ero, elu, eru, asl, asr, asu, aso, kr;
  int mode;
};

// The braces fill FrameChars by position, so this order must match its declaration.
FrameChars current_frames() { return {ws, ss, elo, ero, elu, eru, asl, asr, asu, aso, kr, gr_mode}; }

void restore_frames(const FrameChars& f) {
  ws = f.ws; ss = f.ss; elo = f.elo; ero = f.ero; elu = f.elu; eru = f.eru;
  asl = f.asl; asr = f.asr; asu = f.asu; aso = f.aso; kr = f.kr;
  gr_mode = f.mode;
}

// Lets the screen be seen and sleeps until the next fall step is due or a
// key comes, whichever is first.
void wait_for_fall_step() {
  // The same whole-tick limit that fall_time_elapsed tests: last tick 100 and delay 10 give 110 *
  // 55 = 6050 ms.
  const uint64_t due = (last_fall_tick + static_cast<uint64_t>(std::max(fall_delay, 0))) * game_tick_ms;
  const uint64_t now = clock_ms();
  // The cap of 10 ticks, the longest fall delay, keeps a clock that went back from causing a long
  // sleep.
  const int timeout = due > now ? static_cast<int>(std::min<uint64_t>(due - now, 10 * game_tick_ms)) : 1;
  wait_input(timeout);
}

// Lets the piece fall row by row until it lands or Esc is typed; keys
// between two fall steps move it.
void let_piece_fall() {
  for (;;) {
    if (last_key == key_esc) return;
    // Only a refused step down ends the fall, so a piece dropped with key_down can still be
    // shifted or turned until the next step is due.
    if (!move_piece(piece_down)) return;
    // Called for its side effect: an overdue step is marked as taken now, so the piece does not
    // fall twice in a row.
    fall_time_elapsed();
    while (!fall_time_elapsed()) {
      if (last_key == key_esc) break;
      if (poll_game_key()) act_on_game_key(last_key);
      else wait_for_fall_step();
    }
  }
}

// Keys typed while a piece came down are not carried over to the next; an
// Esc among them still ends the game.
void drop_waiting_keys() {
  // Each key read overwrites last_key, so an Esc has to be remembered separately.
  bool esc = last_key == key_esc;
  while (key_waiting()) {
    last_key = game_key_value(read_key());
    esc = esc || last_key == key_esc;
  }
  if (esc) last_key = key_esc;
}

// One game, until the board is full or Esc.
void play_game() {
  level = 0;
  start_level = level;
  player_name.clear();
  score = 0;
  shape_dealer.seed(static_cast<uint32_t>(clock_ms()));
  clear_board();
  draw_board();
  init_shapes();
  fall_delay = next_piece();
  last_key = 0;
  for (;;) {
    if (last_key == key_esc) return;
    if (!move_piece(piece_place)) return;  // the board is full
    let_piece_fall();
    remove_full_rows();
    drop_waiting_keys();
    fall_delay = next_piece();
  }
}

}  // namespace

void clear_board() {
  for (auto& row : board) row.fill(empty_cell);
}

void draw_board() {
  for (int r = 0; r < board_rows; ++r)
    for (int c = 0; c < board_columns; ++c)
      display_n_chr_attr(board_line + r + 1, board_column + 2 * c + 1, 2, full_block, board[r][c]);
}

void init_shapes() {
  struct Layout {
    const char* rows[3];  // '#' a filled cell
    uint16_t colour;
    int points;
  };
  // No colour here may equal empty_cell (3), because filled and empty cells are told apart by this
  // value alone.
  static constexpr Layout layouts[shape_count] = {
      {{"..#", ".##", ".#."}, 6, 10},
      {{"#..", "##.", ".#."}, 11, 10},
      {{"...", "###", "..."}, 12, 1},
      {{"...", "###", "..#"}, 13, 7},
      {{"...", "###", "#.."}, 14, 7},
      {{"...", "##.", "##."}, 7, 4},
      {{"...", ".#.", "###"}, 10, 3},
  };
  for (int s = 0; s < shape_count; ++s) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) shapes[s].box[i][j] = layouts[s].rows[i][j] == '#' ? layouts[s].colour : empty_cell;
    shapes[s].points = layouts[s].points;
  }
}

int move_piece(int kind) {
  // A new piece is not on the board yet; lifting it would erase settled cells at the old position.
  if (kind != piece_place)
    for_each_block(piece, [](int r, int c, uint16_t) {
      if (on_board(r, c)) board[r][c] = empty_cell;
    });

  const FallingPiece before = piece;
  switch (kind) {
    case piece_place: piece.row = 0; piece.column = 5; break;
    case piece_down: ++piece.row; break;
    case piece_right: ++piece.column; break;
    case piece_left: --piece.column; break;
    case piece_rotate: piece.box = rotated_clockwise(piece.box); break;
    default: break;
  }

  bool fits = true;
  for_each_block(piece, [&fits](int r, int c, uint16_t) {
    // Only filled cells are tested, so an empty edge of the box may hang over the side: the 2 x 2
    // shape fits at column 8, filling columns 8 and 9. on_board comes first to guard the index.
    if (!on_board(r, c) || board[r][c] != empty_cell) fits = false;
  });
  if (!fits && kind != piece_place) piece = before;

  for_each_block(piece, [](int r, int c, uint16_t colour) {
    if (on_board(r, c)) board[r][c] = colour;
  });
  draw_board();
  return fits ? 1 : 0;
}

void remove_full_rows() {
  for (int n = board_rows - 1; n >= 1;) {
    if (!row_is_full(n)) {
      --n;
      continue;
    }
    // n stays put after a removal, since row n now holds the row from above, which may be full
    // too. With rows 14 and 15 full, both go while n is 15.
    for (int r = n; r >= 1; --r) board[r] = board[r - 1];
    board[0].fill(empty_cell);
    bell(1);
  }
  draw_board();
}

int next_piece() {
  // Every shape scores at least 1 point, so a score below the last one means a new game has begun
  // and the piece count restarts. The test must come before the new points are added.
  if (score_after_last_piece > score) {
    score_after_last_piece = 0;
    pieces_dealt = 0;
  }
  const Shape& shape = shapes[shape_dealer() % shape_count];
  piece.box = shape.box;
  score += shape.points + start_level;
  // The 25th piece lifts level 0 to 1, and the delay below drops from 10 ticks to 9.
  if (++pieces_dealt % pieces_per_level == 0 && level < top_level) {
    ++level;
    bell(1);
  }
  show_game_status();
  score_after_last_piece = score;
  fall_delay = 10 - level;
  return fall_delay;
}

// Answering true also restarts the interval, so a step is reported once and callers must act on
// it.
bool fall_time_elapsed() {
  const uint64_t now = clock_ms() / game_tick_ms;
  // A clock that went back (a new virtual clock in tests) counts as elapsed.
  if (now < last_fall_tick || now - last_fall_tick >= static_cast<uint64_t>(std::max(fall_delay, 0))) {
    last_fall_tick = now;
    return true;
  }
  return false;
}

bool poll_game_key() {
  if (!key_waiting()) return false;
  last_key = game_key_value(read_key());
  return true;
}

void act_on_game_key(int key) {
  switch (key) {
    case key_left: move_piece(piece_left); break;
    case key_right: move_piece(piece_right); break;
    case ' ': move_piece(piece_rotate); break;
    case key_down: {
      int moves = 0;
      while (move_piece(piece_down)) ++moves;
      score += start_level + (moves / 16) * start_level;
      break;
    }
    case key_enter:
      while (!key_waiting()) wait_input(-1);
      break;
    case key_kp_plus:
    case '+':
      // Changes the pace only from the next piece on, when next_piece recomputes fall_delay.
      if (level < top_level) {
        ++level;
        show_game_status();
      }
      break;
    case key_kp_minus:
    case '-':
      if (level > 0) {
        --level;
        show_game_status();
      }
      break;
    default: break;
  }
}

void show_game_status() {
  char line[32];
  // Both text lines below are also 13 characters wide, the score line as long as the score has at
  // most five digits.
  const std::string blank(13, ' ');
  put_string_to_video_buffer(blank, status_attr, 3, 10, color_card, 80);
  std::snprintf(line, sizeof line, " Level %1d / %1d ", start_level, level);
  put_string_to_video_buffer(line, status_attr, 3, 11, color_card, 80);
  put_string_to_video_buffer(blank, status_attr, 3, 12, color_card, 80);
  std::snprintf(line, sizeof line, " Punkte%5ld ", static_cast<long>(score));
  put_string_to_video_buffer(line, status_attr, 3, 13, color_card, 80);
  put_string_to_video_buffer(blank, status_attr, 3, 14, color_card, 80);
}

void tetris_game() {
  const int saved_x = wherex(), saved_y = wherey();
  const int saved_cursor = cursor_status;
  const int saved_menue_line = menue_line;
  const FrameChars saved_frames = current_frames();
  // An Esc left from an earlier run would otherwise skip the game loop.
  last_key = 0;

  change_graphic(1);
  // The full 80 x 25 screen is saved before the windows are drawn, so a single rsto_window covers
  // both.
  if (save_window(0, 0, 79, 24) < 0) {
    restore_frames(saved_frames);
    return;
  }
  headline_window(27, 3, 48, 20, 0x3F, std::string("TETRIS"), 11);
  change_graphic(2);
  headline_window(2, 9, 17, 15, 0x4F, std::string("Spielstand"), 11);
  show_menue_line(22, key_help_message, -1, -1);

  while (last_key != key_esc) play_game();

  rsto_window(0, 0, 79, 24);
  restore_frames(saved_frames);
  menue_line = saved_menue_line;
  cursor_status = saved_cursor;
  gotoxy(saved_x, saved_y);
}
