#pragma once
// What the payroll model's edit frames share: the frame itself, bound controls placed
// with their captions, and the tabbed page control with its fifteen 16 x 16 page
// icons (the same set for companies, concepts, employees and income-tax scales; each
// page names its icon by index).
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

class TSystemObject;

// ---- page icons
constexpr int kPayrollPageIconCount = 15;
constexpr int kPayrollPageIconSize = 16;
// The picture of page icon `index` (0 to 14); a null pixmap otherwise.
QPixmap PayrollPageIconPixmap(int index);
QIcon PayrollPageIcon(int index);

// ---- page control
// The tab bar of the page control: tabs 24 pixels high, Tahoma at 11 pixels, the
// active tab's text in the highlight colour, the others in the window text colour,
// disabled ones in grey.
class TPayrollTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TPayrollTabBar(QWidget* parent = nullptr);
    static constexpr int kTabHeight = 24;
    void RefreshTextColors();

protected:
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void changeEvent(QEvent* event) override;
};

class TPayrollPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPayrollPageControl(QWidget* parent = nullptr);
    TPayrollTabBar* PageTabBar() const { return tabs_; }
    // A page named `name` with its tab text and icon; the first page stays current.
    QWidget* AddPage(const QString& name, const QString& text, int iconIndex);
    // Shows or hides a page's tab (the page keeps its controls and their values).
    void SetPageVisible(QWidget* page, bool visible);
    // The icon index a page was given (-1 for none).
    static int PageIconIndex(const QWidget* page);

private:
    TPayrollTabBar* tabs_;
};

// A page control named `name` at `geometry` in `parent`, anchored on all sides.
TPayrollPageControl* NewPageControl(QWidget* parent, const QString& name, const QRect& geometry);

// ---- frames and controls
// An edit frame: a plain widget of the design size, named (an empty name for frames
// that have none).
QWidget* NewFrame(const QString& name, int width, int height);

// A property-bound control of class C named "edt" + `property`, at `geometry`, its
// caption on the left; `labelWidth` < 0 keeps the default width. Controls are made in
// tab order.
template <class C>
C* PlaceControl(QWidget* parent, const QString& property, const QRect& geometry, const QString& caption,
                int labelWidth = -1) {
    auto* control = new C(parent);
    control->setObjectName(QStringLiteral("edt") + property);
    if (labelWidth >= 0) control->SetLabelWidth(labelWidth);
    control->SetLabelLayout(llLeft);
    control->SetCaption(caption);
    control->setGeometry(geometry);
    return control;
}

// The plain controls of the frames that do without property-bound controls: a line
// edit named "edt" + `property` (bound by that name), and a transparent label sized
// to its text whose accelerator focuses `buddy` (moved left of its place when the
// text would reach the buddy).
QLineEdit* PlainEdit(QWidget* parent, const QString& property, const QRect& geometry);
QLabel* PlainLabel(QWidget* parent, const QString& name, const QPoint& topLeft, const QString& caption, QWidget* buddy);

// Anchors a child to all four sides of its parent: it keeps its distances from them
// as they are now (the parent's design size) when the parent is resized.
void AnchorToAllSides(QWidget* child);

}  // namespace tarvelo
