#pragma once
// The base of the payroll model's edit frames: a panel of property-bound controls,
// built in code, that answers its class's rules (control states, pages, caret), with
// small builders for the controls and the tabbed page control.
#include <QRect>
#include <QTabWidget>
#include <QWidget>

#include "Framework/Ui/SoProperty.h"
#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

class TjvObjectList;

class TPayrollEditFrame : public QWidget, public IEditFrameRules {
    Q_OBJECT
public:
    TPayrollEditFrame(const QString& name, int width, int height);

    // The control bound to a property: the child named "edt" and the name, any case.
    QWidget* Control(const QString& propertyName) const;
    TPayrollPageControl* Pages() const { return pages_; }
    QWidget* Page(const QString& pageName) const;

    // IEditFrameRules
    void SetControlEnabled(const QString& propertyName, bool enabled) override;
    void SetControlReadOnly(const QString& propertyName, bool readOnly) override;
    void SetControlVisible(const QString& propertyName, bool visible) override;
    void SetPageVisible(const QString& pageName, bool visible) override;
    void SetCaret(const QString& propertyName, int position) override;
    void SetControlItems(const QString& propertyName, const QStringList& items, int selected) override;

    // ---- builders (controls are created in tab order)
    // A bound control "edt" + property on `parent` at `geometry`, its caption on the
    // left with `labelWidth` (-1 keeps the control's default width).
    template <class C>
    C* Add(QWidget* parent, const QString& propertyName, const QRect& geometry, const QString& caption,
           int labelWidth = -1, TsoLabelLayout layout = llLeft) {
        auto* c = new C(parent);
        c->setObjectName(QStringLiteral("edt") + propertyName);
        c->setGeometry(geometry);
        c->SetCaption(caption);
        c->SetLabelLayout(layout);
        if (labelWidth >= 0) c->SetLabelWidth(labelWidth);
        c->ArrangeControls();
        return c;
    }
    // The page control "Paginas" (TPayrollPageControl: tabs 24 pixels high with the
    // shared page icons), anchored on all four sides; the first page opens.
    TPayrollPageControl* AddPages(const QRect& geometry);
    // A page of "Paginas" with its caption and the index of its picture in the shared set.
    QWidget* AddPage(const QString& name, const QString& caption, int imageIndex);
    // Keeps a child at its distance from the four sides of its parent, as laid out in
    // a parent of `designSize`, whenever the parent is resized.
    static void AnchorAll(QWidget* child, const QSize& designSize);
    // A caption of the frame's own, bound to no property.
    static TsoLabel* AddLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& caption);
    // The object list of a list property shown inside the frame, anchored like AnchorAll.
    static TjvObjectList* AddEmbeddedList(QWidget* parent, const QString& name, const QRect& geometry,
                                          const QSize& designSize);
    // The client size of a page of "Paginas" as the frame is laid out.
    QSize PageSize() const;

private:
    TPayrollPageControl* pages_ = nullptr;
};

}  // namespace tarvelo
