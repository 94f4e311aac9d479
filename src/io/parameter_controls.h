#pragma once

#include "calc/sheet.h"

#include <string_view>

// The controls of a calculator window as its parameter-file section sees them: edit fields (a sheet of
// texts, each program write running the field's reaction) and drop-down lists.
class ParameterControls : public Sheet {
public:
    virtual bool hasList(std::string_view control) const = 0;
    // The selected index, -1 with no selection.
    virtual int selection(std::string_view list) const = 0;
    // A stored index applied to a list: above the last item selects the last, below 0 selects nothing.
    // Not a selection change: no reaction runs.
    virtual void restoreSelection(std::string_view list, int index) = 0;
};
