#pragma once
// Helpers of the control tests: a shown, active window to host controls (so focus
// and key events behave as on a desktop), pictures written into the build tree,
// and pixel counts that tell whether text was drawn.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tarvelo::test {

// A top-level window, shown and active, that owns the controls of one test.
class THostWindow : public QWidget {
public:
    THostWindow() {
        resize(640, 480);
        setAutoFillBackground(true);
    }
    void ShowActive() {
        show();
        QApplication::setActiveWindow(this);
        activateWindow();
        (void)QTest::qWaitForWindowExposed(this);
        QApplication::processEvents();
    }
};

inline QString PictureDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    return dir;
}

// Renders a widget as it is painted now and keeps the picture for a look.
inline QImage SavePicture(QWidget* widget, const QString& name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(PictureDir() + QChar('/') + name + QStringLiteral(".png"));
    return image;
}

inline bool IsInk(QRgb pixel, QRgb background, int tolerance) {
    return qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background)) +
               qAbs(qBlue(pixel) - qBlue(background)) >
           tolerance;
}

// Pixels in `rect` that differ clearly from the rectangle's most common colour.
inline int InkPixels(const QImage& image, QRect rect, int tolerance = 150) {
    rect = rect.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            background = it.key();
        }
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (IsInk(image.pixel(x, y), background, tolerance)) ++ink;
    return ink;
}

// Rightmost (or leftmost) column in `rect` holding a pixel darker than `threshold`.
inline int InkEdge(const QImage& image, QRect rect, bool rightmost, int threshold = 300) {
    rect = rect.intersected(image.rect());
    int edge = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < threshold) {
                if (edge < 0 || (rightmost ? x > edge : x < edge)) edge = x;
            }
        }
    return edge;
}

// The most common colour inside a rectangle.
inline QColor DominantColor(const QImage& image, QRect rect) {
    rect = rect.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int n = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > n) {
            n = it.value();
            best = it.key();
        }
    return QColor(best);
}

// The rectangle of a child widget in the coordinates of an ancestor.
inline QRect RectIn(const QWidget* child, const QWidget* ancestor) {
    return QRect(child->mapTo(ancestor, QPoint(0, 0)), child->size());
}

}  // namespace tarvelo::test
