// Alt+X's question with the editors' unsaved work registered.
#include "dialogs/unsaved_work.h"

#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialogs_state.h"
#include "olbrix_fixture.h"

namespace {

class UnsavedWorkTest : public OlbrixFixture {};

// The first line of every question box shown, in order.
std::vector<std::string> questions;

void note_question() {
  std::string s;
  for (int i = 0; i < 18; ++i) s += static_cast<char>(screen_cells[12 * 80 + 19 + i].ch);
  if (screen_cells[11 * 80 + 17].ch == 0xC9 && (questions.empty() || questions.back() != s)) questions.push_back(s);
}

TEST_F(UnsavedWorkTest, AnswersSaveStayOrLeave) {
  message[60] = "Programm beenden ?";
  message[61] = "Sichern vor Ende ?";
  const std::string leave = "Programm beenden ?", save = "Sichern vor Ende ?";
  struct Case {
    std::vector<bool> changed;  // outermost editor first
    std::vector<int> save_result;
    std::vector<std::string> keys;
    int want;
    std::vector<std::string> asked;
    std::vector<int> saved;  // indices of the editors that saved, in order
  } cases[] = {
      {{}, {}, {"J"}, 1, {leave}, {}},
      {{false}, {0}, {"N"}, 0, {leave}, {}},                  // nothing changed: the usual question
      {{true}, {0}, {keyseq::enter}, 1, {save}, {0}},         // Ja is chosen at first
      {{true}, {0}, {"N"}, 1, {save}, {}},                    // ends unsaved, not asked twice
      {{true}, {0}, {keyseq::esc}, 0, {save}, {}},            // back to the editor
      {{true}, {-1}, {"J"}, 0, {save}, {0}},                  // the save failed: stay
      {{true, true}, {0, 0}, {"N", "J"}, 1, {save}, {0}},     // the inner editor is asked first
      {{true, true}, {0, 0}, {"J", keyseq::esc}, 0, {save}, {1}},
      {{true, false}, {0, 0}, {"J"}, 1, {save}, {0}},         // unchanged outer: the inner only
  };
  platform_set_flush_hook([] {
    note_question();
    flush_screen();
  });
  for (const auto& c : cases) {
    questions.clear();
    std::vector<int> saved;
    {
      std::vector<std::unique_ptr<UnsavedWorkScope>> scopes;
      for (std::size_t i = 0; i < c.changed.size(); ++i)
        scopes.push_back(std::make_unique<UnsavedWorkScope>(
            UnsavedWork{.changed = [&c, i] { return static_cast<bool>(c.changed[i]); },
                        .save = [&c, &saved, i] {
                          saved.push_back(static_cast<int>(i));
                          return c.save_result[i];
                        }}));
      for (const auto& k : c.keys) keys(k);
      EXPECT_EQ(ask_leave_keeping_work(), c.want) << c.keys[0];
    }
    EXPECT_EQ(headless.script_pos, headless.script.size()) << c.keys[0];
    EXPECT_EQ(saved, c.saved) << c.keys[0];
    EXPECT_EQ(questions.empty() ? "" : questions.front(), c.asked.front()) << c.keys[0];
    EXPECT_TRUE(dialogs_state.unsaved_work.empty());
  }
  platform_set_flush_hook(flush_screen);
}

}  // namespace
