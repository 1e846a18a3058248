/*
 * Keeps a child widget at its design distances from the right and bottom edges of its parent.
 * Anchor stores the chosen sides as text in a property, which AnchorsOf turns back into flags, and
 * adds a filter object that watches the parent. A resize of the parent then recomputes the child's
 * rectangle from distances measured once at the start. The filter belongs to the child and goes
 * away with it.
 */
#include "Framework/Ui/Anchors.h"

#include <QEvent>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace tarvelo {

namespace {

const char* const kSideNames[] = {"akLeft", "akTop", "akRight", "akBottom"};

class TAnchorFilter : public QObject {
public:
    TAnchorFilter(QWidget* child, const QSize& designSize, TAnchors sides)
        : QObject(child), child_(child), sides_(sides) {
        const QRect g = child->geometry();
        // QRect::right() is the last pixel inside, hence the extra 1: a child at x = 10, 100 wide,
        // in a 400 wide design gives 400 - 109 - 1 = 290. With a parent 500 wide its edge goes to
        // 210, so it moves to x = 110, or stretches to 200 when anchored left too.
        right_ = designSize.width() - g.right() - 1;
        bottom_ = designSize.height() - g.bottom() - 1;
        child->parentWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == child_->parentWidget()) Follow();
        return false;
    }

private:
    void Follow() {
        const QSize parent = child_->parentWidget()->size();
        QRect g = child_->geometry();
        if (sides_ & akRight) {
            const int right = parent.width() - right_;  // one past the right edge
            if (sides_ & akLeft)
                g.setWidth(std::max(right - g.left(), 0));
            else
                g.moveLeft(right - g.width());
        }
        if (sides_ & akBottom) {
            const int bottom = parent.height() - bottom_;
            if (sides_ & akTop)
                g.setHeight(std::max(bottom - g.top(), 0));
            else
                g.moveTop(bottom - g.height());
        }
        if (g != child_->geometry()) child_->setGeometry(g);
    }

    QWidget* child_;
    TAnchors sides_;
    int right_ = 0, bottom_ = 0;
};

}  // namespace

// Call it once per child, while the child still has its design geometry and its final parent.
void Anchor(QWidget* child, const QSize& designSize, TAnchors sides) {
    if (!child || !child->parentWidget()) return;
    QStringList names;
    for (int i = 0; i < 4; ++i)
        if (sides.testFlag(static_cast<TAnchor>(1 << i))) names << QString::fromLatin1(kSideNames[i]);
    child->setProperty("anchors", names.join(QChar(',')));
    // only a right or bottom side makes the child follow a resize
    if (sides & (akRight | akBottom)) new TAnchorFilter(child, designSize, sides);
}

TAnchors AnchorsOf(const QWidget* child) {
    const QString text = child ? child->property("anchors").toString() : QString();
    if (text.isEmpty()) return TAnchors(akLeft | akTop);
    TAnchors sides;
    const QStringList names = text.split(QChar(','));
    for (int i = 0; i < 4; ++i)
        if (names.contains(QString::fromLatin1(kSideNames[i]))) sides |= static_cast<TAnchor>(1 << i);
    return sides;
}

}  // namespace tarvelo
