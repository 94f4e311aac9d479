#include "ui/desktop_context.h"

#include <QCoreApplication>

DesktopContext::DesktopContext()
    : m_context{m_messages, m_files, QCoreApplication::applicationDirPath().toStdU16String(), &m_pictures} {}
