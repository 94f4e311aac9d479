#pragma once

#include "calc/site_law.h"
#include "forms/form.h"
#include "forms/undo_history.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The behaviour of the window "爆破振动规律分析": a table of monitoring records as the user typed them, the
// site law fitted to them, and the safe charge per delay and safe distance for every structure class.
// Every change of the records or of an input refits and recomputes at once; there is no calculate button.
class SiteLawForm : public Form {
public:
    // Inputs.
    static constexpr std::string_view kConfidence = "编辑框_置信度";
    static constexpr std::string_view kDistance = "编辑框_距离R";
    static constexpr std::string_view kCharge = "编辑框_单段药量Q";
    static constexpr std::string_view kBandList = "组合框_频带"; // 0: from the records' f, then the bands
    static constexpr std::string_view kLineList =
        "组合框_回归线"; // 0: the prediction bound, 1: the mean line
    // Results, rounded for reading; fullText() has every digit.
    static constexpr std::string_view kCount = "编辑框_n";
    static constexpr std::string_view kAlpha = "编辑框_α";
    static constexpr std::string_view kK = "编辑框_K";
    static constexpr std::string_view kR2 = "编辑框_r2";
    static constexpr std::string_view kS = "编辑框_s";
    static constexpr std::string_view kT = "编辑框_t";
    // The K that hands the chosen line at the design point (R, Q) on to the vibration check.
    static constexpr std::string_view kEquivalentK = "编辑框_等效K";
    static constexpr std::string_view kStatus = "编辑框_回归说明"; // why there is no fit, or the fit's law
    static constexpr std::array<std::string_view, 7> kResults = {kCount, kAlpha, kK,          kR2,
                                                                 kS,     kT,     kEquivalentK};

    enum Column { kQ, kR, kV, kF, kNote, kReason };
    static constexpr std::size_t kColumns = 6;
    struct Row {
        std::array<std::string, kColumns> cells;
        bool included = true;
        // Kept from a file while v and f are not typed over; v and f show the largest of them.
        std::optional<std::array<SiteLaw::Component, 3>> components;
    };
    // What the table shows beside a row.
    struct RowState {
        std::optional<std::string> error; // why the row takes no part
        bool outlier = false;
        std::optional<double> studentized;
        std::optional<double> scaledCharge; // Q^(1/3) / R of a valid row
    };
    using SafetyRow = SiteLaw::ClassLimit;
    static constexpr std::size_t kMostReportRecords = 5000; // a report lists every record
    // Why a report of so many records cannot be made, or nothing.
    static std::optional<std::string> ReportRefusal(std::size_t records);

    // The window keeps its table between sessions; the command-line tool, which reads its records from a
    // file, does not.
    enum class Keeping { No, Yes };
    explicit SiteLawForm(const FormContext& context, Keeping keeping = Keeping::No);

    std::string_view section() const override { return {}; }
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;
    std::optional<std::string> reportRefusal() const override;

    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<RowState>& rowStates() const { return m_states; }
    void setCell(std::size_t row, Column column, std::string text);
    // Leaving a record out asks for the reason, and without one the record stays in.
    void setIncluded(std::size_t row, bool included);
    void addRow();
    // Rows by index, in any order; indices past the end are ignored.
    void deleteRows(std::vector<std::size_t> rows);
    // Spreadsheet cells (tab between cells, a line per row) from the given cell on; rows are added as needed.
    void paste(std::size_t row, Column column, std::string_view text);

    // The 文件 menu and the table's buttons: "打开" replaces the records by a file's, "导入" adds a file's,
    // "保存" writes them to the file last opened or saved (asking the first time), "另存为" always asks.
    void openRecords();
    void importRecords();
    void saveRecords();
    void saveRecordsAs();

    // Every change of the table can be taken back and done again, as far back as the window was opened.
    void undo();
    void redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }

    // The file the table is kept in between sessions (mban/zdjc.csv).
    static constexpr const char* kKeptFile = "zdjc.csv";

    const SiteLaw::FitResult& fit() const { return m_fit; }
    // The records as the model takes them (valid rows with their row number as line; others for listing).
    const std::vector<SiteLaw::Record>& records() const { return m_records; }
    // V of a class in the band in use, typed by the user; a text that is no number within the class's range
    // is refused with a message and the earlier V kept.
    void setPermissible(std::size_t classIndex, std::string_view text);
    // The band, the safety table and the notes on them for the choices made.
    SiteLaw::Assessment assessment() const;
    std::vector<SafetyRow> safety() const { return assessment().classes; }
    VibrationStandard::Band band() const;
    SiteLaw::Line line() const;
    // A result with all its digits (for the confidence: its quantile), for the tooltip; empty with no fit.
    std::string fullText(std::string_view result) const;
    // K (equivalent at the design point) and α as the vibration window takes them; nothing, and
    // handOffProblem() says why, when there is none.
    std::optional<std::pair<std::string, std::string>> lawForVibration() const;
    std::string handOffProblem() const;

private:
    void refit();
    // Before a change of the rows: the rows as they were, for undo.
    void remember();
    // After a change of the rows: kept on disk and fitted again.
    void rowsChanged();
    // The rows back as the top of `from` holds them; the rows now go on `to`.
    void show(std::optional<std::vector<Row>> rows);
    void keepRows();
    void restoreKeptRows();
    void addRecords(ReportRecipe& recipe) const;
    std::string conclusion() const;
    void readFile(bool replace);
    void writeFile(const std::string& path);
    std::optional<double> designValue(std::string_view field) const;

    std::vector<Row> m_rows;
    std::vector<RowState> m_states;
    std::vector<SiteLaw::Record> m_records; // one per non-empty row
    SiteLaw::FitResult m_fit;
    std::string m_file; // where "保存" writes
    UndoHistory<std::vector<Row>> m_history;
    std::filesystem::path m_kept; // empty: the table is not kept (its file could not be read)
    bool m_keepFailed = false;    // said once, not at every keystroke
    // V chosen per class and band; nothing for the upper value of the range.
    std::array<std::array<std::optional<double>, VibrationStandard::kBandCount>,
               VibrationStandard::kClassCount>
        m_permissible{};
};
