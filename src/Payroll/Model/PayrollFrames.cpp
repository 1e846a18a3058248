/*
 * Draws sixteen-pixel page icons in code and puts them on the tabs of a fixed-height tab control.
 * AddPage is the way in: it makes the page, sizes it from the control's present size, fetches its
 * icon through the pixmap cache and adds the tab, whose insertion makes the tab bar recolour its
 * texts. Give the control its geometry before adding pages, because the page size is worked out at
 * that moment. Two free functions at the end build line edits and labels placed by absolute
 * coordinates, outside any layout.
 */
#include "Payroll/Model/PayrollFrames.h"

#include <QEvent>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace tarvelo {

namespace {

// ======================================================================= page icons

const QColor kInk(45, 45, 50);
const QColor kPaper(252, 252, 246);
const QColor kBlue(45, 95, 180);
const QColor kLightBlue(175, 205, 240);
const QColor kGreen(40, 140, 60);
const QColor kGold(225, 175, 40);
const QColor kRed(195, 50, 45);
const QColor kSkin(240, 200, 160);
const QColor kBrown(150, 95, 45);
const QColor kGrey(150, 150, 155);

QPen Ink(qreal width = 1) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Sheet(QPainter& p, const QRectF& r) {
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Draws count horizontal rules, the first at top and each next one step lower: top 4.5, count 4
// and step 2.5 give y = 4.5, 7, 9.5 and 12.
void Lines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal step, const QColor& color) {
    p.setPen(QPen(color, 1));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

// The figure hangs from top and is centred on cx; scale stretches both. The shoulder curve does
// not reach its control points at 6.5 but peaks at 7.875 times scale, so it stays clear of the
// head, which ends at 3.5 + 2.7 = 6.2 times scale.
void Person(QPainter& p, qreal cx, qreal top, qreal scale, const QColor& shirt) {
    p.setPen(Ink());
    p.setBrush(shirt);
    QPainterPath body;
    body.moveTo(cx - 4.5 * scale, top + 12 * scale);
    body.cubicTo(cx - 4.5 * scale, top + 6.5 * scale, cx + 4.5 * scale, top + 6.5 * scale, cx + 4.5 * scale,
                 top + 12 * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(cx, top + 3.5 * scale), 2.7 * scale, 2.7 * scale);
}

// A flattened ellipse, 0.45 times as high as it is wide, gives a coin seen at an angle. With r =
// 5.5 it stands 4.95 high, so coins placed 3 apart overlap and must be drawn from the bottom one
// up.
void Coin(QPainter& p, const QPointF& c, qreal r) {
    p.setPen(Ink());
    p.setBrush(kGold);
    p.drawEllipse(c, r, r * 0.45);
}

// 0 a sheet of lines (general data), 1 two people, 2 a stamped form (the tax
// agency), 3 coins (concepts), 4 a person (personal data), 5 a house (address),
// 6 a briefcase (work), 7 a calendar, 8 a percent sign (income tax, bases), 9 a
// telephone, 10 a bank, 11 a variable x, 12 a gear, 13 a clock, 14 an envelope.
void DrawPageIcon(int index, QPainter& p) {
    // Most shapes sit on half or fractional coordinates of the 16 x 16 grid, so without smoothing
    // their edges would turn ragged.
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (index) {
        case 0:
            Sheet(p, QRectF(2.5, 1.5, 11, 13));
            Lines(p, 4.5, 11.5, 4.5, 4, 2.5, kBlue);
            break;
        case 1:
            // The person at the back goes first; the second one overlaps it and has to cover it.
            Person(p, 10.5, 1.5, 1.0, kBlue);
            Person(p, 5.5, 3.5, 0.95, kGreen);
            break;
        case 2:
            Sheet(p, QRectF(2.5, 1.5, 11, 13));
            Lines(p, 4.5, 11.5, 4.5, 2, 2.5, kGrey);
            p.setPen(QPen(kRed, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(9.5, 10.5), 3, 3);
            p.drawPoint(QPointF(9.5, 10.5));
            break;
        case 3:
            Coin(p, QPointF(8, 12.5), 5.5);
            Coin(p, QPointF(8, 9.5), 5.5);
            Coin(p, QPointF(8, 6.5), 5.5);
            break;
        case 4: Person(p, 8, 1.5, 1.15, kBlue); break;
        case 5:
            p.setPen(Ink());
            p.setBrush(kRed);
            p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(8, 1.5), QPointF(14.5, 8)}));
            // The wall and then the door are painted over what is there, so this order matters;
            // both end at y = 14.5.
            p.setBrush(kPaper);
            p.drawRect(QRectF(3.5, 8, 9, 6.5));
            p.setBrush(kBrown);
            p.drawRect(QRectF(6.5, 10, 3, 4.5));
            break;
        case 6:
            p.setPen(Ink());
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(5.5, 2.5, 5, 2.5));
            p.setBrush(kBrown);
            p.drawRoundedRect(QRectF(1.5, 5, 13, 9.5), 1.5, 1.5);
            p.setPen(QPen(kGold, 1.5));
            p.drawLine(QPointF(7, 9), QPointF(9, 9));
            break;
        case 7:
            Sheet(p, QRectF(1.5, 2.5, 13, 12));
            // The band and the day cells are plain fills without outline. The cells run from x = 3
            // to 3 + 3 * 2.8 + 1.6 = 13 and down to 7.5 + 2 * 2.2 + 1.4 = 13.3, inside the sheet.
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawRect(QRectF(2, 3, 12, 3));
            p.setBrush(kGrey);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col) p.drawRect(QRectF(3 + col * 2.8, 7.5 + row * 2.2, 1.6, 1.4));
            break;
        case 8:
            p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(12.5, 2.5), QPointF(3.5, 13.5));
            p.drawEllipse(QPointF(4.5, 4.5), 2.2, 2.2);
            p.drawEllipse(QPointF(11.5, 11.5), 2.2, 2.2);
            break;
        case 9:
            p.setPen(Ink());
            p.setBrush(kGrey);
            p.drawRoundedRect(QRectF(1.5, 3.5, 13, 3), 1.5, 1.5);
            p.setBrush(kPaper);
            p.drawPolygon(QPolygonF({QPointF(4, 6.5), QPointF(12, 6.5), QPointF(14, 14.5), QPointF(2, 14.5)}));
            p.setBrush(kGrey);
            p.drawEllipse(QPointF(8, 10.5), 2.2, 2.2);
            break;
        case 10:
            p.setPen(Ink());
            p.setBrush(kLightBlue);
            p.drawPolygon(QPolygonF({QPointF(1.5, 5.5), QPointF(8, 1.5), QPointF(14.5, 5.5)}));
            p.setBrush(kPaper);
            for (int col = 0; col < 4; ++col) p.drawRect(QRectF(2.5 + col * 3.2, 6.5, 1.6, 5.5));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(1.5, 12.5, 13, 2));
            break;
        case 11: {
            p.setPen(QPen(kGreen, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 4), QPointF(10, 13));
            p.drawLine(QPointF(10, 4), QPointF(3, 13));
            p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(11.5, 7.5), QPointF(14.5, 7.5));
            p.drawLine(QPointF(11.5, 10), QPointF(14.5, 10));
            break;
        }
        case 12: {
            p.setPen(Ink());
            p.setBrush(kGrey);
            QPolygonF teeth;
            // Sixteen points, 22.5 degrees apart, alternate between radius 7.0 and 5.2, which
            // makes eight teeth around (8, 8). Point 0 is (15, 8), point 1 about (12.8, 10).
            for (int k = 0; k < 16; ++k) {
                const qreal angle = k * M_PI / 8;
                const qreal r = (k % 2 == 0) ? 7.0 : 5.2;
                teeth << QPointF(8 + r * std::cos(angle), 8 + r * std::sin(angle));
            }
            p.drawPolygon(teeth);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
            break;
        }
        case 13:
            p.setPen(Ink());
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
            // Painter y grows downwards, so this hand points straight up; the shorter one below
            // points to about four o'clock.
            p.drawLine(QPointF(8, 8), QPointF(8, 3.8));
            p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
            break;
        case 14:
            p.setPen(Ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 3.5, 13, 9));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
            break;
        default: break;
    }
}

// the page's icon index, as the frames and their tests read it
const char* const kIconIndexProperty = "imageIndex";

}  // namespace

// Each icon is drawn on first request and then served from a cache that lives as long as the
// program. An index out of range is turned away before the lookup, so it leaves no entry. The
// cache has no lock and pixmaps belong to the GUI thread, so call it from there.
QPixmap PayrollPageIconPixmap(int index) {
    if (index < 0 || index >= kPayrollPageIconCount) return QPixmap();
    static QHash<int, QPixmap> cache;
    auto it = cache.find(index);
    if (it != cache.end()) return *it;
    QPixmap pixmap(kPayrollPageIconSize, kPayrollPageIconSize);
    // A new pixmap has undefined contents; the fill also leaves the space around the drawing
    // see-through.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache and
        // returned.
        QPainter painter(&pixmap);
        DrawPageIcon(index, painter);
    }
    cache.insert(index, pixmap);
    return pixmap;
}

QIcon PayrollPageIcon(int index) {
    const QPixmap pixmap = PayrollPageIconPixmap(index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// ======================================================================= page control

TPayrollTabBar::TPayrollTabBar(QWidget* parent) : QTabBar(parent) {
    QFont tabFont(QStringLiteral("Tahoma"));
    tabFont.setPixelSize(11);
    setFont(tabFont);
    setIconSize(QSize(kPayrollPageIconSize, kPayrollPageIconSize));
    setDrawBase(true);
    // The new index is ignored, since the refresh reads currentIndex() and must recolour the tab
    // that was left as well.
    connect(this, &QTabBar::currentChanged, this, [this](int) { RefreshTextColors(); });
}

// Width still follows text and icon; only the height is fixed, to the same constant that
// DesignPageSize subtracts.
QSize TPayrollTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(kTabHeight);
    return size;
}

void TPayrollTabBar::tabInserted(int index) {
    QTabBar::tabInserted(index);
    RefreshTextColors();
}

// Colours set per tab do not follow the palette by themselves, so they are set again when the bar
// is enabled, disabled or given another palette.
void TPayrollTabBar::changeEvent(QEvent* event) {
    QTabBar::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) RefreshTextColors();
}

// Recomputes the colour of every tab from the palette. Disabled is tested before current, so the
// current tab of a disabled bar is grey and not highlighted.
void TPayrollTabBar::RefreshTextColors() {
    const QPalette pal = palette();
    for (int i = 0; i < count(); ++i) {
        QColor color = pal.color(QPalette::Active, QPalette::WindowText);
        if (!isTabEnabled(i) || !isEnabled())
            color = pal.color(QPalette::Disabled, QPalette::WindowText);
        else if (i == currentIndex())
            color = pal.color(QPalette::Active, QPalette::Highlight);
        setTabTextColor(i, color);
    }
}

TPayrollPageControl::TPayrollPageControl(QWidget* parent) : QTabWidget(parent), tabs_(new TPayrollTabBar(this)) {
    // The bar has to be in place before the first tab is added; QTabWidget then owns it, and tabs_
    // is just a typed pointer to it.
    setTabBar(tabs_);
    setIconSize(QSize(kPayrollPageIconSize, kPayrollPageIconSize));
}

// The icon index is stored on the page even when it is out of range; PageIconIndex then returns it
// although the tab has no icon. The tab widget takes ownership of the page.
QWidget* TPayrollPageControl::AddPage(const QString& name, const QString& text, int iconIndex) {
    auto* page = new QWidget();
    page->setObjectName(name);
    page->setProperty(kIconIndexProperty, iconIndex);
    page->resize(DesignPageSize());
    addTab(page, PayrollPageIcon(iconIndex), text);
    // Runs on every call, so adding a page later also brings the user back to the first one.
    setCurrentIndex(0);
    return page;
}

// A control of 400 x 300 gives 396 x 272, as 300 - 24 - 4 = 272. A control smaller than its frame
// and tabs gives 0, not a negative size.
QSize TPayrollPageControl::DesignPageSize() const {
    return QSize(qMax(0, width() - 4), qMax(0, height() - TPayrollTabBar::kTabHeight - 4));
}

// A page that is null or not in this control is ignored. Hiding can move the current tab, hence
// the refresh afterwards.
void TPayrollPageControl::SetPageVisible(QWidget* page, bool visible) {
    const int index = indexOf(page);
    if (index < 0) return;
    setTabVisible(index, visible);
    tabs_->RefreshTextColors();
}

int TPayrollPageControl::PageIconIndex(const QWidget* page) {
    // A null page, or a widget not made by AddPage, has no such property and yields -1.
    const QVariant v = page ? page->property(kIconIndexProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// ======================================================================= frames

QLineEdit* PlainEdit(QWidget* parent, const QString& property, const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edt") + property);
    edit->setGeometry(geometry);
    return edit;
}

QLabel* PlainLabel(QWidget* parent, const QString& name, const QPoint& topLeft, const QString& caption,
                   QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setBuddy(buddy);
    label->move(topLeft);
    // The label needs its final size before the test below can compare right edges, and that test
    // holds only when both widgets share a parent and so a coordinate system. With the buddy at x
    // = 100, a label at 20 that is 90 wide ends at 109, past 98, and moves to 100 - 3 - 90 = 7.
    // The left edge of the parent is the limit.
    label->adjustSize();
    // a caption wider than its designed place moves left rather than under its edit
    if (buddy && buddy->parentWidget() == parent && label->geometry().right() >= buddy->x() - 2)
        label->move(qMax(0, buddy->x() - 3 - label->width()), topLeft.y());
    return label;
}

}  // namespace tarvelo
