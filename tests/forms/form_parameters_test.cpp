/*
 * Tests that saving and opening a form's parameters round-trips through the program's INI-style
 * parameter file. Each test builds a form over a FormContext that sends message boxes and file
 * dialogs to scripted fakes and puts the program folder in a temporary folder. `save` rewrites
 * only the form's own section of that file. `open` asks the dialog for a path and then loads that
 * file's section into the form's fields and lists. The checks cover exact file bytes, the messages
 * shown, the dialog's starting path, and the window's texts, colours and caption after loading,
 * including failed writes, memory exhaustion and unreadable or damaged files.
 */
#include "forms/blasting_form.h"
#include "forms/scripted.h"
#include "io/program_paths.h"
#include "io/text_codec.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <new>

using namespace BlastingCalculator;

namespace {

using namespace std::string_literals;

// Two fields and a six-item list, counting their reactions.
class ListForm : public Form {
public:
    // A key's number is its 1-based position in keyTable, so here key 1 is the list "rock", key 2
    // is "a" and key 3 is "b", as the saved file in
    // ANoSelectionIsStoredAsMinusOneAndComesBackAsNone shows.
    explicit ListForm(const FormContext& context) : Form(context) {
        addField("a", FieldKind::Input);
        addField("b", FieldKind::Input, "initial");
        addList("rock", {"I", "II", "III", "IV", "V", "VI"});
        // The counters let the tests see exactly how many reactions a load triggered.
        onChange("a", [this] { ++changes["a"]; });
        onChange("b", [this] { ++changes["b"]; });
        onSelect("rock", [this] { ++selectionChanges; });
    }
    // The section name is written as the header "[2.4]", separate from BlastingForm's "[2.3]".
    std::string_view section() const override { return "2.4"; }
    const std::vector<std::string_view>& keyTable() const override {
        static const std::vector<std::string_view> keys = {"rock", "a", "b"};
        return keys;
    }
    ReportRecipe reportRecipe() const override { return {}; }

    std::map<std::string, int> changes;
    int selectionChanges = 0;
};

class FormParametersTest : public testing::Test {
protected:
    TempFolder folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    // Declared after messages, files and folder because members initialise in declaration order
    // and the context refers to all three.
    FormContext context{messages, files, folder.path()};
    std::filesystem::path parameterFile = ParameterFilePath(folder.path());

    // AMissingProgramFolderIsMadeOnSave removes this folder again, and
    // AnUnreadableFileIsNamedAndLeavesTheWindowAsItWas opens it as if it were a file.
    void SetUp() override { std::filesystem::create_directory(folder / "mban"); }

    // Opens `path` through the dialog.
    void open(Form& form, const std::filesystem::path& path) {
        // The answer must be queued before `open`, which asks the dialog while it runs.
        files.answer(PathText(path));
        form.open();
    }
};

// What a fresh BlastingForm saves: keys 1 to 15 in order with CRLF endings, left empty where the
// form starts with no value. Key 1 is kArea and key 12 is kBurden.
const std::string kFreshBlasting =
    "[2.3]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=0.7\r\n6=\r\n7=0.35\r\n8=0.3\r\n9=1.5\r\n"
    "10=35\r\n11=50\r\n12=62.5\r\n13=0.15\r\n14=50\r\n15=0.35\r\n";

TEST_F(FormParametersTest, SaveStoresTheFifteenInputsAndSaysSo) {
    BlastingForm form(context);
    form.save();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"保存成功！"});
    EXPECT_EQ(messages.shown().front().caption, "信息：");
    EXPECT_EQ(ReadBytes(parameterFile), kFreshBlasting);
}

TEST_F(FormParametersTest, EmptyFieldsSavedComeBackEmpty) {
    BlastingForm saved(context);
    saved.write(kSpecificCharge, "");
    saved.save();
    BlastingForm loaded(context);
    loaded.write(kArea, "60");
    // An empty stored value overwrites the field: "60" becomes "".
    open(loaded, parameterFile);
    EXPECT_EQ(loaded.text(kArea), "");
    EXPECT_EQ(loaded.text(kSpecificCharge), "");
    EXPECT_EQ(loaded.text(kBurden), "62.5");
}

TEST_F(FormParametersTest, OpenLoadsTheChosenFileNotTheDefaultOne) {
    WriteBytes(parameterFile, "[2.3]\r\n1=1\r\n");
    std::filesystem::create_directory(folder / Utf8Path("其他项目"));
    const auto other = folder / Utf8Path("其他项目") / "project.ini";
    WriteBytes(other, "[2.3]\r\n1=2\r\n");
    BlastingForm form(context);
    open(form, other);
    EXPECT_EQ(form.text(kArea), "2");
    EXPECT_TRUE(messages.shown().empty());
}

// The dialog first starts at the parameter file. A confirmed path becomes the next start,
// cancelling keeps the last one, and a second window keeps its own memory.
TEST_F(FormParametersTest, DialogStartsAtTheParameterFileThenRemembersTheLastConfirmedName) {
    WriteBytes(parameterFile, "[2.3]\r\n1=1\r\n");
    BlastingForm form(context);
    BlastingForm otherWindow(context);
    const std::string other = PathText(folder / "other.ini");
    const struct {
        const char* step;
        Form& window;
        std::optional<std::string> answer;
        std::string initial;
    } steps[] = {
        {"first time", form, PathText(parameterFile), PathText(parameterFile)},
        {"confirmed another file", form, other, PathText(parameterFile)},
        {"cancelled", form, std::nullopt, other},
        {"after a cancel", form, std::nullopt, other},
        {"each window remembers its own", otherWindow, std::nullopt, PathText(parameterFile)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        files.answer(s.answer);
        s.window.open();
        EXPECT_EQ(files.asked().back().filter, "文本文档(pz.ini)|*.ini|所有文件|*.*");
        EXPECT_EQ(files.asked().back().initial, s.initial);
    }
}

// Cancelling leaves the field, the caption and the grey colour as they were, and shows no message.
TEST_F(FormParametersTest, CancelChangesNothing) {
    WriteBytes(parameterFile, "[2.3]\r\n1=1\r\n");
    BlastingForm form(context);
    files.answer(std::nullopt);
    form.open();
    EXPECT_EQ(form.text(kArea), "");
    EXPECT_EQ(form.caption(), "计算");
    EXPECT_EQ(form.textColour(kSpecificCharge), kGrey);
    EXPECT_TRUE(messages.shown().empty());
}

// The file holds exactly the values already shown, yet loading still sets the stale caption and
// black text.
TEST_F(FormParametersTest, LoadingMarksTheResultsStaleEvenForTheTextsAlreadyShown) {
    WriteBytes(parameterFile, kFreshBlasting);
    BlastingForm form(context);
    open(form, parameterFile);
    EXPECT_EQ(form.caption(), "参数已修改请重新计算");
    EXPECT_EQ(form.textColour(kSpecificCharge), kBlack);
    EXPECT_EQ(form.textColour(kCutHoleCount), kBlack);
    EXPECT_EQ(form.text(kSpecificCharge), "0.7");
}

TEST_F(FormParametersTest, TheStoredBurdenWinsOverTheCouplingOfTheSpacing) {
    // Key 11 (spacing) loads before key 12 (burden); the spacing's coupling is overwritten.
    WriteBytes(parameterFile, "[2.3]\r\n11=60\r\n12=70\r\n");
    BlastingForm form(context);
    open(form, parameterFile);
    EXPECT_EQ(form.text(kPerimeterSpacing), "60");
    EXPECT_EQ(form.text(kBurden), "70");
}

TEST_F(FormParametersTest, StoredSelectionsAreClampedWithoutASelectionChange) {
    const struct {
        std::optional<std::string> stored;
        int selection;
    } cases[] = {{"7", 5}, {"5", 5}, {"3", 3}, {"0", 0}, {"-1", -1}, {"-5", -1}, {"", 0}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("missing"));
        WriteBytes(parameterFile,
                   "[2.4]\r\n" + (c.stored ? "1=" + *c.stored + "\r\n" : ""s) + "3=initial\r\n");
        ListForm form(context);
        form.select("rock", 2);
        // Resets after the setup selection, so that only changes made by the load are counted.
        form.selectionChanges = 0;
        open(form, parameterFile);
        EXPECT_EQ(form.selection("rock"), c.selection);
        EXPECT_EQ(form.selectionChanges, 0);
        // Each field's reaction ran once: the missing one emptied, the unchanged one rewritten.
        EXPECT_EQ(form.changes, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));
        EXPECT_EQ(form.text("b"), "initial");
    }
}

// An unselected list is saved as -1. Selecting item 4 and then loading restores "none".
TEST_F(FormParametersTest, ANoSelectionIsStoredAsMinusOneAndComesBackAsNone) {
    ListForm form(context);
    form.save();
    EXPECT_EQ(ReadBytes(parameterFile), "[2.4]\r\n1=-1\r\n2=\r\n3=initial\r\n");
    form.select("rock", 4);
    open(form, parameterFile);
    EXPECT_EQ(form.selection("rock"), -1);
}

// Only the [2.3] section is replaced. Comments, other sections, LF endings and spacing stay exact,
// and a missing section is appended at the end. The file is compared in CP936, and kFreshBlasting
// is pure ASCII, so encoding does not change it.
TEST_F(FormParametersTest, SavingOneSectionLeavesTheOtherThreeByteForByte) {
    const std::string others =
        ";参数\r\n[2.1]\r\n1=3\r\n2=\r\n\r\n[2.2]\n 1 = 1.15 \n25=0\n[2.4]\r\n1=11\r\n7='x'\r\n";
    const std::string before = "[2.1]\r\n1=3\r\n";
    const std::string after = "[2.2]\n 1 = 1.15 \n25=0\n[2.4]\r\n1=11\r\n7='x'\r\n";
    std::string stale = "[2.3]\r\n";
    for (int k = 1; k <= 15; ++k)
        stale += std::to_string(k) + "=9\r\n";
    const struct {
        const char* what;
        std::string file;
        std::string expected;
    } cases[] = {
        {"section in the middle", Utf8ToCp936(before + stale + after),
         Utf8ToCp936(before) + kFreshBlasting + after},
        {"section missing", Utf8ToCp936(others), Utf8ToCp936(others) + kFreshBlasting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(parameterFile, c.file);
        BlastingForm(context).save();
        EXPECT_EQ(ReadBytes(parameterFile), c.expected);
    }
}

TEST_F(FormParametersTest, AFailedSaveSaysWhereAndWhyAndKeepsTheFolder) {
    // A folder where the file should be: no user, root included, can write the file there.
    std::filesystem::create_directory(parameterFile);
    WriteBytes(parameterFile / "keep", "x");
    BlastingForm form(context);
    form.save();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.texts()[0].starts_with("保存失败：")) << messages.texts()[0];
    EXPECT_NE(messages.texts()[0].find(PathText(parameterFile)), std::string::npos) << messages.texts()[0];
    // The failed save did not remove or empty the folder that sits in the file's place.
    EXPECT_EQ(ReadBytes(parameterFile / "keep"), "x");
}

// A window whose field "a" runs out of memory when it is read or written.
class HungryForm : public ListForm {
public:
    using ListForm::ListForm;
    // `save` reads fields through `text` and `open` writes through `write`, so field "a" makes
    // both fail partway.
    std::string text(std::string_view field) const override {
        if (field == "a") throw std::bad_alloc();
        return ListForm::text(field);
    }
    void write(std::string_view field, std::string text) override {
        if (field == "a") throw std::bad_alloc();
        ListForm::write(field, std::move(text));
    }
};

TEST_F(FormParametersTest, RunningOutOfMemoryIsSaidAndKeepsTheFile) {
    WriteBytes(parameterFile, "[2.4]\r\n1=2\r\n2=old\r\n");
    HungryForm form(context);
    form.save();
    open(form, parameterFile);
    ASSERT_EQ(messages.texts().size(), 2u);
    // Each message names the operation, the cause, and then the path on its own line.
    EXPECT_EQ(messages.texts()[0], "保存失败：内存不足\n" + PathText(parameterFile));
    EXPECT_EQ(messages.texts()[1], "打开失败：内存不足\n" + PathText(parameterFile));
    // The failed save left the previous bytes in place.
    EXPECT_EQ(ReadBytes(parameterFile), "[2.4]\r\n1=2\r\n2=old\r\n");
}

TEST_F(FormParametersTest, AMissingProgramFolderIsMadeOnSave) {
    std::filesystem::remove(folder / "mban");
    BlastingForm(context).save();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"保存成功！"});
    EXPECT_EQ(ReadBytes(parameterFile), kFreshBlasting);
}

TEST_F(FormParametersTest, AnUnreadableFileIsNamedAndLeavesTheWindowAsItWas) {
    const auto missing = folder / Utf8Path("没有.ini");
    BlastingForm form(context);
    form.write(kArea, "60");
    form.pressCalculate();
    // Drops the messages from the calculation, so that only the open's messages are counted.
    messages.clear();
    for (const std::filesystem::path& path : {missing, folder / "mban"}) {
        SCOPED_TRACE(path);
        messages.clear();
        open(form, path);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.texts()[0].starts_with("打开失败：")) << messages.texts()[0];
        EXPECT_NE(messages.texts()[0].find(PathText(path)), std::string::npos) << messages.texts()[0];
        EXPECT_EQ(form.text(kArea), "60");
        // After a failed open, the entered value and the calculated caption stay unchanged.
        EXPECT_EQ(form.caption(), "返回重新计算");
    }
}

TEST_F(FormParametersTest, ADamagedFileLoadsWhatItCanAndSaysSoOnce) {
    // Junk bytes come before the section header, and key 1's value ends in an invalid byte. Key 1
    // loads as empty, key 2 still loads, and a single message names the file.
    WriteBytes(parameterFile, "\x01\xFE\xFF\x00\r\n[2.3]\r\n1=6\xFF\r\n2=2\r\n"s);
    BlastingForm form(context);
    form.write(kArea, "60");
    open(form, parameterFile);
    EXPECT_EQ(form.text(kArea), "");
    EXPECT_EQ(form.text(kAdvance), "2");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.texts()[0].find(PathText(parameterFile)), std::string::npos);
}

} // namespace
