#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The folder a file of each kind was last opened from or saved to, kept in the parameter file's section
// "最近文件夹", so that the next dialog for that kind starts there.

// The kind of file a dialog's filter ("CSV 文件|*.csv;*.txt|所有文件|*.*") asks for: its first pattern's
// extension, lower case ("csv"); empty when it names none.
std::string FileKind(std::string_view filter);

// Where a dialog starts: a bare file name (or nothing) in the kind's last folder while that still exists;
// a path with its own folder as it is.
std::string StartPath(const std::filesystem::path& parameterFile, std::string_view kind,
                      std::string_view initial);

// Keeps the folder of the chosen file for the kind. Best effort: a parameter file that cannot be written
// loses nothing and only forgets the folder.
void RememberFolder(const std::filesystem::path& parameterFile, std::string_view kind,
                    std::string_view chosen);
