/*
 * Drives the blast-vibration site-law window: the rows the user types, pastes or reads from a file
 * are parsed into records, fitted, and turned into on-screen results, a report recipe and a
 * hand-off to the vibration check. Every row edit first stores the old rows for undo (remember),
 * then calls rowsChanged, which refits and writes the table to its kept file. refit rebuilds
 * m_records and m_states, one state per row, from m_rows. The report, the conclusion and the
 * hand-off all read those states and the fit, so they must only run after refit has seen the
 * current rows.
 */
#include "forms/site_law_form.h"

#include "calc/numeric.h"
#include "calc/vibration_calculator.h"
#include "io/kept_table.h"
#include "io/program_paths.h"
#include "io/report.h"
#include "io/site_records.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>

using namespace SiteLaw;

namespace {
constexpr std::string_view kFilter = "CSV 文件|*.csv;*.txt|所有文件|*.*";
constexpr std::string_view kColumnNames[] = {"药量Q", "距离R", "振速v", "频率f"};
constexpr std::string_view kExtrapolated = "外推";

// A result as read on screen, and the same with every digit.
std::string Rounded(double value, int decimals) {
    return ToText(Round(value, decimals));
}
// A row counts as empty only when all six cells are blank, note and reason included; its inclusion
// flag is not looked at.
bool Empty(const SiteLawForm::Row& row) {
    return std::ranges::all_of(row.cells, [](const std::string& cell) { return cell.empty(); });
}

// A row's record; nothing when Q, R or v, or a given f, is not a number.
std::optional<Record> Parse(const SiteLawForm::Row& row) {
    using F = SiteLawForm;
    const std::optional<double> q = CellNumber(row.cells[F::kQ]);
    const std::optional<double> r = CellNumber(row.cells[F::kR]);
    const std::optional<double> v = CellNumber(row.cells[F::kV]);
    const std::optional<double> f = CellNumber(row.cells[F::kF]);
    if (!q || !r || !v || (!f && !row.cells[F::kF].empty())) return std::nullopt;
    // The line is left 0 here; refit sets it to the row number.
    return Record{*q, *r, *v, f, row.cells[F::kNote], row.included, 0, row.components, row.cells[F::kReason]};
}

// Only the four numeric columns are checked, in table order, so the first bad column is the one
// named; an empty f is allowed.
std::string NotANumber(const SiteLawForm::Row& row) {
    for (std::size_t c = 0; c < std::size(kColumnNames); ++c)
        if (!CellNumber(row.cells[c]) && (c != SiteLawForm::kF || !row.cells[c].empty()))
            return std::string(kColumnNames[c]) + "不是数字";
    return {};
}

// Every digit of a double ("%.17g"), whatever the process locale.
std::string Full(double value) {
    // 64 chars is ample for 17 significant digits, a sign and an exponent, and to_chars ignores
    // the locale.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 17);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

SiteLawForm::SiteLawForm(const FormContext& context, Keeping keeping) : Form(context) {
    addField(kConfidence, FieldKind::Input, "0.95");
    addField(kDistance, FieldKind::Input);
    addField(kCharge, FieldKind::Input);
    for (std::string_view result : kResults)
        addField(result, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kStatus, FieldKind::Result);
    // List entry 0 picks the band from the records' frequencies, so each later entry i is band i −
    // 1 (see band()).
    std::vector<std::string> bands = {"按实测频率"};
    for (std::string_view name : VibrationStandard::kBandNames)
        bands.emplace_back(name);
    addList(kBandList, std::move(bands));
    addList(kLineList, {"预测上限（按置信度）", "回归线（均值，超越概率约50%）"});
    // Both lists start on entry 0: the band from the records, and the prediction bound.
    restoreSelection(kBandList, 0);
    restoreSelection(kLineList, 0);

    // The reactions: the fit hangs on the records and the confidence, the equivalent K also on the design
    // point and the line; the safety table is recomputed whenever it is shown.
    for (std::string_view input : {kConfidence, kDistance, kCharge})
        onChange(input, [this] { refit(); });
    onSelect(kLineList, [this] { refit(); });
    // Kept rows are loaded before the first refit, so the window opens with their fit already
    // shown.
    if (keeping == Keeping::Yes) restoreKeptRows();
    refit();
}

void SiteLawForm::restoreKeptRows() {
    const std::filesystem::path path = KeptTablePath(context().programDir, kKeptFile);
    KeptTable kept = ReadKeptTable(path);
    // A missing kept file is no error: m_kept is still set, the table starts empty and the first
    // change creates the file.
    if (kept.error && kept.error->code != std::errc::no_such_file_or_directory) {
        // Not written over either: what it holds may be the only copy of the records.
        showMessage("上次的监测数据无法读取，本次修改不会自动保存：\n" + Describe(*kept.error));
        return;
    }
    m_kept = path;
    // Cells beyond the six columns are dropped and missing ones stay empty; a seventh cell of "否"
    // marks the row as excluded.
    for (std::vector<std::string>& cells : kept.rows) {
        Row row;
        for (std::size_t c = 0; c < kColumns && c < cells.size(); ++c)
            row.cells[c] = std::move(cells[c]);
        row.included = !(cells.size() > kColumns && cells[kColumns] == "否");
        m_rows.push_back(std::move(row));
    }
}

void SiteLawForm::keepRows() {
    if (m_kept.empty()) return;
    TableCells cells;
    for (const Row& row : m_rows) {
        cells.emplace_back(row.cells.begin(), row.cells.end());
        // A seventh cell records exclusion, read back by restoreKeptRows: empty for an included
        // row, "否" for an excluded one.
        cells.back().push_back(row.included ? "" : "否");
    }
    const std::optional<FileError> error = WriteKeptTable(m_kept, cells);
    // Only the first failure of a run is reported; a later success clears the flag, so a failure
    // after it is reported again.
    if (error && !m_keepFailed) showMessage("监测数据未能自动保存：\n" + Describe(*error));
    m_keepFailed = error.has_value();
}

void SiteLawForm::remember() {
    m_history.remember(m_rows);
}

void SiteLawForm::rowsChanged() {
    // Fitted first: a message about keeping shows the window, which draws the rows with their states.
    refit();
    keepRows();
}

void SiteLawForm::show(std::optional<std::vector<Row>> rows) {
    // An empty undo or redo history gives nothing, and the rows and files stay untouched.
    if (!rows) return;
    m_rows = std::move(*rows);
    rowsChanged();
}

void SiteLawForm::undo() {
    // The current rows are handed to the history so that redo can bring them back.
    show(m_history.undo(m_rows));
}

void SiteLawForm::redo() {
    show(m_history.redo(m_rows));
}

const std::vector<std::string_view>& SiteLawForm::keyTable() const {
    static const std::vector<std::string_view> none;
    return none;
}

std::optional<std::string> SiteLawForm::ReportRefusal(std::size_t records) {
    // Exactly kMostReportRecords records is still allowed; one more is refused.
    if (records > kMostReportRecords)
        return "监测数据共" + std::to_string(records) + "组，超过计算书可逐组列出的" +
               std::to_string(kMostReportRecords) + "组，请分批分析后生成计算书";
    return std::nullopt;
}

std::optional<std::string> SiteLawForm::reportRefusal() const {
    return ReportRefusal(m_records.size());
}

ReportRecipe SiteLawForm::reportRecipe() const {
    ReportRecipe recipe{"zdgl.dotx", "爆破振动规律分析计算书.doc", {}, 20, "自动生成计算书成功！"};
    // Each result field is its own placeholder name in the template.
    for (std::string_view field : {kCount, kAlpha, kK, kR2, kS, kT, kConfidence})
        recipe.placeholders.push_back({std::string(field), std::string(field)});
    const auto say = [&recipe](std::string placeholder, std::string value) {
        recipe.values.push_back({std::move(placeholder), std::move(value)});
    };
    // The records table is added first, so it is the first table of the recipe, ahead of the
    // safety table.
    addRecords(recipe);

    const Fit* fit = m_fit.fit ? &*m_fit.fit : nullptr;
    const Assessment assessed = assessment();
    std::string warningText;
    for (const std::string& warning : assessed.warnings)
        warningText += warning + "。";
    if (fit) {
        say("〔回归说明〕", "回归得到本场地的场地系数 K = " + Rounded(fit->K, 2) +
                                "、衰减指数 α = " + Rounded(fit->alpha, 3) + "。监测数据、回归线和置信度 " +
                                ToText(fit->confidence) + " 的预测上限见图1。" + warningText);
        constexpr PictureSize kSize{15, 8};
        ReportPicture picture{
            "〔振动规律图〕",
            {{}, kSize.widthCm, kSize.heightCm, "监测数据、回归线与预测上限（双对数坐标）"}};
        // Without a picture maker the picture keeps an empty image but still fills its
        // placeholder.
        if (context().pictures)
            picture.picture.png = context().pictures->siteLawChart(m_fit.fit, m_records, kSize);
        recipe.pictures.push_back(std::move(picture));
    } else {
        say("〔回归说明〕", "监测数据不能回归：" + m_fit.error + "。");
        // With no fit the chart placeholder is replaced by empty text instead of a picture.
        say("〔振动规律图〕", "");
    }

    const std::vector<SafetyRow>& safe = assessed.classes;
    // The names are crossed on purpose: a given distance R yields the largest charge per table
    // row, and a given charge Q yields the smallest distance.
    const bool charges = designValue(kDistance).has_value(), distances = designValue(kCharge).has_value();
    std::vector<std::vector<std::string>> rows;
    // The mark raised after the figure, so that the cell keeps to one line.
    const auto figure = [](const std::optional<double>& x, bool extrapolated) {
        return x ? Rounded(*x, 2) + (extrapolated ? ooxml::Superscript(kExtrapolated) : "")
                 : std::string("—");
    };
    // The range column reads the class's range text for the band the assessment used.
    for (std::size_t k = 0; k < safe.size(); ++k)
        rows.push_back({std::to_string(k + 1), std::string(safe[k].structure),
                        std::string(VibrationStandard::kRanges[k][static_cast<std::size_t>(assessed.band)]),
                        ToText(safe[k].permissible), figure(safe[k].charge, safe[k].extrapolated),
                        figure(safe[k].distance, safe[k].extrapolated)});
    ReportTable table{"〔安全计算表〕", ReportTableOf({"序号", "保护对象类别", "范围（cm/s）", "V（cm/s）",
                                                       "最大单段药量（kg）", "最小安全距离（m）"},
                                                      std::move(rows))};
    table.table.columnWidthsCm = {1.0, 4.25, 2.1, 1.9, 2.7, 2.7};
    recipe.tables.push_back(std::move(table));

    std::string method = assessed.bandStatement + "。各类保护对象的安全允许振速 V 在该频段的取值范围内选定。";
    if (fit) {
        // With the bound line the exceedance probability is 1 − confidence, for example 0.95 gives
        // 0.05; the mean line gives about 50%.
        method += line() == Line::Bound ? "反算采用置信度 " + ToText(fit->confidence) +
                                              " 的单侧预测上限（t = " + Rounded(fit->t, 4) +
                                              "），即按该药量和距离爆破时实测振速超过 V 的概率不大于 " +
                                              ToText(Round(1 - fit->confidence, 4)) + "。"
                                        : "反算采用回归线（均值），实测振速超过 V 的概率约为 50%。";
        // With both R and Q given, the two clauses join as "…最大单段药量，单段药量 Q = … kg 时的最小安全距离。".
        if (charges) method += "表3 列出距离 R = " + text(kDistance) + " m 处的最大单段药量";
        if (charges && distances) method += "，";
        if (distances)
            method += std::string(charges ? "" : "表3 列出") + "单段药量 Q = " + text(kCharge) +
                      " kg 时的最小安全距离";
        if (charges || distances) method += "。";
        if (!charges && !distances)
            method += "未给定距离 R 和单段药量 Q，表3 仅列出各类保护对象的安全允许振速。";
        else if (!assessed.noInversion.empty())
            method += assessed.noInversion + "，表3 中不列最大单段药量和最小安全距离。";
        if (std::ranges::any_of(safe, [](const SafetyRow& r) { return r.extrapolated; }))
            method += std::string(kExtrapolationNote) + "，应慎用。";
        // Same condition under which lawForVibration yields an equivalent K, so the sentence
        // appears only when that figure is shown.
        if (charges && distances && line() == Line::Bound)
            method += "在设计点（R = " + text(kDistance) + " m，Q = " + text(kCharge) +
                      " kg）处，与预测上限等值的场地系数（等效 K）为 " + text(kEquivalentK) +
                      "，用于爆破振速验算。";
    } else {
        method += "监测数据不能回归，表3 仅列出各类保护对象的安全允许振速。";
    }
    say("〔安全计算说明〕", method);
    say("〔结论〕", conclusion());
    return recipe;
}

// One row per record of the table, as the window lists them, with what became of each.
void SiteLawForm::addRecords(ReportRecipe& recipe) const {
    std::vector<std::vector<std::string>> rows;
    int valid = 0, excluded = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // Blank rows are left out, but the numbers of the rows that are listed still count them,
        // matching the window.
        if (Empty(row)) continue;
        const RowState& state = m_states[i];
        // The status follows a fixed priority: an error, then exclusion (with its reason), then
        // outlier, then taking part.
        std::string status = state.error ? "无效：" + *state.error
                             : !row.included
                                 ? "剔除：" + (row.cells[kReason].empty() ? "未注明原因" : row.cells[kReason])
                             : state.outlier ? "异常点"
                                             : "参与回归";
        // Valid counts every error-free row, excluded ones too; excluded counts only error-free
        // rows that were left out.
        valid += !state.error;
        excluded += !state.error && !row.included;
        if (!row.cells[kNote].empty()) status += "；" + row.cells[kNote];
        rows.push_back({std::to_string(i + 1), row.cells[kQ], row.cells[kR], row.cells[kV],
                        row.cells[kF].empty() ? "—" : row.cells[kF],
                        state.scaledCharge ? Rounded(*state.scaledCharge, 4) : "—",
                        state.studentized ? Rounded(*state.studentized, 2) : "—", std::move(status)});
    }
    ReportTable table{"〔监测数据表〕", ReportTableOf({"序号", "Q（kg）", "R（m）", "v（cm/s）", "f（Hz）",
                                                       "比例药量", "学生化残差", "说明"},
                                                      std::move(rows))};
    table.table.columnWidthsCm = {0.9, 1.6, 1.4, 1.9, 1.6, 1.6, 1.9, 3.75};
    recipe.tables.push_back(std::move(table));
    std::string limit;
    // The outlier rule is described only when the fit has enough records for outliers to be
    // flagged.
    if (m_fit.fit && m_fit.fit->n >= kOutlierMinimum)
        limit = "学生化残差为外学生化残差，其绝对值超过 Bonferroni 界限（自由度 n − 3 的 t 分布的 1 − "
                "0.05/(2n) 分位数）的数据标为异常点；";
    // m_records holds every row that parsed, those failing validity included, so the total can
    // exceed the valid count.
    recipe.values.push_back(
        {"〔监测数据说明〕", "本次分析共有爆破振动监测数据 " + std::to_string(m_records.size()) +
                                 " 组，其中有效数据 " + std::to_string(valid) + " 组" +
                                 (excluded ? "（其中 " + std::to_string(excluded) +
                                                 " 组经计算人员剔除，不参与回归，剔除原因见表1）"
                                           : std::string()) +
                                 "，见表1。表中 Q 为单段最大药量，R 为爆心距（爆源至测点的距离），v "
                                 "为质点峰值振动速度（三分量记录取最大分量），"
                                 "f 为主振频率，比例药量为 Q 的立方根与 R 之比（单位 kg 的立方根每米）。" +
                                 limit + "异常点只作标记，剔除与否由计算人员判断并注明原因。"});
}

std::string SiteLawForm::conclusion() const {
    if (!m_fit.fit)
        return "监测数据不能回归（" + m_fit.error +
               "），本计算书未能给出场地系数和衰减指数，应补充或核对监测数据后重新分析。";
    const Fit& fit = *m_fit.fit;
    std::string text =
        "根据 " + std::to_string(fit.n) +
        " 组参与回归的监测数据，按萨道夫斯基公式回归得到本场地的场地系数 K = " + Rounded(fit.K, 2) +
        "、衰减指数 α = " + Rounded(fit.alpha, 3) +
        (fit.r2 ? "（决定系数 r² = " + Rounded(*fit.r2, 4) + "）"
                : std::string("（各组振速相同，r² 无定义）")) +
        "。";
    int outliers = 0;
    // Only included rows are counted; outlier is set only for error-free rows of a fitted table.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        outliers += m_rows[i].included && m_states[i].outlier;
    if (outliers > 0)
        text += "参与回归的数据中有 " + std::to_string(outliers) + " 组为异常点，宜核查其监测记录。";
    if (fit.n < kFewRecords) text += "监测数据少于10组，回归结果离散较大，宜补充监测。";
    text += line() == Line::Bound ? "表3 按置信度 " + ToText(fit.confidence) + " 的单侧预测上限反算。"
                                  : "表3 按回归线（均值）反算，实测振速超过安全允许振速的概率约为 50%。";
    // When inversion is impossible the design advice is left off and the text ends with a call to
    // check the data.
    if (const Assessment assessed = assessment(); !assessed.noInversion.empty())
        return text + assessed.noInversion + "，应核查或补充监测数据。";
    const bool charges = designValue(kDistance).has_value(), distances = designValue(kCharge).has_value();
    if (charges) text += "爆破设计时，各保护对象处的单段药量不应超过表3 所列最大单段药量";
    if (charges && distances) text += "，";
    if (distances)
        text +=
            std::string(charges ? "" : "爆破设计时，") + "爆源至保护对象的距离不应小于表3 所列最小安全距离";
    if (charges || distances) text += "。";
    return text;
}

void SiteLawForm::setCell(std::size_t row, Column column, std::string text) {
    // An index past the end changes nothing and leaves no undo step.
    if (row >= m_rows.size()) return;
    // A velocity or frequency typed over replaces the components it came from.
    remember();
    // Typing over v or f drops the stored components, so the row's v and f are no longer tied to
    // them.
    if (column == kV || column == kF) m_rows[row].components.reset();
    m_rows[row].cells[column] = std::move(text);
    rowsChanged();
}

void SiteLawForm::setIncluded(std::size_t row, bool included) {
    // Setting the flag it already has is no change and leaves no undo step.
    if (row >= m_rows.size() || m_rows[row].included == included) return;
    std::string reason;
    if (!included) {
        // The view is refreshed before the prompt is shown.
        updateView();
        const std::optional<std::string> asked =
            context().messages.ask("请输入剔除第" + std::to_string(row + 1) + "组数据的原因（如仪器松动）：");
        // Cancelling, or a reason of only spaces and tabs, leaves the row included and records no
        // undo step.
        if (!asked) return;
        if (asked->find_first_not_of(" \t") == std::string::npos) {
            showMessage("未注明剔除原因，第" + std::to_string(row + 1) + "组数据仍参与回归");
            return;
        }
        reason = *asked;
    }
    remember();
    // Including a row again clears its reason, since reason is then empty.
    m_rows[row].cells[kReason] = std::move(reason);
    m_rows[row].included = included;
    rowsChanged();
}

void SiteLawForm::addRow() {
    remember();
    m_rows.emplace_back();
    rowsChanged();
}

void SiteLawForm::deleteRows(std::vector<std::size_t> rows) {
    // Sorted high to low and then made unique, so erasing a higher index never shifts a lower one
    // still to come; for example {1, 3, 1} becomes {3, 1}.
    std::ranges::sort(rows, std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Nothing to delete is no change, and no step to undo.
    std::erase_if(rows, [this](std::size_t row) { return row >= m_rows.size(); });
    if (rows.empty()) return;
    remember();
    for (const std::size_t row : rows)
        if (row < m_rows.size()) m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    rowsChanged();
}

void SiteLawForm::paste(std::size_t row, Column column, std::string_view text) {
    if (text.ends_with('\n')) text.remove_suffix(1); // a spreadsheet ends its last row too
    remember();
    std::size_t r = row;
    // Each line fills one row; an empty text still gives one empty line, which blanks the starting
    // cell. For example "1\t2\n3" pasted at row 0, column Q sets row 0 Q = 1 and R = 2, then row 1
    // Q = 3.
    for (std::size_t start = 0; start <= text.size(); ++r) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Rows are added as needed, so a paste can reach past the last row.
        if (r >= m_rows.size()) m_rows.resize(r + 1);
        std::size_t c = column;
        // Cells past the last column are dropped; a line with fewer cells leaves the cells after
        // them as they were.
        for (std::size_t cell = 0; c < kColumns; ++c) {
            const std::size_t tab = line.find('\t', cell);
            if (c == kV || c == kF) m_rows[r].components.reset();
            m_rows[r].cells[c] =
                std::string(line.substr(cell, tab == std::string_view::npos ? tab : tab - cell));
            if (tab == std::string_view::npos) break;
            cell = tab + 1;
        }
    }
    rowsChanged();
}

void SiteLawForm::refit() {
    m_records.clear();
    // One fresh state per row, blank rows included, so row indices and state indices stay aligned;
    // rowOf maps each record back to its row.
    m_states.assign(m_rows.size(), {});
    std::vector<std::size_t> rowOf;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (Empty(m_rows[i])) continue; // a row just added, not yet typed into
        std::optional<Record> record = Parse(m_rows[i]);
        if (!record) {
            // A row that does not parse gets its error but no record, so it takes no part in the
            // fit.
            m_states[i].error = NotANumber(m_rows[i]);
            continue;
        }
        record->line = static_cast<int>(i + 1);
        // A parsed row that fails validity keeps its record in m_records, with its error, but gets
        // no scaled charge.
        m_states[i].error = Invalidity(*record);
        if (!m_states[i].error)
            m_states[i].scaledCharge = std::pow(record->charge, kCubeRootExponent) / record->distance;
        m_records.push_back(std::move(*record));
        rowOf.push_back(i);
    }

    m_fit = FitRecords(m_records, ToNumber(text(kConfidence)));
    for (std::size_t k = 0; k < m_records.size(); ++k) {
        RowState& state = m_states[rowOf[k]];
        // Rows with an error get no residual or outlier mark, and with no fit none do.
        if (!m_fit.fit || state.error) continue;
        state.studentized = m_fit.fit->studentized(m_records[k]);
        state.outlier = m_fit.fit->outlier(m_records[k]);
    }

    const Fit* f = m_fit.fit ? &*m_fit.fit : nullptr;
    write(kCount, f ? ToText(std::int32_t{f->n}) : "");
    write(kAlpha, f ? Rounded(f->alpha, 3) : "");
    write(kK, f ? Rounded(f->K, 2) : "");
    write(kR2, f && f->r2 ? Rounded(*f->r2, 4) : "");
    write(kS, f ? Rounded(f->s, 4) : "");
    write(kT, f ? Rounded(f->t, 4) : "");
    const auto law = lawForVibration();
    // With the mean line the hand-off K is just K, so this field stays empty.
    write(kEquivalentK, law && line() == Line::Bound ? Rounded(ToNumber(law->first), 2) : "");
    // For example K = 150.234 and α = 1.5678 show as "v = 150.23·(Q^(1/3)/R)^1.568"; with no fit
    // the field gives the fit's error.
    write(kStatus, f ? "v = " + Rounded(f->K, 2) + "·(Q^(1/3)/R)^" + Rounded(f->alpha, 3) : m_fit.error);
}

std::string SiteLawForm::fullText(std::string_view result) const {
    if (!m_fit.fit) return {};
    const Fit& f = *m_fit.fit;
    if (result == kCount) return ToText(std::int32_t{f.n});
    if (result == kAlpha) return Full(f.alpha);
    if (result == kK) return Full(f.K);
    if (result == kR2) return f.r2 ? Full(*f.r2) : std::string();
    if (result == kS) return Full(f.s);
    // The confidence has no figure of its own here, so its tooltip shows the t quantile with n − 2
    // degrees of freedom.
    if (result == kConfidence || result == kT)
        return "t = " + Full(f.t) + "（自由度 " + std::to_string(f.n - 2) + "）";
    if (result == kEquivalentK) {
        const auto law = lawForVibration();
        return law && line() == Line::Bound
                   ? law->first + "：在设计点（R、Q）处与预测上限等值的K，“用于振速计算”传给振速验算"
                   : std::string();
    }
    return {};
}

VibrationStandard::Band SiteLawForm::band() const {
    const int chosen = selection(kBandList);
    // Entry 0, or no selection, takes the band from the records; for example entry 2 is band 1.
    if (chosen <= 0) return BandFromRecords(m_records).band;
    return static_cast<VibrationStandard::Band>(chosen - 1);
}

Line SiteLawForm::line() const {
    // Only entry 1 means the mean line; entry 0 or no selection means the bound.
    return selection(kLineList) == 1 ? Line::Mean : Line::Bound;
}

std::optional<double> SiteLawForm::designValue(std::string_view field) const {
    const std::optional<double> value = CellNumber(text(field));
    // Only a positive finite number counts as given; blank, zero, negative, infinite or NaN gives
    // nothing.
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

void SiteLawForm::setPermissible(std::size_t k, std::string_view text) {
    if (k >= VibrationStandard::kClassCount) return;
    const std::optional<double> v = CellNumber(text);
    const auto problem =
        v ? CheckPermissible(k, band(), *v) : std::optional<std::string>("安全允许振速不是数字");
    if (problem) {
        showMessage(std::string(VibrationCalculator::kClasses[k].text) + "：" + *problem);
        return;
    }
    // Stored for the band now in use, so each band keeps its own choice of V; nothing is refit,
    // and the assessment reads it on its next call.
    m_permissible[k][static_cast<std::size_t>(band())] = v;
}

Assessment SiteLawForm::assessment() const {
    Design design;
    design.line = line();
    // The band is passed on only when chosen in the list, but the V values are always looked up
    // under band(), which is then the band from the records.
    if (selection(kBandList) > 0) design.band = band();
    for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k)
        design.permissible[k] = m_permissible[k][static_cast<std::size_t>(band())];
    design.distance = designValue(kDistance);
    design.charge = designValue(kCharge);
    return Assess(m_records, m_fit.fit ? &*m_fit.fit : nullptr, design);
}

std::optional<std::pair<std::string, std::string>> SiteLawForm::lawForVibration() const {
    if (!m_fit.fit) return std::nullopt;
    const Fit& fit = *m_fit.fit;
    // Rounded as the window shows them (K 2 decimals, α 3): the check reads the figures the user saw.
    if (line() == Line::Mean) return std::pair{Rounded(fit.K, 2), Rounded(fit.alpha, 3)};
    const std::optional<double> distance = designValue(kDistance), charge = designValue(kCharge);
    // The bound line gives a K only at a design point, so both R and Q must be given.
    if (!distance || !charge) return std::nullopt;
    return std::pair{Rounded(EquivalentK(fit, Line::Bound, *charge, *distance), 2), Rounded(fit.alpha, 3)};
}

std::string SiteLawForm::handOffProblem() const {
    if (!m_fit.fit) return m_fit.error;
    // With a fit, a missing hand-off can only come from the bound line without a full design
    // point.
    return "请先输入距离R和单段药量Q：按预测上限传给振速验算的K是该设计点处的等效K";
}

void SiteLawForm::openRecords() {
    readFile(true);
}

void SiteLawForm::importRecords() {
    readFile(false);
}

void SiteLawForm::readFile(bool replace) {
    const std::optional<std::string> chosen = context().files.chooseOpenFile(kFilter, m_file);
    // Cancelling the dialog changes nothing.
    if (!chosen) return;
    const RecordsRead read = ReadRecordsFile(Utf8Path(*chosen));
    if (!read.error.empty()) {
        // The table stays as it was.
        showMessage("读取监测数据失败：" + read.error);
        return;
    }
    const bool typed = std::ranges::any_of(m_rows, [](const Row& row) { return !Empty(row); });
    // Asks only when replacing rows that hold typed data; any answer but Yes keeps the table as it
    // was.
    if (replace && typed && showMessage("是否替换当前监测数据？", Buttons::YesNo) != kAnswerYes) return;
    // Remembered only after every check has passed, so a failed or refused read leaves no undo
    // step.
    remember();
    if (replace) {
        m_rows.clear();
        // Only opening a file makes it the save target; importing keeps the earlier one.
        m_file = *chosen;
    }
    for (const Record& r : read.records) {
        Row row;
        row.cells = {CellText(r.charge),
                     CellText(r.distance),
                     CellText(r.velocity),
                     r.frequency ? CellText(*r.frequency) : std::string(),
                     r.note,
                     r.exclusionReason};
        row.included = r.included;
        row.components = r.components;
        m_rows.push_back(std::move(row));
    }
    rowsChanged();
}

void SiteLawForm::saveRecords() {
    // With no file opened or saved yet, saving asks for a path.
    if (m_file.empty()) {
        saveRecordsAs();
        return;
    }
    writeFile(m_file);
}

void SiteLawForm::saveRecordsAs() {
    const std::optional<std::string> chosen =
        context().files.chooseSaveFile(kFilter, m_file.empty() ? "爆破振动监测数据.csv" : m_file);
    if (!chosen) return;
    writeFile(*chosen);
}

void SiteLawForm::writeFile(const std::string& path) {
    std::vector<Record> records;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Blank rows are skipped; rows that parse but fail validity are still written.
        if (Empty(m_rows[i])) continue;
        std::optional<Record> record = Parse(m_rows[i]);
        // A cell that is not a number could not be read back: refuse rather than lose it.
        if (!record) {
            showMessage("第" + std::to_string(i + 1) + "行有不是数字的数据，请修改后再保存");
            return;
        }
        records.push_back(std::move(*record));
    }
    if (const auto error = WriteOutputFile(Utf8Path(path), FormatRecords(records), context().programDir)) {
        showMessage("保存失败：" + Describe(*error));
        return;
    }
    // The path becomes the save target only after a successful write, so a failed save-as keeps
    // the old one.
    m_file = path;
    showMessage("保存成功！");
}
