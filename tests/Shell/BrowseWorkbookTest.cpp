// ctest-labels: data ui
// The browse window's Excel export against a fresh database: typed cells and formats per
// property kind, the header row at each column's visible place, totals under the last
// row, the title cells, progress, the question after it, and a workbook that cannot be
// written (no completion box, the earlier file kept).
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BrowseModel.h"
#include "Framework/Ui/GridConfig.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Platform/Export/ExportReaders.h"
#include "Shell/BrowseGrid.h"
#include "Shell/BrowseWindow.h"
#include "Shell/BrowseWorkbook.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The uuids in this file are all 22 characters long: this city, the operator below, the two named
// rows and the numbered ones, which are "PLANILLA-" plus 13 digits.
const QString kWorkbookCity = QStringLiteral("CIUDAD-CORDOBA-0000001");
const QString kWorkbookOperator = QStringLiteral("OPERADOR-DE-PRUEBA-001");

// A class with a property of every kind the workbook writes.
class TbPlanilla : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbPlanilla, TSystemObject)
public:
    // The order of the Add calls is what the tests lean on: NOMBRE is column 0, LEGAJO 1 and so on
    // to CIUDAD at 12. A property added or moved here shifts the column numbers in every
    // expectation below.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Planilla");
        TableName = QStringLiteral("B_PLANILLAS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 30);
        AddIntegerProperty(QStringLiteral("LEGAJO"));
        // The five doubles differ only in their second argument, and that picks the cell format: 0
        // gives "#,##0.00", 8 gives "0000-00000000", 5 the currency format with red negatives, 2
        // gives "0.00%" and 1 gives "0%". The two percent kinds are also divided by 100 when
        // written.
        AddDoubleProperty(QStringLiteral("IMPORTE"), 0);
        AddDoubleProperty(QStringLiteral("NUMERO"), 8);
        AddDoubleProperty(QStringLiteral("MONEDA"), 5);
        AddDoubleProperty(QStringLiteral("TASA"), 2);
        AddDoubleProperty(QStringLiteral("PORCIENTO"), 1);
        AddBooleanProperty(QStringLiteral("ACTIVO"));
        AddDateProperty(QStringLiteral("INGRESO"));
        AddDateTimeProperty(QStringLiteral("ALTA"));
        AddMemoProperty(QStringLiteral("NOTAS"));
        // One letter per label, in the same order: M is Mensual, Q is Quincenal. The default is M
        // and Row() never sets this property, so Ana's cell reads "Mensual".
        AddStringCodeProperty(QStringLiteral("MODALIDAD"), QStringLiteral("MQ"),
                              {QStringLiteral("Mensual"), QStringLiteral("Quincenal")}, TValue(QStringLiteral("M")));
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TbCiudad::StaticClass());
        // Declared but not visible, so the header test can check that the column after Ciudad
        // stays empty.
        AddStringProperty(QStringLiteral("OCULTO"), 10)->Visible = false;
        DeclareBindingEstado(this);
        // Three totals that come out differently in the workbook: the count and the average become
        // labelled text ("Cant: 2", "Promedio: 15,00"), while the sum stays a number with its
        // column's format.
        AddSumary(QStringLiteral("NOMBRE"), skCount);
        AddSumary(QStringLiteral("LEGAJO"), skAverage);
        AddSumary(QStringLiteral("IMPORTE"), skSum);
    }
    QObject* CreateDefaultFrame() override { return new QWidget; }
};

// "C5" from a sheet row and column counted from 0.
QString SheetRef(int row, int column) { return QChar('A' + column) + QString::number(row + 1); }

// Gives each test the planilla class with its table, one city to link to, and hooks in place of
// the export dialog and the file opener, so that ExportClick runs without a person and opened
// files are only recorded.
class BrowseWorkbook : public TBindingDatabaseTest {
protected:
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        RegisterSystemObjectClass<TbPlanilla>();
        // The structure update and the delayed queries have to run before a test saves its first
        // planilla, since Row() writes to this class's table.
        UpdateClassStructure(TbPlanilla::StaticClass(), -1, &db.Manager());
        db.Manager().RunDelayedQueries();
        db.Manager().OperatorUuid = kWorkbookOperator;
        // The operator name, title and version come back in the title cells: "Sistema: Tarvelo -
        // Usuario: Operador" and a generation line that ends in " - 1.2.3".
        db.Manager().OperatorName = QStringLiteral("Operador");
        db.Manager().TitleText = QStringLiteral("Tarvelo");
        db.Manager().VersionText = QStringLiteral("1.2.3");
        Insert<TbCiudad>(kWorkbookCity, {{"NOMBRE", TValue("Cordoba")}, {"CODIGO", TValue(1)}});
        // The hook captures this fixture, so TearDown must take it away before the fixture is
        // gone.
        SetFileOpener([this](const QString& path) { opened << path; });
    }
    void TearDown() override {
        // The window goes before the base class takes down the database it was opened on. The
        // QPointer turns null if the window was already destroyed, and deleting null does nothing.
        delete window.data();
        SetExportChooser(nullptr);
        SetFileOpener(nullptr);
        TBindingDatabaseTest::TearDown();
    }
    // Saves one planilla. Tests vary only the arguments; NUMERO, MONEDA, PORCIENTO and both dates
    // are fixed, so their expected cells are the same for any row.
    void Row(const char* uuid, const char* name, int legajo, double importe, double tasa, bool activo,
             const QString& notas, const QString& city) {
        auto o = SystemObjectFactory().Create<TbPlanilla>();
        o->InitNewObject();
        o->Uuid = QString::fromLatin1(uuid);
        auto set = [&](const char* p, const TValue& v) { o->BasicProperty(QString::fromLatin1(p))->SetValue(v); };
        set("NOMBRE", TValue(QString::fromUtf8(name)));
        set("LEGAJO", TValue(legajo));
        set("IMPORTE", TValue(importe));
        set("NUMERO", TValue(200001234.0));
        set("MONEDA", TValue(-1500.5));
        set("TASA", TValue(tasa));
        set("PORCIENTO", TValue(30.0));
        set("ACTIVO", TValue(activo));
        o->BasicProperty(QStringLiteral("INGRESO"))->SetAsDate(EncodeDate(2024, 3, 15));
        // Half a day added to the date is noon, which reaches the sheet as 45366.5.
        o->BasicProperty(QStringLiteral("ALTA"))->SetAsDateTime(EncodeDate(2024, 3, 15) + 0.5);
        set("NOTAS", TValue(notas));
        // An empty city leaves the link unset, which is the case where the workbook must write no
        // cell at all.
        if (!city.isEmpty())
            dynamic_cast<TLinkedObjectProperty*>(o->PropertyByName(QStringLiteral("CIUDAD")))->SetLinkedUuid(city);
        EXPECT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
    }
    void OpenWindow() {
        window = new TfrmBrowseClass;
        window->setWindowTitle(QStringLiteral("Planillas"));
        window->Open(TbPlanilla::StaticClass(), 0, 0);
        // Set again after Open so that the title the first cell is checked against does not depend
        // on what Open does to it.
        window->setWindowTitle(QStringLiteral("Planillas"));
        window->resize(1200, 400);
        window->show();
        QApplication::processEvents();
    }
    void ExportTo(const QString& file, bool viewOnly = false) {
        // Stands in for the dialog: it fills in the choice and returns true, as if accepted. The
        // file name and flag are captured by value because the chooser stays installed after this
        // method returns, until the next ExportTo or TearDown.
        SetExportChooser([file, viewOnly](TExportChoice& choice) {
            choice.format = TExportFormat::Excel;
            choice.fileName = file;
            choice.viewOnly = viewOnly;
            return true;
        });
        window->ExportClick();
    }

    QPointer<TfrmBrowseClass> window;
    QStringList opened;
};

TEST_F(BrowseWorkbook, CellsByKindWithTheirFormats) {
    Row("PLANILLA-ANA-000000001", "Ana", 10, 1234.5, 12.5, true, QStringLiteral("a\r\nb"), kWorkbookCity);
    Row("PLANILLA-BETO-00000002", "Beto", 20, -10, 0, false, QString(), QString());
    OpenWindow();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("planillas.xlsx"));
    // Answers No to the question after the export, so the check further down that nothing was
    // opened has something to prove.
    shell.confirmAnswer = false;
    ExportTo(file);
    ASSERT_TRUE(QFile::exists(file)) << shell.Errors().join('\n').toStdString();
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();

    // header row in sheet row 3, bold, in declaration order at each visible index
    const QStringList headers = {"Nombre", "Legajo",  "Importe", "Numero", "Moneda",    "Tasa",  "Porciento",
                                 "Activo", "Ingreso", "Alta",    "Notas",  "Modalidad", "Ciudad"};
    for (int c = 0; c < headers.size(); ++c) {
        SCOPED_TRACE(headers[c].toStdString());
        const TXlsxCell h = XlsxCell(file, SheetRef(3, c));
        // Compared in upper case on both sides, so only the caption's letters matter and not their
        // case.
        EXPECT_EQ(h.value.toUpper(), headers[c].toUpper());
        EXPECT_TRUE(h.bold);
    }
    EXPECT_TRUE(XlsxCell(file, SheetRef(3, headers.size())).value.isEmpty()) << "a property not shown gets no column";

    struct Case {
        int column;
        const char* type;
        const char* value;
        const char* format;
    };
    // Ana's row, sheet row 5. Where the stored value and the cell differ: 12.5 becomes 0.125 and
    // 30 becomes 0.3 under percent formats, the line break in the notes becomes " / ", true
    // becomes "SI", and 15 March 2024 becomes the day serial 45366.
    const std::vector<Case> ana = {
        {0, "s", "Ana", "General"},
        {1, "n", "10", "#,##0"},
        {2, "n", "1234.5", "#,##0.00"},
        {3, "n", "200001234", "0000-00000000"},
        {4, "n", "-1500.5", "$ #,##0.00;[Red]$ -#,##0.00"},
        {5, "n", "0.125", "0.00%"},
        {6, "n", "0.3", "0%"},
        {7, "s", "SI", "General"},
        {8, "n", "45366", "dd/MM/yyyy"},
        {9, "n", "45366.5", "dd/MM/yyyy hh:mm"},
        {10, "s", "a / b", "General"},
        {11, "s", "Mensual", "General"},
        {12, "s", "Cordoba", "General"},
    };
    for (const Case& c : ana) {
        SCOPED_TRACE(c.column);
        const TXlsxCell cell = XlsxCell(file, SheetRef(4, c.column));
        EXPECT_EQ(cell.type, QString::fromLatin1(c.type));
        EXPECT_EQ(cell.value, QString::fromUtf8(c.value));
        EXPECT_EQ(cell.numberFormat, QString::fromLatin1(c.format));
        EXPECT_FALSE(cell.bold);
    }
    // Beto: no city, so no cell; a false boolean is "NO"; a zero rate is a number
    EXPECT_EQ(XlsxCell(file, SheetRef(5, 7)).value, QStringLiteral("NO"));
    EXPECT_EQ(XlsxCell(file, SheetRef(5, 5)).value, QStringLiteral("0"));
    EXPECT_TRUE(XlsxCell(file, SheetRef(5, 12)).type.isEmpty()) << "an empty link writes nothing";

    // totals in row (grid rows + 2) = 4 + 2: the row right after the last data row
    EXPECT_EQ(window->Grid()->RowCount(), 4);
    // Data sits in sheet rows 5 and 6, so the totals are in row 7, which is index 6 here. The
    // average is (10 + 20) / 2 = 15 and the sum is 1234.5 - 10 = 1224.5.
    const TXlsxCell count = XlsxCell(file, SheetRef(6, 0));
    EXPECT_EQ(count.value, QStringLiteral("Cant: 2"));
    EXPECT_TRUE(count.bold);
    EXPECT_EQ(XlsxCell(file, SheetRef(6, 1)).value, QStringLiteral("Promedio: 15,00"));
    const TXlsxCell sum = XlsxCell(file, SheetRef(6, 2));
    EXPECT_EQ(sum.type, QStringLiteral("n"));
    EXPECT_EQ(sum.value, QStringLiteral("1224.5"));
    EXPECT_EQ(sum.numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(sum.bold);

    // title cells
    EXPECT_EQ(XlsxCell(file, SheetRef(0, 0)).value, QStringLiteral("Planillas"));
    EXPECT_EQ(XlsxCell(file, SheetRef(0, 6)).value, QStringLiteral("Sistema: Tarvelo - Usuario: Operador"));
    // The middle of this cell changes from run to run, so only its start and its end are checked.
    EXPECT_TRUE(XlsxCell(file, SheetRef(1, 6)).value.startsWith(QStringLiteral("Generación: ")));
    EXPECT_TRUE(XlsxCell(file, SheetRef(1, 6)).value.endsWith(QStringLiteral(" - 1.2.3")));

    // progress, then the question with No as its default; No opens nothing
    const QStringList progress = shell.ProgressCalls();
    EXPECT_EQ(progress.value(0), QStringLiteral("Show Exportación a Excel"));
    EXPECT_TRUE(progress.contains(QStringLiteral("33\tExportando..."))) << progress.join('|').toStdString();
    EXPECT_TRUE(progress.contains(QStringLiteral("67\tExportando..."))) << progress.join('|').toStdString();
    EXPECT_EQ(progress.last(), QStringLiteral("Close"));
    ASSERT_EQ(shell.Confirms().size(), 1);
    EXPECT_EQ(shell.Confirms().first(),
              QStringLiteral("Se completó la exportación.\r¿Desea abrir el archivo generado ahora?"));
    EXPECT_TRUE(shell.ConfirmDefaultsNo().first());
    EXPECT_TRUE(opened.isEmpty());

    // Yes opens the file once; the view style opens it once without asking
    shell.confirmAnswer = true;
    // Exports over the file written above, so this also covers replacing an existing workbook. The
    // question count ends at 2: one for the No, one for this Yes, none for the view style.
    ExportTo(file);
    EXPECT_EQ(opened, QStringList({file}));
    opened.clear();
    ExportTo(dir.filePath(QStringLiteral("ver.xlsx")), true);
    EXPECT_EQ(opened, QStringList({dir.filePath(QStringLiteral("ver.xlsx"))}));
    EXPECT_EQ(shell.Confirms().size(), 2);
}

TEST_F(BrowseWorkbook, HiddenColumnsGetNoCellAndTheOthersMoveLeft) {
    Row("PLANILLA-ANA-000000001", "Ana", 10, 1234.5, 12.5, true, QString(), kWorkbookCity);
    OpenWindow();
    // the operator hides "Legajo": its header, its cells and its total go
    window->Config().FindColumn(QStringLiteral("LEGAJO"))->Visible = false;
    // The changed flag is applied by rebuilding the columns and then reloading the rows, before
    // the export reads the grid. Importe then moves from column C to column B.
    window->BuildColumns();
    window->Reload();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("planillas.xlsx"));
    ExportTo(file);
    EXPECT_EQ(XlsxCell(file, SheetRef(3, 1)).value.toUpper(), QStringLiteral("IMPORTE"));
    EXPECT_EQ(XlsxCell(file, SheetRef(4, 1)).value, QStringLiteral("1234.5"));
    // Every cell of the sheet is searched, since a leftover average could land under a different
    // column once the others have moved left.
    const TRows rows = ReadXlsx(file);
    for (const QStringList& row : rows)
        for (const QString& cell : row)
            EXPECT_FALSE(cell.startsWith(QStringLiteral("Promedio"))) << "the hidden column's total";
}

TEST_F(BrowseWorkbook, AnEmptyListGivesOneRowOfEmptyCellsAndNoAverage) {
    OpenWindow();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vacia.xlsx"));
    ExportTo(file);
    ASSERT_TRUE(QFile::exists(file)) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(XlsxCell(file, SheetRef(4, 1)).value, QStringLiteral("0"));
    EXPECT_EQ(XlsxCell(file, SheetRef(4, 2)).value, QStringLiteral("0"));
    EXPECT_EQ(XlsxCell(file, SheetRef(4, 7)).value, QStringLiteral("NO"));
    // Taken from the grid instead of a fixed number, by the same rule as in the first test: grid
    // rows + 2.
    const int totalsRow = window->Grid()->RowCount() + 2;
    EXPECT_EQ(XlsxCell(file, SheetRef(totalsRow, 0)).value, QStringLiteral("Cant: 0"));
    EXPECT_TRUE(XlsxCell(file, SheetRef(totalsRow, 1)).type.isEmpty())
        << "an average over no rows leaves its cell empty";
}

TEST_F(BrowseWorkbook, AWorkbookThatCannotBeWrittenIsToldAndTheEarlierFileStays) {
    Row("PLANILLA-ANA-000000001", "Ana", 10, 1234.5, 12.5, true, QString(), kWorkbookCity);
    OpenWindow();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString target;
    };
    // A directory with the workbook's own name makes the second target impossible to replace with
    // a file.
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xlsx"));
    const std::vector<Case> cases = {
        {"a missing folder", dir.filePath(QStringLiteral("no/existe.xlsx"))},
        {"a folder in the file's place", dir.filePath(QStringLiteral("carpeta.xlsx"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case recorded, so the counts below belong to this case alone.
        shell.Clear();
        opened.clear();
        // With Yes as the answer, a completion question asked by mistake would also show up as an
        // opened file.
        shell.confirmAnswer = true;
        ExportTo(c.target);
        ASSERT_EQ(shell.Errors().size(), 1);
        EXPECT_TRUE(shell.Errors().first().startsWith(QStringLiteral("No se pudo exportar a Excel: ")));
        EXPECT_TRUE(shell.Confirms().isEmpty()) << "no completion question";
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(shell.ProgressCalls().value(shell.ProgressCalls().size() - 1), QStringLiteral("Close"));
    }
    // QDir::Files leaves out the carpeta.xlsx folder, so zero is right even though it is still
    // there. Hidden is included so that a temporary file with a leading dot would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file is left";
}

TEST_F(BrowseWorkbook, AFullDiskKeepsTheEarlierFileByteForByte) {
    // The rows are here for bulk: the workbook has to outgrow the 4096 bytes allowed below, or the
    // write would succeed and the test would prove nothing.
    for (int i = 0; i < 300; ++i)
        Row(QStringLiteral("PLANILLA-%1").arg(i, 13, 10, QChar('0')).toLatin1().constData(),
            "Empleado con nombre largo", i, i * 1000.25, 5, i % 2,
            QStringLiteral("Notas que ocupan lugar en la planilla"), kWorkbookCity);
    OpenWindow();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("planillas.xlsx"));
    const QByteArray earlier("un archivo anterior que debe quedar como estaba");
    {
        // The inner block closes the file, so its bytes are on disk before the fork and before the
        // export tries to replace it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    // WriteBrowseWorkbook is called directly here and not through ExportClick, so the test
    // supplies the row object itself, with the window's UuidColumn, and frees it at the end.
    TSystemObjectPtr row = SystemObjectFactory().CreateObject(TbPlanilla::StaticClass());
    row->UuidColumn = window->BrowseObject()->UuidColumn;
    // The writing runs in a child whose files may not grow past 4 KB: a full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process that exceeds the limit. Ignored, it lets the
        // write fail with an error, which the export code then has to handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool written = WriteBrowseWorkbook(*window->BrowseObject(), *row, *window->Grid(), window->Config(),
                                                 TBrowseWorkbookTitles{}, file, &error);
        // The exit code carries the result to the parent: 0 written, 1 refused with a reason, 3
        // refused without one. _exit skips the exit handlers and the flushing of buffers copied
        // from the parent, which exit would run a second time.
        _exit(written ? 0 : (error.isEmpty() ? 3 : 1));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if the child was killed by a signal, so a crash isn't mistaken for a refusal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "refused, with a reason";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    // The earlier file must be the only one in the folder, so a partly written temporary file,
    // hidden or not, fails the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("planillas.xlsx")}));
    SystemObjectFactory().FreeObject(row);
}

}  // namespace
