#pragma once
// What the tests of the payroll documents share: the classes and print actions
// registered, a fixture company with a run of March 2024 and three employees numbered
// 12, 3 and 7, and the pages of a page-command report as plain texts and lines in
// millimetres, caught where the preview would show them.
#include <QColor>
#include <QString>
#include <QStringList>
#include <tuple>
#include <vector>

#include "Payroll/Calculation/CalculationSupport.h"
#include "Printing/PageCommandPrinter.h"
#include "Vouchers/CaImpresionTarvelo.h"
#include "Vouchers/ComprobantesDisenio.h"
#include "Vouchers/PrinterRoles.h"
#include "Vouchers/ReciboTarvelo.h"
#include "support/PayrollRows.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

inline void RunDocumentosStructureCheck() {
    RegisterCalculationOnce();
    RegisterComprobanteClasses();
    RegisterPrinterRoleClasses();
    RegisterPayrollPrintActions();
    RunStructureCheck();
}

// A pay-slip layout stored through the model: each variable of the catalogue, in its
// order, at column 1 of row 1, 2, 3... (the company's name bold; the net pay in words 80
// wide, the others as declared); the remarks in columns
// 40 to 59 of rows 1 and 2; the band "CONCEPTOS" at column 0, row 30, its columns 5, 20
// (then one blank), 4, 10 and 10 wide; a free text "RECIBO" at column 70, row 1; fast
// mode, no preview, one copy, 66 lines. `bandVisible` false hides the band.
inline void GuardarDisenioRecibo(bool bandVisible = true) {
    TReciboTarvelo voucher(1);
    int row = 0;
    for (int i = 0; i < voucher.ItemCount(); ++i) {
        TComprobanteItem* item = voucher.GetItem(i);
        if (item->Kind() != tiVariable) continue;
        item->SetPropertyValue(QStringLiteral("X"), TValue(qint64(1)));
        item->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(++row)));
        if (item->Key() == QLatin1String("EMPRESA_NOMBRE"))
            item->SetPropertyValue(QStringLiteral("FONT"), TValue(QStringLiteral("N")));
        if (item->Key() == QLatin1String("TOT_LETRAS")) item->SetPropertyValue(QStringLiteral("W"), TValue(qint64(80)));
        item->Visible = true;
    }
    TComprobanteItem* memo = voucher.FindItem(QStringLiteral("OBSERVACIONES"));
    for (auto [name, value] : {std::pair{"X1", 40}, {"X2", 60}, {"Y1", 1}, {"Y2", 3}})
        memo->SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
    memo->Visible = true;
    TComprobanteItem* band = voucher.FindItem(QStringLiteral("CONCEPTOS"));
    band->SetPropertyValue(QStringLiteral("X"), TValue(qint64(0)));
    band->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(30)));
    band->Visible = bandVisible;
    const std::vector<std::tuple<const char*, int, int, int>> columns = {{"COL_CODIGO", 0, 5, 0},
                                                                         {"COL_CONCEPTOS", 1, 20, 1},
                                                                         {"COL_CANTIDAD", 2, 4, 0},
                                                                         {"COL_HABERES", 3, 10, 0},
                                                                         {"COL_DEDUCCIONES", 4, 10, 0}};
    for (const auto& [key, position, width, blanks] : columns) {
        TComprobanteItem* column = voucher.FindItem(QString::fromLatin1(key));
        column->SetPropertyValue(QStringLiteral("I"), TValue(qint64(position)));
        column->SetPropertyValue(QStringLiteral("W"), TValue(qint64(width)));
        column->SetPropertyValue(QStringLiteral("S"), TValue(qint64(blanks)));
        column->Visible = true;
    }
    TComprobanteItem* text = voucher.AddItem(tiText, QStringLiteral("TITULO"), TAlignment::Left, 6, QString());
    text->SetPropertyValue(QStringLiteral("X"), TValue(qint64(70)));
    text->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(1)));
    text->SetPropertyValue(QStringLiteral("TEXT"), TValue(QStringLiteral("RECIBO")));
    text->Visible = true;
    voucher.ShowDialog = false;
    voucher.PrintMode = QStringLiteral("Rapido");
    voucher.Copies = 1;
    voucher.SetLines(66);
    voucher.SetColumns(132);
    std::vector<TComprobanteDesignRow> rows;
    ASSERT_TRUE(voucher.SaveDesign(rows, {}));
}

// The fixture: company "Metalúrgica Sur" with city, activity and registration number;
// run L1 (number 1, kind M, March 2024); employees P12 "Zapata Luis", P3 "Acosta Ana" and
// P7 "Moreno Juan" with numbers 12, 3 and 7, each with an active slip (R12, R3, R7).
inline void InsertDocumentosFixture(TTestDatabase& db) {
    InsertCodigo(db, "ACTIVIDADES", "ACT1", "1");
    db.Exec("UPDATE ACTIVIDADES SET DESCRIPCION = 'Fabricación de piezas' WHERE UUID = 'ACT1'");
    InsertRow(db, "CIUDADES", {{"UUID", "'CIU1'"}, {"CODIGO", "'1'"}, {"NOMBRE", "'Avellaneda'"}, {"ESTADO", "'A'"}},
              {});
    InsertRow(db, "EMPRESAS",
              {{"UUID", "'E1'"},
               {"NOMBRE", "'Metalúrgica Sur'"},
               {"DIRECCION", "'Mitre 100'"},
               {"POSTAL", "'1870'"},
               {"CIUDAD", "'CIU1'"},
               {"CUIT", "'30-70000000-8'"},
               {"NUMERO_INSCRIPCION", "'4455'"},
               {"ACTIVIDAD", "'ACT1'"},
               {"ESTADO", "'A'"}},
              {});
    InsertRow(db, "SECTORES", {{"UUID", "'S1'"}, {"NOMBRE", "'Taller'"}, {"ESTADO", "'A'"}}, {});
    InsertRow(db, "EMPLEADOS_TAREAS",
              {{"UUID", "'T1'"}, {"CODIGO", "'1'"}, {"DESCRIPCION", "'Tornero'"}, {"ESTADO", "'A'"}}, {});
    InsertLiquidacion(db, "L1", "E1",
                      {{"PERIODO_MES", "3"},
                       {"PERIODO_ANO", "2024"},
                       {"FECHA_LIQUIDACION", "'2024-03-31'"},
                       {"FECHA_PAGO", "'2024-04-04'"}});
    const TRow empleado = {
        {"SECTOR", "'S1'"}, {"TAREA", "'T1'"}, {"FECHA_INGRESO", "'2019-02-01'"}, {"SUELDO_BASICO", "500000"}};
    TRow p12 = empleado, p3 = empleado, p7 = empleado;
    p12["CUIL"] = "'20-11111111-2'";
    p3["CUIL"] = "'27-22222222-8'";
    p7["CUIL"] = "'20-33333333-5'";
    InsertEmpleado(db, "P12", "12", "Zapata Luis", p12);
    InsertEmpleado(db, "P3", "3", "Acosta Ana", p3);
    InsertEmpleado(db, "P7", "7", "Moreno Juan", p7);
    InsertRecibo(db, "R12", "L1", "P12");
    InsertRecibo(db, "R3", "L1", "P3");
    InsertRecibo(db, "R7", "L1", "P7");
}

// A text or a line of a recorded page, in millimetres from the sheet's top-left corner.
struct TTextoPagina {
    QString text;
    double x = 0;      // where it starts
    double right = 0;  // where it ends (as measured when recorded)
    double y = 0;
    int size = 0;
    bool bold = false;
    QColor color;
    double Center() const { return (x + right) / 2; }
};

struct TRayaPagina {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 0;
    QColor color;
};

struct TPaginaLibro {
    std::vector<TTextoPagina> textos;
    std::vector<TRayaPagina> rayas;
    QString fontName;  // of the last text

    // The first text equal to `text`; nullptr when none.
    const TTextoPagina* Texto(const QString& text) const {
        for (const auto& t : textos)
            if (t.text == text) return &t;
        return nullptr;
    }
    // The first text starting with `start`; nullptr when none.
    const TTextoPagina* Empieza(const QString& start) const {
        for (const auto& t : textos)
            if (t.text.startsWith(start)) return &t;
        return nullptr;
    }
    // The texts written at `y` (± 0.01 mm), left to right.
    QStringList EnFila(double y) const {
        std::vector<const TTextoPagina*> row;
        for (const auto& t : textos)
            if (std::abs(t.y - y) < 0.01) row.push_back(&t);
        std::stable_sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->x < b->x; });
        QStringList out;
        for (auto* t : row) out << t->text;
        return out;
    }
    bool TieneRaya(double x1, double y1, double x2, double y2) const {
        for (const auto& r : rayas)
            if (std::abs(r.x1 - x1) < 0.01 && std::abs(r.y1 - y1) < 0.01 && std::abs(r.x2 - x2) < 0.01 &&
                std::abs(r.y2 - y2) < 0.01)
                return true;
        return false;
    }
};

// The pages of a finished job as its presenter gets them.
inline std::vector<TPaginaLibro> PaginasDe(TMWPrintObject& job) {
    std::vector<TPaginaLibro> pages;
    for (int n = 1; n <= job.PageCount(); ++n) {
        TMWPageList* page = job.Pages()->GetPage(n);
        TPaginaLibro out;
        TMWFontData font;
        QColor pen = Qt::black;
        for (int i = 1; i <= page->Count(); ++i) {
            TMWPrintCommand* c = page->GetCommand(i);
            switch (c->kind) {
                case ckFont: font = static_cast<TMWFont*>(c)->font; break;
                case ckFontColor: font.color = static_cast<TMWColor*>(c)->color; break;
                case ckPenColor: pen = static_cast<TMWColor*>(c)->color; break;
                case ckLine: {
                    auto* l = static_cast<TMWLine*>(c);
                    out.rayas.push_back({l->x1 * 25.4, l->y1 * 25.4, l->x2 * 25.4, l->y2 * 25.4, l->width, pen});
                    break;
                }
                case ckText: {
                    auto* t = static_cast<TMWText*>(c);
                    TTextoPagina texto;
                    texto.text = t->text;
                    texto.x = t->x * 25.4;
                    texto.right = (t->x + t->width) * 25.4;
                    texto.y = t->y * 25.4;
                    texto.size = font.size;
                    texto.bold = (font.style & fsBold) != 0;
                    texto.color = font.color;
                    out.fontName = font.name;
                    out.textos.push_back(texto);
                    break;
                }
                default: break;
            }
        }
        pages.push_back(std::move(out));
    }
    return pages;
}

// Catches the pages of every report shown while it lives, in place of the preview.
class TPaginasCapturadas {
public:
    TPaginasCapturadas() {
        SetPreviewPresenter([this](TMWPrintObject& job) {
            ++shown;
            title = job.Title;
            paper = job.PaperSize;
            orientation = job.Orientation;
            pages = PaginasDe(job);
        });
    }
    ~TPaginasCapturadas() { SetPreviewPresenter({}); }
    int shown = 0;
    QString title;
    PaperSizes paper = PAPER_LETTER;
    TPrinterOrientation orientation = poLandscape;
    std::vector<TPaginaLibro> pages;
};

}  // namespace tarvelo::test
