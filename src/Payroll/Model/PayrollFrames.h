#pragma once
// The tabbed page control of the payroll model's edit frames with its fifteen 16 x 16
// page icons (the same set for companies, concepts, employees and income-tax scales;
// each page names its icon by index), and the plain controls some frames use. The
// frames themselves derive from TPayrollEditFrame (PayrollEditFrame.h).
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>


namespace tarvelo {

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
    // A page named `name` with its tab text and icon; the first page stays current. The
    // page starts at the design page size, so controls anchored in it keep their margins.
    QWidget* AddPage(const QString& name, const QString& text, int iconIndex);
    // The client size of a page as the control is laid out now: its frame takes two
    // pixels on each side, the tabs their height.
    QSize DesignPageSize() const;
    // Shows or hides a page's tab (the page keeps its controls and their values).
    void SetPageVisible(QWidget* page, bool visible);
    // The icon index a page was given (-1 for none).
    static int PageIconIndex(const QWidget* page);

private:
    TPayrollTabBar* tabs_;
};

// The plain controls of the frames that do without property-bound controls: a line
// edit named "edt" + `property` (bound by that name), and a transparent label sized
// to its text whose accelerator focuses `buddy` (moved left of its place when the
// text would reach the buddy).
QLineEdit* PlainEdit(QWidget* parent, const QString& property, const QRect& geometry);
QLabel* PlainLabel(QWidget* parent, const QString& name, const QPoint& topLeft, const QString& caption, QWidget* buddy);

}  // namespace tarvelo
