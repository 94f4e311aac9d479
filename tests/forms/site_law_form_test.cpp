/*
 * Exercises SiteLawForm through a FormContext of scripted messages and file dialogs over a
 * temporary program folder. Every prompt the form raises is answered in advance with answerText,
 * answerNext or files.answer, and is read back with texts() or shown(). Records go in as
 * tab-separated rows through paste, setCell and addRow, and each change refits. The tests read the
 * fit from text and fullText, the per-row verdicts from rowStates, the safety table from safety,
 * and the report content from reportRecipe and writeReport. Keeping::Yes makes forms in the same
 * folder share the kept table, so a form reopened in the same context sees earlier edits, while a
 * FormContext over another subfolder starts empty.
 */
#include "forms/scripted.h"
#include "forms/site_law_form.h"
#include "io/program_paths.h"

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using F = SiteLawForm;

// Eight records with some scatter, and a ninth (row 9) far above them.
constexpr std::string_view kRecords = "8\t10\t6.5\n"
                                      "27\t20\t3.1\n"
                                      "64\t20\t7.9\n"
                                      "125\t50\t1.9\n"
                                      "27\t30\t2.2\n"
                                      "64\t40\t2.6\n"
                                      "8\t5\t19\n"
                                      "125\t25\t6\n"
                                      "64\t30\t30\n";

// Each test gets its own folder, so a table kept by one test never reaches another. The member
// order matters: context refers to messages, files and the folder, and form is built from context.
class SiteLawFormTest : public testing::Test {
protected:
    TempFolder folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    FormContext context{messages, files, folder.path()};
    // With keeping on, this form reads any kept table from the folder when it is built, so every
    // later form opened over the same context shares that table.
    SiteLawForm form{context, F::Keeping::Yes};
};

TEST_F(SiteLawFormTest, PasteOfThreeSpreadsheetRowsFitsThem) {
    // This row already holds a note before the paste, which fills only the first four cells of the
    // row and must leave the note in place.
    form.addRow();
    form.setCell(0, F::kNote, "已有");
    // As a spreadsheet copies: tabs between cells, CR LF after each row, an empty f cell in the middle row.
    form.paste(0, F::kQ, "8\t10\t6.5\t25\r\n27\t20\t3.1\t\r\n64\t20\t7.9\t40\r\n");
    // The table started with one row, and paste added rows until all three pasted lines had one.
    ASSERT_EQ(form.rows().size(), 3u);
    EXPECT_EQ(form.rows()[0].cells, (std::array<std::string, 6>{"8", "10", "6.5", "25", "已有", ""}));
    EXPECT_EQ(form.rows()[1].cells, (std::array<std::string, 6>{"27", "20", "3.1", "", "", ""}));
    EXPECT_EQ(form.rows()[2].cells[F::kF], "40");
    // All three rows are valid, so all of them take part, and a status without 无法 means the
    // regression ran.
    EXPECT_EQ(form.text(F::kCount), "3");
    EXPECT_EQ(form.text(F::kStatus).find("无法"), std::string::npos);

    // Pasting from the second column on fills R and v of the rows below.
    form.paste(1, F::kR, "30\t2.2\n40\t2.6");
    // The second pasted line went to row 2. A paste writes only the cells it spans, so row 2 keeps
    // the f of 40 from the first paste.
    EXPECT_EQ(form.rows()[1].cells, (std::array<std::string, 6>{"27", "30", "2.2", "", "", ""}));
    EXPECT_EQ(form.rows()[2].cells, (std::array<std::string, 6>{"64", "40", "2.6", "40", "", ""}));
}

// text gives the rounded figure shown in the window, and fullText gives the unrounded one. K's
// full text is 18 characters: 17 significant digits and the decimal point.
TEST_F(SiteLawFormTest, ResultsAreRoundedForReadingWithEveryDigitBehind) {
    form.paste(0, F::kQ, "8\t10\t6.5\n27\t20\t3.1\n64\t20\t7.9\n125\t50\t1.9");
    EXPECT_EQ(form.text(F::kCount), "4");
    EXPECT_EQ(form.text(F::kAlpha), "1.953");
    EXPECT_EQ(form.text(F::kK), "156.01");
    EXPECT_EQ(form.text(F::kR2), "0.9387");
    EXPECT_EQ(form.text(F::kT), "2.92");
    EXPECT_EQ(form.fullText(F::kAlpha).substr(0, 14), "1.952918675654");
    EXPECT_EQ(form.fullText(F::kK).size(), 18u); // 17 digits and the point
}

TEST_F(SiteLawFormTest, RowsThatCannotTakePartSayWhyAndTheFitWaitsForThree) {
    // Only the first of the five pasted rows is a usable record. The second has a non-numeric R,
    // the third a v of 0, the fourth a non-numeric f in an otherwise good row, and the fifth a v
    // above the accepted range.
    form.paste(0, F::kQ, "8\t10\t6.5\n27\tabc\t3.1\n64\t20\t0\n8\t10\t6.5\t高\n125\t50\t1e308\n");
    form.addRow(); // an empty row is no record at all
    ASSERT_EQ(form.rowStates().size(), 6u);
    EXPECT_FALSE(form.rowStates()[0].error);
    EXPECT_EQ(form.rowStates()[1].error, "距离R不是数字");
    EXPECT_EQ(form.rowStates()[2].error, "振速v须大于0");
    EXPECT_EQ(form.rowStates()[3].error, "频率f不是数字");
    EXPECT_EQ(form.rowStates()[4].error, "振速v须在0～1000 cm/s之间");
    EXPECT_FALSE(form.rowStates()[5].error);
    // One valid record is fewer than the three the regression needs, so the status says so and
    // every result field stays empty.
    EXPECT_EQ(form.text(F::kStatus), "有效监测数据不足3组，无法回归");
    for (std::string_view result : F::kResults)
        EXPECT_EQ(form.text(result), "");
}

TEST_F(SiteLawFormTest, ExcludingARecordAsksWhyAndRefits) {
    // With all nine records taking part, only the ninth is flagged as an outlier, and that is the
    // record the exclusion below acts on.
    form.paste(0, F::kQ, kRecords);
    ASSERT_EQ(form.text(F::kCount), "9");
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(form.rowStates()[i].outlier, i == 8) << i;
    const std::string alpha = form.text(F::kAlpha);

    // Cancelled, or no reason given: the record stays in.
    messages.answerText(std::nullopt);
    form.setIncluded(8, false);
    messages.answerText("  ");
    form.setIncluded(8, false);
    EXPECT_TRUE(form.rows()[8].included);
    // Both refusals ask the same question. Only the blank reason adds a notice that the row still
    // takes part; the cancel adds nothing after its prompt.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"请输入剔除第9组数据的原因（如仪器松动）：",
                                                          "请输入剔除第9组数据的原因（如仪器松动）：",
                                                          "未注明剔除原因，第9组数据仍参与回归"}));
    EXPECT_EQ(form.text(F::kCount), "9");

    // A real reason is stored in the row's reason cell, and the fit is redone on the eight records
    // left.
    messages.answerText("仪器松动");
    form.setIncluded(8, false);
    EXPECT_EQ(form.text(F::kCount), "8");
    EXPECT_NE(form.text(F::kAlpha), alpha);
    EXPECT_FALSE(form.rows()[8].included);
    EXPECT_EQ(form.rows()[8].cells[F::kReason], "仪器松动");
    EXPECT_FALSE(form.rowStates()[8].error);  // still a valid record, listed
    EXPECT_TRUE(form.rowStates()[8].outlier); // judged against the others as before

    // Taken back in, it loses its reason.
    form.setIncluded(8, true);
    EXPECT_EQ(form.rows()[8].cells[F::kReason], "");
    EXPECT_EQ(form.text(F::kCount), "9");

    // The indices refer to rows as they were before the delete. Rows 8 and 0 go and the
    // out-of-range 42 is ignored, which leaves seven rows with the former second row first.
    form.deleteRows({8, 0, 42});
    EXPECT_EQ(form.rows().size(), 7u);
    EXPECT_EQ(form.rows()[0].cells[F::kQ], "27");
}

TEST_F(SiteLawFormTest, SafetyTableFollowsBandLineDistanceAndCharge) {
    form.paste(0, F::kQ, kRecords);
    EXPECT_FALSE(form.safety()[6].charge); // no distance yet
    // A design distance of 60 and a charge of 250 let a row of the safety table give both a
    // maximum charge at 60 m and a minimum distance for 250.
    form.write(F::kDistance, "60");
    form.write(F::kCharge, "250");
    const auto bound = form.safety();
    // The table has twelve structure rows; these tests use row 6, 交通隧道.
    ASSERT_EQ(bound.size(), 12u);
    EXPECT_EQ(bound[6].structure, "交通隧道");
    // No f recorded: the band of underground shallow-hole blasting, f > 50 Hz.
    EXPECT_EQ(form.band(), VibrationStandard::Band::High);
    // In the High band this row's permissible velocity starts at the top of its range, 20, and the
    // range goes down to 15.
    EXPECT_EQ(bound[6].permissible, 20);
    EXPECT_EQ(bound[6].lowest, 15);
    // The expected values are recomputed from the form's own fit through the SiteLaw functions.
    // The test therefore checks how line, velocity, distance and charge are wired together, not
    // fixed numbers.
    const SiteLaw::Fit& fit = *form.fit().fit;
    const SiteLaw::Inversion inversion = SiteLaw::Invert(fit, SiteLaw::Line::Bound, 20);
    EXPECT_DOUBLE_EQ(*bound[6].charge, SiteLaw::MaxCharge(inversion, 60));
    EXPECT_DOUBLE_EQ(*bound[6].distance, SiteLaw::MinDistance(inversion, 250));
    // The equivalent K gives the bound's velocity at the design point.
    const auto law = form.lawForVibration();
    ASSERT_TRUE(law);
    // The equivalent K times (cube root of 250 / 60)^α must equal e raised to the bound line's
    // log-velocity at that scaled distance. It is therefore a plain K that reproduces the bound
    // line at the design point.
    EXPECT_NEAR(SiteLaw::EquivalentK(fit, SiteLaw::Line::Bound, 250, 60) *
                    std::pow(std::cbrt(250.0) / 60, fit.alpha),
                std::exp(fit.lnBound(SiteLaw::ScaledLog(250, 60))), 1e-10);
    // Handed on as the window shows them: K to 2 decimals, α to 3.
    EXPECT_EQ(law->first, form.text(F::kEquivalentK));
    EXPECT_EQ(law->second, form.text(F::kAlpha));

    // Index 2 of the band list and index 1 of the line list select the 10–50 Hz band and the mean
    // line, as the permissible of 15 and the Mean inversion below confirm.
    form.select(F::kBandList, 2);
    form.select(F::kLineList, 1);
    const auto mean = form.safety();
    EXPECT_EQ(mean[6].permissible, 15);
    EXPECT_DOUBLE_EQ(*mean[6].charge, SiteLaw::MaxCharge(SiteLaw::Invert(fit, SiteLaw::Line::Mean, 15), 60));
    // On the mean line the fitted K itself is handed on, so no equivalent K is shown.
    EXPECT_EQ(form.lawForVibration()->first, form.text(F::kK));
    EXPECT_EQ(form.text(F::kEquivalentK), "");

    // Zero and negative design values give nothing.
    for (const char* distance : {"-3", "0"}) {
        form.write(F::kDistance, distance);
        EXPECT_FALSE(form.safety()[6].charge) << distance;
    }
}

TEST_F(SiteLawFormTest, APermissibleVelocityIsChosenWithinItsRange) {
    form.paste(0, F::kQ, kRecords);
    form.write(F::kDistance, "60");
    form.select(F::kBandList, 2); // 10 Hz < f ≤ 50 Hz: 交通隧道 12～15 cm/s
    // 13 lies within 12–15 and is taken. The charge computed with it is kept so the test can show
    // that refused entries leave it unchanged.
    form.setPermissible(6, "13");
    EXPECT_EQ(form.safety()[6].permissible, 13);
    const double charge = *form.safety()[6].charge;
    // The refused entries are above the range, below it, not a number, and empty. Each one keeps
    // 13 and gives exactly one message, which names the structure.
    for (const char* refused : {"16", "11.9", "abc", ""}) {
        messages.clear();
        form.setPermissible(6, refused);
        EXPECT_EQ(form.safety()[6].permissible, 13) << refused;
        ASSERT_EQ(messages.texts().size(), 1u) << refused;
        EXPECT_NE(messages.texts()[0].find("交通隧道"), std::string::npos) << messages.texts()[0];
    }
    // messages is cleared on each pass, so it now holds only the refusal of the empty text, which
    // counts as not a number.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"交通隧道：安全允许振速不是数字"});
    form.setPermissible(6, "16");
    EXPECT_EQ(messages.texts().back(), "交通隧道：安全允许振速须在12～15 cm/s之间");
    EXPECT_EQ(*form.safety()[6].charge, charge);
    // Another band has its own choice, from its upper value.
    form.select(F::kBandList, 3);
    // Each band keeps its own choice, so the 13 chosen in band 2 does not carry over and band 3
    // starts at its upper value.
    EXPECT_EQ(form.safety()[6].permissible, 20);
}

TEST_F(SiteLawFormTest, TheBandComesFromTheLowestFrequencyUnlessChosen) {
    // The pasted f values are 60, 8.5, none and 120. The lowest recorded f, 8.5, puts the band at
    // f ≤ 10 Hz.
    form.paste(0, F::kQ, "8\t10\t6.5\t60\n27\t20\t3.1\t8.5\n64\t20\t7.9\n125\t50\t1.9\t120\n");
    EXPECT_EQ(form.band(), VibrationStandard::Band::Low);
    const auto statement = [this] { return form.assessment().bandStatement; };
    EXPECT_EQ(statement(),
              "安全允许振速按主振频率 f ≤ 10 Hz 频段取值：按实测主振频率最低值所在频段（f = 8.5 Hz）");
    // Four records raise both warnings: fewer than ten records, and too few records to judge
    // outliers.
    EXPECT_EQ(form.assessment().warnings,
              (std::vector<std::string>{"监测数据少于10组，回归结果离散较大，宜补充监测",
                                        "组数过少，无法判别异常点"}));
    // A band chosen by hand overrides the measured one. The statement then names both bands and
    // also becomes the last warning.
    form.select(F::kBandList, 3);
    EXPECT_EQ(form.band(), VibrationStandard::Band::High);
    EXPECT_EQ(statement(),
              "安全允许振速按主振频率 f > 50 Hz 频段取值：由计算人员选定（按实测主振频率最低值所在频段（f = "
              "8.5 Hz）应为 f ≤ 10 Hz）");
    EXPECT_EQ(form.assessment().warnings.back(), statement());
}

TEST_F(SiteLawFormTest, TheConclusionCountsOnlyOutliersThatTakePart) {
    form.paste(0, F::kQ, kRecords);
    // Returns the value the report recipe gives the conclusion placeholder, or an empty string if
    // the placeholder is absent.
    const auto conclusion = [this] {
        for (const auto& value : form.reportRecipe().values)
            if (value.text == "〔结论〕") return value.value;
        return std::string();
    };
    EXPECT_NE(conclusion().find("有 1 组为异常点"), std::string::npos) << conclusion();
    messages.answerText("仪器松动");
    // Row 9 is still judged an outlier after its exclusion, yet the conclusion no longer mentions
    // outliers because only records taking part are counted.
    form.setIncluded(8, false);
    EXPECT_TRUE(form.rowStates()[8].outlier);
    EXPECT_EQ(conclusion().find("异常点"), std::string::npos) << conclusion();
}

TEST_F(SiteLawFormTest, AConfidenceOutsideItsRangeIsNamed) {
    form.paste(0, F::kQ, kRecords);
    // 0.3 is outside (0.5, 1), so the status names the range, t stays empty and nothing is handed
    // on for the vibration calculation.
    form.write(F::kConfidence, "0.3");
    EXPECT_EQ(form.text(F::kStatus), "置信度须大于0.5且小于1");
    EXPECT_EQ(form.text(F::kT), "");
    EXPECT_FALSE(form.lawForVibration());
    form.write(F::kConfidence, "0.99");
    // The confidence field's full text carries the t value for 0.99 as "t = …" with all its
    // digits.
    EXPECT_EQ(form.fullText(F::kConfidence).substr(0, 13), "t = 2.9979515");
}

TEST_F(SiteLawFormTest, TheRecordsNoteCountsOnlyValidRecordsLeftOut) {
    form.paste(0, F::kQ, kRecords);
    // A tenth row with a v of 0 is invalid. Both it and the ninth row, the outlier, are then left
    // out with a reason.
    form.paste(9, F::kQ, "8\t10\t0\n");
    for (const std::size_t row : {8u, 9u}) {
        messages.answerText("仪器松动");
        form.setIncluded(row, false);
    }
    std::string note;
    for (const auto& value : form.reportRecipe().values)
        if (value.text == "〔监测数据说明〕") note = value.value;
    EXPECT_NE(note.find("共有爆破振动监测数据 10 组，其中有效数据 9 组（其中 1 组经计算人员剔除"),
              std::string::npos)
        << note;
}

TEST_F(SiteLawFormTest, SaveAsBecomesTheFileThatSaveWritesTo) {
    form.paste(0, F::kQ, kRecords);
    // The second save-as dialog opens at the path chosen the first time, and the second choice
    // becomes the file that saveRecords writes to.
    files.answer(PathText(folder / "甲.csv"));
    form.saveRecordsAs();
    files.answer(PathText(folder / "乙.csv"));
    form.saveRecordsAs();
    EXPECT_EQ(files.asked().back().initial, PathText(folder / "甲.csv"));
    form.setCell(0, F::kNote, "改过");
    files.answer(std::nullopt); // 保存 must not ask again
    form.saveRecords();
    // Only the two save-as dialogs were shown; the plain save asked nothing.
    EXPECT_EQ(files.asked().size(), 2u);
    EXPECT_NE(ReadBytes(folder / "乙.csv").find("改过"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "甲.csv").find("改过"), std::string::npos);
}

// The records never go over a file of the program, such as the parameter file of every calculator.
TEST_F(SiteLawFormTest, SaveAsNeverReplacesAFileOfTheProgram) {
    form.paste(0, F::kQ, kRecords);
    std::filesystem::create_directories(folder / "mban");
    // The parameter file is written first so that its bytes can be compared after the attempted
    // save-as.
    WriteBytes(ParameterFilePath(folder.path()), "[2.3]\r\n1=60\r\n");
    files.answer(PathText(ParameterFilePath(folder.path())));
    form.saveRecordsAs();
    EXPECT_EQ(ReadBytes(ParameterFilePath(folder.path())), "[2.3]\r\n1=60\r\n");
    // Exactly one message is shown, saying the output file is the same as an input file, and the
    // parameter file's bytes are unchanged.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.shown()[0].text.find("输出文件与输入文件相同"), std::string::npos)
        << messages.shown()[0].text;
}

TEST_F(SiteLawFormTest, AReportListsAtMostFiveThousandRecords) {
    std::string rows;
    // 5001 rows, with Q from 8 to 57, R from 10 to 79 and v of 2 throughout: one row more than a
    // report lists.
    for (int i = 0; i < 5001; ++i)
        rows += std::to_string(8 + i % 50) + "\t" + std::to_string(10 + i % 70) + "\t2\n";
    form.paste(0, F::kQ, rows);
    const std::string refusal = "监测数据共5001组，超过计算书可逐组列出的5000组，请分批分析后生成计算书";
    EXPECT_EQ(form.writeReport(folder / "zdgl.docx"), refusal);
    // exportReport shows the same refusal, and no document is created.
    form.exportReport();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{refusal});
    EXPECT_FALSE(std::filesystem::exists(folder / "zdgl.docx"));
    form.deleteRows({0});
    // With 5000 rows the limit no longer applies. writeReport still fails here, because the folder
    // has no template, but its text only has to differ from the refusal.
    EXPECT_NE(form.writeReport(folder / "zdgl.docx"), refusal); // no template here, but no refusal either
}

TEST_F(SiteLawFormTest, ImportWithABadCellNamesItAndKeepsTheTable) {
    form.paste(0, F::kQ, "1\t2\t3");
    // The error counts the header line, so 3.1x is named as the third line's third column.
    WriteBytes(folder / "bad.csv", "Q,R,v\n8,10,6.5\n27,20,3.1x\n");
    files.answer(PathText(folder / "bad.csv"));
    form.importRecords();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"读取监测数据失败：第3行第3列“3.1x”不是数字"});
    // A failed import leaves the earlier one-row table untouched.
    ASSERT_EQ(form.rows().size(), 1u);
    EXPECT_EQ(form.rows()[0].cells[F::kQ], "1");
}

TEST_F(SiteLawFormTest, SaveAndOpenKeepTheRecordsAndTheirTicks) {
    form.paste(0, F::kQ, kRecords);
    // A note holding a comma has to come back whole, along with the exclusion of the ninth row.
    form.setCell(0, F::kNote, "拱顶, 北侧");
    messages.answerText("仪器松动");
    form.setIncluded(8, false);
    messages.clear();
    files.answer(PathText(folder / "监测.csv"));
    form.saveRecords();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"保存成功！"});

    // Another program folder, where no table was kept.
    const FormContext elsewhere{messages, files, folder / "elsewhere"};
    SiteLawForm other{elsewhere};
    other.importRecords(); // the same answer: the file just saved
    ASSERT_EQ(other.rows().size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(other.rows()[i].included, form.rows()[i].included) << i;
        for (std::size_t c = 0; c < F::kColumns; ++c)
            EXPECT_EQ(other.rows()[i].cells[c], form.rows()[i].cells[c]) << i << "," << c;
    }
    // The same records and the same exclusions give the same α.
    EXPECT_EQ(other.text(F::kAlpha), form.text(F::kAlpha));

    // A cell that is not a number cannot be written and read back: nothing is written.
    form.setCell(2, F::kV, "七");
    messages.clear();
    form.saveRecords();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"第3行有不是数字的数据，请修改后再保存"});
    EXPECT_EQ(ReadBytes(folder / "监测.csv").find("七"), std::string::npos);
}

// Nothing typed is lost: the table is kept as it changes and is back when the window opens again, with
// every cell as typed (also one that is no number) and the records left out.
TEST_F(SiteLawFormTest, TheTableIsKeptAndBackWhenTheWindowOpensAgain) {
    form.paste(0, F::kQ, kRecords);
    // Quotes and a comma in a note, a non-numeric v, an excluded record and an empty row all have
    // to survive the kept table.
    form.setCell(1, F::kNote, "拱顶, \"北\"侧");
    form.setCell(2, F::kV, "七");
    messages.answerText("仪器松动");
    form.setIncluded(8, false);
    form.addRow();
    // messages is cleared so the test can show that reopening raises no message.
    messages.clear();

    // A second form over the same context with keeping on reads the table the first form kept.
    SiteLawForm reopened{context, F::Keeping::Yes};
    ASSERT_EQ(reopened.rows().size(), form.rows().size());
    for (std::size_t i = 0; i < form.rows().size(); ++i) {
        EXPECT_EQ(reopened.rows()[i].cells, form.rows()[i].cells) << i;
        EXPECT_EQ(reopened.rows()[i].included, form.rows()[i].included) << i;
    }
    EXPECT_EQ(reopened.text(F::kAlpha), form.text(F::kAlpha));
    EXPECT_TRUE(messages.texts().empty());
}

// A kept file that cannot be read is neither shown as an empty table that then overwrites it, nor silently
// passed over.
TEST_F(SiteLawFormTest, AKeptTableThatCannotBeReadIsSaidAndLeftAlone) {
    const std::filesystem::path kept = folder / "mban" / F::kKeptFile;
    // A directory at the kept file's path makes reading it fail.
    std::filesystem::create_directories(kept); // a folder where the file should be
    SiteLawForm opened{context, F::Keeping::Yes};
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(messages.texts()[0].starts_with("上次的监测数据无法读取")) << messages.texts()[0];
    // Editing afterwards must neither replace the directory nor repeat the message.
    opened.paste(0, F::kQ, kRecords);
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_EQ(messages.texts().size(), 1u);
}

// Every change of the table goes back with undo and comes again with redo; a new change ends the redo.
TEST_F(SiteLawFormTest, UndoTakesBackADeleteAndEveryOtherChange) {
    form.paste(0, F::kQ, kRecords);
    const std::vector<F::Row> pasted = form.rows();
    const std::string alpha = form.text(F::kAlpha);
    form.deleteRows({0, 1, 2});
    ASSERT_EQ(form.rows().size(), pasted.size() - 3);
    // Undo restores the nine rows and the fit as they were before the delete.
    form.undo();
    ASSERT_EQ(form.rows().size(), pasted.size());
    for (std::size_t i = 0; i < pasted.size(); ++i)
        EXPECT_EQ(form.rows()[i].cells, pasted[i].cells) << i;
    EXPECT_EQ(form.text(F::kAlpha), alpha);
    // A fresh form in the same folder sees the restored nine rows, so undo rewrites the kept table
    // too.
    EXPECT_EQ((SiteLawForm{context, F::Keeping::Yes}.rows().size()), pasted.size())
        << "the undone table is kept too";
    form.redo();
    EXPECT_EQ(form.rows().size(), pasted.size() - 3);

    // Undo returns to nine rows, and the new edit clears redo. Two undos then step back past the
    // edit and past the paste to the empty table, and nothing is left to undo.
    form.undo();
    form.setCell(0, F::kQ, "9");
    EXPECT_FALSE(form.canRedo());
    form.undo();
    form.undo();
    EXPECT_TRUE(form.rows().empty());
    EXPECT_FALSE(form.canUndo());
}

// 打开 of another file replaces the table only on a yes; into an empty table it reads without asking.
TEST_F(SiteLawFormTest, OpeningAnotherFileAsksBeforeReplacingTheTable) {
    const std::filesystem::path other = folder / "其他.csv";
    WriteBytes(other, "1,10,1\n8,20,1.5\n27,30,1.2\n");
    // Each case opens 其他.csv, which holds three records, in a fresh folder whose table holds one
    // empty row, plus kRecords when typed is true. Without typed records no question is asked.
    const struct {
        const char* name;
        bool typed;
        int answer;
        std::size_t rows;
    } cases[] = {
        {"empty table", false, kAnswerNo, 3},
        {"yes", true, kAnswerYes, 3},
        {"no", true, kAnswerNo, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate folder per case keeps each form's table apart from the others.
        const FormContext fresh{messages, files, folder / c.name};
        SiteLawForm f{fresh};
        f.addRow();
        if (c.typed) f.paste(0, F::kQ, kRecords);
        messages.clear();
        if (c.typed) messages.answerNext(c.answer);
        files.answer(PathText(other));
        f.openRecords();
        EXPECT_EQ(messages.texts(),
                  c.typed ? std::vector<std::string>{"是否替换当前监测数据？"} : std::vector<std::string>{});
        // On a no the nine pasted records stay. Otherwise the file's three records replace the
        // table, the lone empty row included.
        EXPECT_EQ(f.rows().size(), c.rows);
    }
}

} // namespace
