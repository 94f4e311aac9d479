#pragma once

#include <functional>

class QWidget;

// Ctrl+Z and Ctrl+Y undo and redo the edits of a window or dialog wherever the focus is in it.
void AddUndoKeys(QWidget& owner, std::function<void()> undo, std::function<void()> redo);
