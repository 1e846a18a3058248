// ctest-labels: data ui
// The printouts of real lists with values as wide as real ones (CUIL, dates, long names,
// amounts of millions): the employees' list (a docked list window) and a run's slips (the
// list of the run's edit frame), on A4 and Legal, landscape and portrait, as the preview
// lays them out (and the PDF export draws them). Every caption and value is printed whole
// in its box, in the font it is drawn with; in smaller letters only where the columns do
// not fit the sheet, and then they take its whole width.
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/ListItemEditing.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/PrintPreview.h"
#include "Platform/Export/ListPrintLayout.h"
#include "Platform/Report/Report.h"
#include "Shell/BrowseGrid.h"
#include "Shell/BrowseWindow.h"
#include "Shell/Startup.h"
#include "support/PayrollRows.h"
#include "support/PdfTools.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace list_printout_fit {

constexpr int kEmployees = 40;

const char* const kSurnames[] = {"FERNÁNDEZ DE LA VEGA ETCHEVERRY", "GONZÁLEZ", "MONTENEGRO SAAVEDRA", "RODRÍGUEZ PEÑA",
                                 "WOLKOWICZ"};
const char* const kNames[] = {"MARÍA GUADALUPE", "JUAN", "WALTER MAXIMILIANO", "ANA", "MARCELO"};

QString Name(int i) { return QStringLiteral("%1, %2").arg(QString::fromUtf8(kSurnames[i % 5]), kNames[i % 5]); }
QString Cuil(int i) { return QStringLiteral("20-20%1-%2").arg(123456 + i * 1111, 6, 10, QChar('0')).arg(i % 10); }

// The printed column boxes of the report's design: their left and width.
std::vector<std::pair<int, int>> ColumnBoxes(const TReportPage& page) {
    std::vector<std::pair<int, int>> boxes;
    for (const TReportMemo& m : page.memos)
        if (m.name.startsWith(QLatin1String("HFLD")) || m.name.startsWith(QLatin1String("DFLD")))
            boxes.push_back({m.left, m.width});
    return boxes;
}

struct TPrinted {
    QStringList texts;  // every text of the columns
    QStringList cut;    // those wider than their box in their font
    int columnsEnd = 0;
    bool smaller = false;  // some text in smaller letters than the printout's own
};

TPrinted Read(const TReport& report) {
    TPrinted printed;
    const std::vector<std::pair<int, int>> boxes = ColumnBoxes(report.Page);
    for (const auto& [left, width] : boxes) printed.columnsEnd = std::max(printed.columnsEnd, left + width);
    const TListPrintMeasure measure;
    const TPreparedReport& pages = report.PreparedPages();
    for (int p = 0; p < pages.PageCount(); ++p)
        for (const TPreparedText& t : pages.Page(p).texts) {
            const bool column = std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) {
                return qRound(t.rect.left()) == b.first && qRound(t.rect.width()) == b.second;
            });
            if (!column || t.text.isEmpty()) continue;
            printed.texts << t.text;
            const QFont& font = pages.Font(t.font);
            const double needed = QFontMetricsF(font).horizontalAdvance(t.text);
            if (needed > t.rect.width())
                printed.cut << QStringLiteral("\"%1\" %2 de %3").arg(t.text).arg(needed, 0, 'f', 1).arg(t.rect.width());
            const QFont& own = font.bold() ? measure.CaptionFont() : measure.ValueFont();
            if (font.pixelSize() < own.pixelSize()) printed.smaller = true;
        }
    return printed;
}

struct TSheet {
    const char* name;
    const char* paper;        // as the preview offers it
    const char* orientation;  // likewise
    int width;                // the page's width in report units
};
const TSheet kSheets[] = {{"A4 landscape", "A4", "Apaisado", 1123},
                          {"A4 portrait", "A4", "Vertical", 794},
                          {"Legal landscape", "Legal", "Apaisado", 1344},
                          {"Legal portrait", "Legal", "Vertical", 816}};

class ListPrintoutFit : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterProgramClasses();
        SystemObjectFactory().Version = 8;
        SystemModuleManager().CheckDatabaseStructure(false);
        db.Exec(
            "INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CUIT, ESTADO) VALUES ('EMPRESA', "
            "'EMPRESA FRIGORÍFICA DEL NOROESTE ARGENTINO S.A.', 'Av. Libertador 1234', '1000', '30-71234567-1', 'A')");
        InsertLiquidacion(db, QStringLiteral("LIQ"), QStringLiteral("EMPRESA"),
                          {{"DESCRIPCION", "'Junio 2024'"}, {"PERIODO_ANO", "2024"}, {"PERIODO_MES", "6"}});
        for (int i = 0; i < kEmployees; ++i) {
            const QString uuid = QStringLiteral("EMPLEADO-%1").arg(i, 3, 10, QChar('0'));
            InsertEmpleado(db, uuid, QString::number(100001 + i), Name(i),
                           {{"CUIL", Quoted(Cuil(i))},
                            {"DOCUMENTO_NUMERO", Quoted(Cuil(i).mid(3, 8))},
                            {"FECHA_NACIMIENTO", "'1988-12-30'"},
                            {"FECHA_INGRESO", "'2024-06-30'"},
                            {"EMPRESA", "'EMPRESA'"},
                            {"DOMICILIO", "'Avenida Presidente Roque Sáenz Peña 1234, piso 12'"},
                            {"EMAIL", "'maria.guadalupe.fernandez@frigorifico-noroeste.com.ar'"}});
            InsertRecibo(db, QStringLiteral("RECIBO-%1").arg(i, 3, 10, QChar('0')), QStringLiteral("LIQ"), uuid,
                         {{"NUMERO", QString::number(i + 1)},
                          {"HABERES", QString::number(12345678.9 + i, 'f', 2)},
                          {"DESCUENTOS", QString::number(2345678.9 + i, 'f', 2)},
                          {"ASIGNACIONES", QString::number(1234567.89 + i, 'f', 2)},
                          {"A_PERCIBIR", QString::number(11234567.89 + i, 'f', 2)},
                          {"CONTRIBUCIONES", QString::number(3456789.01 + i, 'f', 2)}});
        }
    }
    void TearDown() override {
        for (QObject* form : shell.DockedForms()) delete form;
    }

    // The docked preview the last print opened.
    TfrmPrintPreview* LastPreview() {
        TfrmPrintPreview* preview = nullptr;
        for (QObject* form : shell.DockedForms())
            if (auto* p = qobject_cast<TfrmPrintPreview*>(form)) preview = p;
        return preview;
    }

    // Each sheet chosen in the preview: every column text whole in its box; in the
    // printout's own letters on the sheets where the columns fit (`roomy`), else in smaller
    // letters, with the columns taking the sheet's whole width.
    void CheckSheets(TfrmPrintPreview* preview, const QStringList& expected, const QStringList& roomy) {
        ASSERT_NE(preview, nullptr);
        TReport* report = preview->Report();
        ASSERT_NE(report, nullptr);
        for (const TSheet& sheet : kSheets) {
            SCOPED_TRACE(sheet.name);
            preview->cmbPaper->setCurrentText(QString::fromLatin1(sheet.paper));
            preview->cmbOrientation->setCurrentText(QString::fromLatin1(sheet.orientation));
            preview->cmbPaperChange();
            ASSERT_EQ(report->Page.width, sheet.width);
            ASSERT_GT(report->PageCount(), 0) << report->LastError().toStdString();
            const TPrinted printed = Read(*report);
            EXPECT_TRUE(printed.cut.isEmpty()) << printed.cut.join('\n').toStdString();
            for (const QString& text : expected)
                EXPECT_TRUE(printed.texts.contains(text)) << "printed whole: " << text.toStdString();
            EXPECT_LE(printed.columnsEnd, sheet.width - 30) << "the columns stay on the paper";
            const bool room = roomy.contains(QString::fromLatin1(sheet.name));
            EXPECT_EQ(printed.smaller, !room);
            if (!room) {
                EXPECT_GE(printed.columnsEnd, sheet.width - 65) << "the columns take the whole width";
            }
        }
    }
};

TEST_F(ListPrintoutFit, TheEmployeesListPrintsEveryCuilDateNameAndCaptionWhole) {
    QPointer<TfrmBrowseClass> window = new TfrmBrowseClass;
    const TSystemObjectClass* personal = FindSystemObjectClass(QStringLiteral("TPersonal"));
    ASSERT_NE(personal, nullptr);
    ASSERT_NE(window->Open(*personal, 0, 0), nullptr);
    window->setWindowTitle(QStringLiteral("Empleados"));
    window->resize(1300, 600);
    window->show();
    QApplication::processEvents();
    TBrowseGrid* grid = window->Grid();
    ASSERT_GE(grid->RowCount(), kEmployees + 1);
    QStringList expected;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (!window->View()->isColumnHidden(c) && window->View()->columnWidth(c) > 1) expected << grid->Cell(c, 0);
    for (int i = 0; i < kEmployees; ++i) expected << Cuil(i) << Name(i);
    expected << QStringLiteral("30/06/2024");
    window->PrintClick();
    // some twenty-five columns: wider than any sheet
    CheckSheets(LastPreview(), expected, {});
    // the list's PDF: on the sheet the preview chose last, the pages the preview showed
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empleados.pdf"));
    QString error;
    ASSERT_TRUE(window->WritePdf(pdf, &error)) << error.toStdString();
    EXPECT_TRUE(PdfReadsClean(pdf));
    EXPECT_EQ(PdfInfoField(pdf, QStringLiteral("Pages")).toInt(), LastPreview()->Report()->PageCount());
    EXPECT_EQ(PdfInfoField(pdf, QStringLiteral("Page    1 size"),
                           {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")}),
              QStringLiteral("612 x 1008 pts"));
    delete window.data();
}

TEST_F(ListPrintoutFit, TheRunsSlipsPrintEveryNameAmountAndCaptionWhole) {
    auto* window = new TfrmUpdateObject;
    const TSystemObjectClass* run = FindSystemObjectClass(QStringLiteral("TLiquidacion"));
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(window->Open(*run, QStringLiteral("LIQ"), 0));
    window->resize(1300, 600);
    window->show();
    QApplication::processEvents();
    auto* list = window->findChild<TjvObjectList*>(QStringLiteral("edtRECIBOS"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), kEmployees + 1);
    QStringList expected;
    for (int c = 0; c < list->ColCount(); ++c)
        if (list->ColumnWidth(c) > 1 && !list->Cell(c, 0).isEmpty()) expected << list->Cell(c, 0);
    for (int i = 0; i < kEmployees; ++i) expected << Name(i);
    expected << QStringLiteral("$ 12.345.678,90");
    SetListPrintHandler(nullptr);
    PrintList(list);
    CheckSheets(LastPreview(), expected, {QStringLiteral("Legal landscape")});
    window->ForceClose();
    QApplication::processEvents();
}

}  // namespace list_printout_fit
