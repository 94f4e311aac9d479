#pragma once

#include "io/project_details.h"

#include <string>
#include <variant>
#include <vector>

// "--project KEY=TEXT" of the commands that write a report: one project field set over the stored ones.
struct ProjectOption {
    std::string key;
    std::string text;
};
// The option's value; the message for the user when it is not KEY=TEXT with a project field as KEY.
std::variant<ProjectOption, std::string> ParseProjectOption(const std::string& value);
// `details` with each option over them, in the order given.
ProjectDetails WithProjectOptions(ProjectDetails details, const std::vector<ProjectOption>& options);
// The project fields by name, for the usage text and the messages.
std::string ProjectKeys();
