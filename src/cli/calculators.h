#pragma once

#include "cli/json_writer.h"
#include "forms/form.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// What the command-line tool knows of each calculator: how to open its window's form, how to apply a
// list selection given as an index, which buttons a run presses, and what it adds to the JSON output.
struct CalculatorEntry {
    std::string_view name;
    std::function<std::unique_ptr<Form>(const FormContext&)> open;
    // Applies NAME=INDEX to a drop-down list; the index is already clamped like a stored selection.
    std::function<void(Form&, std::string_view list, int index)> choose;
    std::function<void(Form&)> press;
    std::function<void(const Form&, JsonWriter&)> extra;
};

const std::vector<CalculatorEntry>& Calculators();
const CalculatorEntry* FindCalculator(std::string_view name);
