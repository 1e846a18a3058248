// ctest-labels: data server
// The agenda's records on a real database: tables, versions and seeds through the
// program's start, the creation of tasks (repetition, recipients, one transaction),
// groups and registers.
#include <gtest/gtest.h>

#include <limits>

#include "AgendaFixture.h"
#include "Collaboration/Agenda/AgendaNovedad.h"
#include "Collaboration/Agenda/AgendaTarea.h"
#include "Collaboration/Agenda/GruposDeTrabajo.h"
#include "Collaboration/Agenda/RegistroDestEmail.h"
#include "Collaboration/Agenda/RegistrosDeAgenda.h"
#include "Collaboration/Agenda/UsuariosGrupos.h"
#include "Framework/Data/Validation.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// These tests save through the model's own objects and then read the tables by SQL, so they
// compare what was stored and not what the objects remember. SetUp has already made the first
// start of the database when a test body begins.
class AgendaModel : public TAgendaTest {
protected:
    void SetUp() override { StartWithUsers(); }
    // Reads the version recorded for a class. The names are stored in upper case, so the argument
    // must be given that way.
    QString Version(const char* cls) {
        return db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                         QString::fromLatin1(cls) + QChar('\''));
    }
    // "dd/mm/yyyy hh:nn" of every stored task, in date order.
    QStringList StoredDates() {
        // The padding gives fixed widths, as in "01/03/2025 14:30". Sorting is by date alone,
        // which is enough because the occurrences of one save fall on different days. A task
        // without a time would give NULL for the whole string.
        return db.Column(
            "SELECT LPAD(EXTRACT(DAY FROM FECHA), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM FECHA), 2, '0') || '/' || "
            "EXTRACT(YEAR FROM FECHA) || ' ' || LPAD(EXTRACT(HOUR FROM HORA), 2, '0') || ':' || "
            "LPAD(EXTRACT(MINUTE FROM HORA), 2, '0') FROM AGENDA ORDER BY FECHA");
    }
};

TEST_F(AgendaModel, TwoStartsLeaveTheTablesVersionsSeedsAndTasksAsDeclared) {
    Start();  // the second start writes nothing new
    // These are the recorded versions after two starts. A class whose declared version is raised
    // needs its number changed here as well.
    const std::vector<std::pair<const char*, const char*>> versions = {
        {"TAGENDATAREA", "4"},           {"TAGENDATIPOS", "7"},         {"TUSUARIOSGRUPOS", "3"},
        {"TGRUPOSDETRABAJO", "3"},       {"TREGISTROSDEAGENDA", "8"},   {"TREGISTRODESTEMAIL", "2"},
        {"TAGENDANOVEDAD", "0"},         {"TAGENDATAREAALTA", "0"},     {"TAGENDADESTINATARIOS", "0"},
        {"TREGISTROAGENDAADJUNTO", "0"}, {"TREGISTRODESTINATARIO", "0"}};
    for (const auto& [cls, v] : versions) EXPECT_EQ(Version(cls), v) << cls;
    // RDB$RELATIONS is Firebird's own catalogue of tables, so a count of 1 means that the table
    // exists.
    for (const char* table : {"AGENDA", "AGENDA_DESTINATARIOS", "AGENDA_ADJUNTOS", "AGENDA_TIPOS", "USUARIOS_GRUPOS",
                              "USUARIOS_GRUPOS_INTEGRANTES", "GRUPOS_DE_TRABAJO", "GRUPOS_DE_TRABAJO_INTEGR",
                              "REGISTROS_DE_AGENDA", "REGISTROS_DESTINATARIOS", "REGISTROS_DEST_EMAIL"})
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='") +
                           QString::fromLatin1(table) + QChar('\'')),
                  1)
            << table;
    // the repetition columns exist on the task table, and no row ever fills them
    for (const char* column : {"TIPO_REPETICION", "INTERVALO", "FECHA_FINAL", "PRIVADO", "CIERRE_FECHA_HORA"})
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='AGENDA' "
                                          "AND RDB$FIELD_NAME='") +
                           QString::fromLatin1(column) + QChar('\'')),
                  1)
            << column;
    // A plain new task already carries kind "N" and interval 1 in memory, so it shows whether
    // these values reach the table.
    auto alta = NewTask();
    ASSERT_TRUE(alta->SaveObject());
    // The count of 1 proves both that the task was stored and that its three repetition columns
    // stayed NULL. The repetition steers the save and is not kept with the task.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA WHERE TIPO_REPETICION IS NULL AND INTERVALO IS NULL AND "
                       "FECHA_FINAL IS NULL"),
              1);
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || DESCRIPCION FROM AGENDA_TIPOS ORDER BY UUID"),
              QStringList({"LIQUIDACION|Liquidaciones", "SISTEMAS|Solicitud a Sistemas",
                           "TAREA_PENDIENTE|Tarea Pendiente Manual"}));
    // Order and identifier are the same number for each of these five entries, 601 to 605.
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ORDEN || '|' || CAST(IDENTIFICADOR AS INTEGER) "
                        "FROM TAREAS WHERE ORDEN BETWEEN 601 AND 605 ORDER BY ORDEN"),
              QStringList({"USUARIOS_GRUPOS|Grupos de Usuarios|601|601", "GRUPOS_TRABAJO|Grupos de Trabajo|602|602",
                           "REGISTROS_AGENDA|Registros de Agenda|603|603", "AGENDA_TAREAS|Tareas de Agenda|604|604",
                           "AGENDA_TAREA_ALTA|Alta de Tarea de Agenda|605|605"}));
    // an installation at version 6 gets the seeds' descriptions back, and no row more
    db.Exec("UPDATE AGENDA_TIPOS SET DESCRIPCION='Otra cosa'");
    // Sets the recorded version one behind the declared 7, so that the next start has an upgrade
    // step to run.
    db.Exec("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION=6 WHERE CLASSNAME='TAGENDATIPOS'");
    Start();
    // Exactly three descriptions come back, so the upgrade rewrote the existing rows and did not
    // insert the seeds a second time.
    EXPECT_EQ(db.Column("SELECT DESCRIPCION FROM AGENDA_TIPOS ORDER BY UUID"),
              QStringList({"Liquidaciones", "Solicitud a Sistemas", "Tarea Pendiente Manual"}));
    EXPECT_EQ(Version("TAGENDATIPOS"), "7");
    // The registers have no seed rows, even after three starts.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM REGISTROS_DE_AGENDA"), 0);
}

TEST_F(AgendaModel, ANewDatabaseMakesTheTitleIndexOnceThoughThreeClassesShareTheTable) {
    // the first start (SetUp) made the database: every class on AGENDA searches its title
    EXPECT_FALSE(db.AllLogText().contains(QStringLiteral("already exists"))) << db.AllLogText().toStdString();
    // Lists each index of AGENDA that has TITULO among its segments. A second index on the title,
    // even under another name, would add a row and fail the comparison.
    EXPECT_EQ(db.Column("SELECT TRIM(I.RDB$INDEX_NAME) || ' ' || TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                        "WHERE I.RDB$RELATION_NAME = 'AGENDA' AND S.RDB$FIELD_NAME = 'TITULO'"),
              QStringList{"AGENDA_0 TITULO"});
}

TEST_F(AgendaModel, AClosingEntryWritesOnlyItsOwnColumns) {
    // Uses the class for closing entries directly. It writes to the same AGENDA table as the
    // creation object, but without recipients or repetition.
    auto entry = SystemObjectFactory().Create<TAgendaNovedad>();
    entry->InitNewObject();
    entry->SetTitulo(QStringLiteral("Cierre"));
    entry->SetFecha(Day(10, 3, 2025));
    entry->SetNota(QStringLiteral("Terminado"));
    entry->SetTipoUuid(QStringLiteral("SISTEMAS"));
    entry->SetEstado(QChar('C'));
    ASSERT_TRUE(entry->SaveObject());
    // The COALESCE calls make the columns left unset visible as the word NULL; without them one
    // NULL would blank the whole string. PRIVADO and INTERESADO_UUID are not written by this
    // class, so they must not receive a default.
    EXPECT_EQ(
        db.Scalar("SELECT COALESCE(PRIVADO, 'NULL') || '|' || TRIM(COALESCE(INTERESADO_UUID, 'NULL')) || '|' || ESTADO "
                  "|| '|' || TRIM(TIPO_UUID) FROM AGENDA"),
        "NULL|NULL|C|SISTEMAS");
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA_DESTINATARIOS"), 0);
}

TEST_F(AgendaModel, TheTaskListOnlyViewsAndOpensOnTodaysClosings) {
    // The clock is held before the object is created, so that the default of the closing range can
    // be compared to the minute.
    TClock::SetFixed(Day(10, 3, 2025) + EncodeTime(15, 20, 0));
    auto tarea = SystemObjectFactory().Create<TAgendaTarea>();
    EXPECT_FALSE(tarea->CanAddItems || tarea->CanEditItems || tarea->CanDelItems);
    EXPECT_TRUE(tarea->CanViewItems);
    TSystemObjectFilter* general = tarea->Filters().GetCurrentFilter();
    // An assertion, because the lines after it go through the pointer. The same holds for the
    // parameter count, which guards the three GetParam calls.
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->Caption, "General");
    ASSERT_EQ(general->ParamCount(), 3);
    // Only the second parameter, the closing range, starts ticked, and none is forced on the user.
    const std::vector<bool> ticked = {false, true, false};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(general->GetParam(k)->InitiallyChecked, ticked[k]) << k;
        EXPECT_FALSE(general->GetParam(k)->AlwaysApplied) << k;
    }
    TSystemObjectFilterParam* closing = general->GetParam(1);
    EXPECT_EQ(closing->GetCaption(0), "Cerrado Desde");
    EXPECT_EQ(closing->GetCaption(1), "Cerrado Hasta");
    // The range runs from midnight to the current time: 10 March 00:00 to 10 March 15:20.
    EXPECT_DOUBLE_EQ(static_cast<TBasicProperty*>(closing->GetProperty(0))->GetAsDateTime(), Day(10, 3, 2025));
    EXPECT_DOUBLE_EQ(static_cast<TBasicProperty*>(closing->GetProperty(1))->GetAsDateTime(),
                     Day(10, 3, 2025) + EncodeTime(15, 20, 0));
    // The first parameter has today's date ready although it starts unticked.
    EXPECT_DOUBLE_EQ(static_cast<TBasicProperty*>(general->GetParam(0)->GetProperty(0))->GetAsDate(), Day(10, 3, 2025));
}

// Pure dates, then the same rules through real saves.
TEST_F(AgendaModel, RepetitionWritesOneTaskPerOccurrenceWithTheSameTimeAndRecipients) {
    // The largest 32-bit value, 2147483647. Added to a day, month or year it leaves the calendar,
    // and the repetition must then stop after the first task and not overflow.
    const qint64 big = std::numeric_limits<qint32>::max();
    struct TCase {
        const char* name;
        QChar kind;
        qint64 interval;
        TDateTime first, last;
        // The expected days, in order. The time is appended in the loop, since it is the same for
        // all of them.
        QStringList dates;
    };
    // The first date is stored even when the kind is 'N', the interval is 0 or the final date lies
    // before it. The final date itself counts. Months and years step from the previous occurrence,
    // not from the first, so a shortened day stays short: 31/01/2024 goes to 29/02, then 29/03 and
    // 29/04. Yearly from 29/02/2024 gives 28/02/2025 and is still 28/02 in leap year 2028, while
    // steps of four years keep the 29th. With a limit of 27/04 the step to 28/04 is dropped.
    const std::vector<TCase> cases = {
        {"N interval 5", 'N', 5, Day(1, 3, 2025), Day(30, 3, 2025), {"01/03/2025"}},
        {"D interval 0", 'D', 0, Day(1, 3, 2025), Day(30, 3, 2025), {"01/03/2025"}},
        {"M interval 0", 'M', 0, Day(1, 3, 2025), Day(30, 3, 2025), {"01/03/2025"}},
        {"final before start", 'D', 1, Day(5, 3, 2025), Day(1, 3, 2025), {"05/03/2025"}},
        {"D 1 March", 'D', 1, Day(1, 3, 2025), Day(3, 3, 2025), {"01/03/2025", "02/03/2025", "03/03/2025"}},
        {"D 1 leap",
         'D',
         1,
         Day(27, 2, 2024),
         Day(1, 3, 2024),
         {"27/02/2024", "28/02/2024", "29/02/2024", "01/03/2024"}},
        {"D 1 common", 'D', 1, Day(27, 2, 2025), Day(1, 3, 2025), {"27/02/2025", "28/02/2025", "01/03/2025"}},
        {"weekly",
         'D',
         7,
         Day(31, 1, 2025),
         Day(28, 2, 2025),
         {"31/01/2025", "07/02/2025", "14/02/2025", "21/02/2025", "28/02/2025"}},
        {"M 1 leap",
         'M',
         1,
         Day(31, 1, 2024),
         Day(30, 4, 2024),
         {"31/01/2024", "29/02/2024", "29/03/2024", "29/04/2024"}},
        {"M 1 common",
         'M',
         1,
         Day(31, 1, 2025),
         Day(30, 4, 2025),
         {"31/01/2025", "28/02/2025", "28/03/2025", "28/04/2025"}},
        {"M 1 to 27/04", 'M', 1, Day(31, 1, 2025), Day(27, 4, 2025), {"31/01/2025", "28/02/2025", "28/03/2025"}},
        {"M 1 over the year",
         'M',
         1,
         Day(31, 12, 2024),
         Day(31, 3, 2025),
         {"31/12/2024", "31/01/2025", "28/02/2025", "28/03/2025"}},
        {"M 3", 'M', 3, Day(30, 11, 2024), Day(31, 8, 2025), {"30/11/2024", "28/02/2025", "28/05/2025", "28/08/2025"}},
        {"A 1 from 29/02",
         'A',
         1,
         Day(29, 2, 2024),
         Day(1, 3, 2029),
         {"29/02/2024", "28/02/2025", "28/02/2026", "28/02/2027", "28/02/2028", "28/02/2029"}},
        {"A 4", 'A', 4, Day(29, 2, 2024), Day(31, 12, 2032), {"29/02/2024", "29/02/2028", "29/02/2032"}},
        {"M huge", 'M', big, Day(1, 3, 2025), Day(31, 12, 9999), {"01/03/2025"}},
        {"A huge", 'A', big, Day(1, 3, 2025), Day(31, 12, 9999), {"01/03/2025"}},
        {"D huge", 'D', big, Day(1, 3, 2025), Day(31, 12, 9999), {"01/03/2025"}},
        {"D to the calendar's end", 'D', 1, Day(30, 12, 9999), Day(31, 12, 9999), {"30/12/9999", "31/12/9999"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases use one database, and the counts below cover whole tables, so the rows of
        // the previous case must go first.
        db.Exec("DELETE FROM AGENDA_DESTINATARIOS");
        db.Exec("DELETE FROM AGENDA");
        auto alta = NewTask();
        // Adds U2 as viewer to the default line of U1 as actor, which makes two recipients per
        // occurrence.
        AddLine(*alta, QChar('U'), QStringLiteral("U2"), QChar('V'));
        SetRepetition(*alta, c.kind, c.interval, c.first, c.last);
        // Differs from the default of 09:00, so an occurrence that fell back to the default would
        // be noticed.
        alta->BasicProperty(QStringLiteral("HORA"))->SetAsTime(EncodeTime(14, 30, 0));
        ASSERT_TRUE(alta->SaveObject()) << db.Manager().LastError().toStdString();
        QStringList expected;
        for (const QString& d : c.dates) expected << d + QStringLiteral(" 14:30");
        EXPECT_EQ(StoredDates(), expected);
        // The object's own count must agree with the rows. For "weekly" both are 5.
        EXPECT_EQ(alta->SavedTasks(), expected.size());
        // every occurrence: the same two recipients, pending
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA_DESTINATARIOS WHERE PENDIENTE='T' AND ESTADO='A'"),
                  2 * expected.size());
        // Counting distinct combinations catches a recipient written twice for one task while
        // another task lacks one. For "weekly" there are 5 tasks and 10 recipient rows, all
        // different, and 5 of them name U1 as actor.
        EXPECT_EQ(
            db.Count("SELECT COUNT(DISTINCT AGENDA_UUID || USUARIO_UUID || INTERACCION) FROM AGENDA_DESTINATARIOS"),
            2 * expected.size());
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA_DESTINATARIOS WHERE USUARIO_UUID='U1' AND INTERACCION='A'"),
                  expected.size());
    }
}

TEST_F(AgendaModel, ANewTaskTakesTheDayOfTheClockAndTheOperatorAsActor) {
    // One minute before the year ends, so a date rounded up or taken from the real clock would not
    // match.
    TClock::SetFixed(Day(31, 12, 2025) + EncodeTime(23, 59, 0));
    auto alta = NewTask();
    EXPECT_DOUBLE_EQ(alta->BasicProperty("FECHA")->GetAsDate(), Day(31, 12, 2025));
    EXPECT_DOUBLE_EQ(alta->BasicProperty("FECHA_FINAL")->GetAsDate(), Day(31, 12, 2025));
    // The default time is 09:00 and does not follow the clock, which stands at 23:59.
    EXPECT_DOUBLE_EQ(alta->BasicProperty("HORA")->GetAsTime(), EncodeTime(9, 0, 0));
    EXPECT_EQ(alta->BasicProperty("TIPO_REPETICION")->GetAsString(), "N");
    EXPECT_EQ(alta->BasicProperty("INTERVALO")->GetAsInteger(), 1);
    EXPECT_EQ(static_cast<TLinkedObjectProperty*>(alta->PropertyByName("TIPO_UUID"))->GetLinkedUuid(), "COMUN");
    // Asserted before the line is read by index. The operator is the only recipient a new task
    // starts with.
    ASSERT_EQ(alta->DestinatarioCount(), 1);
    EXPECT_EQ(alta->Destinatario(0)->GetTipo(), QChar('U'));
    EXPECT_EQ(alta->Destinatario(0)->GetDestinatarioUuid(), "U1");
    EXPECT_EQ(alta->Destinatario(0)->GetInteraccion(), QChar('A'));
    // a negative interval is refused with the framework's text
    alta->BasicProperty("INTERVALO")->SetAsInteger(-1);
    // Validation has to run before the message is read, since it is what sets the message on the
    // property.
    EXPECT_FALSE(ValidateObject(*alta));
    EXPECT_EQ(alta->PropertyByName("INTERVALO")->ErrorMessage(), "El valor debe ser igual o mayor a 0");
    // attachments go to every occurrence
    alta->BasicProperty("INTERVALO")->SetAsInteger(1);
    // Two days at interval 1 give two tasks, which is why both counts at the end are 2.
    SetRepetition(*alta, QChar('D'), 1, Day(1, 3, 2025), Day(2, 3, 2025));
    TEmbededListProperty* attachments = alta->GetAdjuntos();
    attachments->SetLoaded(true);
    TSystemObject* link = attachments->AddNew();
    link->BasicProperty("TITULO")->SetAsString(QStringLiteral("Legajo 12"));
    link->BasicProperty("CLASSNAME")->SetAsString(QStringLiteral("TPersonal"));
    link->BasicProperty("OBJECTUUID")->SetAsString(QStringLiteral("EMP12"));
    ASSERT_TRUE(alta->SaveObject());
    // The join counts only attachments whose task really exists, so a link pointing to a key that
    // was not stored would be missing.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA_ADJUNTOS J JOIN AGENDA A ON A.UUID=J.AGENDA_UUID WHERE "
                       "J.TITULO='Legajo 12' AND J.CLASSNAME='TPersonal' AND J.OBJECTUUID='EMP12'"),
              2);
    // Both occurrences carry the operator as originator and the default type, not just the first.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA WHERE ORIGINANTE_UUID='U1' AND TIPO_UUID='COMUN'"), 2);
}

TEST_F(AgendaModel, RecipientLinesMergeIntoOneRowPerUser) {
    // Three groups with different members: G_VENTAS has two active ones, G_SOLO_BAJAS only a
    // removed one, and G_VACIO none.
    AddGroup("USUARIOS_GRUPOS", "G_VENTAS", {"U2", "U3"});
    AddGroup("USUARIOS_GRUPOS", "G_SOLO_BAJAS", {"U3"}, "D");
    AddGroup("USUARIOS_GRUPOS", "G_VACIO", {});
    struct TLine {
        // 'U' names a user and 'G' a user group, which the save expands into its members.
        QChar tipo;
        const char* uuid;
        QChar interaccion;
        bool disabled;
    };
    struct TCase {
        const char* name;
        // False disables the operator's default line, so that only the lines of the case count.
        bool keepFirst;
        std::vector<TLine> lines;
        QStringList rows;  // "USER|INTERACTION" per recipient; empty: nothing written
    };
    // A user reached by several lines gets one row, and actor wins over viewer whatever the order.
    // In the first case U2 is a viewer by name and an actor through G_VENTAS, so the rows are U2|A
    // and U3|A. Removed members and disabled lines add nobody.
    const std::vector<TCase> cases = {
        {"viewer then actor through a group",
         false,
         {{'U', "U2", 'V', false}, {'G', "G_VENTAS", 'A', false}},
         {"U2|A", "U3|A"}},
        {"actor then viewer", false, {{'U', "U2", 'A', false}, {'U', "U2", 'V', false}}, {"U2|A"}},
        {"a group twice", false, {{'G', "G_VENTAS", 'V', false}, {'G', "G_VENTAS", 'V', false}}, {"U2|V", "U3|V"}},
        {"a removed member", false, {{'G', "G_SOLO_BAJAS", 'A', false}}, {}},
        {"a disabled line", true, {{'U', "U2", 'A', true}}, {"U1|A"}},
        {"only disabled lines", false, {{'U', "U2", 'A', true}}, {}},
        {"an empty group", false, {{'G', "G_VACIO", 'A', false}}, {}},
        {"the first line and a group", true, {{'G', "G_VENTAS", 'V', false}}, {"U1|A", "U2|V", "U3|V"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db.Exec("DELETE FROM AGENDA_DESTINATARIOS");
        db.Exec("DELETE FROM AGENDA");
        auto alta = NewTask();
        // The default line is disabled and not removed, so these cases also pass over a disabled
        // line at the head of the list.
        if (!c.keepFirst) alta->Destinatario(0)->SetDeshabilitado(true);
        for (const TLine& l : c.lines) AddLine(*alta, l.tipo, QString::fromLatin1(l.uuid), l.interaccion, l.disabled);
        // Drops messages from before, so the checks at the end of the loop see only what this save
        // showed.
        shell.Clear();
        // The save succeeds even when no recipient is left after merging.
        ASSERT_TRUE(alta->SaveObject());
        EXPECT_EQ(db.Column("SELECT TRIM(USUARIO_UUID) || '|' || INTERACCION FROM AGENDA_DESTINATARIOS "
                            "ORDER BY USUARIO_UUID"),
                  c.rows);
        // A task without recipients is not stored at all: "an empty group" leaves AGENDA empty,
        // and the user sees neither an error nor a notice.
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA"), c.rows.isEmpty() ? 0 : 1);
        EXPECT_TRUE(shell.Errors().isEmpty());
        EXPECT_TRUE(shell.Infos().isEmpty());
    }
}

// A failing occurrence takes every other one with it: nothing is written and the save
// says so.
TEST_F(AgendaModel, OneFailingOccurrenceRollsBackTheWholeSave) {
    // The exception must exist before the trigger that raises it can be created.
    db.Exec("CREATE EXCEPTION E_AGENDA_PRUEBA 'fecha bloqueada'");
    // Refuses only 3 March, the middle one of five days, so there are valid occurrences on both
    // sides of the failing one.
    db.Exec(
        "CREATE TRIGGER T_AGENDA_PRUEBA FOR AGENDA BEFORE INSERT AS BEGIN "
        "IF (NEW.FECHA = '2025-03-03') THEN EXCEPTION E_AGENDA_PRUEBA; END");
    auto alta = NewTask();
    SetRepetition(*alta, QChar('D'), 1, Day(1, 3, 2025), Day(5, 3, 2025));
    EXPECT_FALSE(alta->SaveObject());
    // The text raised inside the database has to reach the caller through LastError.
    EXPECT_TRUE(db.Manager().LastError().contains("fecha bloqueada")) << db.Manager().LastError().toStdString();
    // The tasks of 1 and 2 March, valid in themselves, are gone too, since all occurrences share
    // one transaction.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA"), 0);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA_DESTINATARIOS"), 0);
}

TEST_F(AgendaModel, GroupsAndRegistersKeepTheirRules) {
    // two groups of either kind with one description are refused
    for (const TSystemObjectClass* cls : {&TUsuariosGrupos::StaticClass(), &TGruposDeTrabajo::StaticClass()}) {
        SCOPED_TRACE(cls->name.toStdString());
        // The first round stores the group and the second tries the same description again. The
        // two kinds are checked separately, so a user group and a work group may share a
        // description.
        for (int k = 0; k < 2; ++k) {
            TSystemObjectPtr group = SystemObjectFactory().CreateObject(*cls);
            group->InitNewObject();
            group->BasicProperty("DESCRIPCION")->SetAsString(QStringLiteral("Liquidadores"));
            auto* members = static_cast<TLinkedListProperty*>(group->PropertyByName("USUARIOS"));
            members->SetLoaded(true);
            members->AddByUuid(QStringLiteral("U2"));
            // Marks the object as being created before it is validated.
            group->WindowMode = wmNew;
            if (k == 0) {
                ASSERT_TRUE(ValidateObject(*group));
                ASSERT_TRUE(group->SaveObject());
            } else {
                // The second group is only validated, not saved, and the message must sit on the
                // description property.
                EXPECT_FALSE(ValidateObject(*group));
                EXPECT_TRUE(group->PropertyByName("DESCRIPCION")->ErrorMessage().startsWith(kDuplicateMessageStart));
            }
        }
    }
    // One active membership in each link table, from the first round. Each kind of group writes to
    // its own table.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM USUARIOS_GRUPOS_INTEGRANTES WHERE USUARIO_UUID='U2' AND ESTADO='A'"), 1);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM GRUPOS_DE_TRABAJO_INTEGR WHERE USUARIO_UUID='U2' AND ESTADO='A'"), 1);

    auto registro = SystemObjectFactory().Create<TRegistrosDeAgenda>();
    // Registers can be edited but not added or deleted, and their description is fixed.
    EXPECT_TRUE(registro->PropertyByName("DESCRIPCION")->ReadOnly);
    EXPECT_FALSE(registro->CanAddItems || registro->CanDelItems);
    EXPECT_TRUE(registro->CanEditItems);

    // the recipient follows the line's kind
    auto line = SystemObjectFactory().Create<TRegistroDestinatario>();
    // A line whose kind was not set points to users. Changing the kind moves the link to user
    // groups at once, without a save.
    EXPECT_EQ(line->GetDestinatario()->CurrentEntry()->ItemClass, &TUsuarios::StaticClass());
    line->SetTipo(QChar('G'));
    EXPECT_EQ(line->GetDestinatario()->CurrentEntry()->ItemClass, &TUsuariosGrupos::StaticClass());

    // e-mail lines
    struct TMail {
        const char* address;
        bool valid;
        // Set when the expected text is the one for a missing value and not the one for a
        // malformed address.
        bool requiredOnly;
    };
    const std::vector<TMail> mails = {{"", false, true},
                                      {"a@b.co", true, false},
                                      {"@b.com", false, false},
                                      {"a@.com", false, false},
                                      {"a@b.c", false, false}};
    for (const TMail& m : mails) {
        SCOPED_TRACE(m.address);
        auto mail = SystemObjectFactory().Create<TRegistroDestEmail>();
        mail->InitNewObject();
        mail->BasicProperty("EMAIL")->SetAsString(QString::fromLatin1(m.address));
        EXPECT_EQ(ValidateObject(*mail), m.valid);
        const QString message = mail->PropertyByName("EMAIL")->ErrorMessage();
        // An empty address gets the required message alone; the format message is kept for text
        // that was really entered.
        if (m.requiredOnly) {
            EXPECT_EQ(message, kRequiredMessage);
        } else if (!m.valid) {
            EXPECT_EQ(message, "La dirección de email ingresada es inválida");
        }
    }
}

}  // namespace
