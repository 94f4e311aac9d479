#pragma once

#include "calc/numeric.h" // ToInteger: a stored selection back to an index
#include "io/file_access.h"
#include "io/parameter_controls.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parameter file (mban/pz.ini): one section per calculator window, keys "1", "2", ... standing for the
// controls of the window's key table in that order. An edit field stores its text, a drop-down list the
// index of its selection as decimal text ("-1" with none).

// Stores every control of the key table in one atomic replace of the file. On failure the file is as it
// was before.
std::optional<FileError> SaveSection(const std::filesystem::path& path, const ParameterControls& controls,
                                     std::string_view section, const std::vector<std::string_view>& keyTable);

struct LoadResult {
    std::optional<FileError> error; // the file could not be read at all: nothing was loaded
    bool damaged = false;           // some bytes were not text; values holding them loaded as empty
};

// Loads every control of the key table in key order: each edit field by a program write (its reaction
// runs once, also for an unchanged text), each list by restoreSelection of ToInteger of the stored text.
// A missing item empties a field and selects a list's first item.
LoadResult LoadSection(const std::filesystem::path& path, ParameterControls& controls,
                       std::string_view section, const std::vector<std::string_view>& keyTable);
