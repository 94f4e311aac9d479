#pragma once

#include "forms/form_context.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_messages.h"

// What the desktop program gives its windows: Qt's message boxes and open-file dialog, and the folder of
// the executable (where mban/ and 导出的方案/ live). Needs a running QApplication.
class DesktopContext {
public:
    DesktopContext();
    DesktopContext(const DesktopContext&) = delete;
    DesktopContext& operator=(const DesktopContext&) = delete;

    const FormContext& context() const { return m_context; }

private:
    QtMessages m_messages;
    QtFileChooser m_files;
    FormContext m_context;
};
