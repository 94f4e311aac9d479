#pragma once

#include "calc/messages.h"

class QWidget;

// The system's message box: the given caption ("信息：" by default), OK or Yes/No, modal to the whole
// application and centred over the window that shows it (DialogOwner); its text can be selected for copying.
// Returns the answer codes of Messages (0 OK, 5 Yes, 6 No); Escape or closing a Yes/No box answers No.
class QtMessages : public Messages {
public:
    QtMessages();
    int show(std::string_view text, Buttons buttons = Buttons::Ok,
             std::string_view caption = kDefaultCaption) override;
    std::optional<std::string> ask(std::string_view prompt,
                                   std::string_view caption = kDefaultCaption) override;
};

// The window a message box or file dialog belongs to: the active window, or while a dialog is active or
// no window is, the window that was active last. Null when there is none.
QWidget* DialogOwner();
// Starts following the active window for DialogOwner; the message boxes and file dialogs call it.
void TrackActiveWindows();
