/*
 * Holds the menu data as tables and turns them into name lists. Captions are built once on first
 * use and searched by object name. Each menu-state function returns item names with the enabled
 * flag one situation gives them. The text-edit table holds one cell per column in each row: Kept
 * leaves that row's items out of the result, and HiddenNote enables them only when a hidden note
 * exists.
 */
#include "shell/MainMenuTables.h"

#include <algorithm>
#include <array>

#include "base/Language.h"

namespace {

// English defaults to empty, which keeps the German caption in both languages. All three texts are
// read as UTF-8, so umlauts come through.
TMenuCaption Item(const char* name, const char* german, const char* english = "") {
  return {QString::fromUtf8(name), QString::fromUtf8(german), QString::fromUtf8(english)};
}

// Entries follow the menus, each top-level entry before its items, with the popup items last.
// DesignCaption returns the first match, so a repeated name would hide the later entry.
std::vector<TMenuCaption> BuildCaptions() {
  return {
      Item("MainMenu_File", " Datei "),
      Item("PM_FileOpen", "Öffnen", "Open"),
      Item("PM_FileHistory", "Zuletzt verwendet"),
      Item("PM_FileSave", "Speichern", "Save"),
      Item("PM_FileSaveAs", "Speichern unter", "Save as"),
      Item("PM_FileMulti", "Öffnen und gleich speichern", "Multi mode"),
      Item("PM_FileExit", "Beenden", "Exit"),
      Item("MainMenu_Text", " Text "),
      Item("PM_TextLoad", "Laden", "Load"),
      Item("PM_TextSave", "Speichern", "Save"),
      Item("PM_TextSaveAs", "Speichern unter ...", "Save as ..."),
      Item("PM_TextEdit", "Bearbeiten", "Edit"),
      Item("PM_TextEditMTC", "Bearbeiten mit MTC", "Edit with MTC"),
      Item("PM_TextRemovePunctuation", "Satzzeichen entfernen", "Remove punctuation"),
      Item("PM_TextHideNote", "Note verstecken", "Hide note"),
      Item("PM_TextUndoHideNote", "Rückgängig - Note verstecken", "Undo - Hide note"),
      Item("PM_TextAssign", "Silben mit Noten verknüpfen", "Assign hyphens to notes"),
      Item("PM_TextQuantize", "Lyrics-Zeiten quantisieren", "Quantize lyrics"),
      Item("PM_TextUndoQuantize", "Rückgängig - Lyrics-Zeiten quantisieren", "Undo - Quantize lyrics"),
      Item("PM_TextMove", "Lyrics zeitlich verschieben", "Move lyrics"),
      Item("PM_TextDelete", "Lyrics löschen", "Delete lyrics"),
      Item("PM_TextSelectFont", "Schrift auswählen", "Select font"),
      Item("MainMenu_Edit", " Bearbeiten "),
      Item("PM_EditTempo", "Tempo", "Tempo"),
      Item("PM_EditTranspose", "Transponieren", "Transpose"),
      Item("MainMenu_XFChords", " XF-Akkorde "),
      Item("PM_XFChordsEdit", "Bearbeiten", "Edit"),
      Item("PM_XFChordsEditMTC", "Bearbeiten mit MTC", "Edit with MTC"),
      Item("PM_XFChordsConvert", "Umwandeln b/#", "Convert b/#"),
      Item("PM_XFChordsConvertBH", "b -> #"),
      Item("PM_XFChordsConvertHB", "# -> b"),
      Item("PM_XFChordsInsert", "Erkennen und Einfügen", "Recognize and insert chords"),
      Item("PM_XFChordsShow", "Akkorde im Hauptfenster zeigen"),
      Item("PM_XFInfoHeader", "XF Information Header"),
      Item("MainMenu_Options", " Einstellungen "),
      Item("MainMenu_Styles", " Styles "),
      Item("MainMenu_StylesDark", "Dunkel"),
      Item("MainMenu_StylesLight", "Hell"),
      Item("MainMenu_Help", " Hilfe "),
      Item("PM_HelpManual", "Bedienungsanleitung", "Operating manual"),
      Item("PopupMenu_TextEdit", "&Bearbeiten"),
      Item("PopupMenu_TextEditMTC", "Bearbeiten mit &MTC"),
      Item("PopupMenu_TextHideNote", "&Note verstecken", "Hide note"),
      Item("PopupMenu_TextUndoHideNote", "Rückgängig - Note verstecken", "Undo - Hide note"),
      Item("PopupMenu_TextAssign", "Silben mit Noten &verknüpfen", "Assign hyphens to notes"),
  };
}

// Gives every listed name the same flag, in the order given.
std::vector<TMenuState> States(std::initializer_list<const char*> names, bool enabled) {
  std::vector<TMenuState> states;
  for (const char* name : names) states.push_back({QString::fromLatin1(name), enabled});
  return states;
}

void Append(std::vector<TMenuState>& to, const std::vector<TMenuState>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A cell of the text editing commands' table.
enum class TCell { Off, On, Kept, HiddenNote };

// All names in a row receive the same state. Cells is indexed by the column's integer value, so
// its order must match the order of TTextEditColumn.
struct TTextEditRow {
  std::vector<const char*> Names;
  std::array<TCell, 5> Cells;  // by TTextEditColumn
};

// Built on the first call and read by column. For Ended (index 3) every row is On except the undo
// row, which is HiddenNote; for RemovePunctuation (index 2) the save row is Kept and so absent.
const std::vector<TTextEditRow>& TextEditRows() {
  using enum TCell;
  static const std::vector<TTextEditRow> rows = {
      {{"PM_FileSave", "PM_FileSaveAs"}, {Off, Off, Kept, On, Kept}},
      {{"PM_TextLoad"}, {On, Off, Off, On, On}},
      {{"PM_TextSave", "PM_TextSaveAs", "PM_TextEdit", "PM_TextRemovePunctuation", "PM_TextHideNote",
        "PM_TextAssign", "PM_TextQuantize", "PM_TextMove", "PM_TextDelete", "PopupMenu_TextEdit",
        "PopupMenu_TextHideNote", "PopupMenu_TextAssign"},
       {Off, Off, Off, On, Off}},
      {{"PM_TextEditMTC", "PopupMenu_TextEditMTC"}, {Off, Off, On, On, Off}},
      {{"PM_TextUndoHideNote", "PopupMenu_TextUndoHideNote"}, {Off, Off, Off, HiddenNote, Off}},
  };
  return rows;
}

}  // namespace

// Walks the rows in table order. For Import (index 4) the save items are skipped, text loading is
// enabled and every other item is disabled.
std::vector<TMenuState> TextEditMenuStates(TTextEditColumn column, bool hiddenNoteExists) {
  std::vector<TMenuState> states;
  for (const TTextEditRow& row : TextEditRows()) {
    // The cast relies on the enum's default numbering from 0.
    const TCell cell = row.Cells[std::size_t(column)];
    if (cell == TCell::Kept) continue;
    // hiddenNoteExists matters only for HiddenNote cells; Off stays disabled whatever its value.
    const bool enabled = cell == TCell::On || (cell == TCell::HiddenNote && hiddenNoteExists);
    for (const char* name : row.Names) states.push_back({QString::fromLatin1(name), enabled});
  }
  return states;
}

const std::vector<TMenuCaption>& MenuCaptions() {
  // A function-local static, initialised once by the language's rule and handed out by reference
  // afterwards.
  static const std::vector<TMenuCaption> captions = BuildCaptions();
  return captions;
}

// A linear search of the 45 entries. An unknown name yields an empty string rather than an error,
// and the English text is never consulted.
QString DesignCaption(const QString& name) {
  const auto& captions = MenuCaptions();
  const auto found = std::find_if(captions.begin(), captions.end(),
                                  [&](const TMenuCaption& c) { return c.Name == name; });
  if (found == captions.end()) return {};
  return found->German;
}

// Three groups, in this order. The menus, saving, text loading, font choice and plain editing are
// always on; the other syllable commands follow hasSyllables; the three undo items are always off.
std::vector<TMenuState> SongMenuStates(bool hasSyllables) {
  std::vector<TMenuState> states =
      States({"MainMenu_Text", "MainMenu_Edit", "MainMenu_XFChords", "PM_FileSave",
              "PM_FileSaveAs", "PM_TextLoad", "PM_TextSelectFont", "PM_TextEdit"},
             true);
  Append(states, States({"PM_TextAssign", "PM_TextDelete", "PM_TextEditMTC",
                         "PM_TextRemovePunctuation", "PM_TextHideNote", "PM_TextMove",
                         "PM_TextQuantize", "PM_TextSave", "PM_TextSaveAs", "PopupMenu_TextAssign",
                         "PopupMenu_TextEdit", "PopupMenu_TextEditMTC", "PopupMenu_TextHideNote"},
                        hasSyllables));
  Append(states, States({"PM_TextUndoQuantize", "PM_TextUndoHideNote", "PopupMenu_TextUndoHideNote"},
                        false));
  return states;
}

// Unlike SongMenuStates, the menu headers and the font item are not listed here, so they keep the
// state the song load gave them.
std::vector<TMenuState> SupportingLyricsMenuStates(bool hiddenNoteExists) {
  std::vector<TMenuState> states =
      States({"PM_FileSave", "PM_FileSaveAs", "PM_TextLoad", "PM_TextSave", "PM_TextSaveAs", "PM_TextEdit",
              "PM_TextEditMTC", "PM_TextRemovePunctuation", "PM_TextHideNote", "PM_TextAssign", "PM_TextQuantize",
              "PM_TextMove", "PM_TextDelete", "PopupMenu_TextAssign", "PopupMenu_TextEdit", "PopupMenu_TextEditMTC",
              "PopupMenu_TextHideNote"},
             true);
  Append(states, States({"PM_TextUndoHideNote", "PopupMenu_TextUndoHideNote"}, hiddenNoteExists));
  return states;
}

// Lists only five names; the syllable items are left out, so they keep their previous state while
// their menus are disabled.
std::vector<TMenuState> NoSongMenuStates() {
  return States({"MainMenu_Text", "MainMenu_Edit", "MainMenu_XFChords", "PM_FileSave",
                 "PM_FileSaveAs"},
                false);
}

// Each caption is translated once and shared by the Text menu item and its popup twin.
std::vector<TCaptionOf> TextEditCaptions() {
  const QString edit = Tr(QStringLiteral("Bearbeiten"), QStringLiteral("Edit text"));
  const QString editMtc =
      Tr(QStringLiteral("Bearbeiten mit MTC"), QStringLiteral("Edit hyphens with MTC"));
  return {{QStringLiteral("PM_TextEdit"), edit},
          {QStringLiteral("PopupMenu_TextEdit"), edit},
          {QStringLiteral("PM_TextEditMTC"), editMtc},
          {QStringLiteral("PopupMenu_TextEditMTC"), editMtc}};
}
