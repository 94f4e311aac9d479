#pragma once

#include "calc/site_law.h"
#include "forms/form.h"

#include <array>
#include <cstddef>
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
    static constexpr std::string_view kBandList = "组合框_频带";
    static constexpr std::string_view kLineList = "组合框_回归线";
    // Results, rounded for reading; fullText() has every digit.
    static constexpr std::string_view kCount = "编辑框_n";
    static constexpr std::string_view kAlpha = "编辑框_α";
    static constexpr std::string_view kK = "编辑框_K";
    static constexpr std::string_view kR2 = "编辑框_r2";
    static constexpr std::string_view kS = "编辑框_s";
    static constexpr std::string_view kKc = "编辑框_Kc";
    static constexpr std::string_view kStatus = "编辑框_回归说明"; // why there is no fit, or the fit's law
    static constexpr std::array<std::string_view, 6> kResults = {kCount, kAlpha, kK, kR2, kS, kKc};

    enum Column { kQ, kR, kV, kF, kNote };
    static constexpr std::size_t kColumns = 5;
    struct Row {
        std::array<std::string, kColumns> cells;
        bool included = true;
    };
    // What the table shows beside a row.
    struct RowState {
        std::optional<std::string> error; // why the row takes no part
        bool outlier = false;
        std::optional<double> scaledCharge; // Q^(1/3) / R of a valid row
    };
    struct SafetyRow {
        std::string_view structure;
        double permissible = 0;         // V, cm/s
        std::optional<double> charge;   // Q_max at the distance, kg
        std::optional<double> distance; // R_min for the charge, m
    };

    explicit SiteLawForm(const FormContext& context);

    std::string_view section() const override { return {}; }
    const std::vector<std::string_view>& keyTable() const override;
    ReportRecipe reportRecipe() const override;

    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<RowState>& rowStates() const { return m_states; }
    void setCell(std::size_t row, Column column, std::string text);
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

    const SiteLaw::FitResult& fit() const { return m_fit; }
    // The records as the model takes them (valid rows with their row number as line; others for listing).
    const std::vector<SiteLaw::Record>& records() const { return m_records; }
    std::vector<SafetyRow> safety() const;
    VibrationStandard::Band band() const;
    SiteLaw::Line line() const;
    // A result with all its digits (for the confidence: its quantiles), for the tooltip; empty with no fit.
    std::string fullText(std::string_view result) const;
    // K (of the chosen line) and α as the vibration window takes them.
    std::optional<std::pair<std::string, std::string>> lawForVibration() const;

private:
    void refit();
    void addRecords(ReportRecipe& recipe) const;
    std::string conclusion() const;
    void readFile(bool replace);
    void writeFile(const std::string& path);

    std::vector<Row> m_rows;
    std::vector<RowState> m_states;
    std::vector<SiteLaw::Record> m_records; // one per non-empty row
    SiteLaw::FitResult m_fit;
    std::string m_file; // where "保存" writes
};
