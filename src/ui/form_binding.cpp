#include "ui/form_binding.h"

#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/number_field.h"
#include "ui/result_field.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {
// Replaces a line edit's text keeping the cursor and selection where they were, as far as the new text
// reaches, so that tidying a field does not throw the user's cursor to the end.
void ReplaceKeepingSelection(QLineEdit& edit, const QString& text) {
    const int start = edit.hasSelectedText() ? edit.selectionStart() : -1;
    const int length = edit.selectionLength();
    const int cursor = edit.cursorPosition();
    edit.setText(text);
    const auto size = static_cast<int>(text.size());
    if (start >= 0 && start < size) {
        edit.setSelection(start, std::min(length, size - start));
    } else {
        edit.setCursorPosition(std::min(cursor, size));
    }
}
} // namespace

FormBinding::FormBinding(Form& form, QObject* parent) : QObject(parent), m_form(form) {
    m_form.setViewUpdate([this] { refresh(); });
}

FormBinding::~FormBinding() {
    m_form.setViewUpdate(nullptr);
}

void FormBinding::bind(NumberField* widget, std::string_view field) {
    bindText(widget, field);
    const std::string name(field);
    connect(widget, &QLineEdit::textEdited, this, [this, name](const QString& text) {
        m_form.write(name, ToUtf8(text));
        refresh();
    });
    connect(widget, &NumberField::left, this, [this, name] {
        m_form.leave(name);
        refresh();
    });
}

void FormBinding::bind(ResultField* widget, std::string_view field) {
    bindText(widget, field);
}

void FormBinding::bind(QPlainTextEdit* widget, std::string_view field) {
    widget->setReadOnly(true);
    widget->setFocusPolicy(Qt::ClickFocus); // a result: Tab passes it by, the mouse can still copy from it
    bindText(widget, field);
}

// The form's items into the widget, when they differ (a list whose items follow data, e.g. a library).
void FormBinding::fillItems(QComboBox* widget, std::string_view list) const {
    const std::vector<std::string>& items = m_form.items(list);
    bool same = widget->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < widget->count(); ++i)
        same = widget->itemText(i) == ToQString(items[static_cast<std::size_t>(i)]);
    if (same) return;
    {
        const QSignalBlocker silent(widget);
        widget->clear();
        for (const std::string& item : items) {
            widget->addItem(ToQString(item));
            // A long name is read whole when the pointer rests on it.
            widget->setItemData(widget->count() - 1, ToQString(item), Qt::ToolTipRole);
        }
    }
    // The drop-down shows every item whole, however narrow the list is.
    int widest = 0;
    for (int i = 0; i < widget->count(); ++i)
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(widget->itemText(i)));
    widget->view()->setMinimumWidth(widest + 8 + widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void FormBinding::bind(QComboBox* widget, std::string_view list) {
    {
        const QSignalBlocker silent(widget);
        widget->clear();
    }
    fillItems(widget, list);
    const std::string name(list);
    // activated, not currentIndexChanged: only the user's choice is a selection change.
    connect(widget, &QComboBox::activated, this, [this, name](int index) {
        m_form.select(name, index);
        refresh();
    });
    m_lists.push_back({widget, name});
    refresh();
}

void FormBinding::bindText(QWidget* widget, std::string_view field) {
    // Unknown names fail here, at the window's construction, rather than on the first refresh.
    (void)m_form.text(field);
    m_texts.push_back({widget, std::string(field), widget->palette()});
    mirror(m_texts.back());
}

void FormBinding::onRefresh(std::function<void()> mirror) {
    m_mirrors.push_back(std::move(mirror));
    m_mirrors.back()();
}

void FormBinding::onClick(QAbstractButton* button, std::function<void()> action) {
    connect(button, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        action();
        refresh();
    });
}

void FormBinding::refresh() {
    for (const BoundText& bound : m_texts)
        mirror(bound);
    for (const BoundList& bound : m_lists) {
        if (!bound.widget) continue;
        fillItems(bound.widget.data(), bound.list);
        const QSignalBlocker silent(bound.widget.data());
        bound.widget->setCurrentIndex(m_form.selection(bound.list));
        bound.widget->setToolTip(bound.widget->currentText());
    }
    for (const auto& mirror : m_mirrors)
        mirror();
}

void FormBinding::mirror(const BoundText& bound) const {
    QWidget* widget = bound.widget.data();
    if (!widget) return;
    const QSignalBlocker silent(widget);
    const QString text = ToQString(m_form.text(bound.field));
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text) ReplaceKeepingSelection(*line, text);
        if (auto* input = qobject_cast<NumberField*>(line))
            input->setAdvice(ToQString(m_form.advice(bound.field).value_or(std::string())));
        // A long result may not fit its field: the tooltip always shows all of it.
        if (qobject_cast<ResultField*>(line)) line->setToolTip(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        if (box->toPlainText() != text) box->setPlainText(text);
    }
    QPalette colours = bound.palette;
    colours.setColor(QPalette::Text, ToQColor(m_form.textColour(bound.field)));
    if (const auto background = m_form.background(bound.field))
        colours.setColor(QPalette::Base, ToQColor(*background));
    if (widget->palette() != colours) widget->setPalette(colours);
    // A box paints its background in its viewport, whose palette the application's style sheet fixes when the
    // box is first shown; it would no longer follow the box's.
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget); box && box->viewport()->palette() != colours)
        box->viewport()->setPalette(colours);
}
