#pragma once
// Controls that show a colour: the colour combo (the standard colours and any other
// value) and a panel painted in a colour, or with a caption over a hatched background.
// Colours are the stored values: blue in the high byte, red in the low one.
#include <QColor>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QWidget;

namespace tarvelo {

// Fills the combo with the standard colours when it is empty and selects `value`,
// adding an item for it when it is none of them.
void SelectComboColor(QComboBox& combo, qint64 value);

// A panel (any widget) that shows `color`, or with `solid` false a hatched background;
// `caption` is drawn centred when `setCaption`, the brush changes only when `setBrush`.
void ShowColorPanel(QWidget& panel, bool solid, const QColor& color, const QString& caption, bool setCaption,
                    bool setBrush);

}  // namespace tarvelo
