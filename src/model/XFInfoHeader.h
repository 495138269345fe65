#pragma once
// The XF information header: two text events whose data are the fields below,
// in this order, joined by ":".
#include <QDate>
#include <QString>
#include <array>

// The common header "XFhd".
struct TXF_IHDCommonData {
  QString HeaderID;
  QString Date;
  QString Country;
  QString Category;
  QString Beat;
  QString Instrument;
  QString VocalGender;
  QString Composer;
  QString Lyricist;
  QString Arranger;
  QString Performer;
  QString Programmer;
  QString Keyword;

  // The fields in the order of the event's text.
  std::array<QString*, 13> Fields() {
    return {&HeaderID, &Date,     &Country,  &Category,  &Beat,       &Instrument, &VocalGender,
            &Composer, &Lyricist, &Arranger, &Performer, &Programmer, &Keyword};
  }
};

// The language header "XFln".
struct TXF_IHDLangData {
  QString HeaderID;
  QString Language;
  QString SongName;
  QString Composer;
  QString Lyricist;
  QString Arranger;
  QString Performer;
  QString Programmer;

  std::array<QString*, 8> Fields() {
    return {&HeaderID, &Language, &SongName,  &Composer,
            &Lyricist, &Arranger, &Performer, &Programmer};
  }
};

// What the header window's six edits hold: the song name and the credits.
struct TXFInfoTexts {
  QString SongName;
  QString Composer;
  QString Lyricist;
  QString Arranger;
  QString Performer;
  QString Programmer;
};

// A date as the header writes it: "yyyy/mm/dd", always with "/".
QString XFHeaderDate(const QDate& date);

// What the header window shows of a song: the language header's song name as
// it is, and each credit from the language header, else from the common one,
// else empty, where "-" counts as no entry.
TXFInfoTexts XFInfoTextsShown(const TXF_IHDLangData& lang, const TXF_IHDCommonData& common);
