/*
 * Checks how the list of printers is read, put to use and edited. The same entries are read in
 * registry form and from a plain ini file, which differ in what a missing value becomes.
 * TQmPrinter loads the table when it is created, so a test writes the registry file before it
 * makes a printer. Edits are tried on a bare table, in the dialog alone, and through EditPrinter
 * with a timer acting as the operator. The fixture redirects the settings folder to a temporary
 * one, so no real settings are touched.
 */
#include "Printing/PrinterTable.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "Framework/Core/Settings.h"
#include "Printing/GridPrinter.h"
#include "Printing/PrinterEditDialog.h"
#include "support/FixedPrinters.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

// The first entry has a comma and backslashes in its values, which must survive reading, and it
// lacks most escapes. The second holds 1 to 12 in the order of the escape indexes, so escape e
// must read e + 1 and any mix-up shows. \xF3 is a single Latin-1 byte for "ó".
const QByteArray kEntries =
    "PrnCount=2\r\n"
    "Printer_0_Name=Caja, planta baja\r\n"
    "Printer_0_FastModel=EPSON FX/LX/LQ\r\n"
    "Printer_0_WinModel=\\\\server\\epson\r\n"
    "Printer_0_FastPort=LPT2\r\n"
    "Printer_0_MarginTop=12\r\n"
    "Printer_0_MarginBottom=24\r\n"
    "Printer_0_Mode=0\r\n"
    "Printer_0_PRNNormal=27 70; 27 53\r\n"
    "Printer_1_Name=Dep\xF3sito\r\n"
    "Printer_1_FastModel=HP LASERJET\r\n"
    "Printer_1_WinModel=Laser\r\n"
    "Printer_1_Mode=5\r\n"
    "Printer_1_PRNNormal=1\r\n"
    "Printer_1_PRNBold=2\r\n"
    "Printer_1_PRNWideON=3\r\n"
    "Printer_1_PRNWideOFF=4\r\n"
    "Printer_1_PRNItalics=5\r\n"
    "Printer_1_PRNULineON=6\r\n"
    "Printer_1_PRNULineOFF=7\r\n"
    "Printer_1_PRNCompON=8\r\n"
    "Printer_1_PRNCompOFF=9\r\n"
    "Printer_1_PRNSetup=10\r\n"
    "Printer_1_PRNReset=11\r\n"
    "Printer_1_PRNSelLength=12\r\n";

class PrinterTableTest : public ::testing::Test {
protected:
    // The settings folder and the printer list are in place before a test body can create a
    // TQmPrinter. Neither queue is named like the first entry's WinModel, which UsingAnEntry
    // relies on.
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        printers_.queues = {{QStringLiteral("Epson"), true, false}, {QStringLiteral("Laser"), false, false}};
        printers_.Install();
    }
    // A test that points the program's folder here puts it back: the folder goes with the test.
    void TearDown() override { TAppEnvironment::Instance().SetExecutablePath(exePath_); }
    // Puts another section with its own PrnCount in front: a reader that ignored section names
    // would find 7 printers instead of 2.
    void WriteRegistry(const QByteArray& section, const QByteArray& values) {
        // Opening a file for writing does not create its folder, so that is made first.
        QDir(dir_.path()).mkpath(QStringLiteral("Tarvelo"));
        QFile f(RegistryFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Other]\r\nPrnCount=7\r\n[" + section + "]\r\n" + values);
    }
    QString WriteFile(const QString& name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(test::WriteFileBytes(path, text));
        return path;
    }
    QTemporaryDir dir_;
    // Read while the fixture is built, before a test can change the path, so TearDown has the
    // right value to restore.
    const QString exePath_ = TAppEnvironment::Instance().ExecutablePath();
    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
};

TEST_F(PrinterTableTest, TheRegistryForm) {
    WriteRegistry("SOFTWARE\\Quillmar\\MyApp\\Printers", kEntries);
    EXPECT_EQ(RegistryFilePath(), dir_.path() + QStringLiteral("/Tarvelo/registry.ini"));
    const QList<TQmPrn> table = ReadPrinterTable(smRegistry, QStringLiteral("SOFTWARE\\Quillmar\\MyApp\\Printers"));
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].Name, QStringLiteral("Caja, planta baja"));
    EXPECT_EQ(table[0].WinModel, QStringLiteral("\\\\server\\epson"));
    EXPECT_EQ(table[0].FastPort, QStringLiteral("LPT2"));
    EXPECT_EQ(table[0].MarginTop, 12);
    EXPECT_EQ(table[0].MarginBottom, 24);
    EXPECT_FALSE(table[0].Mode);
    EXPECT_EQ(table[0].Escapes[escNormal], QStringLiteral("27 70; 27 53"));
    EXPECT_EQ(table[0].Escapes[escBold], QString());  // missing values read empty
    EXPECT_EQ(table[1].Name, QStringLiteral("Depósito"));
    EXPECT_TRUE(table[1].Mode);  // any number but 0
    for (int e = 0; e < kEscapeCount; ++e) EXPECT_EQ(table[1].Escapes[e], QString::number(e + 1));

    // A missing section and the smNoSave mode both give an empty table, the latter even though the
    // entries are there.
    EXPECT_TRUE(ReadPrinterTable(smRegistry, QStringLiteral("SOFTWARE\\Otra")).isEmpty());  // no key
    EXPECT_TRUE(ReadPrinterTable(smNoSave, QStringLiteral("SOFTWARE\\Quillmar\\MyApp\\Printers")).isEmpty());
}

TEST_F(PrinterTableTest, TheFileForm) {
    // Cuts the entries off before the second printer and adds a second PrnCount. The count of 2
    // then announces an entry that has no values at all.
    const QString path = WriteFile(QStringLiteral("impresoras.ini"),
                                   "[Setup]\r\n" + kEntries.left(kEntries.indexOf("Printer_1_")) + "PrnCount=3\r\n");
    const QList<TQmPrn> table = ReadPrinterTable(smFile, path);
    ASSERT_EQ(table.size(), 2);  // the first PrnCount counts
    EXPECT_EQ(table[0].Name, QStringLiteral("Caja, planta baja"));
    // In this form a missing text reads "ERROR" and a missing number 0, unlike the registry form,
    // where missing texts are empty.
    EXPECT_EQ(table[0].Escapes[escBold], QStringLiteral("ERROR"));
    EXPECT_EQ(table[1].Name, QStringLiteral("ERROR"));
    EXPECT_EQ(table[1].MarginTop, 0);

    // A bare name lies in the program's folder.
    TAppEnvironment::Instance().SetExecutablePath(dir_.filePath(QStringLiteral("tarvelo")));
    EXPECT_EQ(ReadPrinterTable(smFile, QStringLiteral("impresoras.ini")).size(), 2);
    EXPECT_TRUE(ReadPrinterTable(smFile, dir_.filePath(QStringLiteral("none.ini"))).isEmpty());
}

TEST_F(PrinterTableTest, UsingAnEntry) {
    WriteRegistry("SOFTWARE\\Quillmar\\MyApp\\Printers", kEntries);
    TQmPrinter printer;
    ASSERT_EQ(printer.PrinterCount(), 2);
    // Two entries have the indexes 0 and 1, so 2 is the first one past the end; both sides of the
    // range give nullptr.
    EXPECT_EQ(printer.GetPrinterRecord(2), nullptr);
    EXPECT_EQ(printer.GetPrinterRecord(-1), nullptr);

    // Mode 0 selects the fast mode. The entry's model name, port and margins go over to the
    // printer together.
    printer.UsePrinter(0);
    EXPECT_EQ(printer.Mode(), pmFast);
    EXPECT_EQ(printer.FastPrinter(), Epson_FX);
    EXPECT_EQ(printer.FastPort(), QStringLiteral("LPT2"));
    EXPECT_EQ(printer.WinMarginTop(), 12);
    EXPECT_EQ(printer.WinMarginBottom(), 24);
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));  // '\\server\epson' is not installed
    EXPECT_EQ(printer.Escapes()[escNormal], QStringLiteral("27 70; 27 53"));


    // This entry's Mode is 5, which counts as true and selects Windows printing. "Laser" is
    // installed, so the current printer changes this time.
    printer.UsePrinter(1);
    EXPECT_EQ(printer.Mode(), pmWindows);
    EXPECT_EQ(printer.PrinterInUse(), 1);
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Laser"));
    EXPECT_EQ(printer.PrinterName(), QStringLiteral("Laser"));
    // The entry's escapes, whatever its model says.
    for (int e = 0; e < kEscapeCount; ++e) EXPECT_EQ(printer.Escapes()[e], QString::number(e + 1));

    printer.UsePrinter(7);  // outside the table: nothing
    EXPECT_EQ(printer.PrinterInUse(), 1);
}

// ApplyPrinterEdit answers with a message when it refuses and with an empty string when it has
// stored the entry.
TEST_F(PrinterTableTest, EditsRefuseADuplicateName) {
    QList<TQmPrn> table(2);
    table[0].Name = QStringLiteral("Caja");
    table[1].Name = QStringLiteral("Oficina");
    TQmPrn edited = table[1];
    edited.Name = QStringLiteral("Caja");
    edited.FastPort = QStringLiteral("LPT3");
    EXPECT_EQ(ApplyPrinterEdit(table, 1, edited), QStringLiteral("No puede tener dos impresoras con el mismo nombre."));
    EXPECT_EQ(table[1].Name, QStringLiteral("Oficina"));
    // A refused edit is dropped as a whole: the new port is not stored either, although only the
    // name clashed.
    EXPECT_EQ(table[1].FastPort, QString());
    // An entry that keeps its own name is no duplicate, so the comparison has to leave out the
    // entry being edited.
    edited.Name = QStringLiteral("Oficina");
    EXPECT_EQ(ApplyPrinterEdit(table, 1, edited), QString());
    EXPECT_EQ(table[1].FastPort, QStringLiteral("LPT3"));
}

TEST_F(PrinterTableTest, TheEditorDialog) {
    TQmPrn entry;
    entry.Name = QStringLiteral("Caja");
    entry.FastModel = QStringLiteral("NEC 3500");
    entry.WinModel = QStringLiteral("Laser");
    entry.Escapes = BuiltInEscapes(NEC_3500);
    // Taken from another model than the entry's, so that the test can tell the job's own escapes
    // from those of the entry.
    TEscapes current = BuiltInEscapes(Mp20Mi);
    TPrinterEditDialog dialog(entry, current);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Editando una impresora"));
    EXPECT_EQ(dialog.height(), 283);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    for (const char* caption : {"Nombre:", "Modelo (Windows):", "Modelo (Rápido):", "Puerto (Rápido):",
                                "Margen superior:", "Margen inferior:", "Negrita:", "Longitud de hoja:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    ASSERT_TRUE(dialog.findChild<QComboBox*>(QStringLiteral("FastModel")));
    ASSERT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("ePRNBold")));

    const int width = dialog.width();
    EXPECT_EQ(dialog.AdvancedButton()->text(), QStringLiteral("&Avanzado >>"));
    // The dialog is never shown here, so isVisible would be false for every field; isVisibleTo
    // tells whether the field would appear along with the dialog.
    EXPECT_FALSE(dialog.EscapeEdit(escBold)->isVisibleTo(&dialog));
    dialog.AdvancedButton()->click();
    // The escape fields get 250 more pixels of width, and the second click must take back exactly
    // that much.
    EXPECT_EQ(dialog.width(), width + 250);
    EXPECT_EQ(dialog.AdvancedButton()->text(), QStringLiteral("<< Est&andar"));
    EXPECT_TRUE(dialog.EscapeEdit(escBold)->isVisibleTo(&dialog));
    dialog.AdvancedButton()->click();
    EXPECT_EQ(dialog.width(), width);
    EXPECT_EQ(dialog.AdvancedButton()->text(), QStringLiteral("&Avanzado >>"));

    // Typing into an escape makes the model a custom one...
    EXPECT_EQ(dialog.FastModel()->currentText(), QStringLiteral("NEC 3500"));
    // Sends real key presses, since the switch to "Custom" answers to typing. Refilling the fields
    // from a model must not set it off, as the checks after ChooseModel show.
    QTest::keyClicks(dialog.EscapeEdit(escBold), QStringLiteral(" 27"));
    EXPECT_EQ(dialog.FastModel()->currentText(), QStringLiteral("Custom"));
    // ...and choosing a model refills all twelve.
    dialog.ChooseModel(int(Epson_FX));
    EXPECT_EQ(dialog.FastModel()->currentText(), QStringLiteral("EPSON FX/LX/LQ"));
    const TEscapes epson = BuiltInEscapes(Epson_FX);
    for (int e = 0; e < kEscapeCount; ++e) EXPECT_EQ(dialog.EscapeEdit(e)->text(), epson[e]) << e;
    dialog.ChooseModel(int(Custom));  // the job's own escapes
    for (int e = 0; e < kEscapeCount; ++e) EXPECT_EQ(dialog.EscapeEdit(e)->text(), current[e]) << e;

    // Collects the fields as they stand now: the name and Windows model are untouched, while the
    // model has become the custom one chosen last.
    const TQmPrn edited = dialog.Edited();
    EXPECT_EQ(edited.Name, QStringLiteral("Caja"));
    EXPECT_EQ(edited.WinModel, QStringLiteral("Laser"));
    EXPECT_EQ(edited.FastModel, QStringLiteral("Custom"));
    EXPECT_FALSE(edited.Mode);
}

TEST_F(PrinterTableTest, EditPrinterThroughTheDialog) {
    WriteRegistry("SOFTWARE\\Quillmar\\MyApp\\Printers", kEntries);
    TQmPrinter printer;
    // There is no entry 5, so an error is reported and no dialog opens; the call returns at once.
    printer.EditPrinter(5);
    EXPECT_EQ(shell_.Errors(), QStringList({"Primero debe seleccionar la impresora en la lista."}));

    // The operator renames entry 1 to entry 0's name and presses OK: refused.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TPrinterEditDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Relies on the name field being the dialog's first line edit in child order.
        auto* name = dialog->findChildren<QLineEdit*>().front();
        name->setText(QStringLiteral("Caja, planta baja"));
        dialog->accept();
    });
    printer.EditPrinter(1);
    EXPECT_EQ(shell_.Errors().last(), QStringLiteral("No puede tener dos impresoras con el mismo nombre."));
    // The table still holds the old name, so the refusal came before anything was stored.
    EXPECT_EQ(printer.GetPrinterRecord(1)->Name, QStringLiteral("Depósito"));

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TPrinterEditDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChildren<QLineEdit*>().front()->setText(QStringLiteral("Depósito nuevo"));
        dialog->accept();
    });
    // The same path with a free name: the entry is renamed, and a field that was not edited keeps
    // its value.
    printer.EditPrinter(1);
    EXPECT_EQ(printer.GetPrinterRecord(1)->Name, QStringLiteral("Depósito nuevo"));
    EXPECT_EQ(printer.GetPrinterRecord(1)->WinModel, QStringLiteral("Laser"));
}

}  // namespace
}  // namespace tarvelo
