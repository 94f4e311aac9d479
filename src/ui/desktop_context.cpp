/*
 * Builds the FormContext from its members and the executable's folder, which also gives the
 * chooser its parameter file.
 */
#include "ui/desktop_context.h"

#include "io/program_paths.h"

#include <QCoreApplication>

DesktopContext::DesktopContext()
    : m_files(ParameterFilePath(QCoreApplication::applicationDirPath().toStdU16String())),
      m_context{m_messages, m_files, QCoreApplication::applicationDirPath().toStdU16String(), &m_pictures} {}
