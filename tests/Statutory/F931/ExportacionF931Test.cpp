// ctest-labels: data server
// The F.931 file as the operator exports it from the list window: byte for byte, the
// checks that refuse a run before the dialog opens, the dialog, the progress, and a
// file that cannot be written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Payroll/Model/EmployeesSupport.h"
#include "Statutory/F931/CaExportacionF931.h"
#include "Statutory/ExportacionAfip.h"
#include "Statutory/F931/F931Support.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using R = TReciboSueldoF931;

QByteArray ReadAll(const QString& path) { return ReadFileBytes(path); }

// A database with one run, F1, of three live slips and a deleted one, and a shell that answers the
// save dialog and records what the operator would see. Tests change rows with SQL, call Export and
// compare the file, the boxes and the progress.
class F931Export : public ::testing::Test {
protected:
    void SetUp() override {
        RunF931StructureCheck();
        // The third argument is the UUID that slips refer to and the fourth the code itself. They
        // differ, so a UUID written in place of its code would show in the file.
        InsertCodigo(db, "SITUACIONES", "S1", "1");
        InsertCodigo(db, "SITUACIONES", "S13", "13");
        InsertCodigo(db, "CONDICIONES", "C1", "1");
        InsertCodigo(db, "ACTIVIDADES", "A49", "49");
        InsertCodigo(db, "ZONAS", "Z1", "1", "CIUDAD AUTONOMA DE BUENOS AIRES");
        InsertCodigo(db, "MODALIDADES", "M8", "8");
        InsertCodigo(db, "OBRAS_SOCIALES", "O1", "126205");
        InsertCodigo(db, "SINIESTRADO", "N0", "0");
        InsertCodigo(db, "TIPO_EMPLEADOR", "T1", "1");
        InsertCodigo(db, "TIPO_EMPLEADOR", "T2", "2");
        InsertEmpresa(db, "E1", QString());
        // The company has type T1 while slips K1 and K2 get T2, so the file tells which of the two
        // it was taken from.
        db.Exec("UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'T1' WHERE UUID = 'E1'");
        // The file's order is 10, 11, 9: the numbers compared as text, not as amounts, and not the
        // names' alphabetical order.
        InsertEmpleado(db, "E10", "10", "Peña Maria");
        InsertEmpleado(db, "E11", "11", "ALVAREZ ANA", {{"CORRESPONDE_REDUCCION", "'T'"}});
        InsertEmpleado(db, "E9", "9", "GOMEZ JUAN");
        db.Exec(
            "INSERT INTO LIQUIDACIONES_F931 (UUID, EMPRESA, FECHA_DESDE, FECHA_HASTA, NUMERO_F931, ESTADO) VALUES "
            "('F1', 'E1', '03/01/2025', '03/31/2025', 1, 'A')");
        // K1 and K2 get these codes. K3 does not, so the run also holds a slip whose code columns
        // were not filled in here.
        const QString all = QStringLiteral(
            "CONDICION = 'C1', ACTIVIDAD = 'A49', ZONA = 'Z1', MODALIDAD = 'M8', SINIESTRADO = 'N0', OBRA_SOCIAL = 'O1', "
            "TIPO_EMPLEADOR = 'T2'");
        // stored in an order other than the file's
        Slip("K3", "E9",
             "CUIL = '20123456786', CONYUGUE = 'T', HIJOS = 1, SITUACION1 = 'S1', DIA1 = 1, "
             "APORTE_ADICIONAL_SEG_SOCIAL = 2.5, TOTAL = 1234.56, CONTRIB_TAREA_DIF_SEG_SOCIAL = 99.99, "
             "MNI_A_DETRAER = 1.005");
        // DIA3 is set without a SITUACION3, and the CUIL has dashes where K3's has none.
        Slip("K1", "E10",
             "CUIL = '27-23456789-1', CONYUGUE = 'T', HIJOS = 2, SITUACION1 = 'S1', DIA1 = 1, "
             "SITUACION2 = 'S13', DIA2 = 15, DIA3 = 20, ADHERENTES = 1, TOTAL = 250000.5, SUELDO = 200000, "
             "ADICIONAL_REMUNERATIVO = 50000.5, DIAS = 30, CONVENCIONADO = 'T', SEGURO_VIDA = 'T', " +
                 Rems(250000.5) + ", " + all);
        Slip("K2", "E11",
             "CUIL = '23-34567890-5', SITUACION1 = 'S1', DIA1 = 1, ADHERENTES = 0, TOTAL = 180000.25, "
             "SUELDO = 180000.25, HORAS = 160, HORAS_EXTRAS = 10, ADICIONAL_HORAS_EXTRAS = 12000, " +
                 Rems(180000.25) + ", " + all);
        Slip("KD", "E9", "CUIL = '20123456786'", "D");  // deleted: not in the run
    }
    // Builds the assignments for seven of the pay columns, skipping 6 and 7. Fixed notation with
    // two decimals keeps the amount exact in the SQL: 250000.5 gives "REMUNERACION1 = 250000.50".
    static QString Rems(double v) {
        QStringList parts;
        for (int n : {1, 2, 3, 4, 5, 8, 9}) parts << QStringLiteral("REMUNERACION%1 = %2").arg(n).arg(v, 0, 'f', 2);
        return parts.join(", ");
    }
    void Slip(const QString& uuid, const QString& personal, const QString& set, const QString& estado = "A") {
        db.Exec(QStringLiteral("INSERT INTO LIQ_RECIBOS_F931 (UUID, LIQUIDACION_F931, PERSONAL, ESTADO) VALUES ('%1', "
                               "'F1', '%2', '%3')")
                    .arg(uuid, personal, estado));
        // The two values go in with one arg call, so a percent sign inside set would not be taken
        // for a place marker.
        db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS_F931 SET %1 WHERE UUID = '%2'").arg(set, uuid));
    }
    // The list window's way: a freshly loaded run.
    int Export(const QString& answer = QStringLiteral("salida.txt")) {
        // A new object on each call, so that it reads the rows as the test has just left them.
        auto run = SystemObjectFactory().Create<TLiquidacionF931>();
        EXPECT_TRUE(run->LoadObject(QStringLiteral("F1")));
        run->OnProgress = [this](const QString& text, int percent) {
            progress << QString::number(percent) + '\t' + text;
        };
        // An empty answer becomes a null path, which stands for a cancelled dialog. A relative
        // name lands in the temporary folder and an absolute one is used as it is.
        shell.answer = answer.isEmpty() ? QString() : QDir::isAbsolutePath(answer) ? answer : dir.filePath(answer);
        TCaExportacionF931 action;
        // The result is 0 for a finished, a refused and a cancelled export alike, so the tests
        // tell them apart by the file and the boxes.
        return action.Execute(run.get());
    }
    QByteArray Golden() const {
        return ReadAll(TestSourceDir() + QStringLiteral("/Statutory/F931/golden/f931_tres_recibos.txt"));
    }

    TSaveDialogShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    // Grows over successive Export calls, so a test that exports more than once clears it in
    // between.
    QStringList progress;
};

TEST_F(F931Export, ThreeSlipsWriteTheAgencysFileByteForByte) {
    EXPECT_EQ(Export(), 0);
    const QByteArray written = ReadAll(dir.filePath("salida.txt"));
    EXPECT_EQ(written, Golden());
    EXPECT_EQ(written.count("\r\n"), 3);
    EXPECT_TRUE(written.endsWith("\r\n"));
    // The CUIL fills bytes 0 to 10 and the name starts at 11, so the ñ of "Peña" is byte 13. It
    // must be the single byte F1; in UTF-8 it would take two and shift the rest of the line.
    EXPECT_EQ(written.mid(13, 1), QByteArray("\xF1"));
    // Splitting at the line feed leaves the CR on each line and an empty last piece, which is
    // skipped.
    for (const QByteArray& line : written.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.size(), 500) << "499 and CR";
        }
    }
    EXPECT_EQ(shell.titles, QStringList({"Seleccione el Destino"}));
    EXPECT_EQ(shell.extensions, QStringList({"TXT"}));
    EXPECT_EQ(shell.proposed, QStringList({"F931_AFIP_2025_03_31.txt"}));
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó la exportación con éxito."}));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    // The percentage lags behind the slip it names: the third of three shows 1/3, 33, and not 67.
    // The 100 comes with the closing text.
    EXPECT_EQ(progress, QStringList({"0\tRecibo F931 de Peña Maria...", "0\tRecibo F931 de ALVAREZ ANA...",
                                     "33\tRecibo F931 de GOMEZ JUAN...", "100\tExportación completada!"}));
    EXPECT_EQ(shell.ProgressCalls(),
              QStringList({"ShowModal Exportar TXT F931 AFIP"}) + progress + QStringList({"Close"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"salida.txt"})) << "no temporary left";
}

TEST_F(F931Export, FieldTwentySevenIsTheCompanysEmployerTypeNow) {
    // The fixture's types are swapped after the slips were stored: company T2, slips T1. A 2 in
    // the file can then come from the company alone.
    db.Exec("UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'T2' WHERE UUID = 'E1'");
    db.Exec("UPDATE LIQ_RECIBOS_F931 SET TIPO_EMPLEADOR = 'T1'");
    Export();
    const QList<QByteArray> lines = ReadAll(dir.filePath("salida.txt")).split('\n');
    // Three lines and the empty piece after the last line feed.
    ASSERT_EQ(lines.size(), 4);
    // Counted from 0, so this is the 237th character of the line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].mid(236, 1), QByteArray("2")) << i;
}

TEST_F(F931Export, ARunTheAgencyWouldRejectIsNotExportedAndTheOperatorIsToldWhatToFix) {
    struct Case {
        const char* what;
        // Each change has its undo, so a case meets one fault at a time and the export after the
        // loop can match the golden file again.
        const char* change;
        const char* undo;
        const char* faults;
    };
    // Faults come in the file's order, joined by a carriage return. The repeated CUIL is found
    // although K1 writes it with dashes and K3 without. The code with a letter is in a shared
    // table and so faults K1 and K2, the two slips that refer to it.
    const Case cases[] = {
        {"a negative amount", "UPDATE LIQ_RECIBOS_F931 SET TOTAL = -1234.5 WHERE UUID = 'K2'",
         "UPDATE LIQ_RECIBOS_F931 SET TOTAL = 180000.25 WHERE UUID = 'K2'",
         "Empleado: 11 - ALVAREZ ANA, campo 13 (TOTAL): valor negativo"},
        {"overtime of four digits", "UPDATE LIQ_RECIBOS_F931 SET HORAS_EXTRAS = 1200 WHERE UUID = 'K3'",
         "UPDATE LIQ_RECIBOS_F931 SET HORAS_EXTRAS = NULL WHERE UUID = 'K3'",
         "Empleado: 9 - GOMEZ JUAN, campo 50 (HORAS_EXTRAS): excede el ancho de 3"},
        {"a wrong check digit", "UPDATE LIQ_RECIBOS_F931 SET CUIL = '27-23456789-2' WHERE UUID = 'K1'",
         "UPDATE LIQ_RECIBOS_F931 SET CUIL = '27-23456789-1' WHERE UUID = 'K1'",
         "Empleado: 10 - Peña Maria, campo 1 (CUIL): CUIL inválido"},
        {"a CUIL on two slips", "UPDATE LIQ_RECIBOS_F931 SET CUIL = '20-12345678-6' WHERE UUID = 'K1'",
         "UPDATE LIQ_RECIBOS_F931 SET CUIL = '27-23456789-1' WHERE UUID = 'K1'",
         "Empleado: 10 - Peña Maria, campo 1 (CUIL): CUIL repetido\rEmpleado: 9 - GOMEZ JUAN, campo 1 (CUIL): CUIL "
         "repetido"},
        {"a code with a letter", "UPDATE OBRAS_SOCIALES SET CODIGO = '12620X' WHERE UUID = 'O1'",
         "UPDATE OBRAS_SOCIALES SET CODIGO = '126205' WHERE UUID = 'O1'",
         "Empleado: 10 - Peña Maria, campo 11 (OBRA_SOCIAL): código no numérico\rEmpleado: 11 - ALVAREZ ANA, campo 11 "
         "(OBRA_SOCIAL): código no numérico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier file under the same name shows that a refused run neither empties nor
        // replaces it.
        QFile old(dir.filePath("salida.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
        old.close();
        db.Exec(QString::fromLatin1(c.change));
        // The shell and the lists keep growing from case to case; without clearing, the exact
        // comparisons below would see the boxes of the case before.
        shell.Clear();
        shell.titles.clear();
        progress.clear();
        EXPECT_EQ(Export(), 0);
        // Read as UTF-8 because the expected texts hold accented letters; the SQL above is plain
        // ASCII, for which Latin-1 is enough.
        EXPECT_EQ(shell.Errors(), QStringList({"No se exportó el archivo F931. Corrija estos recibos:\r" +
                                               QString::fromUtf8(c.faults)}));
        EXPECT_TRUE(shell.titles.isEmpty()) << "refused before the dialog opens";
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_EQ(ReadAll(dir.filePath("salida.txt")), QByteArray("anterior"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"salida.txt"}));
        db.Exec(QString::fromLatin1(c.undo));
    }
    Export();
    EXPECT_EQ(ReadAll(dir.filePath("salida.txt")), Golden()) << "every change undone";
}

TEST_F(F931Export, CancellingWritesNothingAnEmptyRunNothingAndAnUnwritableFolderNoSuccess) {
    EXPECT_EQ(Export(QString()), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(shell.Errors().isEmpty());
    // No progress at all: it starts once a destination has been chosen.
    EXPECT_TRUE(progress.isEmpty());

    // a folder that cannot be written in: here, one that does not exist
    progress.clear();
    Export(dir.filePath("cerrada/salida.txt"));
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(
        shell.Errors()[0].startsWith("No se pudo grabar el archivo " + dir.filePath("cerrada/salida.txt") + ": "))
        << shell.Errors()[0].toStdString();
    // Longer than the fixed beginning, so a reason must follow the colon. Its wording is left open
    // here.
    EXPECT_GT(shell.Errors()[0].size(),
              QString("No se pudo grabar el archivo " + dir.filePath("cerrada/salida.txt") + ": ").size());
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_FALSE(progress.join('\n').contains("completada"));
    // Hidden files are listed too, since a temporary with a leading dot would not show otherwise.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary left";

    // "Cancelar" in the progress, at the first or the last line, over an existing file
    for (const char* at : {"Recibo F931 de Peña Maria...", "Recibo F931 de GOMEZ JUAN..."}) {
        SCOPED_TRACE(at);
        shell.Clear();
        progress.clear();
        // Written anew for each round, so that both cancellations have an earlier file to lose.
        WriteFileBytes(dir.filePath("salida.txt"), "anterior");
        // Presses "Cancelar" from within the progress update, while the export is running. The
        // text is compared without its percentage.
        shell.OnProgressUpdate = [&](const QString& text) {
            if (text == QString::fromUtf8(at)) shell.PressCancel();
        };
        Export();
        // The handler refers to the loop's own variable, so it is dropped before the round ends;
        // it would also cancel later exports.
        shell.OnProgressUpdate = nullptr;
        EXPECT_EQ(ReadAll(dir.filePath("salida.txt")), QByteArray("anterior"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"salida.txt"}))
            << "no temporary left";
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_TRUE(shell.Errors().isEmpty());
        // The progress window is closed after a cancellation as well.
        EXPECT_EQ(shell.ProgressCalls().last(), QStringLiteral("Close"));
        EXPECT_FALSE(progress.join('\n').contains("completada"));
    }

    // a declaration of nobody is not a file: said before the dialog, the earlier file kept
    db.Exec("UPDATE LIQ_RECIBOS_F931 SET ESTADO = 'D'");
    shell.Clear();
    shell.titles.clear();
    progress.clear();
    // Every slip is now deleted, and salida.txt is still the one the last round left.
    Export();
    EXPECT_EQ(ReadAll(dir.filePath("salida.txt")), QByteArray("anterior"));
    EXPECT_EQ(shell.Errors(), QStringList({"La declaración no tiene recibos para exportar."}));
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(shell.titles.isEmpty()) << "no dialog";
    EXPECT_TRUE(progress.isEmpty());
}

// The disk fills while the file is written: the file smaller than any write buffer, the
// earlier one stays byte for byte, no temporary is left and the box says why.
TEST_F(F931Export, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
    // The run is loaded and its lines are built here, before the limit applies, so that what can
    // fail below is the writing.
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    ASSERT_TRUE(run->LoadObject(QStringLiteral("F1")));
    TArchivoF931 archivo;
    ASSERT_TRUE(ArmarArchivoF931(*run, archivo));
    ASSERT_EQ(archivo.lines.size(), 3);
    const QString path = dir.filePath("salida.txt");
    ASSERT_TRUE(WriteFileBytes(path, "anterior"));
    shell.answer = path;
    // the database stays in this process: the child only writes the file
    const TLimitedChild child = RunWithFileSizeLimit(1000, [&](QString& report) {
        const bool written =
            ExportarArchivoAfip(kExportacionF931Rechazada, archivo.faults, NombreArchivoF931(*run), archivo.lines);
        // Boxes shown in the child stay in the child's copy of the shell, so they travel back as
        // text: errors, a "#", then infos. A text that ends in "#" means no success was announced.
        report = shell.Errors().join('|') + QStringLiteral("#") + shell.Infos().join('|');
        // 1 stands for a written file, so the 0 expected below is the refusal and not the usual
        // sign of success.
        return written ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.text,
              "No se pudo grabar el archivo " + path + ": el archivo supera el tamaño que el sistema permite#");
    EXPECT_EQ(ReadAll(path), QByteArray("anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"salida.txt"}));

    // with room, the same lines are the agency's file
    ASSERT_TRUE(ExportarArchivoAfip(kExportacionF931Rechazada, archivo.faults, NombreArchivoF931(*run), archivo.lines));
    // The same path and the same lines, now without the limit: the failed attempt left nothing
    // behind that hinders the next one.
    EXPECT_EQ(ReadAll(path), Golden());
}

}  // namespace
