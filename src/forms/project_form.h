#pragma once

#include "forms/form_context.h"
#include "io/project_details.h"

#include <string>
#include <string_view>

// The behaviour of the dialog "工程信息" of every calculator window: the project details of mban/pz.ini (a
// field never stored shows its default, the date today), edited, and saved there on 确定.
class ProjectForm {
public:
    // Loads the details; a file that cannot be read cleanly is said in a message, and its readable part
    // shown.
    explicit ProjectForm(const FormContext& context);

    const std::string& text(std::string_view field) const { return m_details.text(field); }
    void write(std::string_view field, std::string text) { m_details.set(field, std::move(text)); }
    const ProjectDetails& details() const { return m_details; }

    // Stores the section "工程信息" and nothing else. False, after saying why, when the file could not be
    // written: the dialog then stays open with the user's texts.
    bool save();

private:
    FormContext m_context;
    ProjectDetails m_details;
};
