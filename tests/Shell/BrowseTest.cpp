// ctest-labels: data ui
// The browse window against a fresh database: the columns a class and a stored layout
// give, the rows with their hidden keys, totals, sorting, the commands and what they ask
// of the module, deletion, the filter panel, the context menu and the export.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolTip>

#include "BrowseModel.h"
#include "Framework/Ui/GridConfig.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/Pictures.h"
#include "Framework/Ui/SoControls.h"
#include "Shell/BrowseGrid.h"
#include "Shell/BrowseWindow.h"
#include "Shell/DesktopWindows.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// All the keys here are 22 characters long. The readable part only helps when a comparison fails.
const QString kCordoba = QStringLiteral("CIUDAD-CORDOBA-0000001");
const QString kRosario = QStringLiteral("CIUDAD-ROSARIO-0000002");
const QString kNacion = QStringLiteral("BANCO-NACION-000000001");
const QString kAna = QStringLiteral("EMPLEADO-ANA-000000001");
const QString kBeto = QStringLiteral("EMPLEADO-BETO-00000002");
const QString kCarla = QStringLiteral("EMPLEADO-CARLA-0000003");
const QString kDario = QStringLiteral("EMPLEADO-DARIO-0000004");
const QString kOperator = QStringLiteral("OPERADOR-DE-PRUEBA-001");

class Browse : public TBindingDatabaseTest {
protected:
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        // Comes before the registration, because the class reads its switches while it declares
        // its properties.
        TbEmpleado::Reset();
        RegisterSystemObjectClass<TbEmpleado>();
        UpdateClassStructure(TbEmpleado::StaticClass(), -1, &db.Manager());
        db.Manager().RunDelayedQueries();
        // Stored layouts belong to an operator. The test that writes layout rows by hand uses this
        // same key as their owner, so that the window finds them.
        db.Manager().OperatorUuid = kOperator;
        Insert<TbCiudad>(kCordoba, {{"NOMBRE", TValue("Cordoba")}, {"CODIGO", TValue(1)}});
        Insert<TbCiudad>(kRosario, {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2)}});
        Insert<TbBanco>(kNacion, {{"DENOMINACION", TValue("Banco Nacion")}});
        item.className = QStringLiteral("tmodulodeprueba");
        item.loaded = true;
        item.instance = &module;
        TbCiudad::frameMaker = [](TSystemObject*) { return new QWidget; };
    }
    void TearDown() override {
        // The window goes before the base takes the database away. Other windows a test docks are
        // not deleted here and have to be deleted by the test.
        delete window.data();
        TbEmpleado::Reset();
        SetExportChooser(nullptr);
        TBindingDatabaseTest::TearDown();
    }
    // Saves one row and returns its key. The order number doubles as the day of the January 2020
    // entry date, so order 1 gives 01/01/2020. An estado of "D" stores a row that is already
    // marked as deleted.
    QString Employee(const QString& uuid, const char* name, int legajo, double sueldo, int orden,
                     const QString& city = QString(), const char* estado = "A") {
        auto o = SystemObjectFactory().Create<TbEmpleado>();
        o->InitNewObject();
        o->Uuid = uuid;
        o->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(name));
        o->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(legajo);
        o->BasicProperty(QStringLiteral("SUELDO"))->SetAsFloat(sueldo);
        o->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(orden);
        o->BasicProperty(QStringLiteral("INGRESO"))->SetAsDate(EncodeDate(2020, 1, orden));
        o->BasicProperty(QStringLiteral("ESTADO"))->SetAsString(QString::fromLatin1(estado));
        // Without a city the link stays unset, which gives the tests a row with an empty
        // reference.
        if (!city.isEmpty())
            dynamic_cast<TLinkedObjectProperty*>(o->PropertyByName(QStringLiteral("CIUDAD")))->SetLinkedUuid(city);
        // Only the key is set. TIPO_REF still has its initial B, and that makes the key refer to a
        // bank.
        dynamic_cast<TLinkedObjectBagProperty*>(o->PropertyByName(QStringLiteral("REFERENCIA")))
            ->SetLinkedUuid(kNacion);
        EXPECT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        return uuid;
    }
    // Stores four rows of which the list shows three, as Dario is marked deleted. Beto is saved
    // before Ana, so seeing Ana first proves that ORDEN sorts the rows and not the order of
    // insertion. Carla has a negative salary and no city.
    void ThreeEmployees() {
        Employee(kBeto, "Beto", 20, 200, 2, kRosario);
        Employee(kAna, "Ana", 10, 1000, 1, kCordoba);
        Employee(kCarla, "Carla", 40, -50, 3);
        Employee(kDario, "Dario", 99, 5, 4, QString(), "D");
    }
    // The module is set before Open. Tests that open the window a second time delete the first one
    // beforehand, since only the latest is kept in the member.
    TfrmBrowseClass* OpenWindow() {
        window = new TfrmBrowseClass;
        window->SetModule(&module);
        window->Open(TbEmpleado::StaticClass(), 0, 0);
        window->resize(1200, 400);
        window->show();
        QApplication::processEvents();
        return window;
    }
    QStringList Column(int column) {
        QStringList out;
        // Starts at 1 to skip the headers but runs through the totals row. Callers that want only
        // the three employees take mid(0, 3).
        for (int r = 1; r < window->Grid()->RowCount(); ++r) out << window->Grid()->Cell(column, r);
        return out;
    }
    int ColumnOf(const char* name) {
        return DisplayedColumn(*window->BrowseObject()->PropertyByName(QString::fromLatin1(name)));
    }
    // Returns the saved layout of this class as "key=value" texts sorted by key, which makes both
    // the presence and the absence of an entry easy to check.
    QStringList StoredLayout() {
        return db.Column(
            QStringLiteral("SELECT CLAVE || '=' || VALOR FROM CONFIGURACION WHERE GRUPO='BROWSE:TbEmpleado' "
                           "ORDER BY CLAVE"));
    }

    TRecordingWindows windows;
    TSystemModuleItem item;
    // Takes the address of the item, so the item must be declared above it. SetUp then closes the
    // circle by pointing the item back at the module.
    TSystemModule module{&item};
    QPointer<TfrmBrowseClass> window;
};

TEST_F(Browse, ColumnsInDeclarationOrderWithTheirDefaultWidthsAndHiddenKeys) {
    ThreeEmployees();
    OpenWindow();
    TBrowseGrid* grid = window->Grid();
    QStringList headers;
    for (int c = 0; c < grid->ColumnCount(); ++c) headers << grid->Cell(c, 0);
    EXPECT_EQ(headers,
              QStringList({"NOMBRE", "LEGAJO", "SUELDO", "ACTIVO", "INGRESO", "MODALIDAD", "CIUDAD", "REFERENCIA"}));
    QStringList widths;
    // Reads the configured widths rather than the view's, so the header's own sizing cannot affect
    // the comparison.
    for (int c = 0; c < window->Config().Count(); ++c) widths << QString::number(window->Config().GetColumn(c)->Width);
    // the amount and the date as wide as their widest text in the lists' font, the boolean
    // and the code as wide as their headers
    const auto fitted = [this](const char* name) {
        return QString::number(
            DefaultColumnWidth(*window->BrowseObject()->PropertyByName(QString::fromLatin1(name)), false));
    };
    EXPECT_EQ(widths, QStringList({"210", "60", fitted("SUELDO"), fitted("ACTIVO"), fitted("INGRESO"),
                                   fitted("MODALIDAD"), "120", "120"}));
    // ORDEN order; the deleted row is not there; the key and the references' keys hidden
    TSystemObject* browse = window->BrowseObject();
    // Eight shown columns take 0 to 7, so the row's key comes next at 8, followed by the keys of
    // the two references at 9 and 10. That makes the 11 columns in use.
    EXPECT_EQ(browse->UuidColumn, 8);
    EXPECT_EQ(Column(0), QStringList({"Ana", "Beto", "Carla", "Cant: 3"})) << "the totals row closes the list";
    EXPECT_EQ(Column(8).mid(0, 3), QStringList({kAna, kBeto, kCarla}));
    const int cityKey = browse->PropertyByName(QStringLiteral("CIUDAD"))->ColumnIndex();
    const int bagKey = browse->PropertyByName(QStringLiteral("REFERENCIA"))->ColumnIndex();
    EXPECT_EQ(cityKey, 9);
    EXPECT_EQ(bagKey, 10);
    EXPECT_EQ(window->ColumnsInUse(), 11);
    // Carla has no city: both the hidden key and the shown name are empty, and the row is still
    // listed.
    EXPECT_EQ(Column(cityKey).mid(0, 3), QStringList({kCordoba, kRosario, ""}));
    EXPECT_EQ(Column(6).mid(0, 3), QStringList({"Cordoba", "Rosario", ""}));
    EXPECT_EQ(Column(7).value(0), QStringLiteral("Banco Nacion"));
    // The helper does not set ACTIVO, so this is how an untouched boolean reads.
    EXPECT_EQ(Column(3).value(0), QStringLiteral("NO"));
    EXPECT_EQ(Column(4).value(0), QStringLiteral("01/01/2020"));
    EXPECT_EQ(window->View()->model()->columnCount(), 8) << "hidden cells are never shown";
}

TEST_F(Browse, TotalsCountAverageAndSumStayLastAndCannotBeSelected) {
    ThreeEmployees();
    OpenWindow();
    TBrowseGrid* grid = window->Grid();
    const int totals = grid->RowCount() - 1;
    EXPECT_EQ(grid->TotalsRow(), totals);
    EXPECT_EQ(grid->Cell(0, totals), QStringLiteral("Cant: 3"));
    // (10 + 20 + 40) / 3 = 23.33. Dario's 99 is left out because his row is deleted.
    EXPECT_EQ(grid->Cell(1, totals), QStringLiteral("Promedio: 23,33"));
    // 1000 + 200 - 50 = 1150; the negative salary is subtracted and the deleted row's 5 is not
    // counted.
    EXPECT_EQ(grid->Cell(2, totals), QStringLiteral("$ 1.150,00"));
    // The model has no header row, so grid row n is model row n - 1.
    EXPECT_FALSE(grid->flags(grid->index(totals - 1, 0)) & Qt::ItemIsSelectable);
    window->SelectRow(totals);
    EXPECT_NE(window->SelectedRow(), totals);
    // sorting by name descending keeps the totals last
    window->HeaderDoubleClick(0, window->View()->horizontalHeader()->sectionViewportPosition(0) + 20);
    // The second double click on the same header turns ascending into descending. The 20 pixels
    // keep the point clear of the section's border, where a double click fits the width instead of
    // sorting.
    window->HeaderDoubleClick(0, window->View()->horizontalHeader()->sectionViewportPosition(0) + 20);
    EXPECT_EQ(Column(0), QStringList({"Carla", "Beto", "Ana", "Cant: 3"}));
}

TEST_F(Browse, AnEmptyTableShowsOneRowAndOnlyNewWorks) {
    OpenWindow();
    // The header row is counted as well, so the blank row is 1 and the totals row is 2.
    EXPECT_EQ(window->Grid()->RowCount(), 3) << "the empty row and the totals row";
    EXPECT_EQ(window->Grid()->Cell(0, 2), QStringLiteral("Cant: 0"));
    EXPECT_EQ(window->Grid()->Cell(1, 2), QString()) << "no average over no rows";
    // the empty row is no row: never highlighted, not even when selected
    EXPECT_FALSE(window->Grid()->flags(window->Grid()->index(0, 0)) & Qt::ItemIsSelectable);
    window->SelectRow(1);
    EXPECT_FALSE(window->View()->selectionModel()->hasSelection());
    window->ModifyClick();
    window->ViewClick();
    window->DeleteClick();
    window->RowDoubleClick(1, false);
    EXPECT_FALSE(window->PrepareContextMenu(1));
    // Neither a request nor a question: the commands give up before they reach the module or ask
    // the operator anything.
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(shell.Confirms().isEmpty());
    window->NewClick();
    // The brackets are empty because no row is selected and so there is no object to take as a
    // source.
    EXPECT_EQ(windows.calls, QStringList(QStringLiteral("Create TbEmpleado []")));
}

TEST_F(Browse, CommandsAskTheModuleForTheSelectedRowsObject) {
    ThreeEmployees();
    OpenWindow();
    // sort by salary: the selected row's own object opens, whatever its place
    window->HeaderDoubleClick(2, window->View()->horizontalHeader()->sectionViewportPosition(2) + 20);
    EXPECT_EQ(Column(0).mid(0, 3), QStringList({"Carla", "Beto", "Ana"})) << "-50, 200, 1.000";
    // Row 3 is Ana after the sort, with the highest salary. Opening by the former position would
    // give Carla.
    window->SelectRow(3);
    window->ModifyClick();
    window->ViewClick();
    // New hands over the selected object as its source, which is why Ana's key appears in the
    // brackets of the Create entry.
    window->NewClick();
    // Goes by the row that was clicked, not by the selection: row 2 is Beto while Ana was
    // selected.
    window->RowDoubleClick(2, false);
    EXPECT_EQ(windows.calls, QStringList({"Update TbEmpleado " + kAna, "View TbEmpleado " + kAna,
                                          "Create TbEmpleado [" + kAna + "]", "View TbEmpleado " + kBeto}));
    EXPECT_EQ(item.referenceCount, 0) << "the windows the module opens hold it, not the list";
    // The second argument turns the double click into a copy: the row's key goes to the clipboard
    // in single quotes and no window is requested.
    window->RowDoubleClick(1, true);
    EXPECT_EQ(QApplication::clipboard()->text(), "'" + kCarla + "'");
    // a reload keeps the selected object even when it moves
    window->SelectRow(3);
    // Her salary of 100 sorts between -50 and 200, so the order becomes -50, 100, 200, 1000 and
    // Ana moves from row 3 to row 4.
    Employee(QStringLiteral("EMPLEADO-AAA-000000005"), "Aaron", 1, 100, 5);
    window->Reload();
    EXPECT_EQ(window->SelectedKey(), kAna);
    EXPECT_EQ(window->SelectedRow(), 4);
}

TEST_F(Browse, HeaderSortsFlipsAndStoresTheCriteria) {
    ThreeEmployees();
    OpenWindow();
    QHeaderView* header = window->View()->horizontalHeader();
    // A point inside the section of LEGAJO, away from its edges. Both clicks use it, the first to
    // sort and the second to flip the direction.
    const int middle = header->sectionViewportPosition(1) + 20;
    window->HeaderDoubleClick(1, middle);
    EXPECT_EQ(Column(1).mid(0, 3), QStringList({"10", "20", "40"}));
    window->HeaderDoubleClick(1, middle);
    EXPECT_EQ(Column(1).mid(0, 3), QStringList({"40", "20", "10"}));
    window->HeaderDoubleClick(0, header->sectionViewportPosition(0) + 20);
    // Sorting by another column replaces the earlier criterion instead of adding a second one.
    EXPECT_EQ(window->Config().SortColumnCount(), 1);
    EXPECT_EQ(window->Config().SortColumn(0)->PropertyName, QStringLiteral("NOMBRE"));
    // near a border the column is fitted, not sorted
    window->View()->setColumnWidth(1, 200);
    // One pixel inside the right border. The width shrinks from 200 to what the column needs, and
    // the sort criterion stays as it was.
    window->HeaderDoubleClick(1, header->sectionViewportPosition(1) + header->sectionSize(1) - 1);
    EXPECT_LT(window->View()->columnWidth(1), 200);
    EXPECT_EQ(window->Config().SortColumn(0)->PropertyName, QStringLiteral("NOMBRE"));
    window->close();
    // Closing writes the layout. After the name come alignment, shown (-1) or hidden (0), width,
    // sort position and direction. Position 0 makes NOMBRE the first criterion; a column that is
    // not sorted has -1 there.
    EXPECT_TRUE(StoredLayout().contains(QStringLiteral("COL_0='NOMBRE';0;-1;210;0;0")));
}

TEST_F(Browse, TheLayoutIsStoredOnCloseAndReconciledOnOpen) {
    ThreeEmployees();
    OpenWindow();
    window->View()->setColumnWidth(0, 80);
    window->close();
    QStringList stored = StoredLayout();
    // COLUMN_COUNT is first because the capital U sorts before the underscore of COL_0 in
    // character order.
    EXPECT_EQ(stored.value(0), QStringLiteral("COLUMN_COUNT=8"));
    EXPECT_TRUE(stored.contains(QStringLiteral("COL_0='NOMBRE';0;-1;80;-1;0")));
    // a stored layout: a hidden column keeps its width, a gone property and an entry of a
    // property no longer shown are dropped, a new property is appended
    db.Exec(QStringLiteral("DELETE FROM CONFIGURACION"));
    // Five stored entries of which three survive. VIEJA is not a property of the class and NOTAS
    // is one that lists do not show.
    const char* rows[][2] = {{"COLUMN_COUNT", "5"},
                             {"COL_0", "'LEGAJO';2;-1;90;-1;0"},
                             {"COL_1", "'NOMBRE';0;0;150;-1;0"},
                             {"COL_2", "'VIEJA';0;-1;50;-1;0"},
                             {"COL_3", "'NOTAS';0;-1;50;-1;0"},
                             {"COL_4", "'SUELDO';0;-1;70;-1;0"}};
    // The stored values contain apostrophes, which are doubled so that they stay inside the SQL
    // text: 'LEGAJO' is written as ''LEGAJO''.
    for (const auto& row : rows)
        db.Exec(QStringLiteral("INSERT INTO CONFIGURACION (UUID, PROPIETARIO, GRUPO, CLAVE, VALOR) VALUES ('%1', '%2', "
                               "'BROWSE:TbEmpleado', '%3', '%4')")
                    .arg(QStringLiteral("L") + QLatin1String(row[0]), kOperator, QLatin1String(row[0]),
                         QString::fromLatin1(row[1]).replace(QChar('\''), QStringLiteral("''"))));
    // The old window is removed so that a new one reads the rows just inserted. Closing it instead
    // would write its own layout over them.
    delete window.data();
    OpenWindow();
    TGridConfig& config = window->Config();
    QStringList names;
    for (int c = 0; c < config.Count(); ++c) names << config.GetColumn(c)->PropertyName;
    // The three known columns keep their stored order, and the five properties without an entry
    // follow in the order of declaration.
    EXPECT_EQ(names,
              QStringList({"LEGAJO", "NOMBRE", "SUELDO", "ACTIVO", "INGRESO", "MODALIDAD", "CIUDAD", "REFERENCIA"}));
    EXPECT_TRUE(window->View()->isColumnHidden(1));
    EXPECT_EQ(window->Grid()->Cell(0, 0), QStringLiteral("LEGAJO"));
    EXPECT_EQ(config.GetColumn(0)->Alignment,
              static_cast<int>(window->BrowseObject()->PropertyByName(QStringLiteral("LEGAJO"))->Alignment))
        << "the property's alignment wins";
    EXPECT_NE(config.GetColumn(0)->Alignment, 2);
    // Unlike the alignment, the stored width is taken over as it is.
    EXPECT_EQ(window->View()->columnWidth(0), 90);
    window->close();
    // A hidden section has no width in the view, so the 150 has to come from the configuration and
    // not from the view when the layout is saved.
    stored = StoredLayout();
    EXPECT_TRUE(stored.contains(QStringLiteral("COL_1='NOMBRE';0;0;150;-1;0"))) << "only visible widths are stored";
    // restoring the defaults: asked, the rows deleted, the window closed unsaved
    delete window.data();
    OpenWindow();
    // Set before the call, since the question is asked and answered inside it.
    shell.confirmAnswer = true;
    window->RestoreDefaultColumns();
    EXPECT_TRUE(shell.Confirms().last().startsWith(QStringLiteral(
        "¿Está seguro de querer volver a la configuración de columnas predeterminadas para esta consulta?\r")));
    // An ordinary close would have written the current columns again. The empty table shows that
    // this one did not store anything.
    EXPECT_TRUE(StoredLayout().isEmpty());
}

TEST_F(Browse, DeletingAsksWithNoFirstAndRefreshesEveryOpenBrowseOfTheTable) {
    ThreeEmployees();
    OpenWindow();
    // Both windows show the same table and are docked in the shell, so the deletion in the first
    // has a second one to refresh.
    shell.DockForm(window, -1, true, false);
    auto* other = new TfrmBrowseClass;
    other->SetModule(&module);
    other->Open(TbEmpleado::StaticClass(), 0, 7);
    shell.DockForm(other, -1, true, false);
    window->SelectRow(2);
    // A refusal comes before the question: the operator gets the message and no confirmation is
    // needed.
    TbEmpleado::denyDelete = true;
    window->DeleteClick();
    EXPECT_EQ(shell.Infos().last(), QStringLiteral("El item selecionado no puede ser borrado."));
    TbEmpleado::silentDeny = true;
    const int infos = shell.Infos().size();
    window->DeleteClick();
    EXPECT_EQ(shell.Infos().size(), infos) << "a silent refusal says nothing";
    // The silent flag is still on, yet the question is asked, because that flag has an effect only
    // when the deletion is denied.
    TbEmpleado::denyDelete = false;
    shell.confirmAnswer = false;
    window->DeleteClick();
    EXPECT_EQ(shell.Confirms().last(), QStringLiteral("¿Está seguro de querer eliminar el registro activo?"));
    // After a "no" the stored row keeps its state.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM B_EMPLEADOS WHERE UUID='%1'").arg(kBeto)),
              QStringLiteral("A"));
    shell.confirmAnswer = true;
    window->DeleteClick();
    // Deleting marks the row with D and leaves it in the table; the list hides it because of that
    // mark.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM B_EMPLEADOS WHERE UUID='%1'").arg(kBeto)),
              QStringLiteral("D"));
    EXPECT_EQ(Column(0), QStringList({"Ana", "Carla", "Cant: 2"}));
    // Row 2 held Beto before, so finding Carla there means that the other window loaded its rows
    // again.
    EXPECT_EQ(other->Grid()->Cell(0, 2), QStringLiteral("Carla")) << "the other window of the table refreshed too";
    // TearDown deletes only the window held in the member, so this one is removed here.
    delete other;
}

TEST_F(Browse, TheFilterPanelWaitsForItsParameters) {
    ThreeEmployees();
    // Set before the window opens. The class builds its filter while it declares its properties,
    // and later changes would not reach this window.
    TbEmpleado::withFilter = true;
    TbEmpleado::waitForFilter = true;
    OpenWindow();
    EXPECT_TRUE(window->LoadingPanelShown());
    EXPECT_EQ(window->LoadingPanelText(), kBrowseWaitingText);
    EXPECT_TRUE(window->FilterButtonShown());
    EXPECT_EQ(window->Grid()->Cell(0, 1), QString());
    EXPECT_EQ(window->FilterCombo()->currentText(), QStringLiteral("Ninguno"));
    // Entry 0 of the combo is "Ninguno", so 1 is the first filter the class declares.
    window->FilterChanged(1);
    auto fields = window->FilterPanel()->findChildren<TsoInteger*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(fields.size(), 1);
    // Each line is 22 high, with 30 more around them less 2. The combo and one parameter give 72;
    // without a filter only the combo line is left, which gives 50.
    EXPECT_EQ(window->FilterPanel()->height(), 2 * 22 + 30 - 2);
    fields[0]->SetIntValue(20);
    window->FilterKeyPress();  // Enter in a field
    EXPECT_FALSE(window->LoadingPanelShown());
    // The totals follow the filter: one row matches the number 20, so the count is 1.
    EXPECT_EQ(Column(0), QStringList({"Beto", "Cant: 1"}));
    // The button works as a switch. It was on while the list was filtered, and clicking it off
    // brings back the waiting panel.
    window->Command(QStringLiteral("Filtrar"))->setChecked(false);
    window->FilterClick();
    EXPECT_TRUE(window->LoadingPanelShown()) << "the next Filtrar empties the list again";
    EXPECT_EQ(window->Grid()->Cell(0, 1), QString());
    // "Ninguno" leaves only the combo line
    window->FilterChanged(0);
    EXPECT_TRUE(window->FilterPanel()->findChildren<TsoInteger*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(window->FilterPanel()->height(), 22 + 30 - 2);
}

TEST_F(Browse, TheContextMenuAndTheContextualToolBar) {
    ThreeEmployees();
    OpenWindow();
    QStringList root;
    QMenu* city = nullptr;
    for (QAction* a : window->ContextMenu()->actions()) {
        root << a->text();
        // Only an entry with a sub-menu has a menu, and the list checked below contains a single
        // one, that of CIUDAD.
        if (a->menu()) city = a->menu();
    }
    EXPECT_EQ(root, QStringList({"Ver", "Modificar", "Contar Legajos", "Auditar Registro", "CIUDAD"}))
        << "no sub-menu for the bag";
    ASSERT_NE(city, nullptr);
    QStringList sub;
    for (QAction* a : city->actions()) sub << a->text();
    EXPECT_EQ(sub, QStringList({"Ver", "Modificar"}));
    QStringList buttons;
    for (QAction* a : window->ContextualToolBar()->actions()) buttons << a->text();
    EXPECT_EQ(buttons, QStringList({"Contar", "Auditar"}));
    EXPECT_EQ(window->ContextualToolBar()->actions().value(0)->toolTip(), QStringLiteral("Contar Legajos"));

    // the row's action runs on the row's object; a non-zero answer reloads keeping the row
    ASSERT_TRUE(window->PrepareContextMenu(2));
    // Preparing the menu also selects the row under it, and the actions then work on that
    // selection.
    EXPECT_EQ(window->SelectedKey(), kBeto);
    TCaContar::answer = 1;
    // Order 0 places Aaron above all the others, so Beto moves from row 2 to row 3 when the list
    // is reloaded.
    Employee(QStringLiteral("EMPLEADO-AAA-000000005"), "Aaron", 1, 100, 0);
    // Item 2 is "Contar Legajos", after "Ver" and "Modificar".
    window->ContextualActionClick(window->ContextMenu()->actions().value(2));
    EXPECT_EQ(TCaContar::runs, std::vector<QString>({kBeto}));
    EXPECT_EQ(Column(0).value(0), QStringLiteral("Aaron")) << "reloaded";
    EXPECT_EQ(window->SelectedKey(), kBeto);
    // the sub-menu acts on the referenced object; nothing on an empty link
    city->actions().value(0)->trigger();
    EXPECT_EQ(windows.calls.last(), "View TbCiudad " + kRosario);
    // Carla is found by her key in the hidden column, because the reload has moved the rows. She
    // is the one without a city.
    window->SelectRow(window->Grid()->FindRow(window->BrowseObject()->UuidColumn, kCarla));
    const int before = windows.calls.size();
    city->actions().value(1)->trigger();
    EXPECT_EQ(windows.calls.size(), before);
    // a click from anything but the window's items is refused
    QObject stranger;
    // The sender is how the handler finds the action to run, so an object that belongs to no item
    // cannot be resolved and the call throws.
    EXPECT_THROW(window->ContextualActionClick(&stranger), std::runtime_error);
    EXPECT_FALSE(window->PrepareContextMenu(0)) << "not on the header";
}

// The pictures of the context menu and the contextual tool bar: "Ver" and "Modificar"
// their designed ones; an action its own 16 and 32-pixel pictures, the size it lacks
// made from the other; none without pictures.
TEST_F(Browse, ContextualItemsCarryTheirPictures) {
    ThreeEmployees();
    const QString print = QStringLiteral("JVOBJECTLISTPRINT");
    const QString tile = QStringLiteral("tile:CL:#3060C0");
    struct Case {
        QString image16, image32;
        QPixmap small, large;  // what the items show; null for nothing
    };
    const std::vector<Case> cases = {
        {QString(), QString(), QPixmap(), QPixmap()},
        {print, QString(), ModulePicture(print, 16), ResizedModulePicture(ModulePicture(print, 16), 32)},
        {QString(), tile, ResizedModulePicture(ModulePicture(tile, 32), 16), ModulePicture(tile, 32)},
        {print, tile, ModulePicture(print, 16), ModulePicture(tile, 32)},
    };
    // Pixmaps have no comparison of their own. They are compared as images, brought to one format
    // first so that the same picture stored differently still counts as equal.
    auto same = [](const QPixmap& a, const QPixmap& b) {
        return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    auto shows = [&](const QIcon& icon, const QPixmap& small, const QPixmap& large) {
        // A null small picture stands for no picture at all, and the icon must then be null as a
        // whole.
        if (small.isNull()) return icon.isNull();
        // Both sizes must really be in the icon. Asking for 16 pixels alone would not show it,
        // since an icon scales a larger picture down on request.
        return icon.availableSizes().contains(QSize(16, 16)) && icon.availableSizes().contains(QSize(32, 32)) &&
               same(icon.pixmap(16, 16), small) && same(icon.pixmap(32, 32), large);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.image16 + " / " + c.image32).toStdString());
        // Set before the window is opened, as the action takes the names in its constructor. That
        // is also why each case starts with a new window.
        TCaContar::image16 = c.image16;
        TCaContar::image32 = c.image32;
        delete window.data();
        OpenWindow();
        // The two lists run in parallel: one index gives the same item's small and large picture,
        // with "Ver" at 0 and "Modificar" at 1.
        ASSERT_EQ(window->Contextual16.size(), window->Contextual32.size());
        ASSERT_GE(window->Contextual16.size(), 2);
        const QPixmap view16 = ModulePicture(QStringLiteral("JVOBJECTLISTVIEW"), 16);
        const QPixmap edit16 = ModulePicture(QStringLiteral("JVOBJECTLISTEDIT"), 16);
        // Two null pictures would compare as equal, so the reference has to exist before it is
        // used.
        ASSERT_FALSE(view16.isNull());
        EXPECT_TRUE(same(window->Contextual16[0], view16));
        EXPECT_TRUE(same(window->Contextual16[1], edit16));
        EXPECT_EQ(window->Contextual32[0].size(), QSize(32, 32));

        QMenu* city = nullptr;
        QAction* count = nullptr;
        for (QAction* a : window->ContextMenu()->actions()) {
            if (a->text() == "Ver") {
                EXPECT_TRUE(same(a->icon().pixmap(16, 16), view16));
            }
            if (a->text() == "Modificar") {
                EXPECT_TRUE(same(a->icon().pixmap(16, 16), edit16));
            }
            if (a->text() == "Contar Legajos") count = a;
            if (a->text() == "Auditar Registro") {
                EXPECT_TRUE(a->icon().isNull()) << "the audit names no picture";
            }
            if (a->menu()) city = a->menu();
        }
        // The items are picked out by their text. A changed caption therefore stops the test here,
        // before the pointer is used.
        ASSERT_NE(count, nullptr);
        EXPECT_TRUE(shows(count->icon(), c.small, c.large));
        ASSERT_NE(city, nullptr);
        EXPECT_TRUE(same(city->actions().value(0)->icon().pixmap(16, 16), view16)) << "the sub-menu's Ver";
        QAction* button = window->ContextualToolBar()->actions().value(0);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Contar"));
        EXPECT_TRUE(shows(button->icon(), c.small, c.large));
        EXPECT_EQ(window->ContextualToolBar()->iconSize(), QSize(16, 16));
    }
}

TEST_F(Browse, TheSameClassAndTagReuseTheOpenWindow) {
    // While it exists, a request to browse opens a docked window, where the fixture's recorder
    // would only note it.
    TDesktopWindows desktop;
    ThreeEmployees();
    module.BrowseClass(TbEmpleado::StaticClass(), 3, QStringLiteral("Empleados"), 0, 0, false);
    ASSERT_EQ(shell.DockedForms().size(), 1);
    auto* first = qobject_cast<TfrmBrowseClass*>(shell.DockedForms().value(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Empleados"));
    EXPECT_EQ(first->ImageIndex, 3);
    // Neither the empty title nor the different last argument leads to a second window: class and
    // tag alone decide, and both are the same as before.
    module.BrowseClass(TbEmpleado::StaticClass(), 3, QString(), 0, 0, true);
    EXPECT_EQ(shell.DockedForms().size(), 1);
    module.BrowseClass(TbEmpleado::StaticClass(), 3, QString(), 5, 0, false);
    EXPECT_EQ(shell.DockedForms().size(), 2) << "another tag, another window";
    // No title was passed, so the window takes the caption of its class.
    EXPECT_EQ(qobject_cast<QWidget*>(shell.DockedForms().value(1))->windowTitle(), QStringLiteral("Empleado"));
    // The fixture does not hold these windows. They are deleted here, while the module and the
    // database they use still exist.
    for (QObject* form : shell.DockedForms()) delete form;
}

TEST_F(Browse, ExportWritesEveryConfiguredColumnAndEveryRow) {
    ThreeEmployees();
    OpenWindow();
    // ACTIVO is hidden in the view but still written to the file, whereas the printout leaves out
    // a hidden column.
    window->View()->setColumnHidden(3, true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empleados.csv"));
    SetExportChooser([&](TExportChoice& choice) {
        choice.format = TExportFormat::Csv;
        choice.fileName = file;
        return true;
    });
    window->ExportClick();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Splits at either kind of line end and drops the empty piece after the last one, so the count
    // below covers written lines only.
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // A header, three employees and the totals row.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("NOMBRE,LEGAJO,SUELDO,ACTIVO,INGRESO,MODALIDAD,CIUDAD,REFERENCIA"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Ana,10,")));
    // The average contains a comma, which is also the separator, so the text has to be put in
    // quotes.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Cant: 3,\"Promedio: 23,33\"")));
    // "Imprimir" docks the list's printout
    window->PrintClick();
    ASSERT_FALSE(shell.DockedForms().isEmpty());
    QWidget* preview = qobject_cast<QWidget*>(shell.DockedForms().last());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Impresión de ") + window->windowTitle());
    // Docked by PrintClick and not held by the fixture, so the test removes it.
    delete preview;
}

// ---- without a window

TEST(BrowseCells, CompareCellsByKind) {
    // Comes first because TbEmpleado links to the city and bank classes. No database is needed, as
    // only texts are compared.
    RegisterBindingModel();
    RegisterSystemObjectClass<TbEmpleado>();
    auto o = SystemObjectFactory().Create<TbEmpleado>();
    // These three are added to this one object to cover kinds the class itself does not declare.
    o->AddDoubleProperty(QStringLiteral("CUIT"), 8);
    o->AddDateTimeProperty(QStringLiteral("ALTA"));
    o->AddTimeProperty(QStringLiteral("HORA"));
    struct Case {
        const char* property;
        const char* x;
        const char* y;
        // Says how the column groups its dates, as the cases show: 0 a plain value, 1 month and
        // year, 2 the year, 3 a span of days and hours. With 1 the year outweighs the month, so
        // "Marzo de 2020" comes before "febrero de 2021".
        int mode;
        // 1 when x comes after y, -1 when before, 0 when equal. Dates are read day first:
        // "02/01/2020" is 2 January and precedes 1 February, though as plain text it would follow.
        int expected;
    } cases[] = {
        {"LEGAJO", "1.000", "200", 0, 1},
        {"LEGAJO", "abc", "0", 0, 0},  // unreadable: 0
        {"SUELDO", "$ 1.000,00", "$ 200,00", 0, 1},
        {"SUELDO", "-$ 50,00", "$ 200,00", 0, -1},
        {"SUELDO", "12,5 %", "9 %", 0, 1},
        {"CUIT", "20-12345678-9", "30-00000000-0", 0, -1},  // the dashes dropped: 20123456789 < 30000000000
        {"INGRESO", "02/01/2020", "01/02/2020", 0, -1},
        {"INGRESO", "", "01/01/1990", 0, -1},  // the zero date first
        {"INGRESO", "Marzo de 2020", "febrero de 2021", 1, -1},
        {"INGRESO", "Diciembre de 2020", "Enero de 2020", 1, 1},
        {"INGRESO", "2021", "2020", 2, 1},
        {"INGRESO", "2 días 03:00", "1 día 23:59", 3, 1},
        {"INGRESO", "05:00", "1 día", 3, -1},
        {"ALTA", "01/01/2020 10:00:00", "01/01/2020 09:59:59", 0, 1},
        {"HORA", "08:30", "08:15", 0, 1},
        {"NOMBRE", "ana", "Ana", 0, 0},
        {"NOMBRE", "beto", "Ana", 0, 1},
        {"MODALIDAD", "Mensual", "Quincenal", 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.property) + ": " + k.x + " / " + k.y);
        const TSystemProperty& p = *o->PropertyByName(QString::fromLatin1(k.property));
        EXPECT_EQ(CompareCells(p, QString::fromUtf8(k.x), QString::fromUtf8(k.y), false, k.mode), k.expected);
        // Descending only flips the sign, so equal cells stay equal in both directions.
        EXPECT_EQ(CompareCells(p, QString::fromUtf8(k.x), QString::fromUtf8(k.y), true, k.mode), -k.expected);
    }
}

TEST(BrowseCells, SortingMovesWholeRowsAndKeepsTiesInOrder) {
    RegisterBindingModel();
    RegisterSystemObjectClass<TbEmpleado>();
    auto o = SystemObjectFactory().Create<TbEmpleado>();
    TGridConfig config;
    TBrowseGrid grid;
    // Creates the configuration's columns from the class. It has to run before FindColumn, whose
    // result is used at once.
    ReconcileColumns(config, *o, false);
    // Position 0 is the main criterion and 1 breaks its ties. The salary keeps its ascending
    // default, and the name gets Direction 1, which is descending.
    config.FindColumn(QStringLiteral("SUELDO"))->SortPosition = 0;
    config.FindColumn(QStringLiteral("NOMBRE"))->SortPosition = 1;
    config.FindColumn(QStringLiteral("NOMBRE"))->Direction = 1;
    // Assigns the grid columns, the hidden key's among them, so it has to come before the cells
    // are filled through UuidColumn.
    BuildColumns(config, *o, grid, false);
    const char* rows[][3] = {{"b", "$ 10,00", "K1"},
                             {"a", "$ 5,00", "K2"},
                             {"c", "$ 10,00", "K3"},
                             {"a", "$ 10,00", "K4"},
                             {"x", "-$ 1,00", "K5"}};
    for (int r = 0; r < 5; ++r) {
        grid.SetCell(0, r + 1, QString::fromLatin1(rows[r][0]));
        grid.SetCell(2, r + 1, QString::fromLatin1(rows[r][1]));
        // The key is written beside the visible cells. Reading the keys back after sorting shows
        // whether whole rows were moved.
        grid.SetCell(o->UuidColumn, r + 1, QString::fromLatin1(rows[r][2]));
    }
    SortRows(grid, config, *o, false, 5);
    QStringList keys;
    for (int r = 1; r <= 5; ++r) keys << grid.Cell(o->UuidColumn, r);
    // K5 has -1 and K2 has 5. The other three share 10 and follow by name downwards: c is K3, b is
    // K1 and a is K4.
    EXPECT_EQ(keys, QStringList({"K5", "K2", "K3", "K1", "K4"}));
}

TEST(BrowseColumns, DefaultWidthsByKind) {
    RegisterBindingModel();
    RegisterSystemObjectClass<TbEmpleado>();
    auto o = SystemObjectFactory().Create<TbEmpleado>();
    TCalculatedProperty* calc = o->AddCalculatedProperty(QStringLiteral("CALC"), QString(), 1, 0);
    o->AddDateTimeProperty(QStringLiteral("ALTA"));
    o->AddTimeProperty(QStringLiteral("HORA"));
    struct Case {
        const char* property;
        // The two kinds of window differ only for the calculated property, which gets 120 in a
        // browse and 80 in a lookup.
        int browse, lookup;
    } cases[] = {{"NOMBRE", 210, 210},  {"LEGAJO", 60, 60},   {"ACTIVO", 40, 40},       {"NOTAS", 100, 100},
                 {"MODALIDAD", 63, 63}, {"CIUDAD", 120, 120}, {"REFERENCIA", 120, 120}, {"CALC", 120, 80}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.property);
        const TSystemProperty& p = *o->PropertyByName(QString::fromLatin1(k.property));
        // This width looks at the kind alone, whereas DefaultColumnWidth also makes room for the
        // caption and takes the larger of the two.
        EXPECT_EQ(KindColumnWidth(p, false), k.browse);
        EXPECT_EQ(KindColumnWidth(p, true), k.lookup);
        // never narrower than the header's caption ("ACTIVO", "MODALIDAD" are wider than their kind's)
        const int header = QFontMetrics(QFont()).horizontalAdvance(p.GetCaption().toUpper()) + 12;
        // The caption is measured in capitals with 12 pixels added, so the expected value adapts
        // to the font of the machine running the test.
        EXPECT_EQ(DefaultColumnWidth(p, false), std::max(k.browse, header));
        EXPECT_EQ(DefaultColumnWidth(p, true), std::max(k.lookup, header));
    }
    (void)calc;
    // amounts, dates and times: never narrower than the kind's width, and wide enough
    // for their widest text in the lists' font (an amount of eleven integer digits)
    const QFontMetrics metrics{QFont()};
    // Only lower bounds are checked, because the exact widths depend on the font. The sample
    // amount has a minus sign and a currency mark, so that a negative total fits as well.
    const struct {
        const char* property;
        int least;
        QString widest;
    } fitted[] = {{"SUELDO", 60, QStringLiteral("-$ 99.999.999.999,00")},
                  {"INGRESO", 66, QStringLiteral("00/00/0000")},
                  {"ALTA", 70, QStringLiteral("00/00/0000 00:00:00")},
                  {"HORA", 50, QStringLiteral("00:00:00")}};
    for (const auto& k : fitted) {
        SCOPED_TRACE(k.property);
        const int width = DefaultColumnWidth(*o->PropertyByName(QString::fromLatin1(k.property)), false);
        EXPECT_GE(width, k.least);
        EXPECT_GE(width, metrics.horizontalAdvance(k.widest) + 8) << k.widest.toStdString();
    }
}

TEST_F(Browse, PathsAndObjectsRebuiltFromARow) {
    ThreeEmployees();
    OpenWindow();
    // Created with a key and no owner, the object comes up with its stored values, the link to the
    // city among them.
    auto row = SystemObjectFactory().Create<TbEmpleado>(nullptr, kBeto);
    // An empty path means the starting object itself.
    EXPECT_EQ(ResolveObjectPath(row.get(), QString()), row.get());
    TSystemObject* city = ResolveObjectPath(row.get(), QStringLiteral("CIUDAD"));
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->Uuid, kRosario);
    // A text property leads to no object, and neither does a name that the city lacks in the line
    // below. Both give null, not an error.
    EXPECT_EQ(ResolveObjectPath(row.get(), QStringLiteral("NOMBRE")), nullptr);
    EXPECT_EQ(ResolveObjectPath(row.get(), QStringLiteral("CIUDAD.NADA")), nullptr);
    // a row rebuilt into a fresh object
    auto rebuilt = SystemObjectFactory().Create<TbEmpleado>();
    LoadObjectFromRow(*rebuilt, *window->BrowseObject(), *window->Grid(), 2);
    // Row 2 is Beto in the initial order. His key and the city's both come from hidden cells,
    // since the shown name "Rosario" could not identify the city.
    EXPECT_EQ(rebuilt->Uuid, kBeto);
    EXPECT_EQ(dynamic_cast<TLinkedObjectProperty*>(rebuilt->PropertyByName(QStringLiteral("CIUDAD")))->GetLinkedUuid(),
              kRosario);
}

TEST_F(Browse, AClassThatFillsItsOwnGridGetsNoAuditAndItsObjectsComeFromTheRows) {
    RegisterSystemObjectClass<TbInforme>();
    // The list is static and not part of TbEmpleado::Reset, so it is emptied before use.
    TCaLeerFila::seen.clear();
    // OpenWindow would open the employee class, so the window is built here. Keeping it in the
    // same member leaves its deletion to TearDown.
    window = new TfrmBrowseClass;
    window->SetModule(&module);
    window->Open(TbInforme::StaticClass(), 0, 0);
    QStringList root;
    for (QAction* a : window->ContextMenu()->actions()) root << a->text();
    EXPECT_EQ(root, QStringList({"Leer Fila"}));
    TSystemObject* browse = window->BrowseObject();
    EXPECT_EQ(window->Grid()->Cell(0, 1), QStringLiteral("Ana"));
    EXPECT_EQ(window->Grid()->Cell(1, 2), QStringLiteral("1.200"));
    // the property not shown keeps its text in a hidden cell
    EXPECT_EQ(window->Grid()->Cell(browse->PropertyByName(QStringLiteral("OCULTO"))->ColumnIndex(), 2),
              QStringLiteral("y"));
    window->SelectRow(2);
    window->ContextualActionClick(window->ContextMenu()->actions().value(0));
    // The number shown as "1.200" arrives as 1200. The row is not in a table, so the object can
    // only have been rebuilt from the grid's cells.
    EXPECT_EQ(TCaLeerFila::seen, QStringList({"Beto/1200"}));
}

TEST_F(Browse, ACellsTextIsItsHintOnlyWhenTheColumnCutsIt) {
    ThreeEmployees();
    OpenWindow();
    QTableView* view = window->View();
    auto hint = [&] {
        const QRect cell = view->visualRect(window->Grid()->index(2, 0));  // "Carla"
        // Imitates the pointer resting on the middle of the cell. sendEvent handles it at once, so
        // the tooltip's state can be read straight afterwards without waiting.
        QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The wide column is tried first. In the other order, a hint still showing from the narrow
    // column could be taken for this one's.
    view->setColumnWidth(0, 300);
    EXPECT_EQ(hint(), QString());
    view->setColumnWidth(0, 12);
    EXPECT_EQ(hint(), QStringLiteral("Carla"));
}

}  // namespace
