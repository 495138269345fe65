#pragma once
// Window set-up shared by the program's dialogs: sizes given in 96-dpi design
// units, a title bar without system buttons, and centring on the main window.
class QWidget;

// Gives the form a client area of width × height design units on its screen.
void SetClientSize(QWidget* form, int width, int height);
// A title bar without system buttons.
void RemoveBorderIcons(QWidget* form);
// Each time the form is shown it is centred on its parent's window, or on its
// screen when it has no parent.
void CentreOnMainWindowAtEachShow(QWidget* form);

// All three at once: the usual frame of a dialog.
void SetUpDialogForm(QWidget* form, int clientWidth, int clientHeight);
