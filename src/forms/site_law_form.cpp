#include "forms/site_law_form.h"

#include "calc/numeric.h"
#include "calc/vibration_calculator.h"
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
constexpr std::string_view kFilter = "CSV文件(*.csv)|*.csv;*.txt|所有文件|*.*";
constexpr std::string_view kColumnNames[] = {"药量Q", "距离R", "振速v", "频率f"};

// A result as read on screen, and the same with every digit.
std::string Rounded(double value, int decimals) {
    return ToText(Round(value, decimals));
}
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
    return Record{*q, *r, *v, f, row.cells[F::kNote], row.included, 0};
}

std::string NotANumber(const SiteLawForm::Row& row) {
    for (std::size_t c = 0; c < std::size(kColumnNames); ++c)
        if (!CellNumber(row.cells[c]) && (c != SiteLawForm::kF || !row.cells[c].empty()))
            return std::string(kColumnNames[c]) + "不是数字";
    return {};
}

// Every digit of a double ("%.17g"), whatever the process locale.
std::string Full(double value) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 17);
    return std::string(buffer.data(), result.ptr);
}
} // namespace

SiteLawForm::SiteLawForm(const FormContext& context) : Form(context) {
    addField(kConfidence, FieldKind::Input, "0.95");
    addField(kDistance, FieldKind::Input);
    addField(kCharge, FieldKind::Input);
    for (std::string_view result : kResults)
        addField(result, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kStatus, FieldKind::Result);
    addList(kBandList, {"f ≤ 10 Hz", "10 Hz < f ≤ 50 Hz", "f > 50 Hz"});
    addList(kLineList, {"设计线（按置信度）", "平均线"});
    restoreSelection(kBandList, static_cast<int>(VibrationStandard::Band::Middle));
    restoreSelection(kLineList, 0);

    // The reactions: the fit hangs on the records and the confidence; the safety table is recomputed from
    // the fit whenever it is shown, so its inputs need no reaction of their own.
    onChange(kConfidence, [this] { refit(); });
    refit();
}

const std::vector<std::string_view>& SiteLawForm::keyTable() const {
    static const std::vector<std::string_view> none;
    return none;
}

ReportRecipe SiteLawForm::reportRecipe() const {
    ReportRecipe recipe{"zdgl.dotx", "爆破振动规律分析计算书.doc", {}, 20, "自动生成计算书成功！"};
    // Kc before K: "编辑框_K" is the start of "编辑框_Kc".
    for (std::string_view field : {kCount, kAlpha, kKc, kK, kR2, kS, kConfidence})
        recipe.placeholders.push_back({std::string(field), std::string(field)});
    const auto say = [&recipe](std::string placeholder, std::string value) {
        recipe.values.push_back({std::move(placeholder), std::move(value)});
    };
    addRecords(recipe);

    const Fit* fit = m_fit.fit ? &*m_fit.fit : nullptr;
    if (fit) {
        say("〔回归说明〕", "回归得到本场地的场地系数 K = " + Rounded(fit->K, 2) +
                                "、衰减指数 α = " + Rounded(fit->alpha, 3) + "；按置信度 " +
                                ToText(fit->confidence) + " 的设计线场地系数 Kc = " + Rounded(fit->Kc, 2) +
                                "。监测数据与回归线见图1。");
        constexpr PictureSize kSize{15, 8};
        ReportPicture picture{"〔振动规律图〕",
                              {{}, kSize.widthCm, kSize.heightCm, "监测数据与回归线（双对数坐标）"}};
        if (context().pictures) picture.picture.png = context().pictures->siteLawChart(*this, kSize);
        recipe.pictures.push_back(std::move(picture));
    } else {
        say("〔回归说明〕", "监测数据不能回归：" + m_fit.error + "。");
        say("〔振动规律图〕", "");
    }

    const std::vector<SafetyRow> safe = safety();
    const bool charges = safe.front().charge.has_value(), distances = safe.front().distance.has_value();
    std::vector<std::vector<std::string>> rows;
    const auto figure = [](const std::optional<double>& x) { return x ? Rounded(*x, 2) : std::string("—"); };
    for (std::size_t k = 0; k < safe.size(); ++k)
        rows.push_back({std::to_string(k + 1), std::string(safe[k].structure), ToText(safe[k].permissible),
                        figure(safe[k].charge), figure(safe[k].distance)});
    ReportTable table{
        "〔安全计算表〕",
        ReportTableOf({"序号", "保护对象类别", "V（cm/s）", "Qmax（kg）", "Rmin（m）"}, std::move(rows))};
    table.table.columnWidthsCm = {1.2, 5.6, 2.2, 2.8, 2.85};
    recipe.tables.push_back(std::move(table));
    std::string method =
        "安全允许振速 V 取 GB 6722—2014 中主振频率 " + selectedText(kBandList) + " 的取值范围上限。";
    if (fit) {
        method += "反算采用" +
                  std::string(line() == Line::Design ? "设计线（K = Kc = " + Rounded(fit->Kc, 2) + "）"
                                                     : "回归线（K = " + Rounded(fit->K, 2) + "）") +
                  "和 α = " + Rounded(fit->alpha, 3) + "。";
        if (charges) method += "表3 中 Qmax 为距离 R = " + text(kDistance) + " m 处的最大单段药量";
        if (charges && distances) method += "，";
        if (distances)
            method += std::string(charges ? "" : "表3 中 ") + "Rmin 为单段药量 Q = " + text(kCharge) +
                      " kg 时的最小安全距离";
        method +=
            charges || distances ? "。" : "未给定距离 R 和单段药量 Q，表3 仅列出各类保护对象的安全允许振速。";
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
        if (Empty(row)) continue;
        const RowState& state = m_states[i];
        std::string status = state.error     ? "无效：" + *state.error
                             : !row.included ? "未参与回归"
                             : state.outlier ? "异常点"
                                             : "参与回归";
        valid += !state.error;
        excluded += !state.error && !row.included;
        if (!row.cells[kNote].empty()) status += "；" + row.cells[kNote];
        rows.push_back({std::to_string(i + 1), row.cells[kQ], row.cells[kR], row.cells[kV],
                        row.cells[kF].empty() ? "—" : row.cells[kF],
                        state.scaledCharge ? Rounded(*state.scaledCharge, 4) : "—", std::move(status)});
    }
    ReportTable table{"〔监测数据表〕",
                      ReportTableOf({"序号", "Q（kg）", "R（m）", "v（cm/s）", "f（Hz）", "比例药量", "说明"},
                                    std::move(rows))};
    table.table.columnWidthsCm = {1.1, 1.6, 1.6, 1.8, 1.6, 1.9, 5.05};
    recipe.tables.push_back(std::move(table));
    recipe.values.push_back(
        {"〔监测数据说明〕",
         "本次分析共有爆破振动监测数据 " + std::to_string(m_records.size()) + " 组，其中有效数据 " +
             std::to_string(valid) + " 组" +
             (excluded ? "（其中 " + std::to_string(excluded) + " 组经计算人员剔除，不参与回归）"
                       : std::string()) +
             "，见表1。表中 Q 为单段最大药量，R 为测点至爆源的距离，v 为质点峰值振动速度，f 为主振频率，"
             "比例药量为 Q 的立方根与 R 之比（kg^(1/3)/m）。"});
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
        "，设计线场地系数 Kc = " + Rounded(fit.Kc, 2) + "（置信度 " + ToText(fit.confidence) + "）。";
    int outliers = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        outliers += m_rows[i].included && m_states[i].outlier;
    if (outliers > 0)
        text += "其中 " + std::to_string(outliers) +
                " 组数据为异常点（标准化残差绝对值大于 2），宜核查其监测记录。";
    if (fit.alpha <= 0)
        return text + "衰减指数不大于 0，振速不随距离衰减，不能据此反算安全药量和安全距离，应核查监测数据。";
    const std::vector<SafetyRow> safe = safety();
    if (safe.front().charge) text += "爆破设计时，各保护对象处的单段药量不应超过表3 所列最大单段药量";
    if (safe.front().charge && safe.front().distance) text += "，";
    if (safe.front().distance)
        text += std::string(safe.front().charge ? "" : "爆破设计时，") +
                "爆源至保护对象的距离不应小于表3 所列最小安全距离";
    if (safe.front().charge || safe.front().distance) text += "。";
    return text;
}

void SiteLawForm::setCell(std::size_t row, Column column, std::string text) {
    if (row >= m_rows.size()) return;
    m_rows[row].cells[column] = std::move(text);
    refit();
}

void SiteLawForm::setIncluded(std::size_t row, bool included) {
    if (row >= m_rows.size()) return;
    m_rows[row].included = included;
    refit();
}

void SiteLawForm::addRow() {
    m_rows.emplace_back();
    refit();
}

void SiteLawForm::deleteRows(std::vector<std::size_t> rows) {
    std::ranges::sort(rows, std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const std::size_t row : rows)
        if (row < m_rows.size()) m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    refit();
}

void SiteLawForm::paste(std::size_t row, Column column, std::string_view text) {
    if (text.ends_with('\n')) text.remove_suffix(1); // a spreadsheet ends its last row too
    std::size_t r = row;
    for (std::size_t start = 0; start <= text.size(); ++r) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (r >= m_rows.size()) m_rows.resize(r + 1);
        std::size_t c = column;
        for (std::size_t cell = 0; c < kColumns; ++c) {
            const std::size_t tab = line.find('\t', cell);
            m_rows[r].cells[c] =
                std::string(line.substr(cell, tab == std::string_view::npos ? tab : tab - cell));
            if (tab == std::string_view::npos) break;
            cell = tab + 1;
        }
    }
    refit();
}

void SiteLawForm::refit() {
    m_records.clear();
    m_states.assign(m_rows.size(), {});
    std::vector<std::size_t> rowOf;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (Empty(m_rows[i])) continue; // a row just added, not yet typed into
        std::optional<Record> record = Parse(m_rows[i]);
        if (!record) {
            m_states[i].error = NotANumber(m_rows[i]);
            continue;
        }
        record->line = static_cast<int>(i + 1);
        m_states[i].error = Invalidity(*record);
        if (!m_states[i].error)
            m_states[i].scaledCharge = std::pow(record->charge, kCubeRootExponent) / record->distance;
        m_records.push_back(std::move(*record));
        rowOf.push_back(i);
    }

    m_fit = FitRecords(m_records, ToNumber(text(kConfidence)));
    for (std::size_t k = 0; k < m_records.size(); ++k)
        if (m_fit.fit && !m_states[rowOf[k]].error)
            m_states[rowOf[k]].outlier = m_fit.fit->outlier(m_records[k]);

    const Fit* f = m_fit.fit ? &*m_fit.fit : nullptr;
    write(kCount, f ? ToText(std::int32_t{f->n}) : "");
    write(kAlpha, f ? Rounded(f->alpha, 3) : "");
    write(kK, f ? Rounded(f->K, 2) : "");
    write(kR2, f && f->r2 ? Rounded(*f->r2, 4) : "");
    write(kS, f ? Rounded(f->s, 4) : "");
    write(kKc, f ? Rounded(f->Kc, 2) : "");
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
    if (result == kConfidence) return "z = " + Full(f.z) + "，t = " + Full(f.t);
    if (result == kKc) return Full(f.Kc);
    return {};
}

VibrationStandard::Band SiteLawForm::band() const {
    return static_cast<VibrationStandard::Band>(std::max(0, selection(kBandList)));
}

Line SiteLawForm::line() const {
    return selection(kLineList) == 1 ? Line::Mean : Line::Design;
}

std::vector<SiteLawForm::SafetyRow> SiteLawForm::safety() const {
    std::vector<SafetyRow> rows;
    const std::optional<double> distance = CellNumber(text(kDistance));
    const std::optional<double> charge = CellNumber(text(kCharge));
    const auto usable = [](const std::optional<double>& x) { return x && std::isfinite(*x) && *x > 0; };
    for (std::size_t k = 0; k < VibrationStandard::kClassCount; ++k) {
        SafetyRow row{
            VibrationCalculator::kClasses[k].text, VibrationStandard::Permissible(k, band()), {}, {}};
        if (m_fit.fit && usable(distance))
            row.charge = MaxCharge(*m_fit.fit, line(), row.permissible, *distance);
        if (m_fit.fit && usable(charge))
            row.distance = MinDistance(*m_fit.fit, line(), row.permissible, *charge);
        rows.push_back(row);
    }
    return rows;
}

std::optional<std::pair<std::string, std::string>> SiteLawForm::lawForVibration() const {
    if (!m_fit.fit) return std::nullopt;
    return std::pair{ToText(KUsed(*m_fit.fit, line())), ToText(m_fit.fit->alpha)};
}

void SiteLawForm::openRecords() {
    readFile(true);
}

void SiteLawForm::importRecords() {
    readFile(false);
}

void SiteLawForm::readFile(bool replace) {
    const std::optional<std::string> chosen = context().files.chooseOpenFile(kFilter, m_file);
    if (!chosen) return;
    const RecordsRead read = ReadRecordsFile(Utf8Path(*chosen));
    if (!read.error.empty()) {
        // The table stays as it was.
        showMessage("读取监测数据失败：" + read.error);
        return;
    }
    if (replace) {
        m_rows.clear();
        m_file = *chosen;
    }
    for (const Record& r : read.records) {
        Row row;
        row.cells = {CellText(r.charge), CellText(r.distance), CellText(r.velocity),
                     r.frequency ? CellText(*r.frequency) : std::string(), r.note};
        row.included = r.included;
        m_rows.push_back(std::move(row));
    }
    refit();
}

void SiteLawForm::saveRecords() {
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
        if (Empty(m_rows[i])) continue;
        std::optional<Record> record = Parse(m_rows[i]);
        // A cell that is not a number could not be read back: refuse rather than lose it.
        if (!record) {
            showMessage("第" + std::to_string(i + 1) + "行有不是数字的数据，请修改后再保存");
            return;
        }
        records.push_back(std::move(*record));
    }
    if (const auto error = WriteRecordsFile(Utf8Path(path), records)) {
        showMessage("保存失败：" + Describe(*error));
        return;
    }
    m_file = path;
    showMessage("保存成功！");
}
