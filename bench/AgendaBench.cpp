// The agenda's two costs that grow with the data, each against a floor measured in the
// same run; rounds take turns with their floors and the medians are printed.
//   agenda open vs raw select ratio: a user with 20,000 pending tasks (ten daily series
//     of 2,000 days from 01/01/2020, a second recipient as viewer, half with an
//     employee), another user with as many, the clock past the last day. Creating the
//     personal agenda until its rows are in the grid and painted (both queries, the sort,
//     the overdue list) against the "Personal" query run raw, every column read as text.
//   repeat creation vs object save ratio: one creation 'D' 1 over 2,000 days for a user
//     line and a group of four, against the same tasks and recipients saved object by
//     object in one transaction.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Collaboration/Agenda/AgendaClasses.h"
#include "Collaboration/Agenda/AgendaDestinatarios.h"
#include "Collaboration/Agenda/AgendaPersonal.h"
#include "Collaboration/Agenda/AgendaPersonalWindow.h"
#include "Collaboration/Agenda/AgendaTarea.h"
#include "Collaboration/Agenda/AgendaTareaAlta.h"
#include "Collaboration/Agenda/RegistroDestinatario.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Ui/StringGrid.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "support/TestDatabase.h"

using namespace tarvelo;

namespace {

// Runs one statement on a data object of its own and commits it. A failure is only printed and the
// run goes on, so rows missing from the agenda are caught later, by the count check in main.
void Exec(TSystemDataManager& m, const QString& sql) {
    TSystemData* d = m.AcquireData(0);
    d->ExecDts(0, sql);
    if (d->Failed(0)) std::fprintf(stderr, "%s\n", qPrintable(d->GetDataSet(0).ErrorMessage()));
    d->Commit();
    m.ReleaseData(d);
}

// `series` daily series of `days` days for `user`, each with a viewer; even days name an employee.
void FillTasks(TSystemDataManager& m, const QString& prefix, const QString& user, const QString& viewer, int series,
               int days) {
    // The loops run inside the server, so filling costs one call. A key is prefix, series,
    // underscore and day: series 3, day 17 of prefix A gives A3_17, with recipients A3_17a and
    // A3_17v. The underscore keeps series 1 day 11 (A1_11) apart from series 11 day 1 (A11_1). Two
    // calls need different prefixes or their keys collide.
    Exec(m, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE s INT = 0; DECLARE i INT; DECLARE k VARCHAR(22); BEGIN "
                "WHILE (s < %1) DO BEGIN i = 0; WHILE (i < %2) DO BEGIN k = '%3' || s || '_' || i; "
                "INSERT INTO AGENDA (UUID, FECHA, HORA, TIPO_UUID, TITULO, INTERESADO_UUID, ESTADO) VALUES (:k, "
                "DATEADD(:i DAY TO DATE '2020-01-01'), TIME '09:00', 'SISTEMAS', 'Serie ' || :s, "
                "IIF(MOD(:i, 2) = 0, 'E1', NULL), 'A'); "
                "INSERT INTO AGENDA_DESTINATARIOS (UUID, AGENDA_UUID, USUARIO_UUID, INTERACCION, PENDIENTE, ESTADO) "
                "VALUES (:k || 'a', :k, '%4', 'A', 'T', 'A'); "
                "INSERT INTO AGENDA_DESTINATARIOS (UUID, AGENDA_UUID, USUARIO_UUID, INTERACCION, PENDIENTE, ESTADO) "
                "VALUES (:k || 'v', :k, '%5', 'V', 'T', 'A'); "
                "i = i + 1; END s = s + 1; END END")
                .arg(series)
                .arg(days)
                .arg(prefix, user, viewer));
}

// Times the whole path of a plain read: acquiring the data object, opening, fetching, turning each
// non-null column into text, closing and rolling back. The row count goes back through `rows`, for
// the caller to check against the grid.
double RawSelect(TSystemDataManager& m, const QString& sql, int& rows) {
    QElapsedTimer t;
    t.start();
    TSystemData* d = m.AcquireData(0);
    d->OpenDts(0, sql);
    TSystemDataSet& ds = d->GetDataSet(0);
    rows = 0;
    qint64 length = 0;
    for (; !ds.Eof(); ds.Next()) {
        ++rows;
        for (int c = 0; c < ds.FieldCount(); ++c)
            if (!ds.FieldIsNull(c)) length += ds.FieldAsString(c).size();
    }
    d->CloseDataSet(0);
    d->Rollback();
    m.ReleaseData(d);
    // The total is tested so that the text conversions have a use and can't be dropped as dead
    // work. A sum of sizes is not negative, so nothing is printed.
    if (length < 0) std::puts("?");
    return t.nsecsElapsed() / 1e9;
}

// Sorts its own copy, so the caller's list keeps the order of the rounds. Three rounds give index
// 1, the middle one; an even count gives the upper of the two middle values. The list must hold at
// least one figure.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The members main puts in group G4. SaveObjects names them one by one while CreateRepeated names
// only the group, so both sides write for the same people as long as this list and G4 agree.
const QStringList kGroup = {QStringLiteral("U2"), QStringLiteral("U3"), QStringLiteral("U4"), QStringLiteral("U5")};

// The tasks a repeated creation writes, object by object, in one transaction.
double SaveObjects(TSystemDataManager& m, int days) {
    QElapsedTimer t;
    t.start();
    TSystemData* d = m.AcquireData(0);
    // Each SaveObject below gets this data object, so all the tasks share one transaction, and its
    // commit is inside the measured time.
    d->StartTransaction();
    for (int i = 0; i < days; ++i) {
        auto task = SystemObjectFactory().Create<TAgendaTarea>();
        task->InitNewObject();
        // Dates count in days, so adding i moves to the next day: i = 31 gives 1 February 2030.
        task->SetFecha(EncodeDate(2030, 1, 1) + i);
        task->SetHoraValue(EncodeTime(9, 0, 0));
        task->SetTipoUuid(QStringLiteral("SISTEMAS"));
        task->SetTitulo(QStringLiteral("Objeto"));
        task->SetOriginanteUuid(QStringLiteral("U1"));
        // U1 and the four of the group make five recipients a task, so 2,000 days write 10,000
        // recipient lines.
        for (const QString& user : QStringList{QStringLiteral("U1")} + kGroup) {
            TAgendaDestinatarios* r = task->AddDestinatario();
            r->SetUsuarioUuid(user);
            r->SetInteraccion(QChar('A'));
        }
        if (!task->SaveObject(d)) std::fprintf(stderr, "no se guardó: %s\n", qPrintable(m.LastError()));
    }
    d->Commit();
    m.ReleaseData(d);
    return t.nsecsElapsed() / 1e9;
}

// Creates the same span of days through one object: the properties describe the repetition and a
// single SaveObject writes the tasks. It gets no data object from here, unlike SaveObjects.
double CreateRepeated(TSystemDataManager& m, int days) {
    QElapsedTimer t;
    t.start();
    auto alta = SystemObjectFactory().Create<TAgendaTareaAlta>();
    alta->InitNewObject();
    alta->PrepareNewItem();
    alta->BasicProperty(QStringLiteral("TITULO"))->SetAsString(QStringLiteral("Alta"));
    alta->BasicProperty(QStringLiteral("FECHA"))->SetAsDate(EncodeDate(2030, 1, 1));
    alta->BasicProperty(QStringLiteral("TIPO_REPETICION"))->SetAsChar(QChar('D'));
    // The final date is itself a day of the series, hence the minus one: 50 days from 1 January
    // end on 19 February, 49 days later.
    alta->BasicProperty(QStringLiteral("FECHA_FINAL"))->SetAsDate(EncodeDate(2030, 1, 1) + days - 1);
    TRegistroDestinatario* group = alta->AddDestinatario();
    group->SetTipo(QChar('G'));
    group->SetDestinatarioUuid(QStringLiteral("G4"));
    // SavedTasks is read only after a save that succeeded. A wrong count is reported but the time
    // is still returned, so a message here means the round's ratio compares unequal work.
    if (!alta->SaveObject() || alta->SavedTasks() != days)
        std::fprintf(stderr, "alta: %d tareas\n", alta->SavedTasks());
    (void)m;
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QApplication app(argc, argv);
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    // The flag is recognised only as the first argument.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int days = smoke ? 50 : 2000;
    const int rounds = smoke ? 1 : 3;
    RegisterSecurityClasses();
    RegisterSystemObjectClass<TPersonal>();
    RegisterAgendaClasses();
    SystemObjectFactory().Version = 8;
    test::TRecordingShell shell;
    test::TTestDatabase db;
    TSystemDataManager& m = db.Manager();
    TAppEnvironment::Instance().Reset();
    // The structure is checked after the classes are registered and before the first INSERT, which
    // needs the tables in place.
    SystemModuleManager().CheckDatabaseStructure(false);
    for (const char* u : {"U1", "U2", "U3", "U4", "U5"})
        Exec(m, QStringLiteral("INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, HABILITADO, ESTADO) VALUES ('%1', "
                               "'Usuario %1', '%1', 'T', 'A')")
                    .arg(QString::fromLatin1(u)));
    // E1 is the employee that FillTasks names on even days.
    Exec(m, QStringLiteral("INSERT INTO EMPLEADOS (UUID, NOMBRE, ESTADO) VALUES ('E1', 'PEREZ, JUAN', 'A')"));
    Exec(m, QStringLiteral("INSERT INTO USUARIOS_GRUPOS (UUID, DESCRIPCION, ESTADO) VALUES ('G4', 'Cuatro', 'A')"));
    for (const QString& u : kGroup)
        Exec(m, QStringLiteral("INSERT INTO USUARIOS_GRUPOS_INTEGRANTES (GRUPO_UUID, USUARIO_UUID, ESTADO) VALUES "
                               "('G4', '%1', 'A')")
                    .arg(u));
    FillTasks(m, QStringLiteral("A"), QStringLiteral("U1"), QStringLiteral("U2"), 10, days);
    // As many tasks again for U3 and U4, so the table holds 40,000 and the queries have to pick
    // out the half that is U1's. The count check below fails if any of these leak into the agenda.
    FillTasks(m, QStringLiteral("B"), QStringLiteral("U3"), QStringLiteral("U4"), 10, days);
    // The window is created without naming a user, while the raw query names U1; both must be
    // about the same person for their rows to match.
    m.OperatorUuid = QStringLiteral("U1");
    // The last of 2,000 days from 1 January 2020 is 22 June 2025, so on this date the whole series
    // is in the past and each task counts as overdue.
    TClock::SetFixed(EncodeDate(2026, 1, 1) + EncodeTime(10, 0, 0));

    QString raw = AgendaQuery(TAgendaStyle::Personal, TAgendaColleagues::WorkGroups);
    // RawSelect takes plain text and binds no parameters, so the placeholders become literals.
    raw.replace(QStringLiteral(":USUARIO"), SqlQuoted(QStringLiteral("U1")));
    raw.replace(QStringLiteral(":FECHA"), SqlDate(TClock::Today()));
    std::vector<double> openRatios, saveRatios;
    for (int r = 0; r < rounds; ++r) {
        int rawRows = 0;
        const double floor = RawSelect(m, raw, rawRows);
        QElapsedTimer t;
        t.start();
        auto* window = new TfrmAgendaPersonal;
        // Taken when the constructor returns, to tell loading from showing and painting in the
        // printed line.
        const double built = t.nsecsElapsed() / 1e9;
        window->resize(1000, 700);
        window->show();
        // Painting is forced before the clock is read; show alone may leave it for later events.
        window->repaint();
        QApplication::processEvents();
        const double open = t.nsecsElapsed() / 1e9;
        // The grid counts its header as a row.
        const int rows = window->Grid()->RowCount() - 1;
        // The raw query, the grid and the overdue list must agree on ten series of `days` tasks.
        // Otherwise the run ends with 1 and prints no ratio, since the two sides would have done
        // different work.
        if (rawRows != 10 * days || rows != rawRows || window->OverdueTasks().size() != rawRows) {
            std::fprintf(stderr, "filas: %d en crudo, %d en la grilla, %d vencidas\n", rawRows, rows,
                         static_cast<int>(window->OverdueTasks().size()));
            return 1;
        }
        window->ForceClose();
        // processEvents doesn't carry out deferred deletions while no event loop runs, so they are
        // sent by hand; a window waiting for one would otherwise live on into the next round.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        openRatios.push_back(open / floor);

        // Both creations leave their rows in the database, so the tables grow from round to round.
        // The tasks are dated 2030, past the fixed clock, and the count check expects them to stay
        // out of the next agenda.
        const double objects = SaveObjects(m, days);
        const double repeated = CreateRepeated(m, days);
        saveRatios.push_back(repeated / objects);
        std::printf(
            "round %d: agenda %.3f s (queries, sort and overdue list %.3f s, show and paint %.3f s; raw %.3f s), "
            "repeated creation %.3f s (objects %.3f s)\n",
            r + 1, open, built, open - built, floor, repeated, objects);
    }
    std::printf("agenda open vs raw select ratio: %.2f\n", Median(openRatios));
    std::printf("repeat creation vs object save ratio: %.2f\n", Median(saveRatios));
    return 0;
}
