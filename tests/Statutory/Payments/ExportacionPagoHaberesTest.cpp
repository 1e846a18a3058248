// ctest-labels: data server
// The bank transfer file as the operator exports it from the list window: byte for byte
// against files worked out by hand, the name proposed and the name written, the checks
// that refuse an order the bank would reject or misread, and a file that cannot be written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Payroll/Model/EmployeesSupport.h"
#include "Statutory/Payments/CaExportacionDePagoDeHaberes.h"
#include "Statutory/Payments/PagoHaberesSupport.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class PaymentExport : public ::testing::Test {
protected:
    void SetUp() override {
        RunPaymentsStructureCheck();
        InsertEmpresa(db, "E1", QString());
        db.Exec(
            "UPDATE EMPRESAS SET NOMBRE = 'Empresa Tarvelo S.A.', INFORMACION_DISCRECIONAL = 'INFO 123', "
            "CUIT = '30-71234567-1' WHERE UUID = 'E1'");
        InsertBancoConSucursales(db, "B1", 1);
        InsertTiposDeCuenta(db);
        InsertLiquidacionDePago(db, "L1", "E1");
        InsertEmpleadoDePago(db, "P10", "10", "Peña María José Fernández", "27-23456789-1");
        InsertEmpleadoDePago(db, "P9", "9", "GOMEZ JUAN", "20123456786");
        InsertEmpleadoDePago(db, "P11", "11", "ALVAREZ ANA", "23-34567890-5");
        InsertCuentaDeEmpleado(db, "CA", "P10", "B1", "B1-S1", "CA", "0140999800000123456784");
        InsertCuentaDeEmpleado(db, "CB", "P9", "B1", "B1-S1", "CC", "2850590994000000000014");
        InsertCuentaDeEmpleado(db, "CC", "P11", "B1", "B1-S1", "CA", "0140999800000987654326");
        InsertRow(db, "ORDEN_PAGO_HABERES",
                  {{"UUID", "'O1'"},
                   {"NUMERO", "1"},
                   {"LIQUIDACION", "'L1'"},
                   {"LINEAS", "3"},
                   {"FECHA_ACREDITACION", "'04/03/2025'"},
                   {"IMPORTE_TOTAL", "252469.315"},
                   {"PRESTACION", "'SUELDOS'"},
                   {"REFERENCIA", "'HABERES MARZO'"},
                   {"ESTADO", "'A'"}});
        // stored in an order that neither the keys nor LEGAJO give; the second line's own
        // employee is another than its account's
        Line("K3", "CA", "P10", "1234.5");
        Line("K1", "CB", "P10", "250000.25");
        Line("K2", "CC", "P11", "1234.565");
        Line("KD", "CC", "P11", "99", "D");  // deleted: not in the order
    }
    void Line(const QString& uuid, const QString& cuenta, const QString& personal, const QString& importe,
              const QString& estado = "A") {
        InsertRow(db, "ORDEN_PAGO_HABERES_DETALLE",
                  {{"UUID", Lit(uuid)},
                   {"ORDEN_PAGO", "'O1'"},
                   {"CUENTA_BANCARIA", Lit(cuenta)},
                   {"PERSONAL", Lit(personal)},
                   {"IMPORTE", importe},
                   {"ESTADO", Lit(estado)}});
    }
    // The list window's way: a freshly loaded order; the dialog answers `answer` (empty: cancelled).
    int Export(const QString& answer = QStringLiteral("pago.txt"), bool linesInMemory = false) {
        auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
        EXPECT_TRUE(order->LoadObject(QStringLiteral("O1")));
        if (linesInMemory) {
            EXPECT_EQ(order->GetDetalle()->GetCount(), 3);
        }
        shell.answer = answer.isEmpty() ? QString() : QDir::isAbsolutePath(answer) ? answer : dir.filePath(answer);
        TCaExportacionDePagoDeHaberes action;
        return action.Execute(order.get());
    }
    static QByteArray Golden(const char* name) {
        return ReadFileBytes(TestSourceDir() + QStringLiteral("/Statutory/Payments/golden/") +
                             QString::fromLatin1(name));
    }
    QByteArray Written(const QString& name) const { return ReadFileBytes(dir.filePath(name)); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TFixedClock clock{EncodeDate(2025, 4, 2) + EncodeTime(14, 5, 37)};
    TSaveDialogShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
};

TEST_F(PaymentExport, ThreeLinesWriteTheBanksFileByteForByte) {
    EXPECT_EQ(Export(), 0);
    const QByteArray written = Written("pago_1.txt");
    EXPECT_EQ(written, Golden("pago_tres_lineas.txt"));
    const QList<QByteArray> records = written.split('\n');
    ASSERT_EQ(records.size(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(records[i].size(), 101) << "100 and CR, record " << i;
    EXPECT_EQ(records[0].mid(58, 12), QByteArray("202504021405")) << "the moment of the export";
    EXPECT_EQ(records[0].mid(70, 8), QByteArray("20250403")) << "the crediting date";
    EXPECT_EQ(records[2].mid(48, 11), QByteArray("20123456786")) << "the account's employee, CUIL as stored";
    EXPECT_EQ(records[4].mid(1, 6), QByteArray("000005"));
    EXPECT_EQ(shell.titles, QStringList({"Seleccione el Destino"}));
    EXPECT_EQ(shell.extensions, QStringList({"TXT"}));
    EXPECT_EQ(shell.proposed, QStringList({"Pago_Haberes_2025_04_02.txt"}));
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó la exportación con éxito."}));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(Files(), QStringList({"pago_1.txt"})) << "no temporary left";
}

TEST_F(PaymentExport, AnOrderWhoseLinesWereReadIntoMemoryWritesTheSameFile) {
    EXPECT_EQ(Export(QStringLiteral("pago.txt"), true), 0);
    EXPECT_EQ(Written("pago_1.txt"), Golden("pago_tres_lineas.txt"));
    db.Exec("DELETE FROM EMPLEADOS_CUENTAS_BANCARIAS WHERE UUID = 'CB'");
    shell.Clear();
    Export(QStringLiteral("otro.txt"), true);
    EXPECT_EQ(shell.Errors(), QStringList({"No se exportó el archivo de Pago de Haberes. Corrija estos datos:\r"
                                           "Una línea de la orden no tiene una cuenta bancaria registrada.\r"
                                           "El importe total de la orden ($ 252.469,32) no es la suma de sus líneas "
                                           "($ 2.469,07)."}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("otro_1.txt")));
}

// A header and a trailer alone pay nobody: an order without lines is not exported, and the
// box says why, the run without slips or none of them to pay.
TEST_F(PaymentExport, AnOrderWithoutLinesIsRefusedWithItsReason) {
    db.Exec("UPDATE ORDEN_PAGO_HABERES_DETALLE SET ESTADO = 'D'");
    db.Exec("UPDATE ORDEN_PAGO_HABERES SET IMPORTE_TOTAL = NULL, LINEAS = NULL");
    const struct {
        const char* name;
        const char* change;
        QString refusal;
    } cases[] = {
        {"a run without slips", nullptr, kLiquidacionSinRecibosParaPagar},
        {"a run whose slips the order does not pay", "INSERT", kOrdenDePagoSinLineas},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change) InsertReciboDePago(db, "R1", "L1", "P10", 1000);
        shell.Clear();
        EXPECT_EQ(Export(), 0);
        EXPECT_EQ(shell.Errors(), QStringList{c.refusal});
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_TRUE(shell.proposed.isEmpty()) << "no dialog";
        EXPECT_TRUE(Files().isEmpty());
    }
}

TEST_F(PaymentExport, TheChosenNameIsWrittenWithItsExtensionReplacedAndASecondExportOverwritesIt) {
    struct Case {
        const char* chosen;
        const char* written;
    };
    QDir(dir.path()).mkdir("a.b");
    const Case cases[] = {
        {"x.TXT", "x_1.txt"},
        {"Pago_Haberes_2025_04_02.txt", "Pago_Haberes_2025_04_02_1.txt"},
        {"a.b/pago", "a.b/pago_1.txt"},
        {"sin_extension", "sin_extension_1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        shell.Clear();
        EXPECT_EQ(Export(QString::fromLatin1(c.chosen)), 0);
        EXPECT_EQ(Written(QString::fromLatin1(c.written)), Golden("pago_tres_lineas.txt"));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromLatin1(c.chosen)))) << "never the chosen name itself";
        EXPECT_EQ(shell.Infos(), QStringList({"Se completó la exportación con éxito."}));
    }
    // a later export to the same name replaces the file
    clock.Set(EncodeDate(2025, 4, 2) + EncodeTime(16, 45, 0));
    db.Exec("UPDATE ORDEN_PAGO_HABERES SET PRESTACION = 'OTRA'");
    Export("x.TXT");
    const QByteArray again = Written("x_1.txt");
    EXPECT_EQ(again.size(), Golden("pago_tres_lineas.txt").size());
    EXPECT_EQ(again.mid(48, 22), QByteArray("OTRA      202504021645"));
    EXPECT_EQ(again.mid(102), Golden("pago_tres_lineas.txt").mid(102));
}

TEST_F(PaymentExport, CancellingTheDialogWritesAndShowsNothing) {
    EXPECT_EQ(Export(QString()), 0);
    EXPECT_EQ(shell.proposed.size(), 1);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(PaymentExport, AnOrderTheBankWouldRejectIsNotExportedAndTheOperatorIsToldWhatToFix) {
    struct Case {
        const char* what;
        const char* change;
        const char* undo;
        const char* faults;
    };
    const Case cases[] = {
        {"a company CUIT that fails its check", "UPDATE EMPRESAS SET CUIT = '30-71234567-2'",
         "UPDATE EMPRESAS SET CUIT = '30-71234567-1'", "Empresa: Empresa Tarvelo S.A., CUIT inválido: 30-71234567-2"},
        {"a run without company", "UPDATE LIQUIDACIONES SET EMPRESA = NULL", "UPDATE LIQUIDACIONES SET EMPRESA = 'E1'",
         "La liquidación de la orden no tiene una empresa."},
        {"a CBU of 21 digits", "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '014099980000012345678' WHERE UUID = 'CA'",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000123456784' WHERE UUID = 'CA'",
         "Empleado: 10 - Peña María José Fernández, CBU inválido: 014099980000012345678"},
        {"a CBU whose bank check digit fails",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '2850590894000000000014' WHERE UUID = 'CB'",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '2850590994000000000014' WHERE UUID = 'CB'",
         "Empleado: 9 - GOMEZ JUAN, CBU inválido: 2850590894000000000014"},
        {"a CBU whose account check digit fails",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000987654325' WHERE UUID = 'CC'",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000987654326' WHERE UUID = 'CC'",
         "Empleado: 11 - ALVAREZ ANA, CBU inválido: 0140999800000987654325"},
        {"a CBU of zeros, whose check digits fit",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0000000000000000000000' WHERE UUID = 'CC'",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000987654326' WHERE UUID = 'CC'",
         "Empleado: 11 - ALVAREZ ANA, CBU inválido: 0000000000000000000000"},
        {"a CBU whose bank and branch are zeros",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0000000000000987654326' WHERE UUID = 'CC'",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000987654326' WHERE UUID = 'CC'",
         "Empleado: 11 - ALVAREZ ANA, CBU inválido: 0000000000000987654326"},
        {"no accreditation date", "UPDATE ORDEN_PAGO_HABERES SET FECHA_ACREDITACION = NULL",
         "UPDATE ORDEN_PAGO_HABERES SET FECHA_ACREDITACION = '04/03/2025'", "La orden no tiene fecha de acreditación."},
        {"an empty CBU", "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '' WHERE UUID = 'CC'",
         "UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET CBU = '0140999800000987654326' WHERE UUID = 'CC'",
         "Empleado: 11 - ALVAREZ ANA, CBU inválido: "},
        {"a CUIL that fails its check", "UPDATE EMPLEADOS SET CUIL = '20123456787' WHERE UUID = 'P9'",
         "UPDATE EMPLEADOS SET CUIL = '20123456786' WHERE UUID = 'P9'",
         "Empleado: 9 - GOMEZ JUAN, CUIL inválido: 20123456787"},
        {"an amount beyond ten digits", "UPDATE ORDEN_PAGO_HABERES_DETALLE SET IMPORTE = 100000000 WHERE UUID = 'K3'",
         "UPDATE ORDEN_PAGO_HABERES_DETALLE SET IMPORTE = 1234.5 WHERE UUID = 'K3'",
         "Empleado: 10 - Peña María José Fernández, importe: excede el ancho de 10\r"
         "El importe total de la orden ($ 252.469,32) no es la suma de sus líneas ($ 100.251.234,82)."},
        {"a total beyond eleven digits", "UPDATE ORDEN_PAGO_HABERES SET IMPORTE_TOTAL = 1000000000",
         "UPDATE ORDEN_PAGO_HABERES SET IMPORTE_TOTAL = 252469.315", "Importe total: excede el ancho de 11"},
        {"a stored total other than the lines'", "UPDATE ORDEN_PAGO_HABERES SET IMPORTE_TOTAL = 252469.3",
         "UPDATE ORDEN_PAGO_HABERES SET IMPORTE_TOTAL = 252469.315",
         "El importe total de la orden ($ 252.469,30) no es la suma de sus líneas ($ 252.469,32)."},
        {"a line under one cent (0.00001 is stored as 0)",
         "UPDATE ORDEN_PAGO_HABERES_DETALLE SET IMPORTE = 0.00001 WHERE UUID = 'K2'",
         "UPDATE ORDEN_PAGO_HABERES_DETALLE SET IMPORTE = 1234.565 WHERE UUID = 'K2'",
         "Empleado: 11 - ALVAREZ ANA, importe menor a un centavo\r"
         "El importe total de la orden ($ 252.469,32) no es la suma de sus líneas ($ 251.234,75)."},
        {"a line whose account no longer exists", "DELETE FROM EMPLEADOS_CUENTAS_BANCARIAS WHERE UUID = 'CB'",
         "INSERT INTO EMPLEADOS_CUENTAS_BANCARIAS (UUID, PERSONAL, BANCO, SUCURSAL, TIPO_CUENTA, NUMERO_CUENTA, ORDEN, "
         "CBU, ESTADO, ACTIVO) VALUES ('CB', 'P9', 'B1', 'B1-S1', 'CC', 'NCB', 1, '2850590994000000000014', 'A', 'T')",
         "Una línea de la orden no tiene una cuenta bancaria registrada.\r"
         "El importe total de la orden ($ 252.469,32) no es la suma de sus líneas ($ 2.469,07)."},
    };
    // an earlier export's file stays as it was
    ASSERT_EQ(Export(), 0);
    const QByteArray before = Written("pago_1.txt");
    ASSERT_EQ(before, Golden("pago_tres_lineas.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.Exec(QString::fromUtf8(c.change));
        shell.Clear();
        shell.titles.clear();
        clock.Set(EncodeDate(2025, 4, 9) + EncodeTime(9, 0, 0));
        EXPECT_EQ(Export(), 0);
        EXPECT_EQ(shell.Errors(), QStringList({"No se exportó el archivo de Pago de Haberes. Corrija estos datos:\r" +
                                               QString::fromUtf8(c.faults)}));
        EXPECT_TRUE(shell.titles.isEmpty()) << "refused before the dialog opens";
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_EQ(Written("pago_1.txt"), before);
        EXPECT_EQ(Files(), QStringList({"pago_1.txt"}));
        db.Exec(QString::fromUtf8(c.undo));
        clock.Set(EncodeDate(2025, 4, 2) + EncodeTime(14, 5, 37));
    }
    shell.Clear();
    Export();
    EXPECT_EQ(Written("pago_1.txt"), Golden("pago_tres_lineas.txt")) << "every change undone";
}

TEST_F(PaymentExport, AFolderThatCannotBeWrittenShowsTheReasonAndKeepsTheOldFile) {
    ASSERT_EQ(Export(), 0);
    const QByteArray before = Written("pago_1.txt");
    shell.Clear();
    // a folder that does not exist
    const QString missing = dir.filePath("cerrada/pago.txt");
    EXPECT_EQ(Export(missing), 0);
    ASSERT_EQ(shell.Errors().size(), 1);
    const QString head = "No se pudo grabar el archivo " + dir.filePath("cerrada/pago_1.txt") + ": ";
    EXPECT_TRUE(shell.Errors()[0].startsWith(head)) << shell.Errors()[0].toStdString();
    EXPECT_GT(shell.Errors()[0].size(), head.size()) << "with the system's reason";
    EXPECT_TRUE(shell.Infos().isEmpty());
    // a name taken by a folder: the file cannot replace it, and nothing is left behind
    QDir(dir.path()).mkdir("ocupado_1.txt");
    shell.Clear();
    EXPECT_EQ(Export("ocupado.txt"), 0);
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors()[0].startsWith("No se pudo grabar el archivo " + dir.filePath("ocupado_1.txt") + ": "));
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("ocupado_1.txt")).isDir());
    EXPECT_EQ(Written("pago_1.txt"), before);
    EXPECT_EQ(Files(), QStringList({"pago_1.txt"})) << "no temporary left";
}

}  // namespace
