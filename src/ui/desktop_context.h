#pragma once

#include "forms/form_context.h"
#include "paint/qt_picture_painter.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_messages.h"

// What the desktop program gives its windows: Qt's message boxes and open-file dialog, the folder of the
// executable (where mban/ and 导出的方案/ live) and the painter of the reports' pictures. Needs a running
// QApplication.
class DesktopContext {
public:
    DesktopContext();
    DesktopContext(const DesktopContext&) = delete;
    DesktopContext& operator=(const DesktopContext&) = delete;

    const FormContext& context() const { return m_context; }

private:
    QtMessages m_messages;
    QtFileChooser m_files;
    QtPicturePainter m_pictures;
    FormContext m_context;
};
