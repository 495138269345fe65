// Which items the text editing commands enable while the editor is in use.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/MainMenuTables.h"

namespace {

// Each item's state in a column; items absent from it are left as they are.
std::map<std::string, bool> Column(TTextEditColumn column, bool hiddenNoteExists) {
  std::map<std::string, bool> states;
  for (const TMenuState& state : TextEditMenuStates(column, hiddenNoteExists))
    EXPECT_TRUE(states.emplace(state.Name.toStdString(), state.Enabled).second) << state.Name.toStdString();
  return states;
}

}  // namespace

TEST(TextEditMenuStates, GiveEveryColumnOfTheTable) {
  using enum TTextEditColumn;
  // Edit, Edit with positions, Remove punctuation, ended, import; '-' leaves
  // the item alone, 'h' enables it when a hidden note exists.
  const std::map<std::string, std::string> table = {
      {"PM_FileSave", "00-1-"},          {"PM_FileSaveAs", "00-1-"},         {"PM_TextLoad", "10011"},
      {"PM_TextSave", "00010"},          {"PM_TextSaveAs", "00010"},         {"PM_TextEdit", "00010"},
      {"PM_TextRemovePunctuation", "00010"}, {"PM_TextHideNote", "00010"},   {"PM_TextAssign", "00010"},
      {"PM_TextQuantize", "00010"},      {"PM_TextMove", "00010"},           {"PM_TextDelete", "00010"},
      {"PM_TextEditMTC", "00110"},       {"PM_TextUndoHideNote", "000h0"},   {"PopupMenu_TextEdit", "00010"},
      {"PopupMenu_TextHideNote", "00010"}, {"PopupMenu_TextAssign", "00010"}, {"PopupMenu_TextEditMTC", "00110"},
      {"PopupMenu_TextUndoHideNote", "000h0"},
  };
  const TTextEditColumn columns[] = {Edit, EditWithPositions, RemovePunctuation, Ended, Import};
  for (bool hiddenNote : {false, true}) {
    for (std::size_t c = 0; c < std::size(columns); ++c) {
      std::map<std::string, bool> expected;
      for (const auto& [name, cells] : table) {
        const char cell = cells[c];
        if (cell != '-') expected[name] = cell == '1' || (cell == 'h' && hiddenNote);
      }
      EXPECT_EQ(Column(columns[c], hiddenNote), expected) << "column " << c << ", hidden note " << hiddenNote;
    }
  }
}
