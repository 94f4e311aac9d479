/*
 * Binds the standard Undo sequence and Ctrl+Y to the undo and redo actions through two shortcuts
 * parented to owner, living and dying with it.
 */
#include "ui/undo_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void AddUndoKeys(QWidget& owner, std::function<void()> undo, std::function<void()> redo) {
    for (auto& [keys, action] : {std::pair{QKeySequence(QKeySequence::Undo), std::move(undo)},
                                 std::pair{QKeySequence(QStringLiteral("Ctrl+Y")), std::move(redo)}})
        QObject::connect(new QShortcut(keys, &owner), &QShortcut::activated, &owner, action);
}
