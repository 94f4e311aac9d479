#include "ui/appearance.h"

#include "ui/picture.h"

#include <QApplication>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

bool InstallQtTranslations() {
    // Qt's own texts (the file dialog, standard buttons, context menus) in Simplified Chinese, whatever the
    // system's language: every text of the program is Chinese. The file is in the program's resources.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QStringLiteral(":/i18n")) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

void SetUpAppearance() {
    InstallQtTranslations();
    // Fusion looks the same on every platform, which keeps the pixel layouts of the windows honest.
    // Its own light palette, too: the windows set fixed text and background colours that a dark desktop
    // theme would defeat.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
    QApplication::setFont(UiFont());
    // Group boxes as the windows' layouts expect them: the frame line runs through the caption, so that the
    // first controls, a few pixels below the top edge, sit inside the frame (Fusion puts the frame below
    // the caption).
    qApp->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid #a8a8a8; border-radius: 2px; margin-top: 8px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: "
                       "7px; padding: 0 2px; }"));
    QApplication::setWindowIcon(ProgramIcon());
}
