// ctest-labels: ui data
// The attendance report's rows on a real database: up to four valid punches a day, the
// day's hours, empty rows for working days, the range, the employee parameter, the
// order, the subtitle, the report variables, the layout and the plain preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableView>

#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/PayrollCalculationFrames.h"
#include "Payroll/Calculation/ReporteAsistenciaPersonal.h"
#include "Payroll/Calculation/ReporteAsistenciaPersonalFrame.h"
#include "Framework/Ui/ObjectReport.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Platform/Report/ReportPreview.h"
#include <QAction>
#include <QComboBox>
#include "Platform/Base/Clock.h"
#include "Platform/Report/Report.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The fixture gives each test the same small world: company E1 with Ana and Bruno active and Carla
// deleted, company E2 with Diego, working hours for five weekdays and one holiday. Tests add
// punches with Fichada(), get a report with its parameters set from Report(), call BuildReport()
// themselves and compare the result of Rows(). A change to this data changes the expected rows of
// nearly the whole suite.
class ReporteAsistencia : public TDatabaseTest {
protected:
    void SetUp() override {
        RunCalculationStructureCheck();
        RegisterPayrollCalculationFrames();
        db.Exec("INSERT INTO CIUDADES (UUID, NOMBRE, ESTADO) VALUES ('C1', 'Rosario', 'A')");
        // E1 has street, postal code and city because the address variable joins the three: "Calle
        // 1 - (2000) Rosario".
        db.Exec(
            "INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CIUDAD, ESTADO) VALUES ('E1', 'Uno SA', 'Calle 1', "
            "'2000', 'C1', 'A')");
        db.Exec("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('E2', 'Dos SA', 'A')");
        Empleado("P1", "E1", "Ana");
        Empleado("P2", "E1", "Bruno");
        // State 'D' keeps Carla out of the rows even though a test gives her a punch.
        Empleado("P3", "E1", "Carla", "D");
        Empleado("Q1", "E2", "Diego");
        // Monday to Friday have hours; Tuesday 04/03/2025 is a holiday. Saturday and Sunday have
        // no hours row, so the working-day test counts them as working days.
        for (const char* dia : {"L", "M", "m", "J", "V"})
            db.Exec(QString("INSERT INTO EMPRESAS_HORARIOS (UUID, DIA, ESTADO) VALUES ('H%1%2', '%1', 'A')")
                        .arg(dia)
                        .arg(QChar(dia[0]).isUpper() ? "U" : "L"));
        // The literal is month first: '03/04/2025' is 4 March, which the report prints as 04/03.
        db.Exec("INSERT INTO FERIADOS (UUID, NOMBRE, FECHA, ESTADO) VALUES ('F1', 'Carnaval', '03/04/2025', 'A')");
    }
    void Empleado(const QString& uuid, const QString& empresa, const QString& nombre, const QString& estado = "A") {
        db.Exec(
            QString("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('%1', '1', '%2', "
                    "'%3', 'T', '%4')")
                .arg(uuid, nombre, empresa, estado));
    }
    // The estado decides whether the punch counts: with 'A' it does, with 'R' or 'D' the report
    // leaves it out. The company is stored on the punch itself and may differ from the employee's
    // own, which one test relies on.
    void Fichada(const QString& personal, const QString& empresa, TDateTime at, const QString& estado = "A") {
        db.Exec(
            QString("INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('%1', '%2', '%3', %4, "
                    "'%5')")
                .arg(QString::number(++punches), personal, empresa, SqlDateTime(at), estado));
    }
    // Sets the parameters without building, so that a test can still ask for the frame or change a
    // date before BuildReport(). An empty personal leaves the employee filter off and the report
    // covers the company's active employees.
    std::unique_ptr<TReporteAsistenciaPersonal> Report(const QString& empresa, TDateTime desde, TDateTime hasta,
                                                       const QString& personal = QString()) {
        auto report = SystemObjectFactory().Create<TReporteAsistenciaPersonal>();
        static_cast<TLinkedObjectProperty*>(report->ParametroEmpresa()->GetProperty(0))->SetLinkedUuid(empresa);
        static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(0))->SetAsDate(desde);
        static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(1))->SetAsDate(hasta);
        // The employee parameter is not applied by default, unlike company and dates, so a value
        // alone is not enough: it also needs a ticked check box.
        if (!personal.isEmpty()) {
            static_cast<TLinkedObjectProperty*>(report->ParametroPersonal()->GetProperty(0))->SetLinkedUuid(personal);
            auto* tick = new QCheckBox();
            tick->setChecked(true);
            // The fixture owns the box. The report is a local of the test body and is destroyed
            // before the fixture's members, so the pointer handed to AddCheckBox stays valid for
            // as long as the report lives.
            checks.emplace_back(tick);
            report->ParametroPersonal()->AddCheckBox(0, tick);
        }
        return report;
    }
    // "dd/mm Personal f1 f2 f3 f4 = hours" of every row, in the report's order.
    static QStringList Rows(const TReporteAsistenciaPersonal& report) {
        QStringList rows;
        for (const TAsistenciaFila& f : report.Datos()) {
            QString row = FormatDateTime("dd/mm", f.Fecha) + ' ' + f.Personal;
            // An empty slot prints as "-", so each row keeps the same number of parts and a
            // missing punch shows its position. Empty hours print nothing, which leaves the
            // trailing space in "= ".
            for (const QString& p : f.Fichada) row += ' ' + (p.isEmpty() ? QString("-") : p);
            rows << row + " = " + f.Horas_Dia;
        }
        return rows;
    }
    // Last punch key used. It starts at 0 in each test, because googletest creates a new fixture
    // object for each one.
    int punches = 0;
    std::vector<std::unique_ptr<QCheckBox>> checks;
};

// Two active employees over five days would make ten rows. Ana has no punch on the holiday, so
// that row drops out and nine remain, ordered by date and then by name.
TEST_F(ReporteAsistencia, RowsPerEmployeeAndDayWithEmptyWorkingDaysInOrder) {
    // five valid punches: the fifth is not shown; a repeated and a deleted one never are
    for (TDateTime at : {At(3, 3, 8, 0), At(3, 3, 12, 0), At(3, 3, 13, 0), At(3, 3, 17, 30), At(3, 3, 18, 0)})
        Fichada("P1", "E1", at);
    // This punch and the next fall between 08:00 and 12:00, so counting either would push the
    // later punches one slot on and change the hours.
    Fichada("P1", "E1", At(3, 3, 8, 30), "R");
    Fichada("P1", "E1", At(3, 3, 8, 45), "D");
    Fichada("P1", "E1", At(1, 3, 9, 0));  // Saturday
    Fichada("P1", "E1", At(1, 3, 13, 0));
    // The final date covers its whole day, so this punch belongs to 05/03 while the one a second
    // later does not. It shows as 23:59, without seconds, and has no hours because nothing pairs
    // with it.
    Fichada("P1", "E1", At(5, 3, 23, 59, 59));  // the last second of the range, alone
    Fichada("P1", "E1", At(6, 3, 0, 0));        // the next day
    // Punches bring a holiday into the report: Bruno gets a row for 04/03 and Ana, without any,
    // does not.
    Fichada("P2", "E1", At(4, 3, 8, 0));        // on the holiday
    Fichada("P2", "E1", At(4, 3, 12, 0));
    // One second before the range starts. The day must not appear, nor may the punch slip into
    // 01/03.
    Fichada("P2", "E1", At(28, 2, 23, 59, 59));  // the day before
    Fichada("P3", "E1", At(3, 3, 8, 0));         // a deleted employee
    Fichada("Q1", "E2", At(3, 3, 8, 0));         // another company
    // Were the company of the punch ignored, 07:00 would become Ana's first punch on 03/03 and
    // shift the other four.
    Fichada("P1", "E2", At(3, 3, 7, 0));         // a punch of P1 for the other company

    auto report = Report("E1", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 5));
    report->BuildReport();
    // On 03/03 the hours are (12:00 - 08:00) + (17:30 - 13:00) = 08:30; the fifth punch, at 18:00,
    // adds nothing.
    EXPECT_EQ(Rows(*report), QStringList({
                                 "01/03 Ana 09:00 13:00 - - = 04:00",
                                 "01/03 Bruno - - - - = ",
                                 "02/03 Ana - - - - = ",
                                 "02/03 Bruno - - - - = ",
                                 "03/03 Ana 08:00 12:00 13:00 17:30 = 08:30",
                                 "03/03 Bruno - - - - = ",
                                 "04/03 Bruno 08:00 12:00 - - = 04:00",
                                 "05/03 Ana 23:59 - - - = ",
                                 "05/03 Bruno - - - - = ",
                             }));
    EXPECT_EQ(report->Subtitulo(), "de Uno SA - Entre el 01/03/2025 y el 05/03/2025");
    for (const TAsistenciaFila& f : report->Datos()) {
        EXPECT_EQ(f.EmpresaUuid, "E1");
        EXPECT_EQ(f.Empresa, "Uno SA");
        EXPECT_EQ(f.PersonalUuid, f.Personal == "Ana" ? "P1" : "P2");
    }

    // only the ticked employee
    auto one = Report("E1", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 5), "P2");
    one->BuildReport();
    // The employee filter narrows the people, not the days: Bruno's empty working days are still
    // listed.
    EXPECT_EQ(Rows(*one), QStringList({"01/03 Bruno - - - - = ", "02/03 Bruno - - - - = ", "03/03 Bruno - - - - = ",
                                       "04/03 Bruno 08:00 12:00 - - = 04:00", "05/03 Bruno - - - - = "}));
    // An applied employee filter puts the name in front of the company in the subtitle.
    EXPECT_EQ(one->Subtitulo(), "de Bruno - de Uno SA - Entre el 01/03/2025 y el 05/03/2025");

    // a second build shows only its own parameters' rows
    static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(0))->SetAsDate(EncodeDate(2025, 3, 4));
    static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(1))->SetAsDate(EncodeDate(2025, 3, 4));
    // The same object is built again, so the nine earlier rows must be replaced, not added to.
    // With only the holiday in range, Bruno's row is the whole result.
    report->BuildReport();
    EXPECT_EQ(Rows(*report), QStringList({"04/03 Bruno 08:00 12:00 - - = 04:00"}));
}

TEST_F(ReporteAsistencia, TheDaysHours) {
    // Hours are the sum of complete pairs, first to second and third to fourth. A third punch
    // without a fourth is ignored, and a total of zero gives an empty text, not "00:00". The last
    // case adds 04:10 and 04:20 to make 08:30.
    const struct {
        QStringList punches;
        const char* hours;
    } cases[] = {
        // (12:00 - 08:00) + (17:30 - 13:00): the break is not worked
        {{"08:00", "12:00", "13:00", "17:30"}, "08:30"},
        {{"08:00", "12:00"}, "04:00"},
        {{"08:00"}, ""},
        {{"08:00", "12:00", "13:00"}, "04:00"},
        {{}, ""},
        {{"08:00", "08:00"}, ""},
        {{"00:00", "23:59"}, "23:59"},
        {{"07:55", "12:05", "12:50", "17:10"}, "08:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.punches.join(' ').toStdString());
        TAsistenciaFila fila;
        // Slots beyond the listed punches stay empty, as on a day with fewer punches. A case may
        // list four at most, the number of slots in a row.
        for (int i = 0; i < c.punches.size(); ++i) fila.Fichada[i] = c.punches[i];
        EXPECT_EQ(TReporteAsistenciaPersonal::HorasDelDia(fila), c.hours);
    }
}

TEST_F(ReporteAsistencia, TheReportVariables) {
    // E3 is deleted and its city C9 does not exist, so neither 'Ruta 9' nor '3000' may come out:
    // only the fixed separators " - () " are left of the address.
    db.Exec(
        "INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CIUDAD, ESTADO) VALUES ('E3', 'Tres SA', 'Ruta 9', "
        "'3000', 'C9', 'D')");
    TSystemDataManager::Global()->OperatorName = "Operador Uno";
    // The clock must stay fixed until the values are read below. Its 30 seconds show that the
    // printed time stops at the minutes.
    TFixedClock clock(At(3, 3, 8, 5, 30));
    auto report = Report("E1", EncodeDate(2025, 3, 3), EncodeDate(2025, 3, 3));
    report->BuildReport();
    // Only the company key is filled in, since the company variables look up the company of the
    // row they are given. The report is for E1, yet the row of E3 yields E3's result.
    TAsistenciaFila uno, tres;
    uno.EmpresaUuid = "E1";
    tres.EmpresaUuid = "E3";
    const struct {
        const char* variable;
        const TAsistenciaFila* fila;
        const char* value;
    } cases[] = {
        {"SUBTITULO", &uno, "de Uno SA - Entre el 03/03/2025 y el 03/03/2025"},
        {"EMPRESA_NOMBRE", &uno, "Uno SA"},
        {"EMPRESA_DIRECCION", &uno, "Calle 1 - (2000) Rosario"},
        {"EMPRESA_NOMBRE", &tres, ""},           // not active
        {"EMPRESA_DIRECCION", &tres, " - () "},  // no active city
        {"USUARIO_REPORTE", nullptr, "Operador Uno"},
        {"FECHA_HORA_REPORTE", nullptr, "lunes 03 de marzo de 2025, 08:05"},
        {"OTRA", &uno, ""},
    };
    // The operator and the time need no row, so they are asked with a null one. An unknown name
    // such as "OTRA" gives an empty text.
    for (const auto& c : cases)
        EXPECT_EQ(report->ReportGetValue(c.variable, c.fila), QString::fromUtf8(c.value)) << c.variable;
}

TEST_F(ReporteAsistencia, TheDeclarationAndTheLayout) {
    // Fixed before the report is created, because both dates start at the current day; the end of
    // the parameter checks expects 3 March without the 08:05.
    TFixedClock clock(At(3, 3, 8, 5));
    auto report = SystemObjectFactory().Create<TReporteAsistenciaPersonal>();
    EXPECT_EQ(report->Caption, "Asistencia de los Empleados");
    EXPECT_EQ(report->ClassVersion, 3);
    EXPECT_TRUE(report->TableName.isEmpty());
    // Joined with ||, so a single flag set to true is enough to fail.
    EXPECT_FALSE(report->CanChangeFilter || report->CanAddItems || report->CanEditItems || report->CanViewItems ||
                 report->CanDelItems);
    ASSERT_EQ(report->Filters().Count(), 1);
    EXPECT_EQ(report->Filters().Filter(0)->Caption, "Filtrado del Reporte");
    EXPECT_EQ(report->Filters().SelectedIndex(), 0);
    const struct {
        TSystemObjectFilterParam* param;
        const char* caption;
        bool always, checked;
    } params[] = {{report->ParametroPersonal(), "Empleado:", false, false},
                  {report->ParametroEmpresa(), "Empresa:", true, true},
                  {report->ParametroFechas(), "Fecha inicial:", true, true}};
    for (const auto& p : params) {
        SCOPED_TRACE(p.caption);
        ASSERT_NE(p.param, nullptr);
        EXPECT_EQ(p.param->GetCaption(0), p.caption);
        EXPECT_EQ(p.param->AlwaysApplied, p.always);
        EXPECT_EQ(p.param->InitiallyChecked, p.checked);
    }
    EXPECT_EQ(report->ParametroFechas()->GetCaption(1), "Fecha final");
    EXPECT_FALSE(static_cast<TLinkedObjectProperty*>(report->ParametroPersonal()->GetProperty(0))->CanSearch);
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(n))->GetAsDate(),
                  EncodeDate(2025, 3, 3));

    const TReportPage page = TReporteAsistenciaPersonal::Layout();
    QStringList bands;
    // Each band becomes "name top height dataSet". Only DatosDet names a data set; the others end
    // in a space because theirs is empty.
    for (const TReportBand& b : page.bands)
        bands << QString("%1 %2 %3 %4").arg(b.name).arg(b.top).arg(b.height).arg(b.dataSet);
    EXPECT_EQ(bands, QStringList({"ReportTitle1 24 128 ", "DatosCab 232 28 ", "DatosDet 324 17 frDatos",
                                  "DatosPie 396 39 ", "PageFooter1 592 68 "}));
    const struct {
        const char* name;
        int left, width;
        const char* text;
        const char* font;
    } memos[] = {
        {"EmpresaNombre", 216, 508, "[EMPRESA_NOMBRE]", "Arial"},
        {"EmpresaDireccion", 216, 508, "[EMPRESA_DIRECCION]", "Tahoma"},
        {"Titulo", 28, 696, "REPORTE DE ASISTENCIA DEL PERSONAL", "Arial"},
        {"Subtitulo", 28, 696, "[SUBTITULO]", "Arial"},
        {"Cab2", 125, 98, "EMPLEADO", "Arial"},
        {"Cab7", 624, 96, "TOTAL DIA", "Arial"},
        {"Det2", 125, 166, "[Personal]", "Arial"},
        {"Det6", 547, 73, "[Fichada_4]", "Arial"},
        {"Pagina", 322, 108, "Pág. [PAGE#] de [TOTALPAGES]", "Arial"},
        {"FechaHora", 440, 280, "[FECHA_HORA_REPORTE]", "Arial"},
    };
    for (const auto& m : memos) {
        SCOPED_TRACE(m.name);
        const TReportMemo* memo = page.FindMemo(m.name);
        // Must be an ASSERT: a missing memo would otherwise be dereferenced in the next lines.
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->left, m.left);
        EXPECT_EQ(memo->width, m.width);
        EXPECT_EQ(memo->text, QString::fromUtf8(m.text));
        EXPECT_EQ(memo->fontName, m.font);
    }
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(page.lines[0].name, "LineaCab");
    // The line sits at 258, which is 26 below the top of DatosCab (232), and runs from 21 to 21 +
    // 707 = 728. The printed pages test relies on these same numbers.
    EXPECT_EQ(QRect(page.lines[0].left, page.lines[0].top, page.lines[0].width, 1), QRect(21, 258, 707, 1));
}

TEST_F(ReporteAsistencia, ThePreviewShowsTheRowsUnderTitleAndSubtitle) {
    Fichada("P1", "E1", At(3, 3, 8, 0));
    Fichada("P1", "E1", At(3, 3, 12, 15));
    auto report = Report("E1", EncodeDate(2025, 3, 3), EncodeDate(2025, 3, 3));
    // The frame is requested before the build, so that BuildReport() has labels and a grid to
    // fill.
    auto* frame = dynamic_cast<TReporteAsistenciaPersonal_Frm*>(report->GetFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(report->Report, frame->Report);  // the frame's component named "Report"
    report->BuildReport();
    EXPECT_EQ(frame->lblTitulo->text(), "REPORTE DE ASISTENCIA DEL PERSONAL");
    EXPECT_EQ(frame->lblSubtitulo->text(), "de Uno SA - Entre el 03/03/2025 y el 03/03/2025");
    QAbstractItemModel* model = frame->grdDatos->model();
    QStringList headers, cells;
    for (int c = 0; c < model->columnCount(); ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"FECHA", "EMPLEADO", "INGRESO", "EGRESO", "INGRESO", "EGRESO", "TOTAL DIA"}));
    ASSERT_EQ(model->rowCount(), 2);
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c) row << model->index(r, c).data().toString();
        cells << row.join('|');
    }
    // Joining with '|' makes empty cells visible. Ana's 08:00 to 12:15 gives 04:15 with two blank
    // slots between; Bruno has no punches but still gets a row, with five blank cells.
    EXPECT_EQ(cells, QStringList({"03/03/2025|Ana|08:00|12:15|||04:15", "03/03/2025|Bruno|||||"}));
    EXPECT_EQ(frame->grdDatos->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Printed: two employees over four weeks (a week of punches) make 54 rows (the holiday has
// none), 50 on the first page under the title and 4 on the second; headings, the column header line, the rows and
// the footer on each page.
TEST_F(ReporteAsistencia, ThePrintedPages) {
    TClock::SetFixed(EncodeDate(2025, 3, 31) + EncodeTime(9, 30, 0, 0));
    // On the 14th the last punch is at 17:45, so that day totals 04:00 + 04:45 = 08:45 while the
    // other four total 08:00. The text "08:45" can therefore come only from the 14th.
    for (int day = 10; day <= 14; ++day)
        for (const char* who : {"P1", "P2"})
            for (int hour : {8, 12, 13, 17}) Fichada(who, "E1", At(day, 3, hour, day == 14 && hour == 17 ? 45 : 0));
    auto report = Report("E1", EncodeDate(2025, 3, 3), EncodeDate(2025, 3, 30));
    auto* frame = dynamic_cast<TReporteAsistenciaPersonal_Frm*>(report->GetFrame());
    ASSERT_NE(frame, nullptr);
    report->BuildReport();
    // Reset only after the build, since the footer's "09:30" comes from the fixed clock.
    TClock::Reset();
    ASSERT_EQ(report->Datos().size(), 54u);  // 28 days each but the holiday
    TReport& printed = *frame->Report;
    ASSERT_EQ(printed.PageCount(), 2) << printed.LastError().toStdString();
    auto texts = [&](int page) {
        QStringList list;
        for (const TPreparedText& t : printed.PreparedPages().Page(page).texts) list << t.text;
        return list;
    };
    const QStringList first = texts(0), second = texts(1);
    for (const char* heading : {"Uno SA", "Calle 1 - (2000) Rosario", "REPORTE DE ASISTENCIA DEL PERSONAL",
                                "de Uno SA - Entre el 03/03/2025 y el 30/03/2025"}) {
        SCOPED_TRACE(heading);
        EXPECT_TRUE(first.contains(QString::fromUtf8(heading)));
        EXPECT_FALSE(second.contains(QString::fromUtf8(heading))) << "the title prints once";
    }
    for (const QStringList& page : {first, second}) {
        // The column titles repeat on each page, and the four punch columns use each of the two
        // words twice.
        EXPECT_EQ(page.count("INGRESO"), 2);
        EXPECT_EQ(page.count("EGRESO"), 2);
        EXPECT_TRUE(page.contains("TOTAL DIA"));
    }
    EXPECT_TRUE(first.contains("Pág. 1 de 2"));
    EXPECT_TRUE(second.contains("Pág. 2 de 2"));
    EXPECT_TRUE(first.contains("lunes 31 de marzo de 2025, 09:30"));
    // the rows: 50 on the first page, the rest on the second, in the report's order
    int dates = 0;
    // Counts one date cell per row. The length test is needed because the subtitle also ends in
    // "/03/2025" but is longer than ten characters.
    for (const QString& t : first) dates += t.endsWith("/03/2025") && t.size() == 10;
    EXPECT_EQ(dates, 50);
    dates = 0;
    for (const QString& t : second) dates += t.endsWith("/03/2025") && t.size() == 10;
    EXPECT_EQ(dates, 4);
    EXPECT_TRUE(first.contains("08:00"));  // 8 to 12 and 13 to 17
    // The 14th ends at row 22 (two for 03/03, twenty for the 5th to the 14th), well within the
    // first page's 50.
    EXPECT_TRUE(first.contains("08:45"));
    // the header line under the column titles, on each page
    for (int p = 0; p < 2; ++p) {
        const TPreparedPage& page = printed.PreparedPages().Page(p);
        ASSERT_EQ(page.lines.size(), 1u);
        EXPECT_EQ(page.lines[0].x1(), 21);
        EXPECT_EQ(page.lines[0].x2(), 728);
        // The line is 26 below the top of the column header band. On the first page that band
        // follows the title, at 24 + 128 = 152; on the second there is no title and it starts at
        // 24.
        EXPECT_EQ(page.lines[0].y1(), p == 0 ? 152 + 26 : 24 + 26);
    }
}

// In the report window: the filter's three rows (the employee a list of candidates, the
// company a field with its search, both 300 wide), no filter choice, and "Filtrar" showing
// the pages of the parameters typed.
TEST_F(ReporteAsistencia, InTheReportWindow) {
    Fichada("P1", "E1", At(3, 3, 8, 0));
    Fichada("P1", "E1", At(3, 3, 12, 0));
    TfrmReport window;
    TSystemObject* object = window.Open(TReporteAsistenciaPersonal::StaticClass());
    auto* report = dynamic_cast<TReporteAsistenciaPersonal*>(object);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(window.windowTitle(), "Impresion de Asistencia de los Empleados");
    EXPECT_FALSE(window.btFiltros->isEnabled()) << "the filter cannot be changed";
    EXPECT_TRUE(window.btFiltrar->isEnabled());
    EXPECT_TRUE(window.pnlFilter->isVisibleTo(&window));
    EXPECT_FALSE(window.cmbFiltroActivo->isVisibleTo(&window));
    // Three parameter rows of 22, plus 6, less 2: 70.
    EXPECT_EQ(window.pnlFilter->height(), 3 * 22 + 6 - 2);
    QList<TsoLinkedObject*> links;
    for (QWidget* w : window.pnlFilter->findChildren<QWidget*>())
        if (auto* l = qobject_cast<TsoLinkedObject*>(w)) links << l;
    ASSERT_EQ(links.size(), 2);
    // The order of findChildren is not the order on screen, so the fields are sorted from top to
    // bottom: the employee first, then the company.
    std::sort(links.begin(), links.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    EXPECT_EQ(links[0]->EditMode(), lemComboList);  // "Empleado:" offers no search window
    EXPECT_EQ(links[1]->EditMode(), lemComboEdit);
    for (QWidget* l : links) EXPECT_EQ(l->width(), 300);
    ASSERT_NE(window.Report(), nullptr);
    EXPECT_EQ(window.frPreview->PageCount(), 1);  // built on opening: no company, no rows

    // The values go straight into the report's parameters, not through the widgets. The employee
    // filter stays unticked, so both employees are expected.
    static_cast<TLinkedObjectProperty*>(report->ParametroEmpresa()->GetProperty(0))->SetLinkedUuid("E1");
    static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(0))->SetAsDate(EncodeDate(2025, 3, 3));
    static_cast<TBasicProperty*>(report->ParametroFechas()->GetProperty(1))->SetAsDate(EncodeDate(2025, 3, 3));
    window.mnuFiltrar->trigger();
    ASSERT_EQ(window.frPreview->PageCount(), 1);
    // Bruno has no punches, so his name proves that empty rows are printed too; "04:00" is Ana's
    // 08:00 to 12:00.
    EXPECT_EQ(window.Report()->PreparedPages().FindText("Bruno"), 0);
    EXPECT_EQ(window.Report()->PreparedPages().FindText("04:00"), 0);
    EXPECT_EQ(window.Report()->Title, "Impresion de Asistencia de los Empleados");
}

}  // namespace
