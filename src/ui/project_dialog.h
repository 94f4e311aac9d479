#pragma once

#include "forms/project_form.h"

#include <QDialog>

#include <map>
#include <string>
#include <string_view>

class QLineEdit;

// The dialog "工程信息" of the calculator windows' 文件 menu: the project details of every report, shown from
// the parameter file and saved there by 确定. When the save fails the message says why and the dialog stays
// open with the texts typed; 取消 (or Escape) keeps the file as it was.
class ProjectDialog : public QDialog {
    Q_OBJECT
public:
    ProjectDialog(const FormContext& context, QWidget* parent);

    QLineEdit* field(std::string_view name) const { return m_fields.at(std::string(name)); }
    // 确定: the typed texts saved, and the dialog closed once they are.
    void confirm();

private:
    ProjectForm m_form;
    std::map<std::string, QLineEdit*> m_fields;
};
