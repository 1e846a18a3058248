// ctest-labels: data server
// The agency's LSD file of a run: byte for byte against files written by hand, every
// field of every register at its place, the run letter, refusals before the save
// dialog, cancel, an unwritable folder, and master data read at export time.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Payroll/Model/EmployeesSupport.h"
#include "Statutory/Lsd/CaExportacionLsd.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
#include "Statutory/Lsd/LsdSupport.h"
#include "Statutory/Lsd/RegistrosLsd.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using R = TReciboSueldoLSD;
using D = TReciboSueldoDetalleLSD;

// GoogleTest builds a new fixture object for each test, so the database rows, the folder, the
// recorded dialogs and the progress list start afresh. A test usually saves a run with SavedRun,
// exports it with Export, and then looks at what the shell recorded and what the folder holds.
class LsdExport : public ::testing::Test {
protected:
    // Puts in the master data, two payroll runs and the slips of the first. Rows go in before
    // those that point to them where they can, and tests change single rows afterwards with SQL.
    void SetUp() override {
        RunLsdStructureCheck();
        // Some codes are there for one case: employer type "12" is too wide for its one place,
        // modality "27" is used by the weekly run, and fund "999999" tells a changed health fund
        // from the first one, "101208".
        for (auto [table, uuid, codigo] :
             {std::tuple{"TIPO_EMPLEADOR", "TE", "1"}, std::tuple{"TIPO_EMPLEADOR", "T2", "12"},
              std::tuple{"ZONAS", "ZO", "2"}, std::tuple{"CONDICIONES", "CON", "1"},
              std::tuple{"ACTIVIDADES", "ACT", "49"}, std::tuple{"MODALIDADES", "MOD", "8"},
              std::tuple{"MODALIDADES", "MODX", "27"}, std::tuple{"SINIESTRADO", "SIN", "0"},
              std::tuple{"SITUACIONES", "SIT", "1"}, std::tuple{"SITUACIONES", "SIT13", "13"},
              std::tuple{"OBRAS_SOCIALES", "OS", "101208"}, std::tuple{"OBRAS_SOCIALES", "OS2", "999999"}})
            InsertCodigo(db, table, uuid, codigo);
        // The Ó shows whether the name is written in one byte per letter; TwoSlips looks for it as
        // 0xD3.
        InsertRow(db, "SECTORES", {{"UUID", "'SEC1'"}, {"NOMBRE", "'ADMINISTRACIÓN'"}, {"ESTADO", "'A'"}}, {});
        // Fifty characters, the width of the sector field read at offset 23 of register 02.
        InsertRow(
            db, "SECTORES",
            {{"UUID", "'SEC2'"}, {"NOMBRE", "'SECTOR DE MANTENIMIENTO Y SERVICIOS GENERALES DE L'"}, {"ESTADO", "'A'"}},
            {});
        InsertEmpresa(db, QStringLiteral("E1"), QString());
        db.Exec("UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'TE', ZONA = 'ZO', CUIT = '30-70000000-8' WHERE UUID = 'E1'");
        // The five BCD amounts differ, so each can be told apart in register 04. The CUIL has
        // hyphens here and none in the next employee, so both ways of storing it are exported.
        InsertEmpleado(db, "P10", "10", "PEÑA MARIA",
                       {{"CUIL", "'27-22222222-8'"},
                        {"SECTOR", "'SEC1'"},
                        {"CUENTA_PRINCIPAL", "'CB10'"},
                        {"OBRA_SOCIAL", "'OS'"},
                        {"TRABAJADOR_CCT", "'T'"},
                        {"CORRESPONDE_REDUCCION", "'T'"},
                        {"BCD_APORTE_OS_FSR", "1000.01"},
                        {"BCD_CONTRIBUCIONES_OS_FSR", "2000.02"},
                        {"BCD_RIESGOS_TRABAJO", "3000.03"},
                        {"BCD_CONTRIBS_SEG_SOCIAL", "4000.04"},
                        {"BCD_APORTE_SEG_SOCIAL", "5000.05"}});
        // This employee has no sector and no health fund, so the golden file also covers those
        // links unset.
        InsertEmpleado(db, "P9", "9", "GOMEZ JUAN", {{"CUIL", "'20123456786'"}, {"CUENTA_PRINCIPAL", "'CB9'"}});
        // Has no bank account, which only a run paid in cash or by cheque can export.
        InsertEmpleado(db, "P11", "11", "LOPEZ ANA", {{"CUIL", "'20-33333333-4'"}, {"SECTOR", "'SEC2'"}});
        for (auto [uuid, personal, cbu] :
             {std::tuple{"CB10", "P10", "0170001500000000123459"}, std::tuple{"CB9", "P9", "2850590994009004181356"}})
            InsertRow(db, "EMPLEADOS_CUENTAS_BANCARIAS",
                      {{"UUID", Quoted(uuid)},
                       {"PERSONAL", Quoted(personal)},
                       {"CBU", Quoted(cbu)},
                       {"ORDEN", "1"},
                       {"ESTADO", "'A'"}},
                      {});
        InsertLiquidacion(db, "L1", "E1", {{"DESCRIPCION", "'ENERO'"}});
        // The payment date, the 29th, differs from the date of the run, the 28th, and the proposed
        // file name must take the 28th.
        InsertLiquidacion(db, "L2", "E1",
                          {{"TIPO", "'Z'"},
                           {"PERIODO_MES", "2"},
                           {"FECHA_PAGO", "'2020-02-29'"},
                           {"FECHA_LIQUIDACION", "'2020-02-28'"},
                           {"NUMERO", "2"},
                           {"DESCRIPCION", "'SEMANA'"}});
        // Slips of the payroll run itself, which GenerarRecibosLSD works from in the last test.
        // The other tests add their LSD slips by hand with AddSlip.
        InsertRecibo(db, "R1", "L1", "P10", {{"HABERES", "100"}});
        InsertRecibo(db, "R2", "L1", "P9", {{"HABERES", "200"}});
        for (auto [uuid, codigo] :
             {std::pair{"C1", "1"}, std::pair{"C3", "3"}, std::pair{"C10", "10"}, std::pair{"C7", "7"}})
            InsertConcepto(db, uuid, codigo, "R");
    }

    // A run of a payroll run, saved, with the slips `fill` adds.
    std::unique_ptr<TLiquidacionLSD> SavedRun(const QString& liquidacion, const QString& formaPago,
                                              const std::function<void(TLiquidacionLSD&)>& fill) {
        // The order matters: the links are set and the slips added before SaveObject, so that one
        // save stores them all and derives the amounts of their lines. A failed save is told with
        // the database's message, but the run is still returned.
        auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
        run->InitNewObject();
        run->GetLiquidacion()->SetLinkedUuid(liquidacion);
        run->GetFormaPago()->SetAsString(formaPago);
        if (fill) fill(*run);
        EXPECT_TRUE(run->SaveObject()) << db.Manager().LastError().toStdString();
        // Connected after the save, so the list holds only what the export reports, as percent, a
        // tab and the text.
        run->OnProgress = [this](const QString& text, int percent) {
            progress << QString::number(percent) + '\t' + text;
        };
        return run;
    }
    // Sets properties by index from texts, so a slip can be written as a short table. Whatever is
    // not in the map stays as AddNew left it. The slip belongs to the run's collection, and lines
    // can be added through the pointer before the run is saved.
    static R* AddSlip(TLiquidacionLSD& run, const QString& personal, const std::map<int, QString>& values) {
        auto* slip = static_cast<R*>(run.GetRecibosLSD()->AddNew());
        slip->GetPersonal()->SetLinkedUuid(personal);
        for (const auto& [index, value] : values) {
            // Links are looked for first because they take the UUID of a row and not a plain
            // value. The rest go by kind: only "T" is true for a boolean, numbers are read with a
            // decimal point, and other kinds take the text as it stands.
            if (auto* link = dynamic_cast<TLinkedObjectProperty*>(slip->PropertyByIndex(index)))
                link->SetLinkedUuid(value);
            else if (slip->PropertyByIndex(index)->Kind == pkBoolean)
                slip->Basic(index)->SetAsBoolean(value == "T");
            else if (slip->PropertyByIndex(index)->Kind == pkDouble)
                slip->Basic(index)->SetAsFloat(value.toDouble());
            else if (slip->PropertyByIndex(index)->Kind == pkInteger)
                slip->Basic(index)->SetAsInteger(value.toLongLong());
            else
                slip->Basic(index)->SetAsString(value);
        }
        return slip;
    }
    // The fixture's concepts are remunerative: a line declared as an amount and its letter
    // is saved as the remunerative money it stands for (a 'D' one deducted), from which the
    // save derives the amount and letter the file carries.
    static void AddLine(R& slip, const QString& concepto, const QString& cantidad, const QString& unidad,
                        const QString& importe, const QString& indicador) {
        // The letter only sets the sign: "150000" with D is stored as -150000. Two negatives
        // cancel, so "-25.5" with D is stored as 25.5, and the save then gives it the letter C.
        auto* line = static_cast<D*>(slip.GetConceptos()->AddNew());
        line->GetConcepto()->SetLinkedUuid(concepto);
        // An empty quantity leaves the property untouched instead of setting it to zero; an empty
        // amount, below, is stored as 0.
        if (!cantidad.isEmpty()) line->Basic(D::iCantidad)->SetAsFloat(cantidad.toDouble());
        line->Basic(D::iUnidad)->SetAsString(unidad);
        const double amount = importe.isEmpty() ? 0 : importe.toDouble();
        line->Basic(D::iHaberesRemunerativos)->SetAsFloat(indicador == "D" ? -amount : amount);
    }
    // The first slip contradicts the master data on purpose of the test: its legajo is 999, its
    // account key is no number, and its employer type has the code "12", too wide for the file.
    // The export succeeds all the same, which it could not if it took the key or the type from the
    // slip. The second slip has a day for a third situation without that situation, and no lines.
    static void FillTwoSlips(TLiquidacionLSD& run) {
        std::map<int, QString> a = {{R::iCuil, "27-22222222-8"},
                                    {R::iLegajo, "999"},
                                    {R::iCbu, "no se lee"},
                                    {R::iConyugue, "T"},
                                    {R::iHijos, "2"},
                                    {R::iSeguroVida, "F"},
                                    {R::iTipoEmpleador, "T2"},
                                    {R::iCondicion, "CON"},
                                    {R::iActividad, "ACT"},
                                    {R::iModalidad, "MOD"},
                                    {R::iSiniestrado, "SIN"},
                                    {R::iZona, "ZO"},
                                    {R::iSituacion1, "SIT"},
                                    {R::iDia1, "1"},
                                    {R::iDias, "20"},
                                    {R::iAporteAdicionalSegSocial, "3.33"},
                                    {R::iContribTareaDifSegSocial, "4.44"},
                                    {R::iObraSocial, "OS2"},
                                    {R::iAdherentes, "3"},
                                    {R::iAporteAdicionalObraSocial, "1.11"},
                                    {R::iContribAdicionalObraSocial, "2.22"},
                                    {R::iMaternidadAnses, "5.55"},
                                    {R::iBruto, "5300.75"},
                                    {R::iRemuneracion10, "-80"},
                                    {R::iMniADetraer, "100.5"}};
        // Relies on the nine indexes being consecutive. Remuneration n gets n * 10 and a half,
        // from 10.5 to 90.5. The tenth is set apart to -80, which is exported, while a negative
        // first one is among the refusals.
        for (int n = 1; n <= 9; ++n) a[R::iRemuneracion1 + n - 1] = QString::number(n * 10) + ".5";
        R* pena = AddSlip(run, "P10", a);
        AddLine(*pena, "C1", "30", "$", "5000.50", "C");
        AddLine(*pena, "C3", "8.5", "D", "150000", "D");
        AddLine(*pena, "C10", "", "$", "", "C");
        // No AddLine for this slip, so it has registers 02 and 04 but none of 03.
        AddSlip(run, "P9",
                {{R::iCuil, "20123456786"},
                 {R::iSeguroVida, "T"},
                 {R::iZona, "ZO"},
                 {R::iSituacion1, "SIT"},
                 {R::iDia1, "1"},
                 {R::iSituacion2, "SIT13"},
                 {R::iDia2, "15"},
                 {R::iDia3, "7"},
                 {R::iDias, "22"},
                 {R::iHoras, "120"},
                 {R::iBruto, "1000"},
                 {R::iRemuneracion2, "500"},
                 {R::iRemuneracion10, "0"},
                 {R::iMniADetraer, "0"}});
    }
    // Sets what the save dialog will answer and runs the action. An empty answer is a cancelled
    // dialog, a plain name goes into the temporary folder and an absolute path is taken as it is.
    // The tests get 0 for success, refusal and cancel alike, so the outcome has to be read from
    // the shell and the folder.
    int Export(TLiquidacionLSD& run, const QString& answer = QStringLiteral("salida.txt")) {
        shell.answer = answer.isEmpty() ? QString() : QDir::isAbsolutePath(answer) ? answer : dir.filePath(answer);
        TCaExportacionLSD action;
        return action.Execute(&run);
    }
    static QByteArray Golden(const char* name) {
        return ReadFileBytes(TestSourceDir() + QStringLiteral("/Statutory/Lsd/golden/") + QString::fromLatin1(name));
    }
    // Reads the default answer of Export; a test that passes another name has to read that file
    // itself.
    QByteArray Written() const { return ReadFileBytes(dir.filePath("salida.txt")); }

    // Stands in for the user: it gives `answer` to the save dialog and keeps the titles,
    // extensions, proposed names and messages it is shown.
    TSaveDialogShell shell;
    TTestDatabase db;
    // Deletes itself with its contents at the end of the test, so no exported file outlives it.
    QTemporaryDir dir;
    QStringList progress;
};

TEST_F(LsdExport, TwoSlipsTheFirstWithThreeLinesWriteTheFileByteForByte) {
    auto run = SavedRun("L1", "3", FillTwoSlips);
    EXPECT_EQ(Export(*run), 0);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    const QByteArray written = Written();
    // Without this, an empty golden file would match an export that wrote nothing.
    ASSERT_FALSE(Golden("lsd_dos_recibos.txt").isEmpty());
    EXPECT_EQ(written, Golden("lsd_dos_recibos.txt"));
    QList<QByteArray> lines = written.split('\n');
    // Splitting at LF leaves an empty piece after the last record, which is taken off here. The
    // other pieces still end in CR.
    EXPECT_EQ(lines.takeLast(), QByteArray()) << "the last record ends with CR LF and nothing follows";
    QByteArrayList kinds;
    for (const QByteArray& line : lines) kinds << line.left(2);
    // The file goes by register and not by employee: the header, both 02, the three lines of the
    // first slip, then both 04.
    EXPECT_EQ(kinds, QByteArrayList({"01", "02", "02", "03", "03", "03", "04", "04"}));
    // Register 01 takes 35 bytes and its CR LF 2; the sector starts at offset 23 of the next
    // record, and Ó is at offset 12 of "ADMINISTRACIÓN". That gives byte 72.
    EXPECT_EQ(written.mid(35 + 2 + 23 + 12, 1), QByteArray("\xD3")) << "'Ó' one byte";
    EXPECT_EQ(shell.titles, QStringList({"Seleccione el Destino"}));
    EXPECT_EQ(shell.extensions, QStringList({"TXT"}));
    EXPECT_EQ(shell.proposed, QStringList({"LSD_AFIP_2020_01_31.txt"}));
    EXPECT_EQ(progress, QStringList({"0\tRecibo LSD de PEÑA MARIA...", "0\tRecibo LSD de GOMEZ JUAN...",
                                     "100\tExportación completada!"}));
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó la exportación con éxito."}));
    // Lists the whole folder, so a work file left beside the result would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"salida.txt"})) << "no temporary left";
}

TEST_F(LsdExport, ALegajoWithLettersIsWrittenLeftAlignedAndBlocksNothing) {
    db.Exec("UPDATE EMPLEADOS SET LEGAJO = 'A-9' WHERE UUID = 'P9'");
    auto run = SavedRun("L1", "3", FillTwoSlips);
    EXPECT_EQ(Export(*run), 0);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó la exportación con éxito."}));
    // the golden file but for GOMEZ JUAN's legajo "0000000009"
    QList<QByteArray> expected = Golden("lsd_dos_recibos.txt").split('\n');
    // Makes sure the third record is GOMEZ JUAN's and that the legajo starts at offset 13, after
    // two digits of type and eleven of CUIL. Otherwise the replacement below could change some
    // other part of the file.
    ASSERT_EQ(expected[2].mid(13, 10), QByteArray("0000000009"));
    // Ten bytes for ten: a legajo with letters is filled with blanks on the right, while a number
    // has zeros on the left.
    expected[2].replace(13, 10, "A-9       ");
    EXPECT_EQ(Written(), expected.join('\n'));
}

// A file of register 01 alone declares nobody: a run without slips is not exported, as an
// F.931 declaration without slips is not.
TEST_F(LsdExport, ARunWithoutSlipsIsRefused) {
    // The null fill leaves the run without slips, and it is still saved.
    auto run = SavedRun("L1", "3", nullptr);
    EXPECT_EQ(Export(*run), 0);
    EXPECT_EQ(shell.Errors(), QStringList({"La liquidación LSD no tiene recibos para exportar."}));
    // Export had set an answer, so an empty list of proposed names means that the dialog was never
    // opened.
    EXPECT_TRUE(shell.proposed.isEmpty()) << "no dialog";
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    // Hidden files are listed too, to catch a work file under a name starting with a dot.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Cash, hours given, negative amounts, a modality without pension contributions, a
// weekly run and a sector name longer than its field.
TEST_F(LsdExport, TheAgencysRulesWriteCashHoursNegativeAmountsAndWeeklyRuns) {
    auto run = SavedRun("L2", "1", [](TLiquidacionLSD& r) {
        // An employee without an account, paid with form "1", so the missing account must not stop
        // the export.
        R* lopez = AddSlip(r, "P11",
                           {{R::iCuil, "20-33333333-4"},
                            {R::iZona, "ZO"},
                            {R::iModalidad, "MODX"},
                            {R::iDias, "20"},
                            {R::iHoras, "160"},
                            {R::iRemuneracion1, "200"},
                            {R::iRemuneracion10, "50"},
                            {R::iMniADetraer, "30"}});
        // Both amounts come in with a sign against their letter: -25.5 with D is saved as 25.5
        // with C, and -10 with C becomes a deduction. The count below confirms the first one in
        // the table.
        AddLine(*lopez, "C7", "1", "H", "-25.5", "D");
        AddLine(*lopez, "C1", "", "$", "-10", "C");
    });
    // a line stored signed by an earlier version is written unsigned with its letter turned
    ASSERT_EQ(db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE_LSD WHERE CONCEPTO = 'C7' AND IMPORTE = 25.5 AND "
                       "INDICADOR_TIPO = 'C'"),
              1);
    // Written straight to the table, because a save would derive the unsigned form again.
    db.Exec("UPDATE LIQ_RECIBOS_DETALLE_LSD SET IMPORTE = -25.5, INDICADOR_TIPO = 'D' WHERE CONCEPTO = 'C7'");
    const QString uuid = run->Uuid;
    // The run in memory still has the values from before the SQL, so it is read again by its UUID.
    // The new object has no progress function, and the export works without one.
    run = SystemObjectFactory().Create<TLiquidacionLSD>(nullptr, uuid);
    EXPECT_EQ(Export(*run), 0);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(Written(), Golden("lsd_cambios.txt"));
    EXPECT_EQ(shell.proposed, QStringList({"LSD_AFIP_2020_02_28.txt"}));
}

TEST_F(LsdExport, CancellingTheDialogWritesAndShowsNothing) {
    auto run = SavedRun("L1", "3", FillTwoSlips);
    // An empty answer is what the dialog gives when the user cancels.
    EXPECT_EQ(Export(*run, QString()), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(shell.Infos(), QStringList());
    EXPECT_EQ(shell.Errors(), QStringList());
    // No progress at all: the slips are not reported until a destination has been chosen.
    EXPECT_EQ(progress, QStringList());
}

TEST_F(LsdExport, AFileThatCannotBeWrittenIsToldAndNothingIsLeftHalfWritten) {
    auto run = SavedRun("L1", "3", FillTwoSlips);
    // a folder that is a file: nobody can create anything in it
    ASSERT_TRUE(WriteFileBytes(dir.filePath("bloqueo"), "no es una carpeta"));
    EXPECT_EQ(Export(*run, dir.filePath("bloqueo/salida.txt")), 0);
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors()[0].startsWith("No se pudo grabar el archivo ")) << shell.Errors()[0].toStdString();
    EXPECT_EQ(shell.Infos(), QStringList());
    EXPECT_FALSE(progress.contains("100\tExportación completada!"));
    // Only the obstacle remains, so the failed export left neither a partial file nor a work file
    // in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"bloqueo"}));
    EXPECT_EQ(ReadFileBytes(dir.filePath("bloqueo")), QByteArray("no es una carpeta"));

    // a folder without write rights keeps the file it has
    ASSERT_TRUE(WriteFileBytes(dir.filePath("salida.txt"), "anterior"));
    // Owner may read and enter the folder but not create files in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Tries the permission instead of trusting it: an administrator can write in spite of it, and
    // then the export would succeed and the check makes no sense.
    const bool privileged = QFile(dir.filePath("otro.txt")).open(QIODevice::WriteOnly);
    if (!privileged) {
        // Forgets the error of the first half, so the count of one below is of this export alone.
        shell.Clear();
        EXPECT_EQ(Export(*run), 0);
        EXPECT_EQ(shell.Errors().size(), 1);
        EXPECT_EQ(shell.Infos(), QStringList());
    }
    // The rights are given back before the test ends, because the temporary folder cannot delete
    // its files without them.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Written(), QByteArray("anterior"));
}

// ---- refusals: all told in one box before the dialog; nothing written

struct Refusal {
    // One refused export. The SQL changes stored rows before the run is saved, and `change`
    // touches the saved run in memory, for values that live in the slips. `expected` leaves out
    // the heading, which is the same for every case.
    const char* name;
    QStringList sql;                               // on the fixture
    std::function<void(TLiquidacionLSD&)> change;  // on the saved run, before the export
    QString formaPago;
    QStringList expected;  // the box's lines after the first
};

// The expected lines are compared in order: those of the run come before those of the employees,
// and employees follow the order of their slips. Cases with two or three faults show that checking
// goes on after the first. Form "3" needs an account key; the month 13 case uses "1" and is
// refused just the same.
const Refusal kRefusals[] = {
    {"no payment date",
     {"UPDATE LIQUIDACIONES SET FECHA_PAGO = NULL WHERE UUID = 'L1'"},
     nullptr,
     "3",
     {"Liquidación: 1 - ENERO: FECHA_PAGO (vacío)"}},
    {"an account key that fails its check digit",
     {"UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '2850590994009004181357' WHERE UUID = 'CB9'"},
     nullptr,
     "3",
     {"Empleado: 9 - GOMEZ JUAN: CBU (no es una CBU válida de 22 dígitos)"}},
    {"an account key of zeros (its check digits fit)",
     {"UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0000000000000000000000' WHERE UUID = 'CB9'"},
     nullptr,
     "3",
     {"Empleado: 9 - GOMEZ JUAN: CBU (no es una CBU válida de 22 dígitos)"}},
    {"an account key whose account block is zeros",
     {"UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '2850590900000000000000' WHERE UUID = 'CB9'"},
     nullptr,
     "3",
     {"Empleado: 9 - GOMEZ JUAN: CBU (no es una CBU válida de 22 dígitos)"}},
    {"no month",
     {"UPDATE LIQUIDACIONES SET PERIODO_MES = NULL WHERE UUID = 'L1'"},
     nullptr,
     "3",
     {"Liquidación: 1 - ENERO: PERIODO_MES (no es un mes de 1 a 12)"}},
    {"month 13",
     {"UPDATE LIQUIDACIONES SET PERIODO_MES = 13 WHERE UUID = 'L1'"},
     nullptr,
     "1",
     {"Liquidación: 1 - ENERO: PERIODO_MES (no es un mes de 1 a 12)"}},
    {"no principal account",
     {"UPDATE EMPLEADOS SET CUENTA_PRINCIPAL = NULL WHERE UUID = 'P9'"},
     nullptr,
     "3",
     {"Empleado: 9 - GOMEZ JUAN: CBU (el empleado no tiene cuenta principal)"}},
    {"a CUIL with a wrong check digit",
     {},
     [](TLiquidacionLSD& r) {
         // Item 0 is PEÑA MARIA and item 1 GOMEZ JUAN, the order in which FillTwoSlips adds them.
         static_cast<R*>(r.GetRecibosLSD()->GetItem(0))->Basic(R::iCuil)->SetAsString("27-22222222-9");
     },
     "3",
     {"Empleado: 10 - PEÑA MARIA: CUIL (no es un número válido de 11 dígitos)"}},
    {"two slips of one CUIL name both",
     {},
     [](TLiquidacionLSD& r) {
         // PEÑA's CUIL without hyphens, while her own slip has it with them: the two must be
         // compared by their digits.
         static_cast<R*>(r.GetRecibosLSD()->GetItem(1))->Basic(R::iCuil)->SetAsString("27222222228");
     },
     "3",
     {"Empleado: 10 - PEÑA MARIA: CUIL (repetido en otro recibo)",
      "Empleado: 9 - GOMEZ JUAN: CUIL (repetido en otro recibo)"}},
    {"the company's CUIT",
     {"UPDATE EMPRESAS SET CUIT = '30-70000000-1' WHERE UUID = 'E1'"},
     nullptr,
     "3",
     {"Empresa: Empresa E1: CUIT (no es un número válido de 11 dígitos)"}},
    {"a two-character employer type",
     {"UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'T2' WHERE UUID = 'E1'"},
     nullptr,
     "3",
     {"Empresa: Empresa E1: TIPO_EMPLEADOR de la empresa (excede el ancho de 1)"}},
    {"a negative amount and a negative quantity",
     {},
     [](TLiquidacionLSD& r) {
         // One fault in a line and one in the slip itself; the first line has the concept of code
         // 1, which the message names.
         auto* slip = static_cast<R*>(r.GetRecibosLSD()->GetItem(0));
         slip->Basic(R::iRemuneracion1)->SetAsFloat(-1);
         static_cast<D*>(slip->GetConceptos()->GetItem(0))->Basic(D::iCantidad)->SetAsFloat(-2);
     },
     "3",
     {"Empleado: 10 - PEÑA MARIA: CANTIDAD del concepto 1 (valor negativo)",
      "Empleado: 10 - PEÑA MARIA: REMUNERACION1 (valor negativo)"}},
    {"numbers wider than their fields",
     {},
     [](TLiquidacionLSD& r) {
         // Each number is the first that needs one digit too many: 100 in two places, 1000 in
         // three and 100000 in five.
         static_cast<R*>(r.GetRecibosLSD()->GetItem(0))->Basic(R::iHijos)->SetAsInteger(100);
         static_cast<R*>(r.GetRecibosLSD()->GetItem(1))->Basic(R::iHoras)->SetAsInteger(1000);
         r.GetNumeroLSD()->SetAsInteger(100000);
     },
     "3",
     {"Liquidación: 1 - ENERO: NUMERO_LSD (excede el ancho de 5)",
      "Empleado: 10 - PEÑA MARIA: HIJOS (excede el ancho de 2)",
      "Empleado: 9 - GOMEZ JUAN: HORAS (excede el ancho de 3)"}},
    {"codes that are no numbers (a legajo with letters is no fault)",
     {"UPDATE EMPLEADOS SET LEGAJO = '9A' WHERE UUID = 'P9'",
      "UPDATE MODALIDADES SET CODIGO = 'AB' WHERE UUID = 'MOD'"},
     nullptr,
     "3",
     {"Empleado: 10 - PEÑA MARIA: MODALIDAD (código no numérico)"}},
    {"a year of five digits and an unknown run letter",
     {"UPDATE LIQUIDACIONES SET PERIODO_ANO = 20201, TIPO = 'X' WHERE UUID = 'L1'"},
     nullptr,
     "3",
     {"Liquidación: 1 - ENERO: El tipo de liquidación \"X\" no tiene equivalente en el LSD (M, Q o S).",
      "Liquidación: 1 - ENERO: PERIODO_ANO (excede el ancho de 4)"}},
};

// GoogleTest finds this by the argument's type and shows the case's name in a failure; otherwise
// it would print the bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// LsdExport already derives from the test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class LsdRefusal : public LsdExport, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LsdRefusal, IsToldBeforeTheDialogAndNothingIsWritten) {
    const Refusal& c = GetParam();
    // The SQL goes first, so the run is saved and exported over the changed rows.
    for (const QString& sql : c.sql) db.Exec(sql);
    auto run = SavedRun("L1", c.formaPago, FillTwoSlips);
    // After the save and never stored, so the faults are found on the object handed to the export,
    // as it is in memory.
    if (c.change) c.change(*run);
    // An earlier file at the very place the dialog would answer; it must come through the refusal
    // untouched.
    ASSERT_TRUE(WriteFileBytes(dir.filePath("salida.txt"), "anterior"));
    EXPECT_EQ(Export(*run), 0);
    ASSERT_EQ(shell.Errors().size(), 1);
    // The box separates its lines with CR. Comparing the whole list checks that there is just one
    // heading, that no fault is missing and that none is added.
    EXPECT_EQ(shell.Errors()[0].split('\r'), QStringList({"No se generó el archivo LSD."}) + c.expected);
    EXPECT_EQ(shell.titles, QStringList()) << "no dialog";
    EXPECT_EQ(shell.Infos(), QStringList());
    EXPECT_EQ(progress, QStringList());
    EXPECT_EQ(Written(), QByteArray("anterior"));
}

INSTANTIATE_TEST_SUITE_P(Export, LsdRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // Names of tests take only letters, digits and underscores, and the
                             // descriptions have blanks, so the cases go by index. A new case put
                             // in the middle renumbers those after it.
                             return "Case" + std::to_string(info.index);
                         });

// Cash or cheque needs no account; the account field is blank.
TEST_F(LsdExport, CashOrChequeNeedNoAccount) {
    // Takes the account from one employee only. PEÑA keeps hers, and her field must be blank as
    // well, so the form of payment decides and not the lack of an account.
    db.Exec("UPDATE EMPLEADOS SET CUENTA_PRINCIPAL = NULL WHERE UUID = 'P9'");
    for (const char* forma : {"1", "2"}) {
        SCOPED_TRACE(forma);
        auto run = SavedRun("L1", forma, FillTwoSlips);
        // The shell is shared by both rounds; without this the second would also see the messages
        // of the first.
        shell.Clear();
        EXPECT_EQ(Export(*run, QStringLiteral("forma%1.txt").arg(forma)), 0);
        EXPECT_EQ(shell.Errors(), QStringList());
        const QList<QByteArray> lines =
            ReadFileBytes(dir.filePath(QStringLiteral("forma%1.txt").arg(forma))).split('\n');
        ASSERT_GE(lines.size(), 3);
        for (int k : {1, 2}) {
            // The account field takes 22 bytes from offset 73, just after the 50 of the sector;
            // the form of payment is the single byte at offset 114.
            EXPECT_EQ(lines[k].mid(73, 22), QByteArray(22, ' '));
            EXPECT_EQ(lines[k].mid(114, 1), QByteArray(forma));
        }
    }
}

// ---- the run letter at position 22

TEST_F(LsdExport, TheRunLetterIsOneTheAgencyKnows) {
    struct Case {
        const char* name;
        const char* tipo;
        QStringList sql;
        const char* expected;
    };
    // A weekly run gives S and a first fortnight Q. A run of type M gives Q only when a live
    // fortnight of the same company and month covers its staff, as it is then the second half;
    // otherwise it gives M, like SAC, holidays and other runs. Staff "T" in the fortnight covers
    // everybody, so it counts for a run of staff "D", while a fortnight of "H" does not.
    const Case cases[] = {
        {"weekly", "Z", {}, "S"},
        {"first fortnight", "Q", {}, "Q"},
        {"SAC", "S", {}, "M"},
        {"holidays", "V", {}, "M"},
        {"other", "O", {}, "M"},
        {"month alone", "M", {}, "M"},
        {"second fortnight",
         "M",
         {"INSERT INTO LIQUIDACIONES (UUID, EMPRESA, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, PERIODO_MES, "
          "ESTADO) VALUES ('Q1', 'E1', 'Q', 'T', 2020, 1, 'A')"},
         "Q"},
        {"first fortnight of another month",
         "M",
         {"INSERT INTO LIQUIDACIONES (UUID, EMPRESA, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, PERIODO_MES, ESTADO) VALUES "
          "('Q1', 'E1', 'Q', 'T', 2020, 2, 'A')"},
         "M"},
        {"deleted first fortnight",
         "M",
         {"INSERT INTO LIQUIDACIONES (UUID, EMPRESA, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, PERIODO_MES, ESTADO) VALUES "
          "('Q1', 'E1', 'Q', 'T', 2020, 1, 'D')"},
         "M"},
        {"first fortnight of another company",
         "M",
         {"INSERT INTO LIQUIDACIONES (UUID, EMPRESA, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, PERIODO_MES, ESTADO) VALUES "
          "('Q1', 'E2', 'Q', 'T', 2020, 1, 'A')"},
         "M"},
        {"first fortnight of other staff",
         "M",
         {"UPDATE LIQUIDACIONES SET TIPO_EMPLEADOS = 'D' WHERE UUID = 'L1'",
          "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, PERIODO_MES, ESTADO) VALUES "
          "('Q1', 'E1', 'Q', 'H', 2020, 1, 'A')"},
         "M"},
        {"first fortnight of all staff",
         "M",
         {"UPDATE LIQUIDACIONES SET TIPO_EMPLEADOS = 'D' WHERE UUID = 'L1'",
          "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, PERIODO_MES, ESTADO) VALUES "
          "('Q1', 'E1', 'Q', 'T', 2020, 1, 'A')"},
         "Q"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the fortnight of the case before and the staff of L1
        // are put back first. The SQL of the case comes last, since it may change the staff again.
        db.Exec("DELETE FROM LIQUIDACIONES WHERE UUID = 'Q1'");
        db.Exec("UPDATE LIQUIDACIONES SET TIPO_EMPLEADOS = 'T' WHERE UUID = 'L1'");
        db.Exec(QStringLiteral("UPDATE LIQUIDACIONES SET TIPO = '%1' WHERE UUID = 'L1'").arg(c.tipo));
        for (const QString& sql : c.sql) db.Exec(sql);
        auto run = SavedRun("L1", "3", FillTwoSlips);
        // A file of its own for each case, so a failed export cannot pass by reading the file of
        // the one before.
        const QString name = QStringLiteral("tipo%1.txt").arg(k++);
        Export(*run, name);
        // Offset 21 is position 22 of register 01, which opens the file.
        EXPECT_EQ(ReadFileBytes(dir.filePath(name)).mid(21, 1), QByteArray(c.expected));
    }
    // An unknown type gives an empty text and not a default letter; the refusal for type "X" tells
    // the user about it.
    EXPECT_EQ(TipoLiquidacionLSD("X", false), QString());
}

// ---- master data changed after the generation reaches the file

TEST_F(LsdExport, MasterDataChangedAfterTheGenerationIsWhatTheFileTakes) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    run->GetLiquidacion()->SetLinkedUuid("L1");
    // The slips are generated from the payroll run here, not typed in, so they start out with the
    // master data as it was before the updates below.
    ASSERT_EQ(GenerarRecibosLSD(*run, nullptr, [](const QString&, int) {}), TResultadoLSD::Hecho);
    ASSERT_TRUE(run->SaveObject());
    // Every value is changed to one that differs from the fixture, so old data in the file cannot
    // pass for new.
    db.Exec(
        "UPDATE EMPLEADOS SET LEGAJO = '77', SECTOR = 'SEC2', OBRA_SOCIAL = 'OS2', TRABAJADOR_CCT = 'F', "
        "BCD_APORTE_OS_FSR = 1.01, BCD_CONTRIBUCIONES_OS_FSR = 1.02, BCD_RIESGOS_TRABAJO = 1.03, "
        "BCD_CONTRIBS_SEG_SOCIAL = 1.04, BCD_APORTE_SEG_SOCIAL = 1.05 WHERE UUID = 'P10'");
    db.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '2850590994009004181356' WHERE UUID = 'CB10'");
    // The company is unlinked while the code of its employer type changes from 1 to 2, and linked
    // again after. At the end it points to the same row as before, now with code 2.
    db.Exec("UPDATE EMPRESAS SET TIPO_EMPLEADOR = NULL WHERE UUID = 'E1'");
    db.Exec("UPDATE TIPO_EMPLEADOR SET CODIGO = '2' WHERE UUID = 'TE'");
    db.Exec("UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'TE' WHERE UUID = 'E1'");
    // A new object read from the database, so the export cannot use anything the generating run
    // still had in memory.
    auto stored = SystemObjectFactory().Create<TLiquidacionLSD>();
    ASSERT_TRUE(stored->LoadObject(run->Uuid));
    Export(*stored);
    EXPECT_EQ(shell.Errors(), QStringList());
    QByteArray r02, r04;
    for (const QByteArray& line : Written().split('\n')) {
        // A register type and the CUIL open the record, so these prefixes pick PEÑA's 02 and 04
        // wherever they stand in the file.
        if (line.startsWith("0227222222228")) r02 = line;
        if (line.startsWith("0427222222228")) r04 = line;
    }
    // If a record were missing, the checks below would only compare pieces of an empty array;
    // stopping here tells the real cause.
    ASSERT_FALSE(r02.isEmpty());
    ASSERT_FALSE(r04.isEmpty());
    EXPECT_EQ(r02.mid(13, 10), QByteArray("0000000077"));
    EXPECT_EQ(r02.mid(23, 50).trimmed(), QByteArray("SECTOR DE MANTENIMIENTO Y SERVICIOS GENERALES DE L"));
    EXPECT_EQ(r02.mid(73, 22), QByteArray("2850590994009004181356"));
    EXPECT_EQ(r04.mid(16, 1), QByteArray("0")) << "TRABAJADOR_CCT";
    // The new code of the employer type, reached through the company and not through the slip.
    EXPECT_EQ(r04.mid(19, 1), QByteArray("2")) << "employer type";
    EXPECT_EQ(r04.mid(62, 6), QByteArray("999999")) << "health fund";
    // Fifteen digits without a comma, the last two being cents: 1.01 is written as 101. The three
    // amounts follow one another at offsets 100, 115 and 130.
    EXPECT_EQ(r04.mid(100, 15), QByteArray("000000000000101"));
    EXPECT_EQ(r04.mid(115, 15), QByteArray("000000000000102"));
    EXPECT_EQ(r04.mid(130, 15), QByteArray("000000000000103"));
    // The social security pair comes in the opposite order to the UPDATE: the employee's 1.05 at
    // offset 310 and then 1.04 at 325. The different cents would show an exchange.
    EXPECT_EQ(r04.mid(310, 15), QByteArray("000000000000105")) << "contributions base at 311";
    EXPECT_EQ(r04.mid(325, 15), QByteArray("000000000000104"));
}

}  // namespace
