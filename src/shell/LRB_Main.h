#pragma once
#include <QMainWindow>

#include "model/SongModel.h"

// The main window and owner of the song model; every other window reaches the
// song through the one main window object.
class TLRB_MainForm : public QMainWindow, public TSongModel {
  Q_OBJECT

 public:
  explicit TLRB_MainForm(QWidget* parent = nullptr);
};

extern TLRB_MainForm* LRB_MainForm;
