/*
 * Tests ProjectDialog against a temporary program folder whose parameter file already holds
 * another calculator's section, encoded in CP936. Filling in and accepting the dialog must save
 * its fields so that a new dialog reads them back, and that section must stay at the start of the
 * file. Cancelling writes nothing. A failed save shows exactly one message, keeps the dialog open
 * with its text and leaves the file unchanged. A last test opens every calculator window and the
 * site law window and looks for the project item in each one's first menu.
 */
#include "io/program_paths.h"
#include "io/text_codec.h"
#include "test_windows.h"
#include "ui/project_dialog.h"
#include "ui/site_law_window.h"

#include "../support/temp_folder.h"

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <memory>

namespace {

class ProjectDialogTest : public testing::Test {
protected:
    TempFolder folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context{messages, files, folder.path()};
    // The path is derived from folder.path(), so folder must be declared above it.
    std::filesystem::path ini = ParameterFilePath(folder.path());
    // A calculator's section that saving the project must leave alone.
    const std::string other = Utf8ToCp936("[2.3]\r\n1=60\r\n2=2\r\n");

    void SetUp() override {
        // The folder that holds the parameter file is created before the file is seeded with the
        // other section.
        std::filesystem::create_directories(ini.parent_path());
        WriteBytes(ini, other);
    }
    static void press(ProjectDialog& dialog, QDialogButtonBox::StandardButton which) {
        dialog.findChild<QDialogButtonBox*>()->button(which)->click();
    }
};

TEST_F(ProjectDialogTest, FilledSavedAndReopenedShowsWhatWasTyped) {
    auto dialog = std::make_unique<ProjectDialog>(context, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The date field starts at today's date in DateText's format.
    EXPECT_EQ(ToUtf8(dialog->field("计算日期")->text()), DateText(Today()));
    EXPECT_EQ(dialog->field("工程名称")->text(), "");
    QTest::keyClicks(dialog->field("起止里程"), QStringLiteral("K12+300~K13+450"));
    dialog->field("工程名称")->setText(QStringLiteral("大岭隧道工程"));
    dialog->field("计算日期")->setText(QStringLiteral("2026年11月28日"));
    press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
    // The file still begins with the other section byte for byte, so the project fields went after
    // it.
    EXPECT_TRUE(ReadBytes(ini).starts_with(other));

    // A second dialog on the same context reads what was saved in the file, not the first dialog's
    // widgets.
    ProjectDialog reopened(context, nullptr);
    EXPECT_EQ(reopened.field("起止里程")->text(), QStringLiteral("K12+300~K13+450"));
    EXPECT_EQ(reopened.field("工程名称")->text(), QStringLiteral("大岭隧道工程"));
    EXPECT_EQ(reopened.field("计算日期")->text(), QStringLiteral("2026年11月28日"));
    // A field that was never filled in reads back empty.
    EXPECT_EQ(reopened.field("审核")->text(), "");
}

TEST_F(ProjectDialogTest, CancelLeavesTheFileAndAFailedSaveKeepsTheDialogOpen) {
    ProjectDialog dialog(context, nullptr);
    dialog.show();
    dialog.field("工程名称")->setText(QStringLiteral("大岭隧道工程"));
    press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(ini), other);

    dialog.show();
    // A read-only file makes the save fail; full permissions are restored straight after the
    // press, before the file is read again.
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
    press(dialog, QDialogButtonBox::Ok);
    std::filesystem::permissions(ini, std::filesystem::perms::owner_all);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(messages.texts().front().starts_with("保存失败：")) << messages.texts().front();
    // A failed Ok does not accept, so the dialog stays visible with the name still typed in.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.field("工程名称")->text(), QStringLiteral("大岭隧道工程"));
    EXPECT_EQ(ReadBytes(ini), other);
}

TEST(ProjectDialogMenu, EveryWindowWithAReportOffersItInItsFileMenu) {
    ScriptedServices services;
    WindowManager windows(services.context);
    // Each entry pairs a name for SCOPED_TRACE with a function that opens the window through the
    // manager.
    std::vector<std::pair<std::string, std::function<QWidget*(WindowManager&)>>> opened;
    for (const CalculatorWindowEntry& entry : CalculatorWindows())
        opened.emplace_back(std::string(entry.name), entry.open);
    opened.emplace_back("site_law", [](WindowManager& w) -> QWidget* { return w.open<SiteLawWindow>(); });
    for (const auto& [name, open] : opened) {
        SCOPED_TRACE(name);
        QWidget* window = open(windows);
        // The File menu is taken to be the menu of the menu bar's first action.
        QMenu* file = window->findChild<QMenuBar*>()->actions().front()->menu();
        ASSERT_TRUE(file);
        QStringList texts;
        for (const QAction* action : file->actions())
            texts << action->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("工程信息…"))) << ToUtf8(texts.join(' '));
        window->close();
    }
}

} // namespace
