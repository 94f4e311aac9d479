#pragma once

class QAbstractButton;
class QLabel;
class QString;

// The calculator windows were drawn for a font whose Latin letters are a little narrower and whose lines lie
// closer than those of the Chinese UI fonts here (about 1.4 em apart). These fit a control's text to the
// size the window gives it, so that no text is cut off.

// So that no text is cut off or hidden: a label runs on one line, a little wider than drawn if need be,
// unless that would take it under a field or button to its right; otherwise it wraps short of that control,
// with its lines 13 px apart. Either way it grows downwards as far as its text needs; labels are transparent
// and lie above the other controls.
void FitLabel(QLabel& label);

// Shows text on the button, broken into lines of even length where one line is too wide (a long caption
// such as the stale-result marker on a narrow button).
void SetButtonText(QAbstractButton& button, const QString& text);
