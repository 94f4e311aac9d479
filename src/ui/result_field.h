#pragma once

#include <QLineEdit>

// A read-only result field: the program writes it, the user can select and copy but not type, and Tab
// passes it by. Centred,
// on the button-face colour like a read-only edit field of the system, unless the form gives a background.
class ResultField : public QLineEdit {
    Q_OBJECT
public:
    explicit ResultField(QWidget* parent = nullptr);
};
