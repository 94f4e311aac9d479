/*
 * Test doubles for the message-box and file-dialog interfaces, driven by scripted answers and
 * recording every request. ScriptedMessages takes button answers and typed texts from two separate
 * queues, each consumed front first, and records both kinds of prompt in one list of what was
 * shown. When a queue runs dry it falls back to a default: Yes or OK for buttons, a cancel for a
 * typed text. ScriptedFiles gives the same stored path to every open or save request until it is
 * given another, and records each request.
 */
#pragma once

#include "calc/messages.h"
#include "forms/file_chooser.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Message boxes and file dialogs answered from a script and recorded, for tests and the command-line tool.
class ScriptedMessages : public Messages {
public:
    // One request to the user as it was made; ask() records its prompt here too, with Ok buttons.
    struct Shown {
        std::string text;
        Buttons buttons;
        std::string caption;
    };

    // Takes the oldest queued answer, or, with none queued, accepts: Yes for a Yes/No box, OK for
    // any other.
    int show(std::string_view text, Buttons buttons, std::string_view caption) override {
        m_shown.push_back({std::string(text), buttons, std::string(caption)});
        if (!m_answers.empty()) {
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return buttons == Buttons::YesNo ? kAnswerYes : kAnswerOk;
    }

    // Recorded as shown; answered with the next scripted text, or cancelled.
    std::optional<std::string> ask(std::string_view prompt, std::string_view caption) override {
        m_shown.push_back({std::string(prompt), Buttons::Ok, std::string(caption)});
        if (m_texts.empty()) return std::nullopt;
        std::optional<std::string> text = std::move(m_texts.front());
        m_texts.pop_front();
        return text;
    }

    // Queues a button answer for show(); answers are used in the order they were queued.
    void answerNext(int answer) { m_answers.push_back(answer); }
    // Queues the reply to one later ask(); a nothing queued here answers that prompt as cancelled.
    void answerText(std::optional<std::string> text) { m_texts.push_back(std::move(text)); }
    const std::vector<Shown>& shown() const { return m_shown; }
    // Only the texts of the recorded prompts, in the order they were shown, for comparing with
    // expected messages.
    std::vector<std::string> texts() const {
        std::vector<std::string> texts;
        for (const auto& s : m_shown)
            texts.push_back(s.text);
        return texts;
    }
    // Forgets what was shown, but leaves any queued answers and texts for later prompts.
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_texts;
};

class ScriptedFiles : public FileChooser {
public:
    // The stored answer is not used up, so every later request gets the same path until answer()
    // changes it.
    std::optional<std::string> chooseOpenFile(std::string_view filter, std::string_view initial) override {
        m_asked.push_back({std::string(filter), std::string(initial)});
        return m_answer;
    }
    // A save request is recorded and answered exactly like an open request.
    std::optional<std::string> chooseSaveFile(std::string_view filter, std::string_view initial) override {
        return chooseOpenFile(filter, initial);
    }
    // Nothing means the user cancels.
    void answer(std::optional<std::string> path) { m_answer = std::move(path); }
    struct Asked {
        std::string filter;
        std::string initial;
    };
    const std::vector<Asked>& asked() const { return m_asked; }

private:
    std::optional<std::string> m_answer;
    std::vector<Asked> m_asked;
};
