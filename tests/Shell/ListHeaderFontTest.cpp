// ctest-labels: data ui
// A list keeps the letters of its headers whatever opens and closes over it: the
// employees', runs' and deductions' lists, a row selected, its record window opened from
// the list's command and closed with Ctrl+F4, the list scrolled: every header drawn as
// before, in the font it was measured for, each caption whole in its column.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <gtest/gtest.h>

#include "Shell/BrowseGrid.h"
#include "Shell/BrowseWindow.h"
#include "Shell/DesktopWalk.h"
#include "support/PayrollRows.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class ListHeaderFont : public TDesktopWalk {
protected:
    void SetUp() override {
        TDesktopWalk::SetUp();
        db.Exec(
            "INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CUIT, ESTADO) VALUES ('EMPRESA', "
            "'EMPRESA DEL NOROESTE S.A.', 'Av. Libertador 1234', '1000', '30-71234567-1', 'A')");
        InsertEmpleado(db, QStringLiteral("EMPLEADO-1"), QStringLiteral("100001"),
                       QStringLiteral("FERNÁNDEZ DE LA VEGA, MARÍA GUADALUPE"), {{"EMPRESA", "'EMPRESA'"}});
        InsertLiquidacion(db, QStringLiteral("LIQ"), QStringLiteral("EMPRESA"), {{"DESCRIPCION", "'Junio 2024'"}});
        db.Exec(
            "INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('DEDUCCION', 1, "
            "'Cuotas médico asistenciales', 'A')");
    }

    // The list the menu entry docks.
    TfrmBrowseClass* OpenList(const QString& caption) {
        for (QAction* entry : MenuEntries())
            if (entry->text() == caption)
                for (QWidget* form : Open(entry))
                    if (auto* list = qobject_cast<TfrmBrowseClass*>(form)) return list;
        return nullptr;
    }

    // The header as the screen shows it, the list's window active.
    static QImage Header(TfrmBrowseClass* list) {
        QApplication::processEvents();
        return list->View()->horizontalHeader()->grab().toImage();
    }

    // Captions a column cuts: wider, with the style's margins, than the section drawing them.
    static QStringList CutCaptions(TfrmBrowseClass* list) {
        QHeaderView* header = list->View()->horizontalHeader();
        const QFontMetrics metrics(header->font());
        QStyleOptionHeader option;
        option.initFrom(header);
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
        QStringList cut;
        for (int c = 0; c < list->Grid()->ColumnCount(); ++c) {
            if (list->View()->isColumnHidden(c)) continue;
            const QString caption = list->Grid()->Cell(c, 0);
            const int needed = metrics.horizontalAdvance(caption) + 2 * margin;
            if (needed > header->sectionSize(c))
                cut << QStringLiteral("%1 (%2 de %3)").arg(caption).arg(needed).arg(header->sectionSize(c));
        }
        return cut;
    }
};

TEST_F(ListHeaderFont, ARecordWindowOpenedAndClosedOverAListLeavesItsHeadersAsTheyWere) {
    struct TCase {
        const char* list;
        const char* command;  // what opens the record window of the selected row
    };
    const TCase cases[] = {{"Empleados", "Modificar"}, {"Liquidaciones", "Modificar"}, {"Deducciones", "Ver"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.list);
        TfrmBrowseClass* list = OpenList(QString::fromUtf8(c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->Grid()->RowCount(), 2) << "a row to select";
        QTableView* view = list->View();
        QHeaderView* header = view->horizontalHeader();
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
        const QFont font = header->font();
        const QImage before = Header(list);
        EXPECT_TRUE(CutCaptions(list).isEmpty()) << CutCaptions(list).join('\n').toStdString();

        list->SelectRow(1);
        const QList<QWidget*> docked = DockedForms();
        list->Command(QString::fromUtf8(c.command))->trigger();
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QWidget* record = nullptr;
        for (QWidget* form : DockedForms())
            if (!docked.contains(form)) record = form;
        ASSERT_NE(record, nullptr) << "the record window opened";
        ASSERT_TRUE(window->HandleShortcut(Qt::Key_F4, Qt::ControlModifier));
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(DockedForms().contains(record)) << "Ctrl+F4 closed it";
        ActivateForm(list);
        // scrolled to the end and back, every section painted anew
        QScrollBar* bar = view->horizontalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        bar->setValue(0);

        EXPECT_EQ(list->SelectedRow(), 1) << "the row stays selected";
        EXPECT_EQ(header->font(), font);
        EXPECT_TRUE(Header(list) == before) << "the headers are drawn as before";
        EXPECT_TRUE(CutCaptions(list).isEmpty()) << CutCaptions(list).join('\n').toStdString();
        Close({list});
    }
}

}  // namespace
