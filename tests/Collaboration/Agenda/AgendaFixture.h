/*
 * Builds the common ground for the agenda tests: registered classes, a started database, four
 * users and an operator logged in. The constructor registers the classes, then a test's SetUp
 * calls StartWithUsers, and only after that can the helpers write. Tasks come about in two ways:
 * NewTask, AddLine and SetRepetition prepare a creation object that the test saves through the
 * model, while AddTask and AddGroup insert rows by SQL and skip the model's rules. The database
 * handle and the clock are shared state, and the destructor resets the clock so that a fixed time
 * does not reach the next test.
 */
#pragma once
// A database through the program's start with the users, employees and agenda classes,
// users to hand tasks to, and helpers to create tasks and read them back.
#include <QString>
#include <QStringList>

#include "Collaboration/Agenda/AgendaClasses.h"
#include "Collaboration/Agenda/AgendaTareaAlta.h"
#include "Collaboration/Agenda/RegistroDestinatario.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Security/SecurityFixture.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"

namespace tarvelo::test {

class TAgendaTest : public TSecurityTest {
protected:
    // GoogleTest constructs a new fixture object for each test and calls SetUp afterwards, so the
    // classes are registered before the database starts. The lookup keeps TPersonal from being
    // registered again when an earlier test in the same process has done so.
    TAgendaTest() {
        if (!FindSystemObjectClass(QStringLiteral("TPersonal"))) RegisterSystemObjectClass<TPersonal>();
        RegisterAgendaClasses();
    }
    ~TAgendaTest() override { TClock::Reset(); }

    // Ana (U1, logged in), Beto (U2), Carla (U3); Dora (U4) disabled.
    void StartWithUsers() {
        StartWithAdminPassword(QStringLiteral("clave-admin"));
        AddUser(QStringLiteral("U1"), QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("a"));
        AddUser(QStringLiteral("U2"), QStringLiteral("Beto"), QStringLiteral("beto"), QStringLiteral("b"));
        AddUser(QStringLiteral("U3"), QStringLiteral("Carla"), QStringLiteral("carla"), QStringLiteral("c"));
        AddUser(QStringLiteral("U4"), QStringLiteral("Dora"), QStringLiteral("dora"), QStringLiteral("d"), false);
        // Comes last because the user must exist first. From here on U1 is the operator, whom new
        // tasks take as originator and as their first recipient.
        LoginAs(QStringLiteral("ana"), QStringLiteral("a"));
    }

    // A group row and its member rows, by plain SQL (`table` USUARIOS_GRUPOS or GRUPOS_DE_TRABAJO).
    void AddGroup(const QString& table, const QString& uuid, const QStringList& members,
                  const QString& memberState = QStringLiteral("A")) {
        // Any table name other than USUARIOS_GRUPOS takes the work group link table. The member
        // state applies to all the members given, while the group itself is written as 'A'.
        const QString link = table == QLatin1String("USUARIOS_GRUPOS") ? QStringLiteral("USUARIOS_GRUPOS_INTEGRANTES")
                                                                       : QStringLiteral("GRUPOS_DE_TRABAJO_INTEGR");
        db.Exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (UUID, DESCRIPCION, ESTADO) VALUES (") +
                SqlQuoted(uuid) + QChar(',') + SqlQuoted(uuid) + QStringLiteral(",'A')"));
        // An empty member list leaves a group without link rows, which the recipient tests use.
        for (const QString& m : members)
            db.Exec(QStringLiteral("INSERT INTO ") + link +
                    QStringLiteral(" (GRUPO_UUID, USUARIO_UUID, ESTADO) VALUES (") + SqlQuoted(uuid) + QChar(',') +
                    SqlQuoted(m) + QChar(',') + SqlQuoted(memberState) + QChar(')'));
    }

    // A creation object with its first line as the defaults leave it.
    std::unique_ptr<TAgendaTareaAlta> NewTask(const QString& title = QStringLiteral("Revisar recibos")) {
        // The defaults already include one recipient line, the operator as actor. Lines added by
        // AddLine therefore start at index 1.
        auto alta = SystemObjectFactory().Create<TAgendaTareaAlta>();
        alta->InitNewObject();
        alta->PrepareNewItem();
        alta->BasicProperty(QStringLiteral("TITULO"))->SetAsString(title);
        return alta;
    }
    static TRegistroDestinatario* AddLine(TAgendaTareaAlta& alta, QChar tipo, const QString& uuid, QChar interaccion,
                                          bool disabled = false) {
        TRegistroDestinatario* line = alta.AddDestinatario();
        // The kind goes first because it decides which class the recipient link points to: users
        // for 'U', user groups for 'G'.
        line->SetTipo(tipo);
        line->SetDestinatarioUuid(uuid);
        line->SetInteraccion(interaccion);
        line->SetDeshabilitado(disabled);
        return line;
    }
    // Sets the start, kind, interval and final date, but not the time, which keeps its default
    // unless the test changes it.
    static void SetRepetition(TAgendaTareaAlta& alta, QChar kind, qint64 interval, TDateTime first, TDateTime last) {
        alta.BasicProperty(QStringLiteral("FECHA"))->SetAsDate(first);
        alta.BasicProperty(QStringLiteral("TIPO_REPETICION"))->SetAsChar(kind);
        alta.BasicProperty(QStringLiteral("INTERVALO"))->SetAsInteger(interval);
        alta.BasicProperty(QStringLiteral("FECHA_FINAL"))->SetAsDate(last);
    }
    // A task written by plain SQL, with its recipients as "USER:A" or "USER:V".
    void AddTask(const QString& uuid, TDateTime fecha, const QString& hora, const QStringList& recipients,
                 const QString& tipo = QStringLiteral("COMUN"), const QString& padre = QString(),
                 const QString& estado = QStringLiteral("A"), const QString& titulo = QString()) {
        // An empty parent or time is stored as NULL and an empty title becomes "Tarea " plus the
        // key. Columns not named here, such as the originator and the closing user, are left to
        // the table.
        db.Exec(QStringLiteral("INSERT INTO AGENDA (UUID, AGENDA_PADRE_UUID, FECHA, HORA, TIPO_UUID, TITULO, ESTADO) "
                               "VALUES (") +
                SqlQuoted(uuid) + QChar(',') + (padre.isEmpty() ? QStringLiteral("NULL") : SqlQuoted(padre)) +
                QChar(',') + SqlDate(fecha) + QChar(',') +
                (hora.isEmpty() ? QStringLiteral("NULL") : QChar('\'') + hora + QChar('\'')) + QChar(',') +
                SqlQuoted(tipo) + QChar(',') + SqlQuoted(titulo.isEmpty() ? QStringLiteral("Tarea ") + uuid : titulo) +
                QChar(',') + SqlQuoted(estado) + QChar(')'));
        int k = 0;
        for (const QString& r : recipients) {
            const QStringList parts = r.split(QChar(':'));
            // Recipient keys are numbered from the task's key: T1 with two recipients gives T1_1
            // and T1_2. An entry without a colon counts as an actor, and the mark is 'T' even when
            // the task is written as closed.
            db.Exec(QStringLiteral("INSERT INTO AGENDA_DESTINATARIOS (UUID, AGENDA_UUID, USUARIO_UUID, INTERACCION, "
                                   "PENDIENTE, ESTADO) VALUES (") +
                    SqlQuoted(uuid + QStringLiteral("_") + QString::number(++k)) + QChar(',') + SqlQuoted(uuid) +
                    QChar(',') + SqlQuoted(parts.value(0)) + QChar(',') +
                    SqlQuoted(parts.value(1, QStringLiteral("A"))) + QStringLiteral(",'T','A')"));
        }
    }
    // Takes day, month, year, the reverse of EncodeDate, and gives midnight, to which a time from
    // EncodeTime can be added.
    static TDateTime Day(int d, int m, int y) { return EncodeDate(y, m, d); }
};

}  // namespace tarvelo::test
