/*
 * Gathers clock punches into daily attendance rows and supplies the text and page layout to print
 * them. DeclareProperties sets up the properties, the filter and the unit of work; BuildReport
 * then reads the filter, queries the punches, groups them by day and employee, adds the days
 * without punches, computes hours, sorts, and hands over to the frame and the base report. The
 * rows and subtitle stay in datos_ and subtitulo_ until the next build, where the preview and
 * ReportGetValue read them. Layout is static and needs no report object.
 */
#include "Payroll/Calculation/ReporteAsistenciaPersonal.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

namespace {
// Positions of the declared properties. They follow the order of the Add calls in
// DeclareProperties, so a property inserted or moved there must be matched here.
enum : int { iFecha = 0, iPersonal, iEmpresa };

bool Applied(const TSystemObjectFilterParam* param) { return param && (param->AlwaysApplied || param->IsChecked(0)); }

// A missing parameter, or one whose property is not a link, gives an empty string. The trim
// matters because the result is compared with column values that are trimmed too.
QString LinkedUuid(const TSystemObjectFilterParam* param) {
    auto* p = param ? dynamic_cast<TLinkedObjectProperty*>(param->GetProperty(0)) : nullptr;
    return p ? p->GetLinkedUuid().trimmed() : QString();
}

QString LinkedText(const TSystemObjectFilterParam* param) {
    TSystemProperty* p = param ? param->GetProperty(0) : nullptr;
    return p ? p->GetDisplayText() : QString();
}

// n picks the end of the range: 0 for the first date, 1 for the last. The time part is dropped, so
// BuildReport can add its own end-of-day time; without a property the result is 0.
TDateTime DateValue(const TSystemObjectFilterParam* param, int n) {
    auto* p = param ? dynamic_cast<TBasicProperty*>(param->GetProperty(n)) : nullptr;
    return p ? DateOf(p->GetAsDate()) : 0;
}

QString ShortDate(TDateTime value) { return FormatDateTime(TFormatSettings::Current().shortDateFormat, value); }

// Minutes of an "hh:nn" text: the hour from characters 1 and 2, the minutes from 4 and 5.
int Minutes(const QString& time) { return time.mid(0, 2).toInt() * 60 + time.mid(3, 2).toInt(); }
}  // namespace

TReporteAsistenciaPersonal::~TReporteAsistenciaPersonal() {
    // Data goes back to the manager it was acquired from; data_ is null when no global manager
    // existed at declaration.
    if (data_) data_->Manager().ReleaseData(data_);
}

void TReporteAsistenciaPersonal::DeclareProperties(TSystemObject* owner) {
    TSystemObjectReport::DeclareProperties(owner);
    Caption = QStringLiteral("Asistencia de los Empleados");
    ClassVersion = 3;
    CanChangeFilter = false;
    AddDateProperty(QStringLiteral("FECHA"));
    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());

    // The order in which the parameters are added fixes their indexes: employee 0, company 1,
    // dates 2. ParametroPersonal, ParametroEmpresa and ParametroFechas rely on it.
    TSystemObjectFilter* filtro = Filters().AddFilter(QStringLiteral("Filtrado del Reporte"));
    TSystemObjectFilterParam* personal = filtro->AddEqualParam(*GetPersonal(), QStringLiteral("Empleado:"), false);
    // its field offers no search window
    if (auto* p = dynamic_cast<TLinkedObjectProperty*>(personal->GetProperty(0))) p->CanSearch = false;
    filtro->AddEqualParam(*GetEmpresa(), QStringLiteral("Empresa:"), true)->InitiallyChecked = true;
    TSystemObjectFilterParam* fechas =
        filtro->AddRangeParam(*GetFecha(), QStringLiteral("Fecha inicial:"), true, QStringLiteral("Fecha final"));
    fechas->InitiallyChecked = true;
    const TDateTime today = DateOf(TClock::Today());
    // Both ends of the range start as today, so an untouched filter reports a single day.
    static_cast<TBasicProperty*>(fechas->GetProperty(0))->SetAsDate(today);
    static_cast<TBasicProperty*>(fechas->GetProperty(1))->SetAsDate(today);
    Filters().Select(0);

    if (TSystemDataManager* manager = TSystemDataManager::Global()) data_ = manager->AcquireData(0);
}

// The base class runs first; with no frame, Report is set to null rather than left at an earlier
// value.
void TReporteAsistenciaPersonal::AfterFrameCreated() {
    TSystemObjectReport::AfterFrameCreated();
    // the frame's component named "Report"
    Report = Frame() ? Frame()->findChild<QObject*>(QStringLiteral("Report")) : nullptr;
}

TDateProperty* TReporteAsistenciaPersonal::GetFecha() const { return DeclaredProperty<TDateProperty>(*this, iFecha); }
TLinkedObjectProperty* TReporteAsistenciaPersonal::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iPersonal);
}
TLinkedObjectProperty* TReporteAsistenciaPersonal::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}

// The const_cast lets this const getter use Filters(); index 0 is the filter that
// DeclareProperties creates. Without that filter the result is null, which the helpers above
// accept.
TSystemObjectFilterParam* TReporteAsistenciaPersonal::ParametroPersonal() const {
    TSystemObjectFilter* f = const_cast<TReporteAsistenciaPersonal*>(this)->Filters().Filter(0);
    return f ? f->GetParam(0) : nullptr;
}
TSystemObjectFilterParam* TReporteAsistenciaPersonal::ParametroEmpresa() const {
    TSystemObjectFilter* f = const_cast<TReporteAsistenciaPersonal*>(this)->Filters().Filter(0);
    return f ? f->GetParam(1) : nullptr;
}
TSystemObjectFilterParam* TReporteAsistenciaPersonal::ParametroFechas() const {
    TSystemObjectFilter* f = const_cast<TReporteAsistenciaPersonal*>(this)->Filters().Filter(0);
    return f ? f->GetParam(2) : nullptr;
}

// Works on entry and exit pairs, and a pair counts once its exit is filled. Punches 08:00, 12:00,
// 13:00, 17:30 give 240 + 270 = 510 minutes, shown as "08:30". With 08:00, 12:00, 13:00 the open
// third punch adds nothing and the result is "04:00".
QString TReporteAsistenciaPersonal::HorasDelDia(const TAsistenciaFila& fila) {
    int total = 0;
    if (!fila.Fichada[1].isEmpty()) total += Minutes(fila.Fichada[1]) - Minutes(fila.Fichada[0]);
    if (!fila.Fichada[3].isEmpty()) total += Minutes(fila.Fichada[3]) - Minutes(fila.Fichada[2]);
    if (total <= 0) return QString();
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QChar('0')).arg(total % 60, 2, 10, QChar('0'));
}

// The old rows and subtitle are cleared before the scope is checked, so a build that gets no data
// leaves an empty result and returns without notifying the frame. The later steps depend on their
// order: missing days are found by comparing with the punched rows, and hours and sorting must
// cover both kinds of row.
void TReporteAsistenciaPersonal::BuildReport() {
    datos_.clear();
    subtitulo_.clear();
    TDataScope scope(data_);
    if (!scope) return;
    TSystemData& data = *scope;

    const TSystemObjectFilterParam* personalParam = ParametroPersonal();
    const bool porPersonal = Applied(personalParam);
    const QString personal = LinkedUuid(personalParam);
    const QString empresa = LinkedUuid(ParametroEmpresa());
    const TDateTime desde = DateValue(ParametroFechas(), 0);
    const TDateTime hasta = DateValue(ParametroFechas(), 1);

    // The state conditions, and the filters appended below, extend the ON clause of the last join.
    // With inner joins they restrict the rows just as a WHERE would, which is why each addition
    // starts with AND.
    QString sql = QStringLiteral(
        "SELECT P.UUID, P.NOMBRE, E.UUID, E.NOMBRE, F.FECHA_HORA FROM FICHADAS F INNER JOIN "
        "EMPLEADOS P ON (F.PERSONAL = P.UUID) INNER JOIN EMPRESAS E ON (P.EMPRESA=E.UUID) AND "
        "P.ESTADO='A' AND F.ESTADO='A' ");
    if (porPersonal) {
        sql += QStringLiteral("AND F.PERSONAL = ") + SqlQuoted(personal) + QChar(' ');
        subtitulo_ += QStringLiteral("de ") + LinkedText(personalParam) + QStringLiteral(" - ");
    }
    sql += QStringLiteral("AND F.EMPRESA = ") + SqlQuoted(empresa) + QChar(' ');
    subtitulo_ += QStringLiteral("de ") + LinkedText(ParametroEmpresa()) + QStringLiteral(" - ");
    // BETWEEN includes both ends, so the upper one is moved to the last millisecond of the final
    // day. Ending at its midnight would lose that day's punches.
    sql += QStringLiteral("AND F.FECHA_HORA BETWEEN ") + SqlDate(desde) + QStringLiteral(" AND ") +
           SqlDateTime(hasta + EncodeTime(23, 59, 59, 999)) + QChar(' ');
    subtitulo_ += QStringLiteral("Entre el ") + ShortDate(desde) + QStringLiteral(" y el ") + ShortDate(hasta) +
                  QStringLiteral(" - ");
    // The slot filling below depends on this order: punches must arrive by time for entries and
    // exits to alternate correctly.
    sql += QStringLiteral(" ORDER BY F.FECHA_HORA");
    // Each piece above ends in " - ", and these three characters are cut from the last one.
    if (!subtitulo_.isEmpty()) subtitulo_.chop(3);

    // rows by day and employee, in punch-time order
    std::map<std::pair<qint64, QString>, size_t> filas;
    // The current count serves as the index of a new data set, placed after those already open;
    // the same index is closed below whether or not the query opened.
    const int n = data.DataSetCount();
    if (data.OpenDts(n, sql)) {
        for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next()) {
            const TDateTime momento = rows.FieldAsDateTime(4);
            const TDateTime dia = DateOf(momento);
            const QString uuid = rows.FieldAsString(0).trimmed();
            // The whole-day number leaves the time out of the key, so punches at 08:00 and 17:00
            // share a row. AgregarDiasSinFichadas builds its keys in the same form.
            const auto key = std::make_pair(static_cast<qint64>(dia), uuid);
            auto found = filas.find(key);
            if (found == filas.end()) {
                TAsistenciaFila fila;
                fila.Fecha = dia;
                fila.PersonalUuid = uuid;
                fila.Personal = rows.FieldAsString(1);
                fila.EmpresaUuid = rows.FieldAsString(2).trimmed();
                fila.Empresa = rows.FieldAsString(3);
                datos_.push_back(fila);
                found = filas.emplace(key, datos_.size() - 1).first;
            }
            // Taken after the possible push_back, which could have moved the rows.
            TAsistenciaFila& fila = datos_[found->second];
            // The punch goes into the first empty slot and the loop stops. A fifth punch of the
            // day finds no free slot and is left out.
            for (QString& fichada : fila.Fichada) {
                if (!fichada.isEmpty()) continue;
                fichada = FormatDateTime(QStringLiteral("hh:nn"), momento);
                break;
            }
        }
    }
    data.CloseDataSet(n);

    // An empty employee id asks for the whole company, so the id is passed on when that filter is
    // applied and not merely filled in.
    AgregarDiasSinFichadas(data, empresa, porPersonal ? personal : QString(), desde, hasta);
    for (TAsistenciaFila& fila : datos_) fila.Horas_Dia = HorasDelDia(fila);
    // Employees are ordered by name within a day; the rows just appended for missing days move to
    // their proper dates here.
    std::stable_sort(datos_.begin(), datos_.end(), [](const TAsistenciaFila& a, const TAsistenciaFila& b) {
        if (a.Fecha != b.Fecha) return a.Fecha < b.Fecha;
        if (a.Personal != b.Personal) return a.Personal < b.Personal;
        return a.Empresa < b.Empresa;
    });
    // The cast gives null when there is no frame or it is not such a view, and the preview is then
    // skipped. The rows are final by this point.
    if (auto* vista = dynamic_cast<IReporteAsistenciaVista*>(Frame())) vista->MostrarDatos();
    TSystemObjectReport::BuildReport();  // the report prepared over the rows
}

// Crosses the active employees of the company with the working days of the range and appends a row
// for each pair not yet in datos_. An empty `personal` means no restriction to one employee.
// Punches made on a non-working day keep the row they already have.
void TReporteAsistenciaPersonal::AgregarDiasSinFichadas(TSystemData& data, const QString& empresa,
                                                        const QString& personal, TDateTime desde, TDateTime hasta) {
    QString sql = QStringLiteral(
                      "SELECT P.UUID, P.NOMBRE, E.UUID, E.NOMBRE FROM EMPLEADOS P INNER JOIN EMPRESAS E ON "
                      "(P.EMPRESA=E.UUID) WHERE E.UUID=") +
                  SqlQuoted(empresa) + QStringLiteral(" AND P.ESTADO='A' ");
    if (!personal.isEmpty()) sql += QStringLiteral("AND P.UUID=") + SqlQuoted(personal);
    struct TEmpleado {
        QString uuid, nombre, empresaUuid, empresa;
    };
    std::vector<TEmpleado> empleados;
    const int n = data.DataSetCount();
    if (data.OpenDts(n, sql)) {
        for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next())
            empleados.push_back({rows.FieldAsString(0).trimmed(), rows.FieldAsString(1),
                                 rows.FieldAsString(2).trimmed(), rows.FieldAsString(3)});
    }
    data.CloseDataSet(n);
    if (empleados.empty()) return;

    // the working days of the range (the same for every employee)
    std::vector<TDateTime> laborables;
    // Both ends count: from day 10 to day 12 gives 2 + 1 = 3 days. A reversed range gives zero or
    // less, and the loop does not run.
    const qint64 dias = static_cast<qint64>(std::trunc(hasta - desde)) + 1;
    for (qint64 d = 0; d < dias; ++d)
        if (data.Manager().IsWorkingDay(desde + d)) laborables.push_back(desde + d);

    // Collected before the first append, so datos_ is not being iterated while it grows.
    std::map<std::pair<qint64, QString>, bool> presentes;
    for (const TAsistenciaFila& fila : datos_) presentes[{static_cast<qint64>(fila.Fecha), fila.PersonalUuid}] = true;
    for (const TEmpleado& e : empleados) {
        for (TDateTime dia : laborables) {
            if (presentes.count({static_cast<qint64>(dia), e.uuid})) continue;
            // The punches stay empty, so HorasDelDia later yields an empty total for this row.
            TAsistenciaFila fila;
            fila.Fecha = dia;
            fila.PersonalUuid = e.uuid;
            fila.Personal = e.nombre;
            fila.EmpresaUuid = e.empresaUuid;
            fila.Empresa = e.empresa;
            datos_.push_back(fila);
        }
    }
}

// Names are matched exactly, and an unknown one yields an empty string. The company variables
// depend on the row: without one, the id they search for is empty. Their queries run again on each
// request, since the results are not kept.
QString TReporteAsistenciaPersonal::ReportGetValue(const QString& variable, const TAsistenciaFila* fila) const {
    if (variable == QLatin1String("SUBTITULO")) return subtitulo_;
    if (variable == QLatin1String("USUARIO_REPORTE")) {
        TSystemDataManager* manager = TSystemDataManager::Global();
        return manager ? manager->OperatorName : QString();
    }
    if (variable == QLatin1String("FECHA_HORA_REPORTE")) {
        TSystemDataManager* manager = TSystemDataManager::Global();
        // The manager's time is preferred; the local clock is used when there is no manager.
        const TDateTime now = manager ? manager->GetNow() : TClock::Now();
        return FormatDateTime(QStringLiteral("dddd dd 'de' mmmm 'de' yyyy, hh:nn"), now);
    }
    const QString empresa = fila ? fila->EmpresaUuid : QString();
    if (variable == QLatin1String("EMPRESA_NOMBRE")) {
        // The look-up opens a scope of its own and does not use data_, which belongs to the build.
        TReadScope scope(nullptr);
        if (!scope) return QString();
        const int n = scope->DataSetCount();
        QString nombre;
        if (scope->OpenDts(n, QStringLiteral("SELECT NOMBRE FROM EMPRESAS WHERE UUID=") + SqlQuoted(empresa) +
                                  QStringLiteral(" AND ESTADO = 'A'")))
            nombre = scope->FieldAsString(n, 0);
        scope->CloseDataSet(n);
        return nombre;
    }
    if (variable == QLatin1String("EMPRESA_DIRECCION")) {
        TReadScope scope(nullptr);
        if (!scope) return QString();
        const int n = scope->DataSetCount();
        QString direccion, ciudad, postal;
        if (scope->OpenDts(n,
                           QStringLiteral("SELECT E.DIRECCION,C.NOMBRE,E.POSTAL FROM EMPRESAS E INNER JOIN CIUDADES C "
                                          "ON (E.CIUDAD=C.UUID) WHERE E.UUID=") +
                               SqlQuoted(empresa) + QStringLiteral(" AND C.ESTADO = 'A'"))) {
            direccion = scope->FieldAsString(n, 0);
            ciudad = scope->FieldAsString(n, 1);
            postal = scope->FieldAsString(n, 2);
        }
        scope->CloseDataSet(n);
        // The parts are joined as street, postal code in parentheses and city, for example "Street
        // 5 - (1000) City".
        return direccion + QStringLiteral(" - (") + postal + QStringLiteral(") ") + ciudad;
    }
    return QString();
}

// Also read by the preview frame, which takes its column captions from here, so a change to the
// header memos shows on screen as well as on paper.
TReportPage TReporteAsistenciaPersonal::Layout() {
    const QString arial = QStringLiteral("Arial");
    const QString tahoma = QStringLiteral("Tahoma");
    TReportPage page;
    page.width = 794;  // A4 upright; the bands are 752 wide
    page.height = 1123;
    page.landscape = false;
    // The two numbers are top and height, and the memos below use the same page coordinates.
    // DatosDet covers 324 to 341, exactly where the Det memos lie; moving a band means moving its
    // memos. "frDatos" must match the name under which the frame registers its data set.
    page.bands = {
        {QStringLiteral("ReportTitle1"), TReportBandKind::ReportTitle, 24, 128, QString()},
        {QStringLiteral("DatosCab"), TReportBandKind::MasterHeader, 232, 28, QString()},
        {QStringLiteral("DatosDet"), TReportBandKind::MasterData, 324, 17, QStringLiteral("frDatos")},
        {QStringLiteral("DatosPie"), TReportBandKind::MasterFooter, 396, 39, QString()},
        {QStringLiteral("PageFooter1"), TReportBandKind::PageFooter, 592, 68, QString()},
    };
    // An empty font name falls back to Arial.
    auto memo = [&](const char* name, int left, int top, int width, int height, const QString& text,
                    const QString& font = QString(), bool bold = false) {
        page.memos.push_back({QString::fromLatin1(name), left, top, width, height, text, font.isEmpty() ? arial : font,
                              0, bold, TReportAlign::Left});
    };
    memo("EmpresaNombre", 216, 24, 508, 20, QStringLiteral("[EMPRESA_NOMBRE]"), arial, true);
    memo("EmpresaDireccion", 216, 44, 508, 17, QStringLiteral("[EMPRESA_DIRECCION]"), tahoma);
    memo("Linea1", 216, 61, 508, 17, QString(), tahoma);
    memo("Linea2", 216, 78, 508, 17, QString(), tahoma);
    memo("Titulo", 28, 100, 696, 24, QStringLiteral("REPORTE DE ASISTENCIA DEL PERSONAL"), arial, true);
    memo("Subtitulo", 28, 126, 696, 20, QStringLiteral("[SUBTITULO]"));
    // The field names must be ones that TAsistenciaDatos::FieldByName knows, as they become the
    // bracketed text of the detail memos. A header may be narrower than its column, as with
    // EMPLEADO: 98 against 166.
    const struct {
        const char* header;
        const char* field;
        int left, headerWidth, width;
    } columns[] = {
        {"FECHA", "Fecha", 24, 96, 96},          {"EMPLEADO", "Personal", 125, 98, 166},
        {"INGRESO", "Fichada_1", 296, 85, 85},   {"EGRESO", "Fichada_2", 383, 73, 73},
        {"INGRESO", "Fichada_3", 460, 85, 85},   {"EGRESO", "Fichada_4", 547, 73, 73},
        {"TOTAL DIA", "Horas_Dia", 624, 96, 96},
    };
    int k = 0;
    for (const auto& c : columns) {
        ++k;
        // The temporary Latin-1 buffer lives until the call ends, and memo has copied the name
        // into a QString by then. The numbering from 1 yields Cab1 to Cab7, the names the grid
        // model looks up.
        memo(QStringLiteral("Cab%1").arg(k).toLatin1().constData(), c.left, 236, c.headerWidth, 18,
             QString::fromLatin1(c.header), arial, true);
        memo(QStringLiteral("Det%1").arg(k).toLatin1().constData(), c.left, 324, c.width, 17,
             QChar('[') + QString::fromLatin1(c.field) + QChar(']'));
    }
    page.lines.push_back({QStringLiteral("LineaCab"), 21, 258, 707});
    memo("Usuario", 28, 600, 284, 17, QStringLiteral("[USUARIO_REPORTE]"));
    memo("Pagina", 322, 600, 108, 17, QStringLiteral("Pág. [PAGE#] de [TOTALPAGES]"));
    memo("FechaHora", 440, 600, 280, 17, QStringLiteral("[FECHA_HORA_REPORTE]"));
    return page;
}

}  // namespace tarvelo
