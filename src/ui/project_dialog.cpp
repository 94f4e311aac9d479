/*
 * Builds the project-details dialog from the field list kProjectFields. Each field gets a label
 * and a line edit filled with the form's current text, and goes into the title-block group or the
 * sign-off group according to its position in the list. The edits are kept by field name in
 * m_fields. confirm writes every edit's text back into m_form and closes the dialog only when
 * m_form.save() succeeds; otherwise the dialog stays open with the typed texts.
 */
#include "ui/project_dialog.h"

#include "paint/qt_types.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The fields of the title block, then those of the sign-off table from "计算" on.
const std::size_t kTitleFields = ProjectDetails::IndexOf("计算").value();
} // namespace

ProjectDialog::ProjectDialog(const FormContext& context, QWidget* parent) : QDialog(parent), m_form(context) {
    setWindowTitle(QStringLiteral("工程信息"));
    auto* column = new QVBoxLayout(this);
    QGroupBox* groups[] = {new QGroupBox(QStringLiteral("计算书标题栏"), this),
                           new QGroupBox(QStringLiteral("签署栏"), this)};
    // Each QFormLayout is created on its group box and installs itself there, so the rows added
    // below appear inside that group.
    QFormLayout* forms[] = {new QFormLayout(groups[0]), new QFormLayout(groups[1])};
    // Fields before the index of "计算" fill the title block and the rest fill the sign-off table.
    // For example, if "计算" sat at index 5, fields 0 to 4 would go to forms[0] and fields 5 on to
    // forms[1].
    for (std::size_t k = 0; k < kProjectFields.size(); ++k) {
        const std::string_view name = kProjectFields[k];
        auto* label = new QLabel(ToQString(name) + QStringLiteral("："), this);
        label->setObjectName(QStringLiteral("标签_") + ToQString(name));
        // One label column across both groups, so that the fields line up.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("编制单位：")));
        auto* edit = new QLineEdit(ToQString(m_form.text(name)), this);
        // The edit's object name is the field name, the same key that m_fields and field() use.
        edit->setObjectName(ToQString(name));
        edit->setMinimumWidth(360);
        if (name == kProjectDate) edit->setPlaceholderText(QStringLiteral("例如 2026年1月1日"));
        forms[k < kTitleFields ? 0 : 1]->addRow(label, edit);
        // field() looks edits up under this key with map::at, so asking it for a name that is not
        // in kProjectFields throws.
        m_fields.emplace(name, edit);
    }
    for (QGroupBox* group : groups)
        column->addWidget(group);
    auto* note =
        new QLabel(QStringLiteral("保存在参数文件 mban/pz.ini 的“工程信息”中，各计算器的计算书共用。\n"
                                  "空白的项在计算书中留空，可打印后手工填写。"),
                   this);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ProjectDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // With SetFixedSize the dialog takes the size its layout asks for and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void ProjectDialog::confirm() {
    // Every text is written into the form before the single save, so the file receives all of the
    // fields together or none of them.
    for (const auto& [name, edit] : m_fields)
        m_form.write(name, ToUtf8(edit->text()));
    if (m_form.save()) accept();
}
