#include "ui/appearance.h"

#include "ui/picture.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void SetUpAppearance() {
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
