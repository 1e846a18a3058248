#pragma once
// Rules shared by the bound controls that need no window: colours, number texts
// and edit masks.
#include <QColor>
#include <QString>
#include <QtGlobal>

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// 0xRRGGBB, the form the properties use (colors::Yellow...).
QColor RgbColor(quint32 rgb);
quint32 ToRgb(const QColor& color);
// A stored colour value: red in the low byte, blue in the high one.
QColor BgrColor(quint32 bgr);

// The display format of a number editor with `decimalPlaces` decimals:
// ",0" for none, else ",0." followed by that many zeros.
QString DecimalDisplayFormat(int decimalPlaces);

// The text a number editor shows while the operator types: no grouping, the
// regional decimal separator, at most `decimals` decimals ("1234,5").
QString NumberEditingText(double value, int decimals, const TFormatSettings& settings);

// A regular expression for the texts a number editor accepts while typing.
QString NumberInputPattern(bool integer, const TFormatSettings& settings);

// A stored edit mask ("!99/99/0000;1;_": mask, keep literals, blank) as a Qt input
// mask ("99/99/9999;_").
// Unknown mask characters become literals; Qt's own mask letters are escaped.
QString EditMaskToInputMask(const QString& editMask);

}  // namespace tarvelo
