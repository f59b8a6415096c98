// The falling-blocks game: moving and turning pieces against walls, floor
// and blocks, full rows, dealing and the level, the keys, the fall clock,
// and whole runs of the game on a keyboard that types on a virtual clock.
#include "game/falling_blocks.h"

#include <cstdlib>

#include "olbrix_fixture.h"
#include "platform/key_decode.h"

namespace {

// --- a keyboard that types at given times of the virtual clock

struct TimedInput {
  // Compared with headless.now_ms. A key whose time has passed is handed over at the next look, so
  // keys with equal times come one after the other.
  uint64_t at_ms;
  KeyPress key;
};
// The script and the place reached in it. Only the entry at timed_pos is looked at, so the times
// must not decrease: an early key behind a late one would wait for it.
std::vector<TimedInput> timed_keys;
size_t timed_pos = 0;
// Called at every look for input, to watch the game while it runs.
void (*timed_watch)() = nullptr;
// One hour. The longest script here ends at 301 seconds, so reaching this limit means the game did
// not react to Esc.
constexpr uint64_t virtual_time_limit_ms = 3'600'000;

// Waiting is what moves the virtual clock here. A timeout of 0 is a look that takes no time, a
// negative one waits without end. With the clock at 100 and a key due at 150, a timeout of 20
// moves the clock to 120 and returns false; a timeout of 60 moves it to 150 and returns the key.
bool timed_next_event(InputEvent& event, int timeout_ms) {
  if (timed_watch) timed_watch();
  if (headless.now_ms > virtual_time_limit_ms) {
    // A game that does not end: Esc at every wait from now on, and the test fails.
    if (timeout_ms == 0) return false;
    // The count bounds the run: a loop that ignores Esc would otherwise hang the test program
    // instead of failing.
    if (++headless.starved > 1000) {
      std::fputs("falling blocks test: the game does not end on Esc\n", stderr);
      std::abort();
    }
    // Tied to the first count, so that the further Esc keys do not repeat the same failure.
    if (headless.starved == 1) ADD_FAILURE() << "the game ran for an hour of virtual time";
    event = InputEvent{};
    event.kind = EventKind::key;
    event.key = KeyPress{scan::esc, 0x1B, 0};
    return true;
  }
  if (timed_pos < timed_keys.size()) {
    const uint64_t due = timed_keys[timed_pos].at_ms;
    // A wait without end takes the key however late it is due. Testing for it first also keeps a
    // negative timeout out of the cast to unsigned.
    if (timeout_ms < 0 || due <= headless.now_ms + static_cast<uint64_t>(timeout_ms)) {
      // A key that was due earlier must not set the clock back.
      headless.now_ms = std::max(headless.now_ms, due);
      event = InputEvent{};
      event.kind = EventKind::key;
      event.key = timed_keys[timed_pos++].key;
      return true;
    }
  } else if (timeout_ms < 0) {
    // The script is used up and the wait has no end, so nothing could ever arrive. Esc is typed in
    // its place to bring the game to its end, for a limited number of times.
    if (++headless.starved > 1000) {
      std::fputs("falling blocks test: the keys ran out\n", stderr);
      std::abort();
    }
    event = InputEvent{};
    event.kind = EventKind::key;
    event.key = KeyPress{scan::esc, 0x1B, 0};
    return true;
  }
  // Nothing came in time: the whole wait passes at once. This keeps the pieces falling while no
  // key is typed.
  if (timeout_ms > 0) headless.now_ms += timeout_ms;
  return false;
}

// At namespace scope because platform_use is given its address, which must stay good after
// use_timed_keyboard has returned.
Backend timed_backend;

// The keystrokes these terminal bytes decode to.
std::vector<KeyPress> decode_keys(const std::string& bytes) {
  // Decodes from the front, one key at a time. An arrow key sent as three bytes moves pos on by
  // three and adds one key.
  std::vector<KeyPress> out;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t pos = 0; pos < bytes.size();) {
    Decoded d = decode_input(b + pos, bytes.size() - pos, true);
    // A length of 0 would leave pos where it is and the loop would not end.
    if (d.length == 0) break;
    // Bytes that decode to something other than a key are passed over without a trace.
    if (d.status == DecodeStatus::key) out.push_back(d.key);
    pos += d.length;
  }
  return out;
}

// In the whole runs below, this key starts the game from inside getkey().
const std::string typed_222 = "\xE2\x96\x90";  // U+2590, the character 222 of code page 437
// What a terminal sends for plus and minus of the number pad in application mode. The game must
// tell them from the plain characters '+' and '-'.
const std::string grey_plus = "\x1bOk", grey_minus = "\x1bOm";

// The tests work directly on the game's global state: board, piece, score and level. They set a
// piece down, call the game's functions and read the board back as text. Script, watch and board
// are cleared before each test; a test that makes several runs has to clear the script between
// them itself.
class FallingBlocks : public OlbrixFixture {
 protected:
  void SetUp() override {
    OlbrixFixture::SetUp();
    timed_keys.clear();
    timed_pos = 0;
    timed_watch = nullptr;
    // Has to come before put_piece, which copies a box out of the shapes table.
    init_shapes();
    clear_board();
  }

  // Terminal bytes typed at a time of the virtual clock (keys in time order).
  static void type_at(uint64_t ms, const std::string& bytes) {
    // Keys decoded from one string share one time, so they are delivered without the clock moving
    // between them.
    for (const KeyPress& k : decode_keys(bytes)) timed_keys.push_back({ms, k});
  }
  // Copies the headless backend anew and replaces its input alone. The script is not touched, so
  // type_at may be called before or after.
  static void use_timed_keyboard() {
    timed_backend = headless_backend;
    timed_backend.next_event = timed_next_event;
    platform_use(&timed_backend);
  }

  // The board as text: '.' empty, '#' any block; the rows from `from` down.
  static std::vector<std::string> picture(int from = 0) {
    std::vector<std::string> rows;
    for (int r = from; r < board_rows; ++r) {
      std::string s;
      for (uint16_t c : board[r]) s += c == empty_cell ? '.' : '#';
      rows.push_back(s);
    }
    return rows;
  }
  // Fills the bottom rows of the board from such a picture (colour 9).
  static void set_bottom(const std::vector<std::string>& rows) {
    clear_board();
    // With 16 board rows, two given rows begin at row 14, and an empty list leaves the board
    // empty. Each string must have board_columns characters, as they are read by column number.
    const int first = board_rows - static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < board_columns; ++c)
        if (rows[i][c] == '#') board[first + i][c] = 9;
  }
  // Does not touch the board and checks nothing, so the piece may stand over blocks or partly off
  // the board until a move is tried.
  static void put_piece(int shape, int row, int column) {
    piece.box = shapes[shape].box;
    piece.row = row;
    piece.column = column;
  }
  // Compares the boxes cell by cell, colours included. That finds a piece as it was dealt; after a
  // turn the box can match no shape, which gives -1.
  static int shape_of_current_piece() {
    for (int s = 0; s < shape_count; ++s)
      if (shapes[s].box == piece.box) return s;
    return -1;
  }
  // The tones recorded so far. Tests that ring in several steps compare the difference.
  static int bells() { return static_cast<int>(headless.tones.size()); }
};

// A clockwise quarter turn worked out apart from the game's code, to check it against. The
// top-left cell goes to the top right: for i = 0 and j = 2 the source is box[2 - 2][0].
PieceBox turned(PieceBox box) {
  PieceBox t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = box[2 - j][i];
  return t;
}

// --- the shapes

TEST_F(FallingBlocks, ShapesHaveTheirCellsColoursAndPoints) {
  struct Expected {
    // Row and column within the 3 x 3 box.
    std::vector<std::pair<int, int>> cells;
    uint16_t colour;
    // What dealing the shape adds to the score, before the start level is added.
    int points;
  };
  // The place in this list is the shape number used throughout the tests: 0 and 1 are the zigzags,
  // 2 the bar of three, 5 the square.
  const Expected expected[shape_count] = {
      {{{0, 2}, {1, 1}, {1, 2}, {2, 1}}, 6, 10}, {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}, 11, 10},
      {{{1, 0}, {1, 1}, {1, 2}}, 12, 1},         {{{1, 0}, {1, 1}, {1, 2}, {2, 2}}, 13, 7},
      {{{1, 0}, {1, 1}, {1, 2}, {2, 0}}, 14, 7}, {{{1, 0}, {1, 1}, {2, 0}, {2, 1}}, 7, 4},
      {{{1, 1}, {2, 0}, {2, 1}, {2, 2}}, 10, 3},
  };
  for (int s = 0; s < shape_count; ++s) {
    PieceBox box;
    // The boxes are compared whole, so the cells around the shape must hold empty_cell as well.
    for (auto& row : box) row.fill(empty_cell);
    for (auto [i, j] : expected[s].cells) box[i][j] = expected[s].colour;
    EXPECT_EQ(shapes[s].box, box) << "shape " << s;
    EXPECT_EQ(shapes[s].points, expected[s].points) << "shape " << s;
  }
}

// --- moving and turning

struct MoveCase {
  const char* name;
  std::vector<std::string> bottom;  // blocks in the bottom rows of the board
  // The place of the box's top-left corner, not of the first block. The bar (shape 2) has its
  // blocks in box row 1, so at row 14 it lies on row 15, the floor.
  int shape, row, column;
  int kind;
  // 1 for a move that was made, 0 for one that was refused.
  int result;
  int row_after, column_after;
  bool turned_after;
};

// A refused move must leave no trace, so place, box and the whole board are compared after each
// case, not just the result.
TEST_F(FallingBlocks, MovesAgainstWallsFloorAndBlocks) {
  // In "turn into a block" the bar lies on row 12, columns 3 to 5. Turned, it would stand in
  // column 4 on rows 11 to 13, and row 13 is taken there. In "turn into the left wall" the box
  // stands at column -1 with its first column empty; the turn would bring a block into that
  // column.
  const MoveCase cases[] = {
      {"left into the wall", {}, 2, 5, 0, piece_left, 0, 5, 0, false},
      {"right into the wall", {}, 2, 5, 7, piece_right, 0, 5, 7, false},
      {"down onto the floor", {}, 5, 13, 4, piece_down, 0, 13, 4, false},
      {"down onto a block", {"....#.....", ".........."}, 2, 12, 4, piece_down, 0, 12, 4, false},
      {"left into a block", {"..#.......", "..........", ".........."}, 2, 12, 3, piece_left, 0, 12, 3, false},
      {"right into a block", {".......#..", "..........", ".........."}, 2, 12, 4, piece_right, 0, 12, 4, false},
      {"turn into the floor", {}, 2, 14, 3, piece_rotate, 0, 14, 3, false},
      {"turn into a block", {"....#.....", "..........", ".........."}, 2, 11, 3, piece_rotate, 0, 11, 3, false},
      {"down in the open", {}, 2, 5, 3, piece_down, 1, 6, 3, false},
      {"right in the open", {}, 2, 5, 3, piece_right, 1, 5, 4, false},
      {"left in the open", {}, 2, 5, 3, piece_left, 1, 5, 2, false},
      {"turn in the open", {}, 0, 5, 3, piece_rotate, 1, 5, 3, true},
      {"nothing", {}, 0, 5, 3, piece_stay, 1, 5, 3, false},
      // Empty box cells may lie off the board.
      {"left with the empty column off", {}, 0, 5, 0, piece_left, 1, 5, -1, false},
      {"left with a block off", {}, 0, 5, -1, piece_left, 0, 5, -1, false},
      {"down with the empty row off", {}, 2, -1, 3, piece_down, 1, 0, 3, false},
      {"down to the floor, empty row off", {}, 2, 13, 3, piece_down, 1, 14, 3, false},
      {"turn with the empty column off", {}, 5, 13, 8, piece_rotate, 1, 13, 8, true},
      {"turn into the left wall", {}, 0, 5, -1, piece_rotate, 0, 5, -1, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_bottom(c.bottom);
    // Copied before the piece is drawn, so it holds the obstacles alone.
    const Board obstacles = board;
    put_piece(c.shape, c.row, c.column);
    const PieceBox box_before = piece.box;
    // The start has to be a legal place, or a refusal afterwards would say nothing about the move.
    ASSERT_EQ(move_piece(piece_stay), 1) << "the piece does not stand there";

    EXPECT_EQ(move_piece(c.kind), c.result);
    EXPECT_EQ(piece.row, c.row_after);
    EXPECT_EQ(piece.column, c.column_after);
    EXPECT_EQ(piece.box, c.turned_after ? turned(box_before) : box_before);

    // The board: the obstacles untouched and the piece where it is now.
    Board expected = obstacles;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (piece.box[i][j] != empty_cell) {
          const int r = piece.row + i, col = piece.column + j;
          // Ends the test before a cell off the board could be used as an index into expected.
          ASSERT_TRUE(r >= 0 && r < board_rows && col >= 0 && col < board_columns);
          expected[r][col] = piece.box[i][j];
        }
    EXPECT_EQ(board, expected);
  }
}

TEST_F(FallingBlocks, TurningClockwiseFourTimesComesBack) {
  put_piece(1, 5, 3);
  const PieceBox start = piece.box;
  // Placing sets row 0 and column 5, whatever put_piece was given, so the box has free cells
  // around it for the turns.
  ASSERT_EQ(move_piece(piece_place), 1);
  // A quarter turn clockwise takes the top-left block to the top right.
  ASSERT_EQ(move_piece(piece_rotate), 1);
  EXPECT_EQ(piece.box[0][2], 11);
  EXPECT_EQ(piece.box[0][0], empty_cell);
  // With the turn above, these make four.
  for (int k = 0; k < 3; ++k) ASSERT_EQ(move_piece(piece_rotate), 1);
  EXPECT_EQ(piece.box, start);
  const std::vector<std::string> whole = picture();
  // Three rows for the box and one below it, to show that no turn left a block behind.
  const std::vector<std::string> top(whole.begin(), whole.begin() + 4);
  EXPECT_EQ(top, (std::vector<std::string>{".....#....", ".....##...", "......#...", ".........."}));
}

TEST_F(FallingBlocks, NewPieceStartsAtTheTopMiddleAndIsDrawnOverWhatItMeets) {
  // Row 9 and column 1 are there to be overruled by the placing.
  put_piece(3, 9, 1);
  EXPECT_EQ(move_piece(piece_place), 1);
  EXPECT_EQ(piece.row, 0);
  EXPECT_EQ(piece.column, 5);
  EXPECT_EQ(picture(0)[1], ".....###..");
  EXPECT_EQ(picture(0)[2], ".......#..");

  // A full top: refused, and the piece stands where it was put, over the blocks.
  clear_board();
  // In the way of the middle block: box cell (1, 1) of shape 3 lands on row 1, column 5 + 1.
  board[1][6] = 9;
  put_piece(3, 9, 1);
  EXPECT_EQ(move_piece(piece_place), 0);
  EXPECT_EQ(piece.row, 0);
  EXPECT_EQ(piece.column, 5);
  EXPECT_EQ(board[1][5], 13);
  EXPECT_EQ(board[1][6], 13);
  EXPECT_EQ(board[2][7], 13);
}

TEST_F(FallingBlocks, BoardIsDrawnAsFullBlocksInTheCellColours) {
  clear_board();
  draw_board();
  for (int r = 0; r < board_rows; ++r)
    for (int c = 0; c < 2 * board_columns; ++c) ASSERT_EQ(at(4 + r, 28 + c), (Cell{219, 3})) << r << "," << c;
  EXPECT_NE(at(4, 27), (Cell{219, 3}));
  EXPECT_NE(at(4, 48), (Cell{219, 3}));
  EXPECT_NE(at(20, 28), (Cell{219, 3}));

  put_piece(5, 13, 8);  // the square in the bottom right corner
  move_piece(piece_place);
  move_piece(piece_stay);
  EXPECT_EQ(at(4 + 1, 28 + 10), (Cell{219, 7}));
  EXPECT_EQ(at(4 + 1, 28 + 13), (Cell{219, 7}));
  EXPECT_EQ(at(4 + 2, 28 + 12), (Cell{219, 7}));
  // Screen offset 14 is board column 7, the third column of the box, which is empty in the square.
  EXPECT_EQ(at(4 + 2, 28 + 14), (Cell{219, 3}));
  EXPECT_EQ(at(4 + 0, 28 + 10), (Cell{219, 3}));
}

// --- full rows

TEST_F(FallingBlocks, FullRowsAreRemoved) {
  struct RowCase {
    const char* name;
    std::vector<std::string> before, after;  // the whole board, row 0 first
    // One for each row removed.
    int bells;
  };
  // Puts empty rows on top until the board has its full height.
  auto board_of = [](std::vector<std::string> bottom) {
    std::vector<std::string> rows(board_rows - bottom.size(), "..........");
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
  };
  // In the fourth case rows 13 and 14 are full. When row 14 goes, the other full row comes to lie
  // on row 14, so the same row has to be checked again.
  const RowCase cases[] = {
      {"no full row", board_of({"#.#.#.#.#.", "#########."}), board_of({"#.#.#.#.#.", "#########."}), 0},
      {"the bottom row", board_of({"#.........", "##########"}), board_of({"#........."}), 1},
      {"two full rows at once", board_of({"..##......", "##########", "##########"}), board_of({"..##......"}), 2},
      {"a full row moves down into a checked place",
       board_of({".#........", "##########", "##########", "#########."}),
       board_of({".#........", "#########."}), 2},
      {"full rows apart", board_of({"##########", ".#........", "##########", "....#....."}),
       board_of({".#........", "....#....."}), 2},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    clear_board();
    for (int r = 0; r < board_rows; ++r)
      for (int col = 0; col < board_columns; ++col)
        if (c.before[r][col] == '#') board[r][col] = 9;
    // The cases share one test and the tones add up, so the difference counts.
    const int bells_before = bells();
    remove_full_rows();
    std::vector<std::string> after = c.after;
    for (auto& s : after) s.resize(board_columns, '.');
    EXPECT_EQ(picture(), after);
    EXPECT_EQ(bells() - bells_before, c.bells);
    // A cell's value is also its screen colour, so this shows that the screen was redrawn after
    // the rows moved.
    EXPECT_EQ(at(4 + 15, 28), (Cell{219, static_cast<uint8_t>(board[15][0])}));
  }
}

TEST_F(FallingBlocks, RowZeroIsNeverRemoved) {
  // Row 0 stays even when it is full, and no bell rings for it.
  board[0].fill(9);
  remove_full_rows();
  EXPECT_EQ(picture(0)[0], "##########");
  EXPECT_EQ(bells(), 0);

  // Row 1 full below it: row 1 goes, row 0 comes down and the top is empty.
  board[1].fill(9);
  // The gap keeps the row from being full when it arrives on row 1, and makes it recognisable
  // there.
  board[0][0] = empty_cell;
  remove_full_rows();
  EXPECT_EQ(picture(0)[0], "..........");
  EXPECT_EQ(picture(0)[1], ".#########");
  EXPECT_EQ(bells(), 1);
}

// --- dealing

TEST_F(FallingBlocks, EveryDealCountsThePiecesPointsAndShowsTheScore) {
  score = 20;
  // The start level is added at each deal, so a square, worth 4 points, brings 6 here.
  start_level = 2;
  for (int k = 0; k < 30; ++k) {
    const int32_t before = score;
    next_piece();
    const int s = shape_of_current_piece();
    ASSERT_GE(s, 0) << "the piece is no shape's box";
    EXPECT_EQ(score - before, shapes[s].points + 2);
    EXPECT_EQ(score_after_last_piece, score);
  }
  char shown[32];
  // Seven characters, five places for the number and a blank fill the 13 columns read back.
  std::snprintf(shown, sizeof shown, " Punkte%5ld ", static_cast<long>(score));
  EXPECT_EQ(text(13, 3, 13), shown);
  EXPECT_EQ(at(13, 3).attr, 0x4B);
  EXPECT_EQ(text(10, 3, 13), std::string(13, ' '));
  EXPECT_EQ(text(12, 3, 13), std::string(13, ' '));
  EXPECT_EQ(text(14, 3, 13), std::string(13, ' '));
  EXPECT_EQ(at(14, 15).attr, 0x4B);
}

TEST_F(FallingBlocks, LevelRisesEveryTwentyFivePiecesUpToNine) {
  int bells_seen = 0;
  // Goes past piece 225, where level 9 is reached, and past 250, where a tenth step would come.
  for (int n = 1; n <= 260; ++n) {
    const int delay = next_piece();
    // 24 / 25 is 0 and 25 / 25 is 1, so piece 25 is the first at level 1. At 250 the quotient is
    // 10 and is held at 9.
    const int expected_level = std::min(n / 25, 9);
    ASSERT_EQ(level, expected_level) << "after piece " << n;
    // The delay runs from 10 ticks at level 0 down to 1 tick at level 9 and does not reach 0.
    ASSERT_EQ(delay, 10 - expected_level);
    ASSERT_EQ(fall_delay, delay);
    // The bell marks a rise, so piece 225 rings and piece 250 does not.
    if (n % 25 == 0 && n <= 225) ++bells_seen;
    ASSERT_EQ(bells(), bells_seen) << "after piece " << n;
    if (n == 25) {
      EXPECT_EQ(text(11, 3, 13), " Level 0 / 1 ");
    }
  }
  EXPECT_EQ(pieces_dealt, 260);
  EXPECT_EQ(text(11, 3, 13), " Level 0 / 9 ");
}

TEST_F(FallingBlocks, NewGameStartsTheCountOfPiecesAgain) {
  // One short of the rise: a count that simply went on would give 25 and level 1 at the next deal.
  for (int n = 0; n < 24; ++n) next_piece();
  ASSERT_EQ(pieces_dealt, 24);
  score = 0;  // what a new game does
  // The deal takes a score of 0 as the sign of a new game. Within a game this cannot come again,
  // since even the cheapest shape brings a point.
  next_piece();
  EXPECT_EQ(pieces_dealt, 1);
  EXPECT_EQ(level, 0);
  // Within a game the count goes on.
  next_piece();
  EXPECT_EQ(pieces_dealt, 2);
}

// --- keys

TEST_F(FallingBlocks, DropGoesToTheBottomAndScoresTheStartLevel) {
  struct DropCase {
    const char* name;
    std::vector<std::string> bottom;
    int shape, row, start, row_after, score_gain;
  };
  // In the third case the block lies on row 13. The square has its lower blocks in box row 2, so
  // it stops at row 10 with them on row 12. The gain does not depend on the distance: a piece that
  // is already down still brings the start level.
  const DropCase cases[] = {
      {"empty column, start level 0", {}, 2, 0, 0, 14, 0},
      {"empty column, start level 3", {}, 2, 0, 3, 14, 3},
      {"square onto a block", {".....#....", "..........", ".........."}, 5, 0, 0, 10, 0},
      {"already down", {}, 5, 13, 4, 13, 4},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_bottom(c.bottom);
    put_piece(c.shape, c.row, 5);
    ASSERT_EQ(move_piece(piece_stay), 1);
    start_level = c.start;
    score = 100;
    act_on_game_key(key_down);
    EXPECT_EQ(piece.row, c.row_after);
    EXPECT_EQ(score, 100 + c.score_gain);
  }
}

TEST_F(FallingBlocks, KeysMoveTurnAndChangeTheLevel) {
  put_piece(0, 0, 5);
  ASSERT_EQ(move_piece(piece_place), 1);
  act_on_game_key(key_left);
  EXPECT_EQ(piece.column, 4);
  act_on_game_key(key_right);
  act_on_game_key(key_right);
  EXPECT_EQ(piece.column, 6);
  act_on_game_key(' ');
  EXPECT_EQ(piece.box, turned(shapes[0].box));
  // Keys that must leave the piece as it is, Esc among them. 'a' is made an int because a braced
  // list in a range for needs one type throughout.
  for (int key : {int{'a'}, key_up, key_f1, key_shift_left, key_esc}) act_on_game_key(key);
  EXPECT_EQ(piece.column, 6);
  EXPECT_EQ(piece.row, 0);
  EXPECT_EQ(piece.box, turned(shapes[0].box));

  // The level, by grey and by plain + and -, between 0 and 9; shown at once.
  struct LevelCase {
    int from, key, to;
  };
  for (const LevelCase& c : {LevelCase{0, key_kp_plus, 1}, LevelCase{4, '+', 5}, LevelCase{9, key_kp_plus, 9},
                             LevelCase{9, '+', 9}, LevelCase{5, key_kp_minus, 4}, LevelCase{1, '-', 0},
                             LevelCase{0, key_kp_minus, 0}, LevelCase{0, '-', 0}}) {
    level = c.from;
    // The delay that belongs to level 3, which no case starts from or reaches, so a speed changed
    // at once would be noticed.
    fall_delay = 7;
    act_on_game_key(c.key);
    EXPECT_EQ(level, c.to) << c.from << " key " << c.key;
    EXPECT_EQ(fall_delay, 7) << "the speed changes with the next piece";
    // At the limits nothing changes, so nothing need have been drawn.
    if (c.from != c.to) {
      EXPECT_EQ(text(11, 3, 13), " Level 0 / " + std::to_string(c.to) + " ");
    }
  }
}

TEST_F(FallingBlocks, PollReadsWaitingKeysAsTheGameSeesThem) {
  // With no key waiting, the last key must keep its value.
  last_key = 42;
  EXPECT_FALSE(poll_game_key());
  EXPECT_EQ(last_key, 42);

  // Esc comes last because its byte also opens the longer sequences; with more bytes behind it, it
  // could be taken for the start of one.
  keys(keyseq::left + keyseq::right + keyseq::down + " " + keyseq::enter + grey_plus + grey_minus + "+-" +
       keyseq::esc);
  std::vector<int> seen;
  while (poll_game_key()) seen.push_back(last_key);
  EXPECT_EQ(seen, (std::vector<int>{key_left, key_right, key_down, ' ', key_enter, key_kp_plus, key_kp_minus, '+',
                                    '-', key_esc}));
}

TEST_F(FallingBlocks, PauseWaitsForAKeyAndLeavesItWaiting) {
  use_timed_keyboard();
  type_at(5'000, "x");
  act_on_game_key(key_enter);
  // The clock gets this far only if act_on_game_key itself waited for the key.
  EXPECT_GE(headless.now_ms, 5'000u);
  // The key that ends the pause is not used up by it; the game still gets to act on it.
  ASSERT_TRUE(poll_game_key());
  EXPECT_EQ(last_key, 'x');
}

TEST_F(FallingBlocks, FallClockCountsTicksOfFiftyFiveMilliseconds) {
  last_fall_tick = 0;
  fall_delay = 10;
  // 549 / 55 gives 9 whole ticks, one short of the delay; 550 gives 10.
  headless.now_ms = 549;  // tick 9
  EXPECT_FALSE(fall_time_elapsed());
  headless.now_ms = 550;  // tick 10
  EXPECT_TRUE(fall_time_elapsed());
  EXPECT_EQ(last_fall_tick, 10u);
  // last_fall_tick has moved on to 10, so the same moment does not count twice.
  EXPECT_FALSE(fall_time_elapsed());
  fall_delay = 1;
  // 604 is still in tick 10, 605 is the first millisecond of tick 11.
  headless.now_ms = 604;
  EXPECT_FALSE(fall_time_elapsed());
  headless.now_ms = 605;
  EXPECT_TRUE(fall_time_elapsed());
  // A long gap counts as one fall: last_fall_tick goes straight to the present tick, 181, and the
  // missed falls are not made up for.
  headless.now_ms = 10'000;
  EXPECT_TRUE(fall_time_elapsed());
  EXPECT_EQ(last_fall_tick, 10'000u / 55);
}

// --- whole runs

TEST_F(FallingBlocks, GameRunsUntilEscAndGivesTheScreenBack) {
  // A screen the game has to give back: text, colours, a frame set, a cursor.
  display_str_attr(1, 1, "Das bleibt stehen", 0x1E);
  display_str_attr(23, 30, "Unten rechts", 0x70);
  for (int l = 3; l < 22; ++l) display_n_chr_attr(l, 20, 40, 0xB0, 0x17);
  // Neither of the frame sets 1 and 2 that the game's windows show, so a set that is not put back
  // would be noticed.
  change_graphic(3);
  gotoxy(17, 9);
  curson();
  const auto screen_before = screen_cells;
  const int windows_before = win_counter;
  const long memory_before = memory_free();
  const int cursor_before = cursor_status;
  const uint8_t corner_before = elo;

  use_timed_keyboard();
  // Waiting from the start, so the getkey() below finds it at once and the game begins.
  type_at(0, typed_222);
  // No keys for five minutes: pieces fall, the board fills up, games start anew.
  type_at(300'000, keyseq::esc);
  // Gives getkey() a key to return after the game. With the script used up it would get Esc
  // instead.
  type_at(301'000, "x");

  // timed_watch is a plain function pointer, and a lambda converts to one only without captures.
  // What it reads and writes therefore has static storage.
  static std::array<Cell, 2000> seen_at_start;
  static bool seen = false;
  static int new_games = 0;
  static int32_t last_score = 0;
  static int piece_blocks = 0;
  // Statics keep their values when the test is repeated in the same process, so they are set again
  // here.
  seen = false;
  new_games = 0;
  last_score = 0;
  timed_watch = [] {
    // Two seconds in, the windows stand and the first piece is still on its way. Its blocks are
    // counted at the same moment as the copy, so the two belong together.
    if (!seen && headless.now_ms >= 2'000) {
      seen_at_start = screen_cells;
      seen = true;
      piece_blocks = 0;
      for (const auto& row : piece.box)
        for (uint16_t cell : row) piece_blocks += cell != empty_cell;
    }
    // Deals and drops only add to the score, so a lower one means that a new game has begun.
    if (score < last_score) ++new_games;
    last_score = score;
  };

  // The whole game runs inside this call: the first key starts it, Esc ends it, and the key after
  // that is returned.
  EXPECT_EQ(getkey(), 'x');
  timed_watch = nullptr;

  EXPECT_EQ(screen_cells, screen_before);
  EXPECT_EQ(wherex(), 17);
  EXPECT_EQ(wherey(), 9);
  EXPECT_EQ(cursor_status, cursor_before);
  EXPECT_EQ(gr_mode, 3);
  EXPECT_EQ(elo, corner_before);
  EXPECT_EQ(win_counter, windows_before);
  EXPECT_EQ(memory_free(), memory_before);
  EXPECT_GE(new_games, 1) << "no game ended with a full board in five minutes";
  EXPECT_GE(headless.now_ms, 301'000u);

  // The windows as they stood while the game ran.
  ASSERT_TRUE(seen);
  // Reads the copy, as the screen itself has been given back by now. A line has 80 cells.
  auto seen_text = [](int line, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(seen_at_start[line * 80 + column + i].ch);
    return s;
  };
  EXPECT_EQ(seen_text(3, 28, 8), " TETRIS ");
  EXPECT_EQ(seen_at_start[3 * 80 + 27], (Cell{0xC9, 0x3F}));  // frame set 1
  EXPECT_EQ(seen_text(9, 3, 12), " Spielstand ");
  EXPECT_EQ(seen_at_start[9 * 80 + 2], (Cell{0xDA, 0x4F}));   // frame set 2
  EXPECT_EQ(seen_text(11, 3, 13), " Level 0 / 0 ");
  EXPECT_EQ(seen_at_start[11 * 80 + 3].attr, 0x4B);
  EXPECT_EQ(seen_text(22, 0, 5), "M565 ");
  int blocks = 0;
  for (int r = 0; r < board_rows; ++r)
    for (int c = 0; c < 2 * board_columns; ++c) {
      const Cell cell = seen_at_start[(4 + r) * 80 + 28 + c];
      ASSERT_EQ(cell.ch, 219);
      // Attribute 3 is the colour of an empty cell.
      if (cell.attr != 3) ++blocks;
    }
  EXPECT_EQ(blocks, 2 * piece_blocks) << "the first piece alone, two characters a block";
  // The screen reached the display while the game waited.
  EXPECT_GT(headless.presents, 0);
}

// Esc comes after 100 ms, with the first piece still in play. The run must end after that piece,
// whether or not it was dropped first and whether or not another key follows.
TEST_F(FallingBlocks, EscWhileAPieceComesDownEndsTheRunAfterThatPiece) {
  struct EscCase {
    const char* name;
    std::vector<std::string> keys_at_once;  // typed one after the other
  };
  for (const EscCase& c : {EscCase{"Esc alone", {keyseq::esc}}, EscCase{"Esc after a drop", {keyseq::down, keyseq::esc}},
                           EscCase{"a key after Esc", {keyseq::esc, "q"}}}) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so game state, script and clock are set back for each.
    reset_game_state();
    timed_keys.clear();
    timed_pos = 0;
    use_timed_keyboard();
    headless.now_ms = 0;
    const auto screen_before = screen_cells;
    type_at(0, typed_222);
    for (const std::string& k : c.keys_at_once) type_at(100, k);
    // Far behind the other keys; the clock check below then shows that getkey() did not wait past
    // it.
    type_at(60'000, "x");
    EXPECT_EQ(getkey(), 'x');
    EXPECT_EQ(screen_cells, screen_before);
    // The piece in play when Esc came and the one dealt after it, no more.
    EXPECT_EQ(pieces_dealt, 2);
    EXPECT_LT(headless.now_ms, 61'000u);
    int blocks = 0;
    for (const auto& row : board)
      for (uint16_t cell : row) blocks += cell != empty_cell;
    // A shape has three or four blocks, so this range leaves room for one piece.
    EXPECT_GE(blocks, 3) << "the first piece stays where Esc left it";
    EXPECT_LE(blocks, 4);
    if (c.keys_at_once.front() == keyseq::down) {
      EXPECT_NE(picture(15)[0], "..........") << "the dropped piece lies on the floor";
    }
  }
}

}  // namespace
