#pragma once
// The program's font. The windows' geometry was drawn for an 8-point Tahoma, 11 pixels
// high: a face with the same widths at that pixel size keeps every caption and amount
// whole, whatever the desktop's own font is.
#include <QFont>
#include <QString>

namespace tarvelo {

// The metric-compatible faces the setup installs (Debian's fonts-wine), regular and bold.
extern const QString kProgramFontFile;
extern const QString kProgramBoldFontFile;
constexpr int kProgramFontPixels = 11;

// Loads the faces and makes them the application's font, once. False, with a line in
// the log, when the face cannot be loaded: the desktop's font then stays.
bool UseProgramFont();

// The font scaled by `factor`, whether its size is given in points or (as the program's
// own) in pixels.
QFont ScaledFont(QFont font, double factor);

}  // namespace tarvelo
