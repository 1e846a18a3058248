// ctest-labels: data server ui
// Backups: the settings row, the rotation of the numbered copies, a real backup that
// restores row for row, failures that leave every earlier copy as it was, and the
// automatic backups of the session.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Security/Users.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Platform/Base/FileWriter.h"
#include "Framework/Ui/RunProcess.h"
#include "Shell/Backup.h"
#include "Shell/DesktopWindows.h"
#include "Shell/StandardFrames.h"
#include "Shell/StandardModule.h"
#include "Shell/Startup.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises the backup code on real files and a real database, from the rotation of numbered
// copies alone up to whole backups started by hand, by the session module, from a window and from
// the menu. The fixture prepares the tables; Configure then stores the target folder in the
// settings row, and Run makes one backup and turns an exception into text. Where a test has to
// break a backup halfway, it damages the file handed to OnStepWritten between two steps. Results
// are judged by the names and bytes in the target folder and by the errors and questions the test
// shell recorded.
const QString kDone = QStringLiteral("Backup Completado con éxito.");

// The files of a folder and their bytes.
std::map<QString, QByteArray> FolderContents(const QString& folder) {
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files must be listed: the backup's temporaries begin with a dot, and without this
    // flag a leftover one would go unnoticed in every folder comparison.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = ReadFileBytes(dir.filePath(name));
    return files;
}

QStringList FileNames(const QString& folder) {
    // Sorted by name, so that a test can compare the result with a plain list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void Touch(const QString& path, const QByteArray& bytes) {
    // A failed ASSERT leaves only this function: the test is marked as failed but its next lines
    // still run.
    ASSERT_TRUE(WriteFileBytes(path, bytes)) << path.toStdString();
}

// The entries of a zip and the bytes of each.
std::map<QString, QByteArray> ZipEntries(const QString& path) {
    std::map<QString, QByteArray> entries;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // An archive that does not open gives an empty map, so a check for one entry also proves that
    // the zip could be opened.
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(archive, i, 0);
        const zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f) zip_fclose(f);
        // A failed open or a short read puts this marker in place of the data, so that half an
        // entry is not taken for a whole one.
        if (got != static_cast<zip_int64_t>(st.size)) bytes = "unreadable";
        entries[QString::fromUtf8(st.name)] = bytes;
    }
    // Nothing was changed, so the archive is released without any attempt to write it.
    zip_discard(archive);
    return entries;
}

// Every row of every table of the database, as text, table by table, in key order.
std::map<QString, QStringList> AllRows(TFbAttachment& attachment) {
    std::map<QString, QStringList> tables;
    TFbTransaction t(attachment);
    t.Start();
    std::vector<TFbRow> names;
    {
        TFbStatement s(attachment);
        // Leaves the user tables: system relations carry a flag other than 0, a null flag counts
        // as 0, and views are the relations with a view BLR. TRIM takes off the padding of the
        // name before it is put into the next query.
        s.Prepare(t,
                  "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 "
                  "AND RDB$VIEW_BLR IS NULL ORDER BY 1");
        s.Execute(t, {}, &names);
    }
    for (const TFbRow& name : names) {
        const QString table = name[0].text;
        std::vector<TFbRow> rows;
        TFbStatement s(attachment);
        s.Prepare(t, "SELECT * FROM " + table);
        s.Execute(t, {}, &rows);
        QStringList texts;
        for (const TFbRow& row : rows) {
            QStringList cells;
            for (const TFbValue& v : row) {
                // The type number goes first, so that a null and the text "NULL", or an integer
                // and a double that print alike, give different cells.
                QString cell = QString::number(v.type) + ":";
                switch (v.type) {
                    case TFbValue::Null: cell += "NULL"; break;
                    // The scale is written beside the integer: a column restored with another
                    // scale shows as a difference even where the digits agree.
                    case TFbValue::Integer: cell += QString::number(v.integer) + "e" + QString::number(v.scale); break;
                    case TFbValue::Text: cell += v.text; break;
                    case TFbValue::Bytes: cell += QString::fromLatin1(v.bytes.toHex()); break;
                    // 17 significant digits are enough to tell any two doubles apart, so 0.1 has
                    // to come back bit for bit.
                    default: cell += QString::number(v.number, 'g', 17); break;
                }
                cells << cell;
            }
            texts << cells.join('|');
        }
        // The SELECT has no ORDER BY, and a restored database may return its rows in another
        // order. Sorting the texts takes that out of the comparison, while repeated rows still
        // count.
        texts.sort();
        tables[table] = texts;
    }
    return tables;
}

// The test database with the tables for profiles, users and backup settings brought up to date. No
// settings row is written here, so a test that skips Configure runs with the defaults.
class Backup : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterSecurityClasses();
        RegisterBackupClasses();
        RegisterStandardFrames();
        for (const TSystemObjectClass* cls :
             {&TPerfilesDeUsuarios::StaticClass(), &TUsuarios::StaticClass(), &TBackupConfig::StaticClass()})
            UpdateClassStructure(*cls, -1, &db.Manager());
        // Runs what the structure updates left queued before the errors are checked, so that a
        // failure in it stops the test here.
        db.Manager().RunDelayedQueries();
        ASSERT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
        // Only the path is set. A test that needs earlier copies makes the folder itself;
        // otherwise the backup has to make it.
        folder = db.Folder() + "/copias";
    }

    // The settings row pointing at `folder`, keeping `keep` copies.
    void Configure(qint64 keep, const QString& profile = QString()) {
        // Load gives the stored row or the defaults, so a second call in the same test updates the
        // row instead of adding another.
        auto config = TBackupConfig::Load();
        config->BasicProperty("DESTINO")->SetAsString(folder);
        config->BasicProperty("CANTIDAD_GUARDADA")->SetAsInteger(keep);
        // An empty profile leaves the link as it was loaded; it does not clear one set earlier.
        if (!profile.isEmpty())
            dynamic_cast<TLinkedObjectProperty*>(config->PropertyByName("PERFIL_AUTOBACKUP"))->SetLinkedUuid(profile);
        bool cancel = false;
        config->BeforeSave(cancel);
        ASSERT_TRUE(config->SaveObject()) << db.Manager().LastError().toStdString();
    }

    // Runs one backup; the progress texts it reported and its error, if any.
    QString Run(QStringList* progress = nullptr, std::function<void(TBackupStep, const QString&)> spoil = nullptr) {
        // A new object for each run, so that the callbacks of one run cannot reach the next.
        auto backup = SystemObjectFactory().Create<TBackupExecute>();
        backup->OnProgress = [progress](const QString& text, int percent) {
            // Text and percent become one string, such as "Preparando el sistema para el backup...
            // 0", which lets a test check both, and their order, with one list.
            if (progress) *progress << text + " " + QString::number(percent);
        };
        backup->OnStepWritten = std::move(spoil);
        try {
            backup->Execute();
        } catch (const std::exception& e) {
            // An empty result therefore means that Execute returned normally. Only exceptions
            // derived from std::exception are turned into text.
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // Used both by Configure and by the checks. After changing it, call Configure again, or the
    // backup still goes to the folder stored in the settings row.
    QString folder;
};

// The one row "DEFAULT": its defaults before it exists, inserted by the first save,
// updated by the next; a negative count refused.
TEST_F(Backup, SettingsRowDefaultsAndSaves) {
    auto config = TBackupConfig::Load();
    EXPECT_TRUE(config->IsNew);
    EXPECT_EQ(config->Uuid, "DEFAULT");
    EXPECT_EQ(config->BasicProperty("DESTINO")->GetAsString(), ".\\BACKUP");
    EXPECT_EQ(config->BasicProperty("CANTIDAD_GUARDADA")->GetAsInteger(), 5);
    EXPECT_TRUE(config->BasicProperty("AUTOBACKUP_INICIO_SESION")->GetAsBoolean());
    EXPECT_FALSE(config->BasicProperty("AUTOBACKUP_FIN_SESION")->GetAsBoolean());
    EXPECT_TRUE(
        dynamic_cast<TLinkedObjectProperty*>(config->PropertyByName("PERFIL_AUTOBACKUP"))->GetLinkedUuid().isEmpty());
    EXPECT_EQ(config->BasicProperty("ESTADO")->GetAsString(), "A");
    // The default is relative and written with a backslash. It is resolved against the folder of
    // the default database file, not the current directory; an absolute path only loses its final
    // slash.
    EXPECT_EQ(BackupFolder(".\\BACKUP"), QFileInfo(DefaultDatabaseFile()).absolutePath() + "/BACKUP");
    EXPECT_EQ(BackupFolder("/srv/copias/"), "/srv/copias");

    // -1 and 0 are the two sides of the limit: 0 is a valid count and means that no earlier copy
    // is kept.
    config->BasicProperty("CANTIDAD_GUARDADA")->SetAsInteger(-1);
    EXPECT_FALSE(config->Validate());
    EXPECT_EQ(config->PropertyByName("CANTIDAD_GUARDADA")->ErrorMessage(), "El valor debe ser igual o mayor a 0");
    config->BasicProperty("CANTIDAD_GUARDADA")->SetAsInteger(0);
    EXPECT_TRUE(config->Validate());

    // Round 0 inserts the row with 7 and round 1 updates it to 8. The reload at the end of each
    // round is what gives the next save an object that knows its row exists.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Without this, the second round would also see the statements of the first and its count
        // would prove nothing.
        db.ForgetStatements();
        config->BasicProperty("CANTIDAD_GUARDADA")->SetAsInteger(7 + round);
        bool cancel = false;
        config->BeforeSave(cancel);
        ASSERT_TRUE(config->SaveObject());
        EXPECT_EQ(
            db.StatementsStartingWith(round == 0 ? "INSERT INTO CONFIGURACION_BACKUP" : "UPDATE CONFIGURACION_BACKUP")
                .size(),
            1);
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_BACKUP"), 1);
        EXPECT_EQ(db.Scalar("SELECT CANTIDAD_GUARDADA FROM CONFIGURACION_BACKUP WHERE UUID='DEFAULT'"),
                  QString::number(7 + round));
        config = TBackupConfig::Load();
        EXPECT_FALSE(config->IsNew);
    }
}

// The frame: the operator sets the folder, the count and the profile; the automatic
// switches are not shown.
TEST_F(Backup, SettingsFrameHidesTheAutomaticSwitches) {
    auto config = TBackupConfig::Load();
    auto* frame = qobject_cast<QWidget*>(config->GetFrame());
    ASSERT_NE(frame, nullptr);
    ShowData(*config);
    for (const char* name : {"edtCANTIDAD_GUARDADA", "edtPERFIL_AUTOBACKUP", "edtDESTINO"}) {
        SCOPED_TRACE(name);
        auto* control = frame->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr);
        // isHidden tells whether the control itself was hidden, so it works although the frame is
        // never put on the screen; isVisible would be false for all of them.
        EXPECT_FALSE(control->isHidden());
    }
    for (const char* name : {"edtAUTOBACKUP_INICIO_SESION", "edtAUTOBACKUP_FIN_SESION"}) {
        SCOPED_TRACE(name);
        auto* control = frame->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isHidden());
    }
}

// The copies before and after making room for a new copy 01.
TEST(BackupRotation, KeepsTheCountAndMovesEveryCopyUp) {
    struct Case {
        const char* name;
        qint64 keep;
        // An entry of "after" reads name=bytes. Each file is filled with its own first name, so
        // "base_02.zip=base_01.zip" says that copy 01 is now copy 02. The list must be in name
        // order, since it is compared with the contents of a sorted map.
        QStringList before, after;
    };
    // Numbered copies below the count move up by one, and those at or above it go, which leaves 01
    // free. With 5 kept, 01 to 04 become 02 to 05 and the old 05 is dropped; with 150 kept, 99
    // becomes 100 and 100 becomes 101, while 150 and 151 go. The zip and fbk series move
    // separately. Names whose number is not written the standard way, such as base_2.zip or
    // base_ab.zip, stay where they are.
    const std::vector<Case> cases = {
        {"five of five",
         5,
         {"base_01.zip", "base_02.zip", "base_03.zip", "base_04.zip", "base_05.zip"},
         {"base_02.zip=base_01.zip", "base_03.zip=base_02.zip", "base_04.zip=base_03.zip", "base_05.zip=base_04.zip"}},
        {"above the count", 3, {"base_01.zip", "base_07.zip", "base_12.fbk"}, {"base_02.zip=base_01.zip"}},
        {"letters count as 0",
         2,
         {"base_ab.zip", "base_01.zip", "base_.zip"},
         {"base_.zip=base_.zip", "base_02.zip=base_01.zip", "base_ab.zip=base_ab.zip"}},
        {"none kept",
         0,
         {"base_00.zip", "base_01.zip", "base_02.fbk", "base_ab.zip", "otro.zip"},
         {"base_ab.zip=base_ab.zip", "otro.zip=otro.zip"}},
        {"one kept", 1, {"base_01.zip", "base_01.fbk", "base_02.zip"}, {}},
        {"fbk like zip",
         3,
         {"base_01.fbk", "base_02.fbk", "base_03.fbk", "base_01.zip"},
         {"base_02.fbk=base_01.fbk", "base_02.zip=base_01.zip", "base_03.fbk=base_02.fbk"}},
        {"a number written otherwise is not moved",
         4,
         {"base_01.zip", "base_2.zip"},
         {"base_02.zip=base_01.zip", "base_2.zip=base_2.zip"}},
        {"gaps",
         6,
         {"base_01.zip", "base_03.zip", "base_05.zip"},
         {"base_02.zip=base_01.zip", "base_04.zip=base_03.zip", "base_06.zip=base_05.zip"}},
        {"three digits",
         150,
         {"base_99.zip", "base_100.zip", "base_150.zip", "base_151.zip"},
         {"base_100.zip=base_99.zip", "base_101.zip=base_100.zip"}},
        {"a huge count ends at once",
         2000000000,
         {"base_01.zip", "base_1999999999.zip", "base_2000000000.zip"},
         {"base_02.zip=base_01.zip", "base_2000000000.zip=base_1999999999.zip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString& name : c.before) Touch(dir.filePath(name), name.toLatin1());
        RotateBackupCopies(dir.path(), c.keep);
        QStringList after;
        for (const auto& [name, bytes] : FolderContents(dir.path())) after << name + "=" + QString::fromLatin1(bytes);
        EXPECT_EQ(after, c.after);
    }
    // Two digits are the least width, not a fixed one: 1 gives 01 and 100 stays 100.
    EXPECT_EQ(BackupFileName(1, ".zip"), "base_01.zip");
    EXPECT_EQ(BackupFileName(100, ".fbk"), "base_100.fbk");
}

// A copy's name that is the database in use (a link, another spelling) is never removed
// nor written over: the rotation stops before it changes anything.
TEST(BackupRotation, NeverTouchesTheDatabaseInUse) {
    QTemporaryDir dir;
    for (const char* name : {"base_01.zip", "base_02.zip", "base_03.zip"}) Touch(dir.filePath(name), name);
    SetDatabaseFileInUse(dir.filePath("base_02.zip"));
    // Each count threatens base_02.zip in its own way: with 2 it would be dropped as the oldest,
    // with 3 or 5 it would be renamed to 03, and in each case 01 would take its name.
    for (const qint64 keep : {2, 3, 5}) {
        SCOPED_TRACE(keep);
        try {
            RotateBackupCopies(dir.path(), keep);
            ADD_FAILURE() << "the rotation went on";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "No se pudo hacer lugar para la copia nueva: " + dir.filePath("base_02.zip") +
                          " es la base de datos en uso (" + dir.filePath("base_02.zip") + ").");
        }
        QStringList after;
        for (const auto& [name, bytes] : FolderContents(dir.path())) after << name + "=" + QString::fromLatin1(bytes);
        // base_03.zip matters here: with a count of 2 or 3 it would be dropped, so finding it
        // intact shows that the check comes before the first removal.
        EXPECT_EQ(after,
                  QStringList({"base_01.zip=base_01.zip", "base_02.zip=base_02.zip", "base_03.zip=base_03.zip"}));
    }
    // The file in use is shared by the whole process; left set, it would reach the tests that run
    // later.
    SetDatabaseFileInUse(QString());
}

// A real backup: the folder made for the owner, one zip holding one entry, earlier
// copies moved up, and the entry restored by gbak equals the database row for row.
TEST_F(Backup, RestoresEveryRow) {
    db.Exec(
        "CREATE TABLE PRUEBA_BACKUP (ID INTEGER NOT NULL PRIMARY KEY, TEXTO VARCHAR(40), MEMO BLOB SUB_TYPE TEXT, "
        "IMAGEN BLOB SUB_TYPE BINARY, FECHA DATE, MOMENTO TIMESTAMP, IMPORTE NUMERIC(15,2), REAL_ DOUBLE PRECISION)");
    db.Exec(
        "INSERT INTO PRUEBA_BACKUP VALUES (1, 'Ñandú y cigüeña', 'línea uno' || ASCII_CHAR(13) || 'línea dos', "
        "x'00FF10203040FFD8', '2024-02-29', '1999-12-31 23:59:58', 1234.56, 0.1)");
    // Row 2 is all nulls, while row 3 holds empty texts, an empty blob and extreme values, so a
    // restore that mixes up null and empty is caught.
    db.Exec("INSERT INTO PRUEBA_BACKUP VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    db.Exec("INSERT INTO PRUEBA_BACKUP VALUES (3, '', '', x'', '1900-01-01', '2100-06-15 00:00:00', -0.01, -1e300)");
    Configure(3);
    QDir().mkpath(folder);
    // A recognisable content instead of a real zip: finding it later in base_02.zip shows that the
    // old copy was moved and not rewritten.
    Touch(folder + "/base_01.zip", "anterior");

    QStringList progress;
    ASSERT_EQ(Run(&progress), "");
    EXPECT_EQ(progress,
              QStringList({"Preparando el sistema para el backup... 0", "Realizando backup... Espere por favor... 0",
                           "Comprimiendo backup... Espere por favor... 0", kDone + " 100"}));
    EXPECT_EQ(FileNames(folder), QStringList({"base_01.zip", "base_02.zip"}));
    EXPECT_EQ(ReadFileBytes(folder + "/base_02.zip"), "anterior");
    // The mask keeps the user, group and other bits and drops Qt's separate owner bits. What
    // remains must be read and write for the user and nothing for anyone else.
    EXPECT_EQ(QFile::permissions(folder + "/base_01.zip") & 0x0777, QFile::ReadUser | QFile::WriteUser);

    const auto entries = ZipEntries(folder + "/base_01.zip");
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries.begin()->first, "base_01.fbk");
    const QString fbk = db.Folder() + "/restaurada.fbk";
    const QString restored = db.Folder() + "/restaurada.fdb";
    ASSERT_TRUE(WriteFileBytes(fbk, entries.begin()->second));
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    // gbak has to be on the PATH. -c creates a new database and refuses an existing one, so the
    // target name must be unused.
    gbak.start("gbak", {"-c", "-user", "SYSDBA", fbk, restored});
    ASSERT_TRUE(gbak.waitForFinished(120000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAll().toStdString();

    TFbConnectionParams params;
    params.database = restored;
    params.user = "SYSDBA";
    auto copy = TFbAttachment::Attach(params);
    const auto original = AllRows(*db.Manager().Attachment());
    const auto back = AllRows(*copy);
    copy->Detach();
    // These checks keep the final comparison from passing on two empty results: the test table
    // must be there with its rows, and other tables beside it.
    EXPECT_EQ(back.at("PRUEBA_BACKUP").size(), 3);
    EXPECT_TRUE(back.at("PRUEBA_BACKUP").join('\n').contains(QString::fromUtf8("Ñandú y cigüeña")));
    EXPECT_GT(back.size(), 3u);
    EXPECT_TRUE(original == back);
}

// A backup that fails halfway leaves every earlier copy byte for byte, no temporary
// file, and never tells success.
TEST_F(Backup, FailureLeavesEveryCopyAsItWas) {
    struct Case {
        const char* name;
        std::function<void(TBackupStep, const QString&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the zip fails",
         [](TBackupStep step, const QString& path) {
             // Takes away the finished backup file just before it is compressed, so the zip step
             // has nothing to read.
             if (step == TBackupStep::BackupWritten) QFile::remove(path);
         },
         "No se pudo comprimir el backup"},
        {"the zip spoiled before its check",
         [](TBackupStep step, const QString& path) {
             if (step != TBackupStep::ZipWritten) return;
             QByteArray bytes = ReadFileBytes(path);
             // Inverts the bytes from a third to a half of the file, in 3000 bytes those from 1000
             // to 1499. The size and the directory at the end stay right, so only a check that
             // reads the entry's data can notice.
             for (qsizetype i = bytes.size() / 3; i < bytes.size() / 2; ++i) bytes[i] = static_cast<char>(~bytes[i]);
             WriteFileBytes(path, bytes);
         },
         "El archivo comprimido del backup está dañado"},
        {"the zip cut short",
         [](TBackupStep step, const QString& path) {
             // A zip keeps its directory at the end, so the first 100 bytes alone no longer open
             // as an archive.
             if (step == TBackupStep::ZipWritten) WriteFileBytes(path, ReadFileBytes(path).left(100));
         },
         "El archivo comprimido del backup está dañado"},
    };
    Configure(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(folder);
        Touch(folder + "/base_01.zip", "uno");
        Touch(folder + "/base_02.zip", "dos");
        // With a count of 2, a rotation would drop this copy and the old 02. Finding both
        // afterwards shows that the copies are not touched until the new zip has passed its check.
        Touch(folder + "/base_05.fbk", "cinco");
        const auto before = FolderContents(folder);
        QStringList progress;
        const QString error = Run(&progress, c.spoil);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
        // The comparison includes hidden files, so a temporary left behind fails it as well.
        EXPECT_TRUE(FolderContents(folder) == before) << FileNames(folder).join(' ').toStdString();
        EXPECT_FALSE(progress.join('\n').contains(kDone));
    }
    // a crashed run's temporaries go at the next run
    Touch(folder + "/.base_nuevo.fbk", "resto");
    Touch(folder + "/.base_nuevo.zip.Ab12Cd", "resto");
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(FileNames(folder), QStringList({"base_01.zip", "base_02.zip"}));
    // With 2 kept, "uno" moved from 01 to 02, while "dos" and "cinco" were dropped to make room.
    EXPECT_EQ(ReadFileBytes(folder + "/base_02.zip"), "uno");
}

// With a count of 0 only the new copy stays.
TEST_F(Backup, NoneKeptLeavesOnlyTheNewCopy) {
    Configure(0);
    QDir().mkpath(folder);
    for (const char* name : {"base_01.zip", "base_02.zip", "base_03.fbk"}) Touch(folder + "/" + name, name);
    EXPECT_EQ(Run(), "");
    // The old base_01.zip is dropped too, so the file of that name is the new one; the next check
    // opens it to make sure.
    EXPECT_EQ(FileNames(folder), QStringList({"base_01.zip"}));
    EXPECT_EQ(ZipEntries(folder + "/base_01.zip").size(), 1u);
}

// The session's backups: the operator of the profile triggers them, no one else; a
// failure is told and the session goes on.
TEST_F(Backup, SessionBackupsFollowTheProfile) {
    db.Exec("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES ('RESP', 'Responsables', 'A')");
    db.Exec("INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, ESTADO, HABILITADO) VALUES ('U1', 'Uno', 'UNO', 'A', 'T')");
    db.Exec("INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, ESTADO, HABILITADO) VALUES ('U2', 'Dos', 'DOS', 'A', 'T')");
    // Only U1 is linked to the profile RESP; U2 is otherwise an equal, enabled user.
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('U1', 'RESP', 'A')");
    Configure(5, "RESP");
    TSystemModuleItem item;
    item.className = "tdmestandar";
    TdmEstandar module(&item);
    struct Case {
        const char* user;
        int copies;
    };
    // U2 goes first, while the folder is still empty: 0 files show that nothing ran, and the
    // single file after U1 can only come from U1's session.
    for (const Case& c : {Case{"U2", 0}, Case{"U1", 1}}) {
        SCOPED_TRACE(c.user);
        db.Manager().OperatorUuid = c.user;
        module.SessionStart();
        // Had the end made a backup too, U1 would leave two files, since the count of 5 has room
        // for both.
        module.SessionEnd();  // the end's switch is off
        EXPECT_EQ(FileNames(folder).size(), static_cast<qsizetype>(c.copies));
    }
    EXPECT_TRUE(shell.Errors().isEmpty());
    // a folder that cannot be made
    Touch(db.Folder() + "/archivo", "x");
    folder = db.Folder() + "/archivo/copias";
    Configure(5, "RESP");
    module.SessionStart();
    EXPECT_EQ(shell.Errors(), QStringList({kAutoBackupFailedText}));
}

// No room for the backup file (a file-size limit on a process of its own): an error,
// every earlier copy as it was, no temporary left.
TEST_F(Backup, NoRoomForTheBackupFileLeavesEveryCopy) {
    Configure(3);
    ASSERT_EQ(Run(), "");  // how large a backup of this database is
    // The size of the entry once unpacked, that is of the backup file itself, because that file is
    // written first and has to hit the limit.
    const qint64 size = static_cast<qint64>(ZipEntries(folder + "/base_01.zip").begin()->second.size());
    ASSERT_GT(size, 4096);
    Touch(folder + "/base_02.zip", "dos");
    const auto before = FolderContents(folder);

    const bool server = TTestDatabase::UseServer();
    if (!server) db.Manager().Connect(false);  // the engine in this process holds the file
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    // On a server the name has the form host:path, and the part before the first colon is the
    // host; without a server the probe gets an empty one.
    const QString host = server ? db.DatabaseName().section(':', 0, 0) : QString();
    // Half the measured size: a backup of 100000 bytes would be stopped at 50000, after the
    // writing has begun. The limit is set in another process because it holds for every file a
    // process writes.
    probe.start(TARVELO_BACKUP_PROBE, {host, db.DatabasePath(), QString::number(size / 2)});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(probe.readAll());
    if (!server) db.Reconnect();
    // The probe also prints ERROR when it cannot connect, but then ends with 3. Only 1 means that
    // the backup itself failed.
    EXPECT_EQ(probe.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.startsWith("ERROR")) << output.toStdString();
    EXPECT_TRUE(FolderContents(folder) == before) << FileNames(folder).join(' ').toStdString();
}

// The process window runs the backup: success told in its status, a failure in the
// error box, never as a success, and the commands back after either.
TEST_F(Backup, ProcessWindowRunsTheBackup) {
    Configure(2);
    TfrmRunProcess window;
    window.Open(TBackupExecute::StaticClass(), 0);
    // The hooks have to go on the object the window made, as the Run helper would create another
    // one.
    auto* backup = dynamic_cast<TBackupExecute*>(window.Object());
    ASSERT_NE(backup, nullptr);
    auto* label = window.pnlFrame->findChild<QWidget*>("lblEstado");
    ASSERT_NE(label, nullptr);
    // isVisibleTo asks whether the panel would show if the window did, so the window need not be
    // opened on the screen.
    EXPECT_FALSE(window.pnlFilter->isVisibleTo(&window));
    EXPECT_TRUE(window.btEjecutar->isEnabled());

    QStringList progress;
    backup->OnProgress = [&progress](const QString& text, int) { progress << text; };
    backup->OnStepWritten = [](TBackupStep step, const QString& path) {
        // Four bytes that are no zip, written after compression, make the check of the archive
        // fail.
        if (step == TBackupStep::ZipWritten) WriteFileBytes(path, "roto");
    };
    window.mnuProcesarClick();
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors().first().startsWith(QString::fromUtf8("El archivo comprimido del backup está dañado")));
    EXPECT_FALSE(progress.contains(kDone));
    EXPECT_TRUE(window.btEjecutar->isEnabled());
    EXPECT_FALSE(window.Running());
    EXPECT_FALSE(label->isHidden());
    EXPECT_FALSE(QFileInfo::exists(folder + "/base_01.zip"));

    shell.Clear();
    // The same window and object run again without the damage, which shows that a failed run
    // leaves them usable.
    backup->OnStepWritten = nullptr;
    window.mnuProcesarClick();
    EXPECT_TRUE(shell.Errors().isEmpty());
    // The texts of the failed run are still in the list, so only the last one tells how this run
    // ended.
    EXPECT_EQ(progress.last(), kDone);
    EXPECT_TRUE(QFileInfo::exists(folder + "/base_01.zip"));
    EXPECT_TRUE(window.btEjecutar->isEnabled());
}

// As an operator would: "Archivo" > "Backup del Sistema", run: the default folder, next
// to the default database, holds base_01.zip.
TEST_F(Backup, TheMenuEntryBacksUpIntoTheDefaultFolder) {
    // Moves the default data folder into the test's own folder. No settings row is saved here, so
    // the backup uses the default .\BACKUP, which lies beside the default database. It must be set
    // before anything asks for that path.
    qputenv("XDG_DATA_HOME", QFile::encodeName(db.Folder() + "/datos"));
    TDesktopWindows desktop;
    TSystemModuleItem item;
    item.className = "tdmestandar";
    TdmEstandar module(&item);
    module.RegisterActions();
    int entry = -1;
    for (size_t i = 0; i < item.actions.size(); ++i)
        if (item.actions[i].caption == "Backup del Sistema") entry = static_cast<int>(i);
    ASSERT_GE(entry, 0);
    module.ExecuteAction(entry, -1);
    TfrmRunProcess* window = nullptr;
    for (QWidget* w : DockedForms())
        if (auto* p = qobject_cast<TfrmRunProcess*>(w)) window = p;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Proceso de Backup");
    window->btEjecutar->trigger();
    const QString expected = db.Folder() + "/datos/Tarvelo/BACKUP";
    EXPECT_EQ(FileNames(expected), QStringList({"base_01.zip"}));
    // The new folder is open to its user only, with the execute bit needed to enter it.
    EXPECT_EQ(QFile::permissions(expected) & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    window->ForceClose();
    // Closing only schedules the deletion. Running it here removes the window while the desktop it
    // is docked in still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("XDG_DATA_HOME");
}

// "Configuración del Backup" opened and closed without a change asks nothing, whether the
// settings row was never saved (the defaults shown) or was; a change still asks.
TEST_F(Backup, TheSettingsWindowClosedUntouchedAsksNothing) {
    TDesktopWindows desktop;
    TSystemModuleItem item;
    item.className = "tdmestandar";
    TdmEstandar module(&item);
    module.RegisterActions();
    int entry = -1;
    for (size_t i = 0; i < item.actions.size(); ++i)
        if (item.actions[i].caption == QString::fromUtf8("Configuración del Backup")) entry = static_cast<int>(i);
    ASSERT_GE(entry, 0);
    // Returns the first settings window that is docked, so an earlier one must be closed and
    // deleted before the next is opened.
    const auto openWindow = [&]() -> TfrmUpdateObject* {
        module.ExecuteAction(entry, -1);
        for (QWidget* w : DockedForms())
            if (auto* u = qobject_cast<TfrmUpdateObject*>(w)) return u;
        return nullptr;
    };
    // The unsaved case has to come first, since Configure creates the row for the second.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved row" : "never saved");
        if (saved) Configure(3);
        shell.Clear();
        TfrmUpdateObject* window = openWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->CanClose());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shell.Confirms().isEmpty()) << shell.Confirms().join('\n').toStdString();
        // The window may be deleted by now, so its pointer is only compared with the docked forms
        // and is used again only if it is found there.
        if (DockedForms().contains(window)) {
            ADD_FAILURE() << "the window stayed open";
            window->ForceClose();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // a change to a row never saved asks, and its save writes the whole row
    db.Exec("DELETE FROM CONFIGURACION_BACKUP");
    TfrmUpdateObject* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->Object()->BasicProperty("CANTIDAD_GUARDADA")->SetAsInteger(9);
    EXPECT_FALSE(window->CanClose());
    window->btSaveClick();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    // Only the count was changed; the folder, the switch and the state must be the defaults,
    // written along with it. A null in any of these columns would make the whole joined text null
    // and fail the comparison.
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || DESTINO || '|' || CANTIDAD_GUARDADA || '|' || "
                        "AUTOBACKUP_INICIO_SESION || '|' || ESTADO FROM CONFIGURACION_BACKUP"),
              QStringList{"DEFAULT|.\\BACKUP|9|T|A"});
}

}  // namespace
