#pragma once

#include "forms/form.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NumberField;
class ResultField;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Keeps a Form and the widgets that show it in step. The user's edits and choices go to the form (typing
// through Form::write, so each typed change runs the field's reaction once; leaving a number field through
// Form::leave; a chosen item through Form::select). After each of them, and whenever the form calls its
// view-update hook, the form's state is mirrored into every bound widget without widget signals: texts
// where they differ, text colours, backgrounds, selections, and whatever the window adds with onRefresh.
// Program writes therefore go through the form, never through a widget's textChanged.
class FormBinding : public QObject {
    Q_OBJECT
public:
    explicit FormBinding(Form& form, QObject* parent = nullptr);
    ~FormBinding() override;

    Form& form() const { return m_form; }

    void bind(NumberField* widget, std::string_view field);
    void bind(ResultField* widget, std::string_view field);
    // A read-only multi-line box showing a field (a verdict, a note).
    void bind(QPlainTextEdit* widget, std::string_view field);
    void bind(QComboBox* widget, std::string_view list);

    // Window state outside the fields (a button's caption, the window's width, a panel's visibility),
    // mirrored after the fields on every refresh.
    void onRefresh(std::function<void()> mirror);
    // A button that acts on the form; the widgets are mirrored after the action.
    void onClick(QAbstractButton* button, std::function<void()> action);

    // Shows the form's state now.
    void refresh();

private:
    void fillItems(QComboBox* widget, std::string_view list) const;
    struct BoundText {
        QPointer<QWidget> widget; // a QLineEdit or QPlainTextEdit
        std::string field;
        QPalette palette; // as the widget had it before binding: its kind's default background
    };
    struct BoundList {
        QPointer<QComboBox> widget;
        std::string list;
    };
    void bindText(QWidget* widget, std::string_view field);
    void mirror(const BoundText& bound) const;

    Form& m_form;
    std::vector<BoundText> m_texts;
    std::vector<BoundList> m_lists;
    std::vector<std::function<void()>> m_mirrors;
};
