// ctest-labels: data server
#include <gtest/gtest.h>

#include <QFile>

#include "Framework/Core/ObjectLists.h"
#include "Framework/Data/Validation.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/UsersAndPermissionsModule.h"
#include "SecurityFixture.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises users, profiles and permissions without windows: the seeded rows, task registration,
// unique names and codes, protected rows, who can manage users, the permission check, and how
// passwords are hashed and first set. Start runs the start-up on the test database and can be
// repeated, which several tests use to show that a later run leaves existing data alone.
// StartWithAdminPassword also supplies an initial administrator password, needed before anyone can
// log in as him. The fixture's helpers add users, profiles and links in chosen states, and the
// results are read from the objects, the tables and the logs.
class Users : public TSecurityTest {
protected:
    std::unique_ptr<TUsuarios> User(const QString& uuid) {
        return SystemObjectFactory().Create<TUsuarios>(nullptr, uuid);
    }
    std::unique_ptr<TPerfilesDeUsuarios> Profile(const QString& uuid) {
        return SystemObjectFactory().Create<TPerfilesDeUsuarios>(nullptr, uuid);
    }
    // A regular user (no profile) logged in, or the administrator.
    void LoginAsAdministrator() {
        // A freshly seeded administrator has no password, so one has to be supplied at the start
        // before the login can succeed.
        StartWithAdminPassword("clave-admin");
        LoginAs("a", "clave-admin");
    }
};

// A fresh database, started twice: the administrator, his profile, one link between
// them, the tasks and their texts; nothing doubled by the second start.
TEST_F(Users, FreshDatabaseHoldsTheSeedsOnceAfterTwoStarts) {
    // Both rounds compare with the same full lists, so a seed inserted again by the second start
    // would show as an extra element.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Start();
        // Each row becomes one text, so whole rows are compared at once. A NULL in one of the
        // columns would make the joined text NULL and fail the comparison.
        EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || CODIGO || '|' || HABILITADO || '|' || ESTADO "
                            "FROM USUARIOS"),
                  QStringList({"ADMIN|Administrador|A|T|A"}));
        EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ESTADO FROM PERFILES_DE_USUARIOS"),
                  QStringList({"ADMINS|Administradores|A"}));
        EXPECT_EQ(
            db.Column("SELECT TRIM(UUID_USUARIO) || '|' || TRIM(UUID_PERFIL) || '|' || ESTADO FROM USUARIOS_PERFILES"),
            QStringList({"ADMIN|ADMINS|A"}));
        // The numbers are fixed and have a gap: the eighth task has 11, not 8. ORDER BY makes the
        // list comparable, since SQL promises no order without it.
        EXPECT_EQ(
            db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ORDEN || '|' || IDENTIFICADOR || '|' || "
                      "ESTADO FROM TAREAS ORDER BY ORDEN"),
            QStringList({"ALTA|Ingreso de Información|1|1|A", "BAJA|Eliminación de Información|2|2|A",
                         "MODIFICACION|Modificación de Información|3|3|A",
                         "VISUALIZACION|Visualización de Información|4|4|A", "IMPRESION|Impresión de Información|5|5|A",
                         "EXPORTACION|Exportación de Información|6|6|A", "AUDITORIA|Auditar Registros|7|7|A",
                         "USUARIO_SISTEMAS|Usuario de Sistemas|11|11|A"}));
        // The administrators' profile gets no task links from the seeds.
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM PERFILES_TAREAS"), 0);
        // The class is registered under its name in upper case. The test of earlier versions
        // starts from 45, one below this.
        EXPECT_EQ(db.Scalar("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='TUSUARIOS'"), "46");
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM USUARIOS WHERE PASSWORD IS NULL"), 1);
    }
    // without an initial password the administrator has none, and the log says why
    EXPECT_TRUE(db.DebugLogLines().join('\n').contains("El usuario ADMIN no tiene contraseña"))
        << db.DebugLogLines().join('\n').toStdString();
    // In Firebird the length of a column stands in the field its RDB$FIELD_SOURCE names, hence the
    // join. A count of 1 says that PASSWORD exists and holds 150 characters.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME='USUARIOS' AND "
                       "RF.RDB$FIELD_NAME='PASSWORD' AND F.RDB$CHARACTER_LENGTH=150"),
              1);
}

// An existing task takes the given name and numbers in its own row, never a drawn
// number; a logically deleted one stays deleted.
TEST_F(Users, RegisteringATaskUpdatesItsRowInPlace) {
    Start();
    struct TCase {
        int number;
        QString name;
        QString stateBefore;
    };
    // The cases work on the same row, each starting from what the one before left. The first
    // repeats the seeded values; the later ones change the number, the name or both, with the row
    // active or deleted.
    const std::vector<TCase> cases = {
        {11, "Usuario de Sistemas", "A"}, {12, "Sistemas", "A"}, {12, "Sistemas", "D"}, {40, "Chat", "D"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.number);
        db.Exec("UPDATE TAREAS SET ESTADO=" + SqlQuoted(c.stateBefore) + " WHERE UUID='USUARIO_SISTEMAS'");
        // Both number arguments get the same value, and ORDEN and IDENTIFICADOR must both come out
        // equal to it.
        EXPECT_TRUE(RegistrarTareaDePermiso(c.number, "USUARIO_SISTEMAS", c.number, c.name));
        EXPECT_EQ(db.Column("SELECT NOMBRE || '|' || ORDEN || '|' || IDENTIFICADOR || '|' || ESTADO FROM TAREAS "
                            "WHERE UUID='USUARIO_SISTEMAS'"),
                  QStringList({c.name + "|" + QString::number(c.number) + "|" + QString::number(c.number) + "|" +
                               c.stateBefore}));
    }
    // Still the eight seeded tasks: registering a known uuid has updated its row and inserted
    // none.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM TAREAS"), 8);
    // a new task keeps its number as well
    EXPECT_TRUE(RegistrarTareaDePermiso(201, "EMPLEADOS", 201, "Personal"));
    EXPECT_EQ(db.Scalar("SELECT IDENTIFICADOR || '|' || ESTADO FROM TAREAS WHERE UUID='EMPLEADOS'"), "201|A");
}

// The same name, or the same login code in any case (the login matches UPPER(CODIGO)),
// cannot be saved twice; a deleted user's code is free.
TEST_F(Users, NameAndCodeAreUniqueWhateverTheirCase) {
    Start();
    AddUser("U1", "Pedro Gómez", "pgomez", "x");
    AddUser("U2", "Baja", "viejo", "x", true, "D");
    AddUser("U3", "Ñandú", "peña", "x");
    struct TCase {
        QString name, code;
        bool valid;
        QString failing;
    };
    // An accent makes a code different, so PGómez is accepted beside pgomez, while PEÑA collides
    // with peña: upper case has to work beyond plain ASCII letters. The last field names the
    // property that must carry the error message.
    const std::vector<TCase> cases = {
        {"Pedro Gómez", "otro", false, "NOMBRE"},
        {"Otro", "pgomez", false, "CODIGO"},
        {"Otro", "PGOMEZ", false, "CODIGO"},
        {"Otro", "PGómez", true, ""},
        {"Otro", "PEÑA", false, "CODIGO"},
        {"Otro", "viejo", true, ""},
        {"Otro", "nuevo", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.name + " / " + c.code).toStdString());
        auto user = SystemObjectFactory().Create<TUsuarios>();
        user->WindowMode = wmNew;
        user->BasicProperty("NOMBRE")->SetAsString(c.name);
        user->BasicProperty("CODIGO")->SetAsString(c.code);
        // The users are validated but not saved, so no case adds a row that a later one could
        // collide with.
        EXPECT_EQ(user->Validate(), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(user->PropertyByName(c.failing)->ErrorMessage().startsWith(kDuplicateMessageStart))
                << user->PropertyByName(c.failing)->ErrorMessage().toStdString();
        }
    }
    // editing a user does not find the user himself
    auto pedro = User("U1");
    pedro->WindowMode = wmEdit;
    // In upper case this equals his own stored code, so the search for duplicates has to leave out
    // the row being edited.
    pedro->BasicProperty("CODIGO")->SetAsString("PGOMEZ");
    EXPECT_TRUE(pedro->Validate());
}

// The administrator cannot be deleted nor lose his switch or his profile; the
// administrators' profile can be neither edited nor deleted.
TEST_F(Users, BuiltInRowsAreProtected) {
    LoginAsAdministrator();
    // A function instead of an object lets the table be written at once, while each object is
    // loaded just when its case runs.
    struct TCase {
        std::function<TSystemObjectPtr()> make;
        bool editDenied, deleteDenied;
    };
    AddUser("U1", "Pedro", "p", "x");
    AddProfile("P1", "Liquidadores");
    // The administrator can be edited but not deleted; his profile allows neither. U1 and P1 are
    // ordinary rows that show the refusal is tied to the built-in ones and not to the classes.
    const std::vector<TCase> cases = {
        {[] { return SystemObjectFactory().CreateObject(TUsuarios::StaticClass(), nullptr, "ADMIN"); }, false, true},
        {[] { return SystemObjectFactory().CreateObject(TUsuarios::StaticClass(), nullptr, "U1"); }, false, false},
        {[] { return SystemObjectFactory().CreateObject(TPerfilesDeUsuarios::StaticClass(), nullptr, "ADMINS"); }, true,
         true},
        {[] { return SystemObjectFactory().CreateObject(TPerfilesDeUsuarios::StaticClass(), nullptr, "P1"); }, false,
         false},
    };
    for (const TCase& c : cases) {
        TSystemObjectPtr object = c.make();
        SCOPED_TRACE((object->ClassName() + " " + object->Uuid).toStdString());
        bool deny = false, silent = false;
        object->CanEditObject(deny, silent);
        EXPECT_EQ(deny, c.editDenied);
        // Here silent stays false because the object refuses without showing a message and leaves
        // that to its caller, as UpdateObject does below. For users who are not administrators it
        // comes back true, since the message has already been shown.
        EXPECT_FALSE(silent);
        // Both flags are cleared between the calls, or a refusal to edit would pass for a refusal
        // to delete.
        deny = silent = false;
        object->CanDeleteObject(deny, silent);
        EXPECT_EQ(deny, c.deleteDenied);
        EXPECT_FALSE(silent);
    }
    EXPECT_TRUE(shell.Infos().isEmpty());

    // through the module, as the menu's edit does
    TModulePermisosYUsuarios module(nullptr);
    module.UpdateObject(TPerfilesDeUsuarios::StaticClass(), "ADMINS", -1, false, 0);
    EXPECT_EQ(shell.Infos(), QStringList({"Este item no se puede modificar."}));

    // saved disabled and without 'ADMINS', the administrator keeps both
    auto admin = User("ADMIN");
    admin->BasicProperty("HABILITADO")->SetAsBoolean(false);
    admin->Perfiles()->RemoveByUuid("ADMINS");
    admin->BasicProperty("NOMBRE")->SetAsString("Jefe");
    // The save succeeds instead of being refused: the new name is kept and just the two protected
    // values are restored. The query joins name and switch, so the expected text is Jefe followed
    // by T.
    ASSERT_TRUE(admin->SaveObject());
    EXPECT_EQ(db.Scalar("SELECT NOMBRE || HABILITADO FROM USUARIOS WHERE UUID='ADMIN'"), "JefeT");
    // The single element is the profile ADMINS followed by the state A: the link is neither marked
    // as deleted nor doubled.
    EXPECT_EQ(db.Column("SELECT TRIM(UUID_PERFIL) || ESTADO FROM USUARIOS_PERFILES WHERE UUID_USUARIO='ADMIN'"),
              QStringList({"ADMINSA"}));
    // deleting them anyway fails and changes nothing
    EXPECT_FALSE(User("ADMIN")->DeleteObject());
    EXPECT_FALSE(Profile("ADMINS")->DeleteObject());
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM USUARIOS WHERE UUID='ADMIN'"), "A");
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM PERFILES_DE_USUARIOS WHERE UUID='ADMINS'"), "A");
}

// Creating, editing and deleting users and profiles is for 'ADMINS' only.
TEST_F(Users, OnlyAdministratorsManageUsersAndProfiles) {
    Start();
    AddUser("U1", "Pedro", "p", "clave-p");
    AddUser("U2", "Juana", "j", "x");
    AddProfile("P1", "Liquidadores");
    // U1 has an active profile, though not ADMINS, so the test shows that holding just any profile
    // is not enough.
    GiveProfile("U1", "P1");
    LoginAs("p", "clave-p");
    for (const TSystemObjectClass* cls : {&TUsuarios::StaticClass(), &TPerfilesDeUsuarios::StaticClass()}) {
        SCOPED_TRACE(cls->name.toStdString());
        // The descriptors are compared by address, which works because StaticClass returns a
        // reference to the same object for a class. Users are tried on U2, profiles on P1.
        TSystemObjectPtr object =
            SystemObjectFactory().CreateObject(*cls, nullptr, cls == &TUsuarios::StaticClass() ? "U2" : "P1");
        bool deny = false, silent = false;
        object->CanEditObject(deny, silent);
        EXPECT_TRUE(deny);
        EXPECT_TRUE(silent);
        deny = silent = false;
        object->CanDeleteObject(deny, silent);
        EXPECT_TRUE(deny);
        bool cancel = false;
        // Creation is refused through cancel and not through deny and silent, and it is asked of a
        // new object without a uuid.
        SystemObjectFactory().CreateObject(*cls)->BeforeCreate(cancel, nullptr);
        EXPECT_TRUE(cancel);
    }
    // Two classes with three refused actions each, edit, delete and create, and one message for
    // each refusal.
    EXPECT_EQ(shell.Infos().size(), 6);
    EXPECT_EQ(shell.Infos().value(0), kAdminsOnlyMessage);
}

// A permission needs an active link to an active profile with an active task link.
TEST_F(Users, PermissionCheckFollowsEveryActiveLink) {
    Start();
    struct TCase {
        QString name;
        QString link, profile, taskLink;
        bool holdsTask, holdsProfile;
    };
    // The last case tells the two checks apart: without an active task link the user loses the
    // task but still holds the profile. In the two cases before it, the broken part lies between
    // user and profile, so both are lost.
    const std::vector<TCase> cases = {
        {"todo activo", "A", "A", "A", true, true},
        {"vínculo de usuario borrado", "D", "A", "A", false, false},
        {"perfil borrado", "A", "D", "A", false, false},
        {"vínculo de tarea borrado", "A", "A", "D", false, true},
    };
    // Gives each case its own pair, U1 with P1 up to U4 with P4, so that links of one case cannot
    // satisfy another.
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString user = "U" + QString::number(++n), profile = "P" + QString::number(n);
        AddUser(user, "Usuario " + user, "c" + user, "x");
        AddProfile(profile, "Perfil " + profile, c.profile);
        GiveProfile(user, profile, c.link);
        GiveTask(profile, "USUARIO_SISTEMAS", c.taskLink);
        EXPECT_EQ(UserHoldsTask(user, "USUARIO_SISTEMAS"), c.holdsTask);
        EXPECT_FALSE(UserHoldsTask(user, "AUDITORIA"));
        EXPECT_EQ(UserHoldsProfile(user, profile), c.holdsProfile);
    }
    EXPECT_TRUE(UserHoldsProfile("ADMIN", "ADMINS"));
    // U1 comes from the first case, where everything is active, so he does hold a profile, but not
    // this one.
    EXPECT_FALSE(UserHoldsProfile("U1", "ADMINS"));
    EXPECT_FALSE(UserHoldsTask("", "USUARIO_SISTEMAS"));
    // The quotes must stay part of the value. Read as SQL, the OR would be true and the active
    // links of U1 would match.
    EXPECT_FALSE(UserHoldsTask("U1' OR '1'='1", "USUARIO_SISTEMAS"));
}

// A database of an earlier version: the narrow column widens and every clear
// password becomes the hash of its upper case; NULL stays NULL.
TEST_F(Users, ClearPasswordsOfEarlierVersionsBecomeHashes) {
    // The table is made by hand before the first start, with PASSWORD in the same domain as the
    // name. The start has to widen it to 150 characters for the hashes to fit.
    db.Exec(
        "CREATE TABLE USUARIOS (UUID DM_UUID NOT NULL PRIMARY KEY, NOMBRE DM_DESCRIPTION, CODIGO DM_DESCRIPTION, "
        "PASSWORD DM_DESCRIPTION, EMAIL DM_EMAILS, ESTADO DM_STATUS, HABILITADO DM_LOGIC, "
        "ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME)");
    // Version 45 is what makes the start treat this as an existing table to be upgraded.
    db.Exec("INSERT INTO REGISTERED_CLASSES (CLASSNAME, CURRENT_VERSION) VALUES ('TUSUARIOS', 45)");
    db.Exec(
        "INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, PASSWORD, ESTADO, HABILITADO) VALUES "
        "('ADMIN', 'Administrador', 'A', 'maestro', 'A', 'T')");
    // The stored password ends in a blank, yet it must match without it below, and in small
    // letters.
    db.Exec(
        "INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, PASSWORD, ESTADO, HABILITADO) VALUES "
        "('U1', 'Pedro', 'P', 'Peña ', 'A', 'T')");
    db.Exec(
        "INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, PASSWORD, ESTADO, HABILITADO) VALUES "
        "('U2', 'Juana', 'J', NULL, 'A', 'T')");
    // An unusual text, so that finding it among the bytes of the file could not be a coincidence.
    db.Exec(
        "INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, PASSWORD, ESTADO, HABILITADO) VALUES "
        "('U3', 'Rita', 'R', 'ClaveLegadaXq7Zw', 'A', 'T')");
    // The administrator already has a password, so the one supplied here must be ignored; the
    // checks below try both.
    StartWithAdminPassword("no-se-usa");
    // no version of the row keeps the clear text readable in the file (a server keeps
    // its pages to itself: the file is read when this process holds it alone)
    if (!TTestDatabase::UseServer()) {
        // The connection is closed so that the file can be read, and Reconnect has to follow
        // before the next query.
        db.Manager().Connect(false);
        const QByteArray file = ReadFileBytes(db.DatabasePath());
        // If nothing had been read, the two searches below would pass without proving anything.
        ASSERT_GT(file.size(), 0);
        // Firebird can leave older versions of a row on its pages after an update, so a clean
        // column would not prove that the text has gone from the file.
        EXPECT_FALSE(file.contains("ClaveLegadaXq7Zw"));
        EXPECT_FALSE(file.contains("maestro"));
        db.Reconnect();
    }
    EXPECT_TRUE(VerifyPassword("clavelegadaxq7zw", StoredPassword("U3")));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME='USUARIOS' AND "
                       "RF.RDB$FIELD_NAME='PASSWORD' AND F.RDB$CHARACTER_LENGTH=150"),
              1);
    EXPECT_TRUE(VerifyPassword("MAESTRO", StoredPassword("ADMIN")));
    EXPECT_FALSE(VerifyPassword("no-se-usa", StoredPassword("ADMIN")));
    EXPECT_TRUE(VerifyPassword("peña", StoredPassword("U1")));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM USUARIOS WHERE UUID='U2' AND PASSWORD IS NULL"), 1);
    // For a NULL password the condition is neither true nor false, so U2 is not counted.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM USUARIOS WHERE PASSWORD NOT STARTING WITH '$argon2id$'"), 0);
    // a second start leaves the hashes as they are
    const QString hash = StoredPassword("U1");
    Start();
    EXPECT_EQ(StoredPassword("U1"), hash);
    // Goes through the login itself, with the password in upper case, to show that the converted
    // hash serves there too.
    LoginAs("p", "PEÑA");
}

// The initial administrator password: the variable, else an owner-only file named by
// the settings; used only while the administrator has none.
TEST_F(Users, InitialAdministratorPasswordComesFromTheInstallation) {
    struct TCase {
        QString name;
        QString variable;
        QString fileText;
        QFileDevice::Permissions permissions;
        QString expected;  // empty: no password
        QString logged;
    };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The first start creates the tables, which the UPDATE at the top of the loop needs.
    Start();
    // Of a file only the first line is the password. A file that others can read is refused, and
    // one holding just a line break counts as empty: both leave the administrator without a
    // password and write the reason to the log.
    const std::vector<TCase> cases = {
        {"variable", "Clave Inicial", "", {}, "CLAVE INICIAL", "contraseña inicial del usuario ADMIN"},
        {"archivo del dueño", "", "desde-archivo\nsegunda línea\n", ownerOnly, "desde-archivo", "contraseña inicial"},
        {"archivo legible por otros", "", "expuesta\n", ownerOnly | QFileDevice::ReadOther, "",
         "puede ser leído por otros usuarios"},
        {"archivo vacío", "", "\n", ownerOnly, "", "está vacío"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // An initial password is used only when there is none, so the one set by the case before
        // has to go.
        db.Exec("UPDATE USUARIOS SET PASSWORD=NULL WHERE UUID='ADMIN'");
        const QString file = db.Folder() + "/admin.txt";
        QFile::remove(file);
        if (!c.fileText.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.fileText.toUtf8());
            f.close();
            f.setPermissions(c.permissions);
            // The settings give a bare file name, and the file lies in the database folder.
            // Debugging is on in both branches because the log is read below.
            db.WriteSettings({"ADMINPASSWORDFILE=admin.txt", "DEBUGGING=T"});
        } else {
            db.WriteSettings({"DEBUGGING=T"});
        }
        if (!c.variable.isEmpty()) qputenv(kAdminPasswordVariable, c.variable.toUtf8());
        Start();
        // The start clears the variable once it has run. The following cases depend on this, since
        // a leftover value would be used instead of their file.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty(kAdminPasswordVariable));
        const QString stored = StoredPassword("ADMIN");
        if (c.expected.isEmpty())
            EXPECT_TRUE(stored.isEmpty());
        else
            EXPECT_TRUE(VerifyPassword(c.expected, stored));
        EXPECT_TRUE(db.DebugLogLines().join('\n').contains(c.logged)) << db.DebugLogLines().join('\n').toStdString();
        EXPECT_FALSE(db.AllLogText().contains("desde-archivo"));
        // Compared without regard to case, because the password is put in upper case for hashing
        // and could be logged in that form.
        EXPECT_FALSE(db.AllLogText().contains("Clave Inicial", Qt::CaseInsensitive));
    }
    // an administrator who has a password keeps it
    db.Exec("UPDATE USUARIOS SET PASSWORD=NULL WHERE UUID='ADMIN'");
    // The first start sets the password and the second finds it there, so the second one supplied
    // must have no effect.
    StartWithAdminPassword("primera");
    StartWithAdminPassword("segunda");
    EXPECT_TRUE(VerifyPassword("primera", StoredPassword("ADMIN")));
}

}  // namespace
