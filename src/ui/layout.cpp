/*
 * Builds a window's controls from layout tables. add() walks the items in order, finds each item's
 * container, creates the widget for its kind, and hands it to place(), which parents, names,
 * sizes, shows and registers it. Fields, boxes and lists are bound to the binding's form as they
 * are created. A Tab records its single page under the item's name, so later items that name the
 * Tab land on that page. Every missing name, duplicate or wrong kind throws std::invalid_argument
 * through Fail.
 */
#include "ui/layout.h"

#include "paint/qt_types.h"
#include "ui/form_binding.h"
#include "ui/number_field.h"
#include "ui/result_field.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <stdexcept>

namespace {
// The message joins the two parts, e.g. "duplicate control 按钮1".
[[noreturn]] void Fail(std::string_view what, std::string_view name) {
    throw std::invalid_argument(std::string(what) + " " + std::string(name));
}
} // namespace

Layout::Layout(QWidget* root, FormBinding* binding) : m_root(root), m_binding(binding) {}

void Layout::add(std::span<const LayoutItem> items) {
    for (const LayoutItem& item : items) {
        // The parent must already exist, so an unknown or later-listed parent throws before
        // anything is created.
        QWidget* parent = container(item.parent);
        place(create(item, parent), item.name, item.place, item.parent);
    }
}

QWidget* Layout::create(const LayoutItem& item, QWidget* parent) {
    const QString text = ToQString(item.text);
    switch (item.kind) {
    case Control::Group:
        return new QGroupBox(text, parent);
    case Control::Tab: {
        auto* tabs = new QTabWidget(parent);
        // One page: nothing for Tab to stop at on the way round the inputs.
        tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
        auto* page = new QWidget(tabs);
        tabs->addTab(page, text);
        // The page goes into m_containers and the tab control into m_widgets under the same name;
        // container() looks at pages first, so children go onto the page.
        m_containers.emplace(std::string(item.name), page);
        return tabs;
    }
    case Control::Label: {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(item.place.width > 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case Control::Field: {
        if (!m_binding) Fail("no form for field", item.name);
        // Inputs become editable NumberFields, and every other field becomes a ResultField.
        if (m_binding->form().isInput(item.name)) {
            auto* field = new NumberField(parent);
            m_binding->bind(field, item.name);
            return field;
        }
        auto* field = new ResultField(parent);
        m_binding->bind(field, item.name);
        return field;
    }
    case Control::Box: {
        if (!m_binding) Fail("no form for box", item.name);
        auto* box = new QPlainTextEdit(parent);
        m_binding->bind(box, item.name);
        return box;
    }
    case Control::List: {
        if (!m_binding) Fail("no form for list", item.name);
        auto* list = new QComboBox(parent);
        m_binding->bind(list, item.name);
        return list;
    }
    case Control::Button: {
        auto* button = new QPushButton(text, parent);
        // Return on a focused button presses it, as Space does; outside dialogs only auto-default buttons
        // take Return.
        button->setAutoDefault(true);
        return button;
    }
    case Control::Radio:
        return new QRadioButton(text, parent);
    }
    // Reached only by a Control value outside the enumerators.
    Fail("unknown kind of control", item.name);
}

void Layout::place(QWidget* widget, std::string_view name, Place place, std::string_view parent) {
    // Checked first, so a duplicate is neither reparented nor renamed.
    if (m_widgets.contains(name)) Fail("duplicate control", name);
    QWidget* container = this->container(parent);
    // A widget made elsewhere is moved under its container; setParent hides a widget, and the
    // show() below makes it visible again.
    if (widget->parentWidget() != container) widget->setParent(container);
    widget->setObjectName(ToQString(name));
    // With width and height the place is used as given; with a width only, the height follows the
    // width for wrapping text, e.g. a label 200 wide becomes as tall as its wrapped lines, or else
    // the size hint; with no width, the natural size is used and the widget is only moved.
    if (place.width > 0 && place.height > 0) {
        widget->setGeometry(place.left, place.top, place.width, place.height);
    } else if (place.width > 0) {
        const int height =
            widget->hasHeightForWidth() ? widget->heightForWidth(place.width) : widget->sizeHint().height();
        widget->setGeometry(place.left, place.top, place.width, height);
    } else {
        widget->adjustSize();
        widget->move(place.left, place.top);
    }
    widget->show();
    m_widgets.emplace(std::string(name), widget);
}

QWidget* Layout::widget(std::string_view name) const {
    const auto found = m_widgets.find(name);
    if (found == m_widgets.end()) Fail("no control", name);
    return found->second;
}

QWidget* Layout::container(std::string_view parent) const {
    // An empty parent means the root itself.
    if (parent.empty()) return m_root;
    if (const auto page = m_containers.find(parent); page != m_containers.end()) return page->second;
    return widget(parent);
}

// Called by get<W>() when the named control is not a W.
void Layout::wrongKind(std::string_view name) {
    Fail("control of another kind", name);
}
