/*
 * Shows stored colour values in two ways: as swatch items of a combo box, and as the background of
 * a panel. The combo keeps the value itself as item data and finds it by that, so values outside
 * the standard table get an item of their own. A panel's hatch, colour and caption live in a
 * painter object attached to the panel, which lets a later call keep the earlier hatch or caption.
 * A label gets the same state through its palette and text instead of being painted over.
 */
#include "Framework/Ui/ColorControls.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <utility>

#include "Framework/Ui/ControlRules.h"

namespace tarvelo {

namespace {

// The standard colours of a colour combo.
const std::pair<const char*, quint32> kStandardColors[] = {
    {"Negro", 0x000000},       {"Marrón", 0x000080},  {"Verde", 0x008000},         {"Oliva", 0x008080},
    {"Azul marino", 0x800000}, {"Púrpura", 0x800080}, {"Verde azulado", 0x808000}, {"Gris", 0x808080},
    {"Plateado", 0xC0C0C0},    {"Rojo", 0x0000FF},    {"Lima", 0x00FF00},          {"Amarillo", 0x00FFFF},
    {"Azul", 0xFF0000},        {"Fucsia", 0xFF00FF},  {"Aguamarina", 0xFFFF00},    {"Blanco", 0xFFFFFF},
};

QIcon Swatch(quint32 value) {
    QPixmap swatch(16, 12);
    swatch.fill(BgrColor(value));
    return QIcon(swatch);
}

// Paints a panel in a colour, or a caption over a hatched white background.
class TColorPanelPainter : public QObject {
public:
    explicit TColorPanelPainter(QWidget* panel) : QObject(panel) {
        setObjectName(QStringLiteral("tarveloPanelPainter"));
        panel->installEventFilter(this);
    }
    static TColorPanelPainter* Of(QWidget* panel) {
        auto* p =
            panel->findChild<TColorPanelPainter*>(QStringLiteral("tarveloPanelPainter"), Qt::FindDirectChildrenOnly);
        return p ? p : new TColorPanelPainter(panel);
    }
    bool hatched = false;
    QColor color = Qt::white;
    QString caption;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A label is left to draw itself with the palette ShowColorPanel gives it. For any other
        // widget the result is true, so its own painting does not run after this.
        if (event->type() == QEvent::Paint && !qobject_cast<QLabel*>(watched)) {
            auto* w = static_cast<QWidget*>(watched);
            QPainter painter(w);
            painter.fillRect(w->rect(), color);
            if (hatched) painter.fillRect(w->rect(), QBrush(Qt::gray, Qt::FDiagPattern));
            painter.setPen(w->palette().color(QPalette::WindowText));
            painter.drawText(w->rect(), Qt::AlignCenter, caption);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void SelectComboColor(QComboBox& combo, qint64 value) {
    // A combo that already has items is not given the standard ones.
    if (combo.count() == 0) {
        for (const auto& [name, color] : kStandardColors)
            combo.addItem(Swatch(color), QString::fromUtf8(name), QVariant::fromValue<qint64>(color));
    }
    int index = combo.findData(QVariant::fromValue<qint64>(value));
    if (index < 0) {
        // The name is the usual #RRGGBB text: 0x123456 has blue 0x12 and red 0x56 and is listed as
        // #563412. The item stays, so choosing the value again finds it.
        combo.addItem(Swatch(static_cast<quint32>(value)), BgrColor(static_cast<quint32>(value)).name().toUpper(),
                      QVariant::fromValue<qint64>(value));
        index = combo.count() - 1;
    }
    combo.setCurrentIndex(index);
}

void ShowColorPanel(QWidget& w, bool solid, const QColor& color, const QString& caption, bool setCaption,
                    bool setBrush) {
    TColorPanelPainter* painter = TColorPanelPainter::Of(&w);
    // Without setBrush the hatch of an earlier call remains; a fresh panel starts out solid.
    if (setBrush) painter->hatched = !solid;
    painter->color = color;
    if (setCaption) painter->caption = caption;
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        QPalette pal = label->palette();
        pal.setBrush(QPalette::Window, painter->hatched ? QBrush(Qt::gray, Qt::FDiagPattern) : QBrush(color));
        if (!painter->hatched) pal.setColor(QPalette::Window, color);
        label->setPalette(pal);
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
        if (setCaption) label->setText(caption);
    }
    w.update();
}

}  // namespace tarvelo
