#pragma once

class QAbstractButton;
class QLabel;
class QString;

// The calculator windows were drawn for a font whose Latin letters are a little narrower and whose lines lie
// closer than those of the Chinese UI fonts here (about 1.4 em apart). These fit a control's text to the
// size the window gives it, so that no text is cut off.

// A label whose text nearly fits on one line runs a little wider instead of wrapping; a wrapped label sets
// its lines 13 px apart, runs a little wider where that saves a line, and grows downwards where its text
// still needs it. Labels are transparent, so running over is harmless.
void FitLabel(QLabel& label);

// Shows text on the button, broken into lines of even length where one line is too wide (a long caption
// such as the stale-result marker on a narrow button).
void SetButtonText(QAbstractButton& button, const QString& text);
