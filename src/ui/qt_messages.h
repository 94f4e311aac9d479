#pragma once

#include "calc/messages.h"

// The system's message box: the given caption ("信息：" by default), OK or Yes/No, modal to the whole
// application and centred over the active window. Returns the answer codes of Messages (0 OK, 5 Yes,
// 6 No); Escape or closing a Yes/No box answers No.
class QtMessages : public Messages {
public:
    int show(std::string_view text, Buttons buttons = Buttons::Ok,
             std::string_view caption = kDefaultCaption) override;
};
