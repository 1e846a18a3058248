/*
 * Implements the common base of the edit forms: builders that create named controls and pages, and
 * the rule methods that later find them by name. A control is reached through its object name, so
 * the "edt" prefix set by Add is what connects the two sides. Rules aimed at a control or page the
 * form lacks do nothing, which lets a class apply its rules without knowing the layout.
 */
#include "Payroll/Model/PayrollEditFrame.h"

#include <QEvent>
#include <QPlainTextEdit>

#include "Framework/Ui/Anchors.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/ScriptEditor.h"
#include "Framework/Ui/SoControls.h"

namespace tarvelo {

TPayrollEditFrame::TPayrollEditFrame(const QString& name, int width, int height) {
    setObjectName(name);
    resize(width, height);
}

QWidget* TPayrollEditFrame::Control(const QString& propertyName) const {
    // Both sides are upper-cased, so "Hasta" finds a control named "edtHASTA". The search covers
    // nested children, including those on pages.
    const QString wanted = QStringLiteral("EDT") + propertyName.toUpper();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().toUpper() == wanted) return w;
    return nullptr;
}

QWidget* TPayrollEditFrame::Page(const QString& pageName) const {
    if (!pages_) return nullptr;
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName().compare(pageName, Qt::CaseInsensitive) == 0) return pages_->widget(i);
    return nullptr;
}

void TPayrollEditFrame::SetControlEnabled(const QString& propertyName, bool enabled) {
    QWidget* w = Control(propertyName);
    // Bound controls go through their own SetEnabled and other widgets through Qt's; the cast of a
    // null pointer gives null, so a missing control falls through both branches.
    if (auto* so = qobject_cast<TsoProperty*>(w))
        so->SetEnabled(enabled);
    else if (w)
        w->setEnabled(enabled);
}

void TPayrollEditFrame::SetControlReadOnly(const QString& propertyName, bool readOnly) {
    QWidget* w = Control(propertyName);
    // Widgets of other kinds are left as they are, because QWidget has no read-only state.
    if (auto* so = qobject_cast<TsoProperty*>(w))
        so->SetReadOnly(readOnly);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setReadOnly(readOnly);
}

void TPayrollEditFrame::SetControlVisible(const QString& propertyName, bool visible) {
    if (QWidget* w = Control(propertyName)) w->setVisible(visible);
}

void TPayrollEditFrame::SetPageVisible(const QString& pageName, bool visible) {
    // Page returns null when there is no page control, so pages_ is set whenever this call is
    // reached.
    if (QWidget* page = Page(pageName)) pages_->SetPageVisible(page, visible);
}

void TPayrollEditFrame::SetCaret(const QString& propertyName, int position) {
    QWidget* w = Control(propertyName);
    if (auto* editor = qobject_cast<TScriptEditor*>(w)) {
        editor->SetCaretPosition(position);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor cursor = plain->textCursor();
        // Qt's character count includes the final paragraph separator, so the last valid position
        // is one less: "abc" counts 4, and a request for 10 becomes 3.
        cursor.setPosition(std::clamp(position, 0, std::max(plain->document()->characterCount() - 1, 0)));
        plain->setTextCursor(cursor);
    }
}

void TPayrollEditFrame::SetControlItems(const QString& propertyName, const QStringList& items, int selected) {
    if (auto* text = qobject_cast<TsoString*>(Control(propertyName))) {
        // The items go in before the index, which refers to the new list.
        text->SetItems(items);
        text->SetItemIndex(selected);
    }
}

TPayrollPageControl* TPayrollEditFrame::AddPages(const QRect& geometry) {
    pages_ = new TPayrollPageControl(this);
    pages_->setObjectName(QStringLiteral("Paginas"));
    pages_->setGeometry(geometry);
    // The frame's present size serves as the design size, so the frame must have its size before
    // pages are added; the constructor sees to that.
    AnchorAll(pages_, size());
    return pages_;
}

QSize TPayrollEditFrame::PageSize() const { return pages_ ? pages_->DesignPageSize() : QSize(); }

QWidget* TPayrollEditFrame::AddPage(const QString& name, const QString& caption, int imageIndex) {
    // Gives null until AddPages has run, so a form calls that first.
    return pages_ ? pages_->AddPage(name, caption, imageIndex) : nullptr;
}

void TPayrollEditFrame::AnchorAll(QWidget* child, const QSize& designSize) { Anchor(child, designSize, kAnchorAll); }

TsoLabel* TPayrollEditFrame::AddLabel(QWidget* parent, const QString& name, const QRect& geometry,
                                      const QString& caption) {
    auto* label = new TsoLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->SetCaption(caption);
    return label;
}

TjvObjectList* TPayrollEditFrame::AddEmbeddedList(QWidget* parent, const QString& name, const QRect& geometry,
                                                  const QSize& designSize) {
    auto* list = new TjvObjectList(parent);
    list->setObjectName(name);
    list->SetStyle(osEmbeded);
    list->SetUuidCol(0);
    list->setGeometry(geometry);
    // The geometry is set before anchoring, since the distances to keep come from it and
    // designSize.
    AnchorAll(list, designSize);
    return list;
}

}  // namespace tarvelo
