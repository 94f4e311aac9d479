#pragma once

#include "../support/temp_folder.h"

#include "forms/form.h"
#include "forms/scripted.h"
#include "io/profile.h"
#include "io/program_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The items of a form's parameter-file section, by key.
using Items = std::map<std::string, std::string>;

// The items "保存" would store, taken from the form without a file: texts, and a list's index as text.
inline Items Save(const Form& form) {
    Items items;
    const auto& keys = form.keyTable();
    for (std::size_t k = 0; k < keys.size(); ++k)
        items[std::to_string(k + 1)] =
            form.hasList(keys[k]) ? ToText(std::int32_t{form.selection(keys[k])}) : form.text(keys[k]);
    return items;
}

// Forms in a program directory of the test's own, saving to and loading from its mban/pz.ini through the
// "文件" menu as the user does. The file-level cases (a missing file, damaged bytes, texts that survive the
// profile format) belong with the parameter file itself.
class StoredFormTest : public testing::Test {
protected:
    StoredFormTest() { std::filesystem::create_directory(folder / "mban"); }

    // "保存", then the form's section as the file holds it.
    Items save(Form& form) {
        form.save();
        const ProfileFile file = ReadProfile(parameterFile);
        EXPECT_FALSE(file.error);
        Items items;
        for (std::size_t k = 1; k <= form.keyTable().size(); ++k)
            if (auto value = file.profile.find(form.section(), std::to_string(k)))
                items[std::to_string(k)] = *value;
        return items;
    }
    // A file holding the items as the form's section (keys left out are missing items), opened with "打开".
    void load(Form& form, const Items& items) { open(form, section(form.section(), items)); }
    // A file holding one section with the given items.
    std::filesystem::path section(std::string_view name, const Items& items) {
        std::filesystem::remove(parameterFile);
        EXPECT_FALSE(WriteProfileSection(parameterFile, name, {items.begin(), items.end()}));
        return parameterFile;
    }
    void open(Form& form, const std::filesystem::path& path) {
        files.answer(PathText(path));
        form.open();
    }

    TempFolder folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context{messages, files, folder.path()};
    std::filesystem::path parameterFile = ParameterFilePath(folder.path());
};
