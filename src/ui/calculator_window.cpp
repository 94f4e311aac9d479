#include "ui/calculator_window.h"

#include "ui/project_dialog.h"
#include "ui/screen_fit.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QScrollArea>

FormWindow::FormWindow(WindowManager& windows, std::unique_ptr<Form> form)
    : m_windows(windows), m_form(std::move(form)), m_binding(*m_form),
      m_layout(new QWidget(this), &m_binding), m_scroll(new QScrollArea(this)) {
    // The client area scrolls only where the screen is smaller than the window.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes round the inputs, not through the frame around them
    m_scroll->setWidget(m_layout.root());
    setCentralWidget(m_scroll);
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
    file->addAction(QStringLiteral("打开"), QKeySequence(QStringLiteral("Ctrl+O")), this, [this] {
        m_form->open();
        m_binding.refresh();
    });
    file->addAction(QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")), this, [this] {
        m_form->save();
        m_binding.refresh();
    });
    file->addAction(QStringLiteral("工程信息…"), this, [this] {
        ProjectDialog dialog(m_windows.context(), this);
        dialog.exec();
    });
    file->addSeparator();
    file->addAction(QStringLiteral("退出"), QKeySequence(QStringLiteral("Ctrl+Q")), this, &QWidget::close);
}

void FormWindow::programWrite(std::string_view field, std::string text) {
    m_form->write(field, std::move(text));
    m_binding.refresh();
}

void FormWindow::setClientSize(int width, int height) {
    // Fixed, like the system's dialog-like windows; a narrower size clips the layout on the right.
    m_layout.root()->setFixedSize(width, height);
    FitContent(*this, *m_scroll, {width, height}, menuBar()->sizeHint().height());
}

void FormWindow::setTabOrder(std::span<const std::string_view> order) {
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(m_layout.widget(order[i - 1]), m_layout.widget(order[i]));
    if (!order.empty()) m_layout.widget(order.front())->setFocus();
}
