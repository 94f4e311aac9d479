#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every notice to the user is a message box. Windows and the command-line tool reach it through this
// interface, so that tests can answer it and record what was shown.

inline constexpr std::string_view kDefaultCaption = "信息：";

// The reason given when an action ran out of memory; files on disk are kept as they were.
inline constexpr std::string_view kOutOfMemory = "内存不足";

// Button sets, equal to the Windows MessageBox flags MB_OK and MB_YESNO.
enum class Buttons { Ok = 0, YesNo = 4 };

// Answer codes: each is one less than what Windows' MessageBox returns (IDOK 1 ... IDNO 7); the
// program has always counted from 0.
enum Answer : int {
    kAnswerOk = 0,
    kAnswerCancel = 1,
    kAnswerAbort = 2,
    kAnswerRetry = 3,
    kAnswerIgnore = 4,
    kAnswerYes = 5,
    kAnswerNo = 6
};

class Messages {
public:
    virtual ~Messages() = default;
    virtual int show(std::string_view text, Buttons buttons = Buttons::Ok,
                     std::string_view caption = kDefaultCaption) = 0;
    // A line of text asked for: the text when confirmed, nothing when cancelled or where nobody can answer.
    virtual std::optional<std::string> ask(std::string_view, std::string_view = kDefaultCaption) {
        return std::nullopt;
    }
};
