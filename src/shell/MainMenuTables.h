#pragma once
// The captions of the main window's menus and which items a song enables.
// German is the design language; in English mode the items with an English
// caption take it, the others keep their German text.
#include <QString>
#include <vector>

struct TMenuCaption {
  QString Name;     // the item's object name
  QString German;
  QString English;  // empty: the German caption in both languages
};

// Every captioned item of the menu bar and the lyrics view's popup menu.
const std::vector<TMenuCaption>& MenuCaptions();
// The German design caption of one item; empty for an unknown name.
QString DesignCaption(const QString& name);

struct TMenuState {
  QString Name;
  bool Enabled = false;
};

// What a loaded song enables and disables: the song menus, saving, and the
// syllable commands by whether the song has syllables.
std::vector<TMenuState> SongMenuStates(bool hasSyllables);
// What placeholder lyrics given to a song enable: the syllable commands, and
// undoing a hidden note when there is one; undoing a quantisation stays as it is.
std::vector<TMenuState> SupportingLyricsMenuStates(bool hiddenNoteExists);
// What a failed load leaves: the song menus and saving disabled.
std::vector<TMenuState> NoSongMenuStates();

// The columns of the text editing commands' table: what each text command
// sets while the editor is in use, what ending the edit sets again, and what
// a text import into the editor sets (saving the song is left as it is).
enum class TTextEditColumn { Edit, EditWithPositions, RemovePunctuation, Ended, Import };
// One column of that table. Remove punctuation leaves saving as it is (its
// column names neither save item); after the edit, undoing a hidden note is
// enabled only when a hidden note exists.
std::vector<TMenuState> TextEditMenuStates(TTextEditColumn column, bool hiddenNoteExists);

// The edit commands' captions once a song is open, or after the text editor
// was cancelled: "Bearbeiten" / "Edit text", "Bearbeiten mit MTC" / "Edit
// hyphens with MTC", for the Text menu and the popup menu alike.
struct TCaptionOf {
  QString Name;
  QString Caption;
};
std::vector<TCaptionOf> TextEditCaptions();
