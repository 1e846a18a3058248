/*
 * Loads a regular and a bold face from fixed paths, makes the family of the regular one the
 * application's font, and scales a font in the unit its size is held in.
 */
#include "Framework/Ui/ProgramFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <algorithm>
#include <cmath>

#include "Framework/Core/Settings.h"

namespace tarvelo {

const QString kProgramFontFile = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
const QString kProgramBoldFontFile = QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf");

bool UseProgramFont() {
    // The files are registered on the first call only and a failure is remembered: later calls log
    // it again.
    static const int regular = QFontDatabase::addApplicationFont(kProgramFontFile);
    static const bool bold = QFontDatabase::addApplicationFont(kProgramBoldFontFile) >= 0;
    (void)bold;  // without it Qt makes the bold of the regular face
    const QStringList families = regular >= 0 ? QFontDatabase::applicationFontFamilies(regular) : QStringList();
    if (families.isEmpty()) {
        DebugLog(QStringLiteral("No se pudo cargar la fuente del programa (") + kProgramFontFile +
                     QStringLiteral("); las ventanas usan la fuente del escritorio."),
                 true);
        return false;
    }
    QFont font(families.first());
    font.setPixelSize(kProgramFontPixels);
    QApplication::setFont(font);
    return true;
}

QFont ScaledFont(QFont font, double factor) {
    // pixelSize() is -1 when the size is in points. 11 pixels at 1.5 give 17.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    else
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * factor));
    return font;
}

}  // namespace tarvelo
