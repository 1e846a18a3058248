/*
 * Paints 16 x 16 button pictures with QPainter and keeps them in a cache under their upper-case
 * names. Glyph goes through GlyphPixmap, which answers from the cache, takes a theme picture for
 * EXECUTE, or hands a transparent pixmap to Draw, a chain of name tests that paints with the small
 * shape helpers. A name Draw does not know ends as a null pixmap and a null icon. The helpers
 * leave their pen and brush set on the painter, so the order of drawing steps matters. The cache
 * is a plain static holding pixmaps, so calls belong on the GUI thread.
 */
#include "Framework/Ui/Glyphs.h"

#include "Framework/Ui/IconTheme.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tarvelo {

namespace {

const QColor kInk(40, 40, 40);
const QColor kGreen(30, 140, 50);
const QColor kRed(200, 40, 40);
const QColor kBlue(40, 90, 180);
const QColor kPaper(250, 250, 245);

// The rectangles passed in lie on half pixels, so the 1-wide outline fills whole pixels instead of
// blurring over two: a left edge at 1.5 covers x 1 to 2. Pen and fill stay set afterwards, and
// Camera draws its lens with that pen.
void Box(QPainter& p, const QRectF& r, const QColor& fill) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawRect(r);
}

// x and y are the top left corner of a square of side s. With 2.5, 3.5 and 11 the stroke runs from
// (2.5, 9) down to (6.35, 14.5) and up to (13.5, 3.5).
void Tick(QPainter& p, const QColor& c, qreal x, qreal y, qreal s) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(x, y + s * 0.5), QPointF(x + s * 0.35, y + s), QPointF(x + s, y)}));
}

void Cross(QPainter& p, const QColor& c, const QRectF& r) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// Both directions keep within y 4 to 12, which leaves room beyond the tip for the bar that
// MOVEFIRST and MOVELAST add.
void Arrow(QPainter& p, bool down, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (down)
        p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(13, 6), QPointF(8, 12)}));
    else
        p.drawPolygon(QPolygonF({QPointF(3, 10), QPointF(13, 10), QPointF(8, 4)}));
}

void Picture(QPainter& p) {
    Box(p, QRectF(1.5, 2.5, 13, 11), QColor(190, 220, 250));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6, 8), QPointF(9, 11), QPointF(11, 9), QPointF(14, 13)}));
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
}

void Camera(QPainter& p) {
    Box(p, QRectF(1.5, 4.5, 13, 9), QColor(90, 90, 100));
    // The lens and the top piece are outlined with the ink pen that Box has just set; only the
    // brush changes between them.
    p.setBrush(QColor(170, 200, 230));
    p.drawEllipse(QPointF(8, 9), 3, 3);
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(5.5, 2.5, 5, 2));
}

// The tests are case-sensitive, so the name must already be in upper case, as GlyphPixmap passes
// it. Returns false without painting anything when no branch matches; a new glyph needs only a new
// branch here.
bool Draw(const QString& name, QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    if (name == QLatin1String("SOIMAGEVIEW") || name == QLatin1String("JVOBJECTLISTVIEW")) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
    } else if (name == QLatin1String("SOIMAGEOPEN")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(1.5, 4.5), QPointF(6, 4.5), QPointF(7.5, 6), QPointF(14.5, 6),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    } else if (name == QLatin1String("SOIMAGEPASTE")) {
        Box(p, QRectF(2.5, 2.5, 9, 12), QColor(200, 160, 110));
        // Painted after the board, so the sheet covers its lower right part.
        Box(p, QRectF(6.5, 6.5, 8, 8), kPaper);
        Box(p, QRectF(4.5, 1.5, 5, 2), QColor(150, 150, 150));
    } else if (name == QLatin1String("SOIMAGECLEAR") || name == QLatin1String("JVOBJECTLISTDEL")) {
        Cross(p, kRed, QRectF(3.5, 3.5, 9, 9));
    } else if (name == QLatin1String("SOIMAGECAPTURESTART")) {
        Camera(p);
    } else if (name == QLatin1String("SOIMAGECAPTUREOK")) {
        Tick(p, kGreen, 2.5, 3.5, 11);
    } else if (name == QLatin1String("SOIMAGECAPTURECANCEL") || name == QLatin1String("SOIMAGECLOSE")) {
        Cross(p, kRed, QRectF(4, 4, 8, 8));
    } else if (name == QLatin1String("SOIMAGECAPTURESOURCE")) {
        Camera(p);
        // The small plus stands above the camera's body, which begins at y 4.5, and to the right
        // of its top piece, which ends at x 10.5.
        p.setPen(QPen(kBlue, 1.5));
        p.drawLine(QPointF(12, 1), QPointF(15, 1));
        p.drawLine(QPointF(13.5, 0), QPointF(13.5, 3));
    } else if (name == QLatin1String("JVOBJECTLISTADD")) {
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("JVOBJECTLISTEDIT")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(240, 190, 60));
        p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(11, 3), QPointF(13, 5), QPointF(6, 12)}));
    } else if (name == QLatin1String("JVOBJECTLISTCHECKALL")) {
        Box(p, QRectF(2.5, 2.5, 11, 11), Qt::white);
        Tick(p, kGreen, 4, 5, 7);
    } else if (name == QLatin1String("JVOBJECTLISTUNCHECKALL")) {
        Box(p, QRectF(2.5, 2.5, 11, 11), Qt::white);
    } else if (name == QLatin1String("JVOBJECTLISTCHECKINVERT")) {
        Box(p, QRectF(2.5, 2.5, 11, 11), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // The corners stop half a pixel inside the box's outline, so the blue half does not paint
        // over it.
        p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(13, 3), QPointF(13, 13)}));
    } else if (name == QLatin1String("JVOBJECTLISTEXPORT")) {
        Box(p, QRectF(2.5, 1.5, 9, 13), kPaper);
        p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
    } else if (name == QLatin1String("CAEXPORTACIONCONCEPTOS")) {
        // a text file of lines going out
        Box(p, QRectF(1.5, 1.5, 9, 13), kPaper);
        p.setPen(QPen(kInk, 1));
        // The lines fall at y 4.5, 7, 9.5 and 12. The arrow starts at x 8 on the last one and is
        // painted later, so it covers that line's end.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(3, 4.5 + i * 2.5), QPointF(8.5, 4.5 + i * 2.5));
        p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 12), QPointF(14.5, 12));
        p.drawLine(QPointF(12, 9.5), QPointF(14.5, 12));
        p.drawLine(QPointF(12, 14.5), QPointF(14.5, 12));
    } else if (name == QLatin1String("JVOBJECTLISTPRINT")) {
        Box(p, QRectF(4.5, 1.5, 7, 5), kPaper);
        Box(p, QRectF(1.5, 6.5, 13, 6), QColor(160, 160, 170));
        // The lower sheet comes last so that it overlaps the body and seems to come out of it.
        Box(p, QRectF(4.5, 10.5, 7, 4), kPaper);
    } else if (name == QLatin1String("JVOBJECTLISTMOVEDOWN")) {
        Arrow(p, true, kBlue);
    } else if (name == QLatin1String("JVOBJECTLISTMOVEUP")) {
        Arrow(p, false, kBlue);
    } else if (name == QLatin1String("CALCULATOR")) {
        Box(p, QRectF(2.5, 1.5, 11, 13), QColor(210, 210, 215));
        Box(p, QRectF(4.5, 3.5, 7, 3), QColor(200, 230, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Two rows of three keys: x 4.5, 7 and 9.5, y 8.5 and 11, all below the display that ends
        // at 6.5.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) p.drawRect(QRectF(4.5 + c * 2.5, 8.5 + r * 2.5, 1.5, 1.5));
    } else if (name == QLatin1String("CALENDAR")) {
        Box(p, QRectF(1.5, 2.5, 13, 12), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(2, 3, 12, 3));
        p.setBrush(kInk);
        // Three rows of four days; the last one starts at (11.9, 11.9) and ends at (13.3, 13.1),
        // inside the frame.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) p.drawRect(QRectF(3.5 + c * 2.8, 7.5 + r * 2.2, 1.4, 1.2));
    } else if (name == QLatin1String("PICTURE")) {
        Picture(p);
    } else if (name == QLatin1String("SAVE")) {
        Box(p, QRectF(1.5, 1.5, 13, 13), kBlue);
        Box(p, QRectF(4.5, 1.5, 7, 5), kPaper);
        Box(p, QRectF(3.5, 9.5, 9, 5), kPaper);
    } else if (name == QLatin1String("CANCEL")) {
        Cross(p, kRed, QRectF(3.5, 3.5, 9, 9));
    } else if (name == QLatin1String("MOVEFIRST") || name == QLatin1String("MOVELAST")) {
        const bool down = name == QLatin1String("MOVELAST");
        Arrow(p, down, kBlue);
        p.setPen(QPen(kBlue, 2));
        // The bar lies beyond the arrow's tip: the tip is at 12 and the bar at 14 when pointing
        // down, 4 and 2 when pointing up.
        const qreal y = down ? 14 : 2;
        p.drawLine(QPointF(3, y), QPointF(13, y));
    } else {
        return false;
    }
    return true;
}

}  // namespace

QPixmap GlyphPixmap(const QString& resourceName) {
    static QHash<QString, QPixmap> cache;
    // The upper-case name is both the cache key and what Draw compares, so "Save" and "SAVE" share
    // one entry.
    const QString name = resourceName.toUpper();
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    // the run windows' button: the lightning their texts speak of ("el rayo")
    if (name == QLatin1String("EXECUTE")) {
        const QPixmap storm = ThemePicture(QStringLiteral("status/weather-storm"), 16);
        cache.insert(name, storm);
        return storm;
    }
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    bool known = false;
    {
        // The painter lives in its own block because it must have ended before the pixmap is
        // replaced, cached or returned.
        QPainter p(&pm);
        known = Draw(name, p);
    }
    // The null result is cached too, so an unknown name runs through Draw's tests only once.
    if (!known) pm = QPixmap();
    cache.insert(name, pm);
    return pm;
}

QIcon Glyph(const QString& resourceName) {
    const QPixmap pm = GlyphPixmap(resourceName);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace tarvelo
