#pragma once
// Window set-up shared by the program's dialogs: sizes given in 96-dpi design
// units, a title bar without system buttons, and centring on the main window.
#include <QList>

class QWidget;

// Gives the form a client area of width × height design units on its screen.
void SetClientSize(QWidget* form, int width, int height);
// The same for a fixed border: the user cannot resize the form.
void FixClientSize(QWidget* form, int width, int height);
// A title bar without system buttons.
void RemoveBorderIcons(QWidget* form);
// Each time the form is shown it is centred on its parent's window, or on its
// screen when it has no parent.
void CentreOnMainWindowAtEachShow(QWidget* form);

// All three at once: the usual frame of a dialog.
void SetUpDialogForm(QWidget* form, int clientWidth, int clientHeight);

// The form's font: the family at the point size, bold or not; where the system
// lacks the family, its substitute.
void SetFormFont(QWidget* form, const char* family, int pointSize, bool bold);
// The same with a height in pixels of 96-dpi units, scaled to the form's screen.
void SetFormFontPixels(QWidget* form, const char* family, int pixels96, bool bold);

// A small dialog's layout: its content above a row of buttons.
void LayOutAboveButtons(QWidget* form, QWidget* content, const QList<QWidget*>& buttons);
// Shows the form in front with the focus on its active control.
void ShowWithActiveControl(QWidget* form, QWidget* activeControl);
