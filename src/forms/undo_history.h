#pragma once

#include <optional>
#include <utility>
#include <vector>

// Undo and redo of a table by whole states: the state before each change is remembered; undo gives it back
// and keeps the current one for redo. A new change forgets what could be redone.
template <class State> class UndoHistory {
public:
    void remember(State before) {
        m_undo.push_back(std::move(before));
        m_redo.clear();
    }
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The state to show instead of `current`, or nothing when there is none to go back (or forward) to.
    std::optional<State> undo(State current) { return step(m_undo, m_redo, std::move(current)); }
    std::optional<State> redo(State current) { return step(m_redo, m_undo, std::move(current)); }

private:
    static std::optional<State> step(std::vector<State>& from, std::vector<State>& to, State current) {
        if (from.empty()) return std::nullopt;
        to.push_back(std::move(current));
        State state = std::move(from.back());
        from.pop_back();
        return state;
    }

    std::vector<State> m_undo, m_redo;
};
