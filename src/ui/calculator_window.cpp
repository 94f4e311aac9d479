#include "ui/calculator_window.h"

#include <QKeySequence>
#include <QMenuBar>

FormWindow::FormWindow(WindowManager& windows, std::unique_ptr<Form> form)
    : m_windows(windows), m_form(std::move(form)), m_binding(*m_form),
      m_layout(new QWidget(this), &m_binding) {
    setCentralWidget(m_layout.root());
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
    file->addAction(QStringLiteral("打开"), QKeySequence(QStringLiteral("Ctrl+O")), this, [this] {
        m_form->open();
        m_binding.refresh();
    });
    file->addAction(QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")), this, [this] {
        m_form->save();
        m_binding.refresh();
    });
    file->addAction(QStringLiteral("退出"), QKeySequence(QStringLiteral("Ctrl+Q")), this, &QWidget::close);
}

void FormWindow::programWrite(std::string_view field, std::string text) {
    m_form->write(field, std::move(text));
    m_binding.refresh();
}

void FormWindow::setClientSize(int width, int height) {
    // Fixed, like the system's dialog-like windows; a narrower size clips the layout on the right.
    setFixedSize(width, height + menuBar()->sizeHint().height());
}
