/*
 * Copies the accesses of one company's employees from the access-control database into FICHADAS
 * for a range of days. Execute reads all the accesses into memory and ends the source transaction,
 * then loads two indexes from the payroll database: active employees by file number, and valid
 * punches by employee. It then walks the accesses in time order, decides from the second index
 * whether each one is repeated, and saves it through a single reused TFichada, committing in
 * batches. The order matters because each punch saved as valid joins that index and is weighed
 * against the accesses after it.
 */
#include "Payroll/Calculation/ImportarFichadasPersonal.h"

#include <QElapsedTimer>
#include <QHash>
#include <cmath>
#include <map>
#include <set>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/Fichada.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

const char* const kPersonalDbClause = "PERSONALDB";
const char* const kPersonalDbUserClause = "PERSONALDBUSER";
const char* const kPersonalDbPasswordFileClause = "PERSONALDBPASSWORDFILE";
const char* const kPersonalDbPasswordVariable = "TARVELO_PERSONAL_DB_PASSWORD";

namespace {
// Positions of the properties, used by the getters below. They must follow the order of the Add
// calls in DeclareProperties, so a property inserted there needs its entry at the same place here.
enum : int { iEmpresa = 0, iFechaDesde, iFechaHasta };

constexpr qint64 kMsPerMinute = 60000;
// The repeated-punch window around a punch: from 10 minutes before to 5 after.
constexpr qint64 kRepeatedBefore = 10 * kMsPerMinute;
constexpr qint64 kRepeatedAfter = 5 * kMsPerMinute;
constexpr qint64 kProgressEveryMs = 100;  // at most ten progress lines a second

// Rounds a time counted in days to whole milliseconds. Fractions of a day are seldom exact in a
// double, so comparing the raw values could miss a punch lying exactly on an end of the window; as
// integers both ends compare exactly.
qint64 WholeMs(TDateTime value) { return static_cast<qint64>(std::llround(value * kMsPerDay)); }

// Text of a source column whatever type it arrives in, so that a file number can be looked up as
// text. A scaled integer is multiplied by its power of ten: 12345 with scale -2 stands for 123.45.
// Types not listed, null among them, give an empty text.
QString ValueText(const TFbValue& v) {
    switch (v.type) {
        case TFbValue::Text: return v.text;
        case TFbValue::Integer:
            if (v.scale == 0) return QString::number(v.integer);
            return TValue(static_cast<double>(v.integer) * std::pow(10.0, v.scale)).AsString();
        case TFbValue::Double: return TValue(v.number).AsString();
        default: return QString();
    }
}

// The engine compares texts padded with blanks: "12 " is "12".
QString TrimRight(const QString& text) {
    // Only blanks at the end go. Leading blanks and other white space still tell two file numbers
    // apart, and a text made of blanks alone becomes empty.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QChar(' ')) --n;
    return text.left(n);
}
}  // namespace

namespace {
// The one description of the source login, shared by the constructor and SourceParams so that both
// resolve the same settings.
TReadOnlyDatabaseLogin PersonalDbLogin() {
    TReadOnlyDatabaseLogin login;
    login.databaseClause = kPersonalDbClause;
    login.defaultDatabase = QStringLiteral("localhost:PERSONAL");
    login.userClause = kPersonalDbUserClause;
    login.passwordVariable = kPersonalDbPasswordVariable;
    login.passwordFileClause = kPersonalDbPasswordFileClause;
    return login;
}
}  // namespace

TImportarFichadasPersonal::TImportarFichadasPersonal()
    : source_(std::make_unique<TReadOnlyDatabase>(PersonalDbLogin())) {}

TImportarFichadasPersonal::~TImportarFichadasPersonal() = default;

// The dates declared here come from the local clock and cover 31 days, both ends counted.
// BeforeShowData replaces them when there is a data connection.
void TImportarFichadasPersonal::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Proceso de importación de fichadas del Sistema de Control de Personal");
    const TDateTime today = DateOf(TClock::Today());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());
    AddDateProperty(QStringLiteral("FECHA_DESDE"), false, today - 30);
    AddDateProperty(QStringLiteral("FECHA_HASTA"), false, today);
}

TLinkedObjectProperty* TImportarFichadasPersonal::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}
TDateProperty* TImportarFichadasPersonal::GetFechaDesde() const {
    return DeclaredProperty<TDateProperty>(*this, iFechaDesde);
}
TDateProperty* TImportarFichadasPersonal::GetFechaHasta() const {
    return DeclaredProperty<TDateProperty>(*this, iFechaHasta);
}

// Fills in the company only when EmpresaActivaUnica names one. Without a data connection the dates
// keep the defaults given in DeclareProperties.
void TImportarFichadasPersonal::BeforeShowData() {
    TSystemObject::BeforeShowData();
    const QString empresa = EmpresaActivaUnica();
    if (!empresa.isEmpty()) GetEmpresa()->SetLinkedUuid(empresa);
    TReadScope scope(nullptr);
    if (!scope) return;
    const TDateTime today = DateOf(scope->Manager().GetToday());
    GetFechaDesde()->SetAsDate(today - 30);
    GetFechaHasta()->SetAsDate(today);
}

TFbConnectionParams TImportarFichadasPersonal::SourceParams() { return TReadOnlyDatabase(PersonalDbLogin()).Params(); }

TFbAttachment& TImportarFichadasPersonal::Source() { return source_->Attachment(); }

std::unique_ptr<TFbTransaction> TImportarFichadasPersonal::StartSourceTransaction() {
    return source_->StartTransaction();
}

// The end of the range is exclusive and one day later: for 1 to 31 March the query asks for >= 1
// March and < 1 April, which takes in all of the 31st. The company is matched by its name against
// the sector's description, so the two texts must agree. Execute reads the columns by position: 0
// is the file number, 1 the time.
QString TImportarFichadasPersonal::SourceQuery(const QString& empresaNombre) const {
    const TDateTime desde = DateOf(GetFechaDesde()->GetAsDate());
    const TDateTime despues = DateOf(GetFechaHasta()->GetAsDate()) + 1;
    return QStringLiteral(
               "SELECT E.EMPLOYEE_FILE, EA.ACCESS_DATETIME FROM EMPLOYEES E INNER JOIN EMPLOYEE_CARDS  EC ON "
               "(E.UUID=EC.EMPLOYEE_UUID) INNER JOIN EMPLOYEE_ACCESSES EA ON "
               "(EC.CARD_NUMBER=EA.CARD_NUMBER) INNER JOIN EMPLOYEE_SECTORS ES ON "
               "(E.EMPLOYEE_SECTOR_UUID=ES.UUID) WHERE EA.ACCESS_DATETIME >= ") +
           SqlDate(desde) + QStringLiteral(" AND EA.ACCESS_DATETIME < ") + SqlDate(despues) +
           QStringLiteral(" AND ES.DESCRIPTION=") + SqlQuoted(empresaNombre) +
           QStringLiteral(" AND EA.STATUS='A' ORDER BY EA.ACCESS_DATETIME ASC");
}

// Finds the prompt by the object name given in CreateImportarFichadasPersonalFrame. Without a
// frame, or without that label, nothing happens, so the import can also run with no screen.
void TImportarFichadasPersonal::SetEstadoVisible(bool visible) {
    if (QObject* frame = Frame())
        if (QObject* label = frame->findChild<QObject*>(QStringLiteral("lblEstado")))
            label->setProperty("visible", visible);
}

// Returns 0 on success and on failure alike; the outcome is told only through the messages.
// Batches committed before an error stay in the database.
int TImportarFichadasPersonal::Execute() {
    TSystemObject::Execute();
    const QString empresa = GetEmpresa()->GetLinkedUuid().trimmed();
    if (empresa.isEmpty()) {
        ErrorMessage(QStringLiteral("Debe indicar la empresa de los empleados."));
        return 0;
    }
    SetEstadoVisible(false);
    ReportProgress(QStringLiteral("Preparando el sistema para la importación..."), 0);
    try {
        TDataScope scope(nullptr);
        if (!scope) throw TFbError(QStringLiteral("No hay conexión con la base de datos"));
        TSystemData& data = *scope;
        // One data set number serves the queries below in turn, so each must be closed before the
        // next is opened.
        const int n = data.DataSetCount();

        QString empresaNombre;
        data.OpenDtsRaising(n, QStringLiteral("SELECT NOMBRE FROM EMPRESAS WHERE UUID=") + SqlQuoted(empresa));
        empresaNombre = data.FieldAsString(n, 0);
        data.CloseDataSet(n);

        // the accesses, read whole inside a transaction that cannot write
        std::vector<TFbRow> accesos;
        {
            // The block ends the source transaction before the long saving loop starts. The
            // statement is declared after the transaction and so is destroyed before it, also when
            // an exception leaves the block.
            std::unique_ptr<TFbTransaction> transaction = StartSourceTransaction();
            TFbStatement query(Source());
            query.Prepare(*transaction, SourceQuery(empresaNombre));
            query.Execute(*transaction, {}, &accesos);
            query.Free();
            transaction->Commit();
        }
        ReportProgress(QStringLiteral("Realizando la importación... Espere por favor..."), 0);

        // the company's active employees by file number; the first one of a number counts
        QHash<QString, QString> empleados;
        data.OpenDtsRaising(n, QStringLiteral("SELECT LEGAJO, UUID FROM EMPLEADOS WHERE EMPRESA=") +
                                   SqlQuoted(empresa) + QStringLiteral(" AND ESTADO='A' AND ACTIVO='T' "));
        for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next()) {
            // Trimmed in the same way as the source's file number in the loop below; otherwise
            // padded and unpadded forms of one number would not meet.
            const QString legajo = TrimRight(rows.FieldAsString(0));
            if (!empleados.contains(legajo)) empleados.insert(legajo, rows.FieldAsString(1).trimmed());
        }
        data.CloseDataSet(n);

        // The valid punches that can witness a new one, per employee, in whole
        // milliseconds: those stored around the range, then each new valid one. A punch
        // is repeated when one lies from 10 minutes before it to 5 minutes after it,
        // exactly as a punch that marks itself by a query before it is saved.
        std::map<QString, std::multiset<qint64>> testigos;
        const TDateTime desde = DateOf(GetFechaDesde()->GetAsDate());
        const TDateTime hasta = DateOf(GetFechaHasta()->GetAsDate());
        // Reads one day more on each side, since the window crosses midnight. For 1 to 31 March, a
        // punch at 00:05 on the 1st may be repeated by one at 23:55 the day before, and one at
        // 23:58 on the 31st by one at 00:03 on 1 April.
        data.OpenDtsRaising(n, QStringLiteral("SELECT PERSONAL, FECHA_HORA FROM FICHADAS WHERE EMPRESA=") +
                                   SqlQuoted(empresa) + QStringLiteral(" AND ESTADO='A' AND FECHA_HORA >= ") +
                                   SqlDate(desde - 1) + QStringLiteral(" AND FECHA_HORA < ") + SqlDate(hasta + 2));
        for (TSystemDataSet& rows = data.GetDataSet(n); !rows.Eof(); rows.Next())
            testigos[rows.FieldAsString(0).trimmed()].insert(WholeMs(rows.FieldAsDateTime(1)));
        data.CloseDataSet(n);

        std::unique_ptr<TFichada> fichada = SystemObjectFactory().Create<TFichada>();
        int importadas = 0, pendientes = 0;
        QElapsedTimer reloj;
        reloj.start();
        // Starts one interval in the past so that the first access is reported at once.
        qint64 ultimoAviso = -kProgressEveryMs;
        data.StartTransaction();
        for (size_t i = 0; i < accesos.size(); ++i) {
            const TFbRow& acceso = accesos[i];
            const TDateTime momento = acceso.size() > 1 ? acceso[1].number : 0;
            // The last access is reported whatever the time elapsed, so the progress line ends on
            // the final time.
            if (i + 1 == accesos.size() || reloj.elapsed() - ultimoAviso >= kProgressEveryMs) {
                ReportProgress(TValue::FromDateTime(momento).AsString(), 0);
                ultimoAviso = reloj.elapsed();
            }
            const auto empleado = empleados.constFind(TrimRight(ValueText(acceso[0])));
            // An access whose file number belongs to no active employee of the company is passed
            // over and not counted.
            if (empleado == empleados.constEnd()) continue;

            // Creates an empty set for an employee without stored punches, which then counts as
            // having no witness.
            std::multiset<qint64>& vistas = testigos[*empleado];
            const qint64 ms = WholeMs(momento);
            // Finding the earliest punch not before the window is enough: if that one lies past
            // the end, so do the rest. For an access at 08:10 the search starts at 08:00 and the
            // punch found repeats it if it is no later than 08:15.
            const auto testigo = vistas.lower_bound(ms - kRepeatedBefore);
            const bool repetida = testigo != vistas.end() && *testigo <= ms + kRepeatedAfter;

            // The object is reused, so each turn must reset it and give it a new identifier before
            // filling it; otherwise values of the previous punch could carry over.
            fichada->InitNewObject();
            fichada->Uuid = NewShortUuid();
            fichada->IsNew = true;
            fichada->GetPersonal()->SetLinkedUuid(*empleado);
            fichada->GetEmpresa()->SetLinkedUuid(empresa);
            fichada->GetFechaHora()->SetAsDateTime(momento);
            fichada->GetEstado()->SetAsString(repetida ? QStringLiteral("R") : QStringLiteral("A"));
            if (!fichada->SaveObject(&data)) throw TFbError(data.Manager().LastError());
            // A repeated punch is no witness. With accesses at 08:00, 08:08 and 08:16, the second
            // is 'R' but the third is 'A', because its window starts at 08:06 and only 08:00 is in
            // the set.
            if (!repetida) vistas.insert(ms);
            ++importadas;
            if (++pendientes >= BatchSize) {
                if (!data.Commit()) throw TFbError(data.Manager().LastError());
                pendientes = 0;
                data.StartTransaction();
            }
        }
        // Commits what the last full batch left over: with 1200 punches and a BatchSize of 500,
        // the loop commits twice and this saves the last 200.
        if (!data.Commit()) throw TFbError(data.Manager().LastError());

        ReportProgress(QStringLiteral("Importación completada con éxito."), 100);
        InfoMessage(QStringLiteral("Se incorporaron ") + QString::number(importadas) + QStringLiteral(" fichadas"));
    } catch (const TFbError& e) {
        ErrorMessage(QStringLiteral("Error al pasar información:\r\r") + e.Message());
    } catch (const std::exception& e) {
        ErrorMessage(QStringLiteral("Error al pasar información:\r\r") + QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught error, so the prompt comes back in both cases.
    SetEstadoVisible(true);
    return 0;
}

}  // namespace tarvelo
