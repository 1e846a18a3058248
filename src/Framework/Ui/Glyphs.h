#pragma once
// The 16 x 16 button glyphs of the controls, drawn by the program itself and
// looked up by their resource names ("SOIMAGEVIEW", "JVOBJECTLISTADD", ...).
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tarvelo {

// A null pixmap for an unknown name.
QPixmap GlyphPixmap(const QString& resourceName);
QIcon Glyph(const QString& resourceName);

}  // namespace tarvelo
