/*
 * Drives the voucher designer's window with real Qt mouse events and actions, on top of a test
 * database. A test creates a voucher, usually through Make, and passes it to Open, which stores
 * the window in `form`. The mouse and tool helpers work through that pointer, so Open has to come
 * first. Positions are given as grid cells and turned into canvas pixels by Cell. TearDown closes
 * the window while the vouchers from Make still exist.
 */
#pragma once
// What the designer window's tests share: a database with the layout table, the window
// shown offscreen on a voucher, and the mouse on the canvas by cells.
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "DesignerSupport.h"
#include "Vouchers/ComprobanteSupport.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"
#include "support/RecordingShell.h"

namespace tarvelo::test {

class TDesignerWindowTest : public TComprobanteDatabaseTest {
protected:
    void SetUp() override {
        TComprobanteDatabaseTest::SetUp();
        ComprobantePrinter().NewDocument();
    }
    void TearDown() override {
        if (form) {
            form->ForceClose();
            // Deferred deletions wait for an event loop, and none runs here, so they are sent by
            // hand; otherwise the window would outlive the database set up for the test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        TComprobanteDatabaseTest::TearDown();
    }
    // The window on `voucher`, shown.
    TfrmEditorComprobante* Open(TComprobante& voucher) {
        form = new TfrmEditorComprobante();
        form->resize(1100, 800);
        form->SetComprobante(&voucher);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }
    // Hands the voucher over to the window; the caller's pointer is empty afterwards.
    TfrmEditorComprobante* Open(std::unique_ptr<TComprobante> voucher) {
        form = new TfrmEditorComprobante();
        form->resize(1100, 800);
        form->SetComprobante(std::move(voucher));
        form->show();
        QCoreApplication::processEvents();
        return form;
    }
    // The middle of a cell, or a point inside it, on the canvas.
    QPoint Cell(int col, int row, QPoint inside = QPoint(-1, -1)) const {
        const TDesignerGrid g = form->Grid();
        // A negative x asks for the middle. With cells of 8 by 16 pixels, Cell(3, 2) gives (24,
        // 32) + (4, 8) = (28, 40).
        if (inside.x() < 0) inside = QPoint(g.ColWidth() / 2, g.RowHeight() / 2);
        return QPoint(col * g.ColWidth(), row * g.RowHeight()) + inside;
    }
    void Click(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(form->Canvas(), Qt::LeftButton, mods, at);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(form->Canvas(), Qt::LeftButton, mods, from);
        // Moving by way of the halfway point gives the canvas more than one move event between
        // press and release, as a real drag does.
        const QPoint half = from + (to - from) / 2;
        QTest::mouseMove(form->Canvas(), half);
        QTest::mouseMove(form->Canvas(), to);
        QTest::mouseRelease(form->Canvas(), Qt::LeftButton, mods, to);
    }
    void Tool(const char* name) {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    QListWidget* List(const char* name) const { return form->findChild<QListWidget*>(QString::fromLatin1(name)); }
    // Clicks an entry of a list as the operator does.
    void ClickEntry(QListWidget* list, int row) {
        list->show();
        // The entry's rectangle is relative to the viewport, so the entry must be scrolled into
        // view before it is measured.
        list->scrollToItem(list->item(row));
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center() + QPoint(20, 0));
    }
    QStringList Entries(QListWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() +
                       (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
        return out;
    }
    int Prop(const TComprobanteItem* item, const char* name) const {
        return item->IntProperty(QString::fromLatin1(name));
    }

    // A voucher that outlives the window (freed after TearDown).
    template <class T, class... A>
    T& Make(A&&... args) {
        auto voucher = std::make_unique<T>(std::forward<A>(args)...);
        T& made = *voucher;
        vouchers.push_back(std::move(voucher));
        return made;
    }

    std::vector<std::unique_ptr<TComprobante>> vouchers;
    // Turns null by itself if the window is destroyed during a test, and TearDown then skips
    // closing it.
    QPointer<TfrmEditorComprobante> form;
};

}  // namespace tarvelo::test
