// Employees saved and loaded whole (two family members, two bank accounts, five
// concepts and two variables each) through the business objects, against the floor of
// the same rows written and read by prepared statements, in one transaction each. The
// loads are measured in alternating rounds (--rounds=N, five by default), the least kept.
#include "PersistenceBench.h"

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Payroll/Model/PersonalVariable.h"
#include "Payroll/Model/PersonalFamiliar.h"
#include "Payroll/Model/PayrollModel.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

using TEmployees = std::vector<std::unique_ptr<TPersonal>>;

// Appends count unsaved employees with their eleven items each. The values depend only on n and k,
// so two calls with the same count give equal data in separate objects, one set for the raw
// inserts and one for the business save. Each item is created with its employee as owner and then
// moved into the matching list, which holds it from then on.
void Build(TEmployees& employees, int count) {
    for (int n = 0; n < count; ++n) {
        auto p = SystemObjectFactory().Create<TPersonal>();
        p->InitNewObject();
        p->GetLegajo()->SetAsString(QString::number(n + 1));
        p->GetNombre()->SetAsString(QStringLiteral("Núñez, José %1").arg(n));
        // Starting at 10000000 keeps the middle part at eight digits: n = 5 gives 20-10000005-3.
        p->GetCUIL()->SetAsString(QStringLiteral("20-%1-3").arg(10000000 + n));
        // Entry dates cycle through 1,000 consecutive days from 1 March 2015, so n = 1000 starts
        // again at the first one.
        p->GetFechaIngreso()->SetAsDate(EncodeDate(2015, 3, 1) + n % 1000);
        p->GetSueldoBasico()->SetAsFloat(350000 + n);
        p->GetEmail()->SetAsString(QStringLiteral("empleado%1@empresa.com.ar").arg(n));
        for (int k = 0; k < 2; ++k) {
            auto f = SystemObjectFactory().Create<TPersonal_Familiar>(p.get());
            f->InitNewObject();
            f->GetNombre()->SetAsString(QStringLiteral("Familiar %1").arg(k));
            f->GetParentezco()->SetAsString(k == 0 ? QStringLiteral("C") : QStringLiteral("H"));
            f->GetComienzoVinculo()->SetAsDate(EncodeDate(2010, 1, 1));
            p->GetGrupoFamiliar()->Add(std::move(f));
        }
        for (int k = 0; k < 2; ++k) {
            auto a = SystemObjectFactory().Create<TPersonalCuentaBancaria>(p.get());
            a->InitNewObject();
            // Links are set by UUID alone, without loading or creating the bank, branch or account
            // type they name.
            a->GetBanco()->SetLinkedUuid(QStringLiteral("BANK_11"));
            a->GetSucursal()->SetLinkedUuid(QStringLiteral("SUCURSAL_DE_MEDICION"));
            a->GetTipoCuenta()->SetLinkedUuid(QStringLiteral("TIPO_DE_MEDICION"));
            a->GetNumeroCuenta()->SetAsString(QStringLiteral("%1-%2").arg(n).arg(k));
            // Padded with zeros to 22 digits and distinct for each account, since k stays below
            // 10: n = 12 and k = 1 give 121 after nineteen zeros.
            a->GetCBU()->SetAsString(QStringLiteral("%1").arg(n * 10 + k, 22, 10, QChar('0')));
            p->GetCuentaBancaria()->Add(std::move(a));
        }
        for (int k = 0; k < 5; ++k) {
            auto c = SystemObjectFactory().Create<TPersonalConcepto>(p.get());
            c->InitNewObject();
            // Every employee links to the same five concepts, CONCEPTO_0 to CONCEPTO_4.
            c->GetConcepto()->SetLinkedUuid(QStringLiteral("CONCEPTO_%1").arg(k));
            p->GetConceptos()->Add(std::move(c));
        }
        for (int k = 0; k < 2; ++k) {
            auto v = SystemObjectFactory().Create<TPersonalVariable>(p.get());
            v->InitNewObject();
            v->GetConceptoVariable()->SetLinkedUuid(QStringLiteral("VARIABLE_%1").arg(k));
            v->GetValor()->SetAsFloat(1000.5 * (k + 1));
            p->GetConceptosVariables()->Add(std::move(v));
        }
        employees.push_back(std::move(p));
    }
}

// The stored columns of an object and their values as parameters; the back link of an
// item holds its owner's UUID, as the save writes it.
struct TRawRow {
    QString table;
    QStringList columns;
    // One entry shorter than columns, because ULTIMO_CAMBIO_FECHA is filled by the server in the
    // INSERT and takes no parameter. The other values follow the order of their columns.
    std::vector<TFbValue> values;
};

// Turns an object into a row by walking its properties and converting each stored one according to
// its kind. The UUID is a new one, placed first, which RawRows relies on when it replaces the
// employee's.
TRawRow RawRow(TSystemObject& o, const QString& ownerUuid, const QString& session) {
    TRawRow row;
    row.table = o.TableName;
    row.columns << QStringLiteral("UUID");
    row.values.push_back(TFbValue::FromText(NewShortUuid()));
    for (int k = 0; k < o.PropertyCount(); ++k) {
        TSystemProperty* p = o.PropertyByIndex(k);
        if (!p->IsStored()) continue;
        TFbValue v;
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p)) {
            // The items were built in memory, so their back link is replaced by the UUID generated
            // for the raw employee; other links keep their own. An empty link leaves v as
            // constructed, which is NULL.
            const QString uuid = link->Name == QLatin1String("PERSONAL") ? ownerUuid : link->GetLinkedUuid();
            if (!uuid.isEmpty()) v = TFbValue::FromText(uuid);
        } else if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
            // Nulls are tested before the kinds, since the typed getters would otherwise put a
            // value such as 0 or an empty text where the column should be NULL.
            if (b->IsNull()) {
                // stays NULL
            } else if (b->Kind == pkInteger) {
                v = TFbValue::FromInteger(b->GetAsInteger());
            } else if (b->Kind == pkDouble) {
                v = TFbValue::FromDouble(b->GetAsFloat());
            } else if (b->Kind == pkDate || b->Kind == pkDateTime) {
                // Plain dates and dates with time both travel as timestamps, set by hand through
                // the type and the number.
                v.type = TFbValue::Timestamp;
                v.number = b->GetAsDateTime();
            } else if (b->Kind == pkBoolean) {
                v = TFbValue::FromText(b->GetAsBoolean() ? QStringLiteral("T") : QStringLiteral("F"));
            } else {
                v = TFbValue::FromText(b->GetAsString());
            }
        } else {
            continue;  // pictures: none in these rows
        }
        // The column is added even when the value is NULL. The column list therefore depends on
        // the class and not on the data, and one prepared INSERT fits all the rows of a table.
        row.columns << p->Name;
        row.values.push_back(v);
    }
    // Two columns but a single value: the date gets CURRENT_TIMESTAMP in place of a question mark,
    // so the session is the last parameter.
    row.columns << QStringLiteral("ULTIMO_CAMBIO_FECHA") << QStringLiteral("ULTIMO_CAMBIO_SESION");
    row.values.push_back(TFbValue::FromText(session));
    return row;
}

// Gives the twelve rows of one employee, 2 + 2 + 5 + 2 items and then the employee. The owner's
// UUID is drawn first so that the items can refer to it.
std::vector<TRawRow> RawRows(TPersonal& p, const QString& session) {
    std::vector<TRawRow> rows;
    const QString owner = NewShortUuid();
    for (TEmbededListProperty* list :
         {p.GetGrupoFamiliar(), p.GetCuentaBancaria(), p.GetConceptos(), p.GetConceptosVariables()})
        for (int k = 0; k < list->GetCount(); ++k) rows.push_back(RawRow(*list->GetItem(k), owner, session));
    rows.push_back(RawRow(p, owner, session));
    // RawRow gave the employee a UUID of its own; it is overwritten with the one its items already
    // point to.
    rows.back().values.front() = TFbValue::FromText(owner);
    return rows;
}

// Prepared INSERTs, one per table, prepared once.
double RawInsert(TSystemDataManager& m, TEmployees& employees) {
    std::vector<std::vector<TRawRow>> all;
    // Every row is converted before the clock starts, so the floor holds only statement execution
    // and the commit, without the cost of reading properties.
    for (auto& p : employees) all.push_back(RawRows(*p, m.SessionUuid));
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    std::map<QString, std::unique_ptr<TFbStatement>> statements;
    // The first employee stands for all: Build gives each one the same lists, so its rows cover
    // every table and column list needed. The list of employees must not be empty.
    for (const TRawRow& row : all.front()) {
        // Several rows share a table, such as the two family members, and the first of them
        // prepares the statement for the rest.
        if (statements.count(row.table)) continue;
        QStringList marks;
        for (const QString& column : row.columns)
            marks << (column == QLatin1String("ULTIMO_CAMBIO_FECHA") ? QStringLiteral("CURRENT_TIMESTAMP")
                                                                     : QStringLiteral("?"));
        auto s = std::make_unique<TFbStatement>(*m.Attachment());
        s->Prepare(tx, QStringLiteral("INSERT INTO ") + row.table + QStringLiteral(" (") +
                           row.columns.join(QChar(',')) + QStringLiteral(") VALUES (") + marks.join(QChar(',')) +
                           QChar(')'));
        statements[row.table] = std::move(s);
    }
    QElapsedTimer timer;
    timer.start();
    for (const auto& rows : all)
        for (const TRawRow& row : rows) statements[row.table]->Execute(tx, row.values, nullptr);
    // The commit is inside the measured time, as it is for the business save in main.
    tx.Commit();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Prepared SELECTs of the employee and of its four lists' rows.
double RawSelect(TSystemDataManager& m, const QStringList& keys) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    std::vector<std::unique_ptr<TFbStatement>> selects;
    for (const char* sql :
         {"SELECT * FROM EMPLEADOS WHERE UUID = ?",
          "SELECT * FROM EMPLEADOS_FAMILIARES WHERE PERSONAL = ? AND ESTADO<>'D'",
          "SELECT * FROM EMPLEADOS_CUENTAS_BANCARIAS WHERE PERSONAL = ? AND ESTADO<>'D' ORDER BY ORDEN",
          "SELECT * FROM EMPLEADOS_CONCEPTOS WHERE PERSONAL = ? AND ESTADO<>'D'",
          "SELECT * FROM EMPLEADOS_VARIABLES WHERE PERSONAL = ? AND ESTADO<>'D'"}) {
        // The statements are prepared once, ahead of the clock, and then executed for each
        // employee with its UUID as the only parameter.
        selects.push_back(std::make_unique<TFbStatement>(*m.Attachment()));
        selects.back()->Prepare(tx, QString::fromLatin1(sql));
    }
    std::vector<TFbRow> rows;
    size_t total = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& key : keys)
        for (auto& s : selects) {
            // Emptying the vector for each SELECT keeps its capacity, and total still counts the
            // rows fetched.
            rows.clear();
            s->Execute(tx, {TFbValue::FromText(key)}, &rows);
            total += rows.size();
        }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    tx.Rollback();
    // Twelve rows per employee are expected, 1 + 2 + 2 + 5 + 2, so 2,000 keys must give 24,000. A
    // read that misses rows would be too fast to serve as a floor, so it ends the process.
    if (total != static_cast<size_t>(keys.size()) * 12) {
        std::fprintf(stderr, "lectura directa: %zu filas\n", total);
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int count = IsSmoke(argc, argv) ? 100 : 2000;
    TBenchDatabase db;
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    // Classes and version are set before the structure check, and the check comes before
    // RawInsert, whose statements can only be prepared against existing tables.
    RegisterPayrollModelClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);

    TEmployees raw, saved;
    Build(raw, count);
    Build(saved, count);
    // These rows stay in the tables, so the loads later run against twice as many employees as
    // they ask for. Only the UUIDs of the saved set are used as keys.
    const double rawInsert = RawInsert(*db.manager, raw);

    double save = 0;
    {
        TSystemData* d = db.manager->AcquireData(0);
        // All the employees are saved in one transaction, like the raw inserts, so both sides pay
        // for a single commit.
        d->StartTransaction();
        QElapsedTimer timer;
        timer.start();
        int failed = 0;
        for (auto& p : saved)
            if (!p->SaveObject(d)) ++failed;
        // A refused commit also leaves failed above zero, so it ends in the same message and exit
        // as a refused save. The data is released before that test.
        if (!d->Commit()) failed = 1;
        save = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        db.manager->ReleaseData(d);
        if (failed) {
            std::fprintf(stderr, "%d empleados no se guardaron\n", failed);
            return 1;
        }
    }
    QStringList keys;
    for (auto& p : saved) keys << p->Uuid;

    // Loads take turns with their floor; the least of each over the rounds is printed: on a
    // shared machine the least is the one that waited for nothing else.
    const int rounds = IsSmoke(argc, argv) ? 1 : RoundsArgument(argc, argv, 5);
    // Both start above every real time, so the first round replaces them.
    double rawSelect = 1e300, load = 1e300;
    for (int round = 0; round < rounds; ++round) {
        rawSelect = std::min(rawSelect, RawSelect(*db.manager, keys));
        TSystemData* d = db.manager->AcquireData(0);
        d->StartTransaction();
        QElapsedTimer timer;
        timer.start();
        for (const QString& key : keys) {
            // A new object for each key, destroyed at the end of its turn, so construction and
            // destruction are part of the load time.
            auto p = SystemObjectFactory().Create<TPersonal>();
            if (!p->LoadObject(key, d)) return 1;
            // Asking the four lists for their counts keeps whatever they still have to read inside
            // the clock, and it proves the load whole: 2 + 2 + 5 + 2 = 11 items, the employee
            // being the twelfth row.
            const int items = p->GetGrupoFamiliar()->GetCount() + p->GetCuentaBancaria()->GetCount() +
                              p->GetConceptos()->GetCount() + p->GetConceptosVariables()->GetCount();
            if (items != 11) {
                std::fprintf(stderr, "%s: %d elementos\n", key.toUtf8().constData(), items);
                return 1;
            }
        }
        load = std::min(load, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // The transaction only read, so there is nothing to commit.
        d->Rollback();
        db.manager->ReleaseData(d);
    }

    Print("employees", count);
    Print("rows per employee", 12);
    Print("load rounds", rounds);
    Print("employee save ms", save);
    Print("raw insert ms", rawInsert);
    Print("employee load ms", load);
    Print("raw select ms", rawSelect);
    // Milliseconds for the whole set become microseconds for one employee: 4,000 ms over 2,000
    // employees is 2,000 us.
    Print("employee save per employee us", save * 1000 / count);
    Print("employee load per employee us", load * 1000 / count);
    Print("employee save vs raw insert ratio", save / rawInsert);
    Print("employee load vs raw select ratio", load / rawSelect);
    return 0;
}
