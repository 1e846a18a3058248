// ctest-labels: data ui
// The program's menus and toolbar on a fresh database, as the modules register them:
// the whole menu tree, paths that meet whatever their case and ampersands, "Ayuda" by
// the files beside the executable, the toolbar from the user's quick-access rows,
// shared pictures, and every entry doing something or saying it cannot yet.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "Collaboration/Agenda/AgendaPersonalWindow.h"
#include "Collaboration/Chat/ChatForm.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/IconTheme.h"
#include "Framework/Ui/GridConfigDialog.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/RunProcess.h"
#include "Shell/ActionsManager.h"
#include "Shell/BrowseWindow.h"
#include "Shell/DesktopWalk.h"
#include "Shell/DesktopWindows.h"
#include "Shell/MainWindow.h"
#include "Shell/QuickAccessWindow.h"
#include "Shell/Startup.h"
#include "Shell/SupportModule.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Dialogs that remember each text and whether the menus were enabled when it showed.
class TMenuDialogs : public IDialogs {
public:
    // The reference is bound while the fixture's pointer is still null. Because it refers to the
    // pointer itself and not to a copy, the window SetUp creates later is seen here without
    // telling this object.
    explicit TMenuDialogs(TfrmPrincipal*& window) : window_(window) {}
    // Records the question and answers No, so an entry that asks before deleting stops at its
    // question and changes nothing.
    bool ConfirmMessage(const QString& text, bool) override {
        Note(text);
        return false;
    }
    void InfoMessage(const QString& text) override { Note(text); }
    // The prefix keeps error boxes apart from information boxes in the one list, so a test can
    // expect "ERROR No se puede agregar." and not merely the words.
    void ErrorMessage(const QString& text) override { Note(QStringLiteral("ERROR ") + text); }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    // The callback is dropped without being called, so work handed to a progress box is not done
    // in these tests.
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
    QStringList texts;
    // Counts the boxes that came up while the menus could still be used. The tests expect it to
    // stay at 0.
    int shownWhileEnabled = 0;

private:
    // Box texts of both kinds and questions end here. The pointer is tested first because it is
    // null until SetUp has made the window.
    void Note(const QString& text) {
        texts << text;
        if (window_ && window_->MenusEnabled()) ++shownWhileEnabled;
    }
    TfrmPrincipal*& window_;
};

// Writes a menu as text, depth first, one line per action with two blanks for each level. "Azul"
// lies under "Archivo", "Configuración" and "Esquema de Colores", so its depth is 3 and it gets
// six blanks. Separators leave no line, so a comparison with this text says nothing about them.
QString TreeText(const QList<QAction*>& actions, int depth) {
    QString text;
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        text += QString(depth * 2, QChar(' ')) + a->text() + QChar('\n');
        if (a->menu()) text += TreeText(a->menu()->actions(), depth + 1);
    }
    return text;
}

// Gathers the entries that can be triggered, in menu order: an action with a submenu is replaced
// by what the submenu holds, and separators are left out. It appends to the list it is given and
// does not empty it first.
void CollectEntries(const QList<QAction*>& actions, QList<QAction*>& entries) {
    for (QAction* a : actions) {
        if (a->menu())
            CollectEntries(a->menu()->actions(), entries);
        else if (!a->isSeparator())
            entries << a;
    }
}

// Each test gets its own database, main window, actions manager and desktop. Menus are not built
// in SetUp, because some tests register actions of their own or need only one module's; those that
// want the full desktop call BuildDesktop.
class MenuTree : public ::testing::Test {
protected:
    // The classes are registered and the database structure is checked before the window and its
    // managers exist. The recording dialogs go in last, so a box shown during these first steps is
    // not in their list.
    void SetUp() override {
        RegisterProgramClasses();
        SystemModuleManager().CheckDatabaseStructure(false);
        window = new TfrmPrincipal();
        actions = std::make_unique<TSystemActionsManager>();
        windows = std::make_unique<TDesktopWindows>();
        SetDialogs(&dialogs);
    }
    // The dialogs object is a member of the fixture and dies with it, so the global pointer to it
    // is dropped before the desktop is taken down.
    void TearDown() override {
        SetDialogs(nullptr);
        TakeDownDesktop(window, actions, windows);
    }
    // The order matters: the menu and the toolbar are built from the actions and buttons the
    // modules have registered, so registration comes first. The user chooses whose quick-access
    // rows shape the toolbar.
    void BuildDesktop(const QString& user = QString()) {
        SystemModuleManager().RegisterModuleActions();
        actions->BuildMenu(window);
        actions->BuildToolbar(window, user);
    }
    // Gives one string per toolbar, its object name and then its button texts, such as
    // "Main:Chat,Alta de Tarea,Agenda Personal". Only direct children of the window count, so a
    // toolbar inside a docked form is not taken for one of the desktop's.
    QStringList Groups() const {
        QStringList g;
        for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            g << bar->objectName() + ":" + [bar] {
                QStringList b;
                for (QAction* a : bar->actions()) b << a->text();
                return b.join(",");
            }();
        return g;
    }
    // Reads the captions of the users module from the registered actions, so the tests need not
    // spell them out. It must run after registration; before that the list is empty.
    QStringList UsersEntries() const {
        QStringList entries;
        for (int i = 0; i < actions->ActionCount(); ++i)
            if (actions->ActionAt(i)->module == QLatin1String("tmodulepermisosyusuarios"))
                entries << actions->ActionAt(i)->caption;
        return entries;
    }
    // Declared first, so it is constructed before the other members and destroyed after them.
    TTestDatabase db;
    TfrmPrincipal* window = nullptr;
    std::unique_ptr<TSystemActionsManager> actions;
    std::unique_ptr<TDesktopWindows> windows;
    // Must stay below the window pointer it refers to, as members are initialised in the order of
    // their declaration.
    TMenuDialogs dialogs{window};
};

// The menu is compared as one text, so a wrong name, level or position shows up in the same check.
// "Salir" closes the "Archivo" menu, after what the modules put there.
TEST_F(MenuTree, TheWholeTreeInTheModulesOrder) {
    BuildDesktop();
    QString users;
    // Two blanks are depth 1: these entries are expected directly under "Archivo", ahead of the
    // quick-access entry.
    for (const QString& e : UsersEntries()) users += "  " + e + "\n";
    const QString expected =
        QString::fromUtf8("Archivo\n") + users +
        QString::fromUtf8(
            "  Configurar Accesos Rápidos\n"
            "  Configuración\n"
            "    Configuración del Backup\n"
            "    Configuración de Envío de Mails\n"
            "    Numeración del Sistema\n"
            "    Esquema de Colores\n"
            "      Azul\n"
            "      Rojo\n"
            "      Verde\n"
            "      Amarillo\n"
            "      Marron\n"
            "      Gris\n"
            "    Impresoras del Equipo\n"
            "    Diseño de Comprobantes\n"
            "      Recibo de Sueldo\n"
            "  Backup del Sistema\n"
            "  Correcciones\n"
            "    Eliminar Numeradores Duplicados\n"
            "    Eliminar Definitivamente Todos los Registros Borrados\n"
            "  Chat del Sistema\n"
            "  Salir\n"
            "Ayuda\n"
            "  Acerca De\n"
            "Tablas\n"
            "  Empresas\n  Ganancias\n  Bancos y Sucursales\n  Tipos de Cuentas Bancarias\n  Actividad\n"
            "  Calificaciones\n  Tareas\n  Sectores\n  Modalidades\n  Sindicatos\n  Condición\n  Siniestrado\n"
            "  Obras Sociales\n  Situaciones de revista\n  Tipo de Empleador\n  Zona\n  Paises\n  Provincias\n"
            "  Ciudades\n"
            "Liquidación\n"
            "  Liquidaciones\n  Alta de Liquidación\n  Empleados\n  Conceptos\n  Deducciones\n  Variables\n"
            "  Agregado de Conceptos a Empleados\n  Borrado de Conceptos a Empleados\n"
            "AFIP\n"
            "  Liquidaciones F931\n  Alta de Liquidación F931\n  Liquidaciones LSD\n  Alta de Liquidación LSD\n"
            "  Conceptos F931\n  Conceptos LSD\n"
            "Pagos\n"
            "  Ordenes de Pago de Haberes\n  Alta de Ordenes de Pago de Haberes\n"
            "Reportes\n"
            "  Recibos de Sueldo\n  Detalle Recibos de Sueldo\n  Asistencia de Empleados\n"
            "Agenda\n"
            "  Grupos de Usuarios\n  Grupos de Trabajo\n  Registros de Agenda\n  Tareas de Agenda\n"
            "  Alta de Tarea de Agenda\n  Agenda Personal\n  Emails\n");
    // Both sides become std::string so that a failure prints readable text and the lines that
    // differ.
    EXPECT_EQ(TreeText(window->menuBar()->actions(), 0).toStdString(), expected.toStdString());
}

TEST_F(MenuTree, TheAttendanceModuleIsTheLastOneRegistered) {
    const int count = SystemModuleManager().ModuleCount();
    ASSERT_GT(count, 0);
    TSystemModuleItem* last = SystemModuleManager().ModuleAt(count - 1);
    EXPECT_EQ(last->className, QStringLiteral("tmoduloasistencia"));
    // An assertion and not an expectation, because the next line reads through the pointer.
    ASSERT_NE(last->package, nullptr);
    EXPECT_EQ(last->package->packageName, QStringLiteral("Asistencia.bpl"));
}

// Five actions from two modules have to end in two top menus. "&Archivo" and "archivo" are the
// same place, as are "Archivo\Configuración" and "ARCHIVO\&configuración", and each menu shows the
// spelling of the path that came first.
TEST_F(MenuTree, PathsMeetWhateverTheirAmpersandsAndCase) {
    // Two different modules are used so that the paths are seen to meet across modules and not
    // just within one.
    TSystemModule uno(SystemModuleManager().FindModule("TdmEstandar"));
    TSystemModule dos(SystemModuleManager().FindModule("TdmSupport"));
    actions->AddAction("Primera", "&Archivo", &uno, -1, 0, 0);
    actions->AddAction("Segunda", "archivo", &dos, -1, 1, 0);
    actions->AddAction("Tercera", "Archivo\\Configuración", &uno, -1, 2, 0);
    actions->AddAction("Cuarta", "ARCHIVO\\&configuración", &dos, -1, 3, 0);
    // The path ends in a separator, which must not add a nameless level: "Quinta" hangs directly
    // under "Otro". The shortcut is handed over as one combined number of modifier and key.
    actions->AddAction("Quinta", "Otro\\", &dos, -1, 4, QKeySequence(Qt::CTRL | Qt::Key_Q)[0].toCombined());
    // A plain main window is enough for BuildMenu. "Salir" appears in the result although no
    // action here registers it, and it lands in the menu first written as "&Archivo".
    QMainWindow target;
    actions->BuildMenu(&target);
    EXPECT_EQ(TreeText(target.menuBar()->actions(), 0).toStdString(),
              QString::fromUtf8("&Archivo\n  Primera\n  Segunda\n  Configuración\n    Tercera\n    Cuarta\n  Salir\n"
                                "Otro\n  Quinta\n")
                  .toStdString());
    QList<QAction*> entries;
    CollectEntries(target.menuBar()->actions(), entries);
    // "Otro" is the last top menu and "Quinta" its only entry, so the last entry collected is the
    // one with Ctrl+Q.
    EXPECT_EQ(entries.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Runs the registration of the support module alone, once for each combination of the two files,
// and compares the captions it leaves in the actions manager.
TEST_F(MenuTree, HelpHoldsOnlyTheAboutBoxUnlessTheFilesAreThere) {
    QTemporaryDir folder;
    // The environment is one object for the whole process, so its path is kept here and put back
    // at the end; later tests would otherwise look in a temporary folder that is gone.
    const QString saved = TAppEnvironment::Instance().ExecutablePath();
    // No file named "tarvelo" is created. The path only has to name the folder in which the help
    // files are looked for.
    TAppEnvironment::Instance().SetExecutablePath(folder.filePath("tarvelo"));
    const struct {
        bool help, support;
        QStringList entries;
    } cases[] = {
        {false, false, {"Acerca De"}},
        {true, false, {"Ayuda del Sistema", "Acerca De"}},
        {false, true, {"Soporte On-Line", "Acerca De"}},
        {true, true, {"Ayuda del Sistema", "Soporte On-Line", "Acerca De"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.join(",").toStdString());
        // Both files are removed before each case because the folder is shared: without this the
        // help file made for the second case would still be there in the third, which expects only
        // "Soporte On-Line".
        QFile::remove(folder.filePath("Tarvelo.chm"));
        QFile::remove(folder.filePath("SoporteCorvanel20.exe"));
        // Opening for writing creates an empty file, and the temporary object closes it at once.
        // Its presence is what counts here, not its content.
        if (c.help) QFile(folder.filePath("Tarvelo.chm")).open(QIODevice::WriteOnly);
        if (c.support) QFile(folder.filePath("SoporteCorvanel20.exe")).open(QIODevice::WriteOnly);
        // The manager keeps what the previous case registered, so it is emptied before the module
        // registers again.
        actions->Clear();
        TSystemModuleItem* item = SystemModuleManager().FindModule("TdmSupport");
        // The instance read on the next line is used between this call and the matching
        // ReleaseModule below.
        SystemModuleManager().AcquireModule(item);
        item->instance->RegisterActions();
        QStringList entries;
        for (int i = 0; i < actions->ActionCount(); ++i) {
            EXPECT_EQ(actions->ActionAt(i)->path, "Ayuda");
            entries << actions->ActionAt(i)->caption;
        }
        EXPECT_EQ(entries, c.entries);
        SystemModuleManager().ReleaseModule(item);
        // The module's item has an action list of its own beside the manager's, and it is emptied
        // too, so that the next case begins without the entries of this one.
        item->actions.clear();
    }
    TAppEnvironment::Instance().SetExecutablePath(saved);
}

// No row exists for the empty user, so the toolbar shows the full set of buttons. Each string of
// the list is one bar, and the order of the bars is checked along with that of the buttons.
TEST_F(MenuTree, WithoutRowsEveryButtonInGroupsOfTheirFirstButton) {
    BuildDesktop();
    EXPECT_EQ(Groups(), QStringList({"Estandar:Conceptos,Empleados,Empresas,Liquidaciones,Liquidaciones F931,"
                                     "Liquidaciones LSD,Ordenes de Pago de Haberes",
                                     "Main:Chat,Alta de Tarea,Agenda Personal"}));
    QToolBar* main = window->findChild<QToolBar*>("Main");
    ASSERT_NE(main, nullptr);
    // The button carries the short text "Chat", while its tool tip has the longer wording of the
    // menu entry.
    EXPECT_EQ(main->actions()[0]->toolTip(), "Chat del Sistema");
}

// For U1 the rows by ORDEN are: 0 Chat, 1 an event no button has, 2 Empleados, 3 Conceptos, and 4
// Empresas with state "D". The unknown one and the "D" one drop out. "Main" comes first because
// Chat is the first button, then "Estandar" with Empleados before Conceptos.
TEST_F(MenuTree, QuickAccessRowsOrderTheButtonsAndUnknownEventsAreSkipped) {
    const struct {
        const char* user;
        const char* event;
        int order;
        const char* estado;
    } rows[] = {
        {"U1", "@BrowseClass:TConcepto", 3, "A"},
        {"U1", "IrAChat", 0, "A"},
        {"U1", "NoExisteMas", 1, "A"},
        {"U1", "@BrowseClass:TPersonal", 2, "A"},
        {"U1", "@BrowseClass:TEmpresa", 4, "D"},
        {"U2", "DoOnAgendaPersonal", 0, "A"},
        {"U3", "NoExisteMas", 0, "A"},
    };
    // The key is the user followed by the order, such as "U13", so it is unique as long as no user
    // has two rows with the same order. U1's rows go in as 3, 0, 1, 2, 4, so the expected sequence
    // can only come from the ORDEN column.
    for (const auto& r : rows)
        db.Exec(QString("INSERT INTO CONFIGURACION_USR_TLB (UUID, USUARIO, EVENT, ORDEN, ESTADO) VALUES "
                        "('%1%2', '%1', '%3', %2, '%4')")
                    .arg(r.user)
                    .arg(r.order)
                    .arg(r.event, r.estado));
    const struct {
        const char* user;
        QStringList groups;
    } cases[] = {
        {"U1", {"Main:Chat", "Estandar:Empleados,Conceptos"}},
        {"U2", {"Main:Agenda Personal"}},
        {"U3", {}},  // only events no button has: an empty toolbar area
        {"U4",
         {"Estandar:Conceptos,Empleados,Empresas,Liquidaciones,Liquidaciones F931,Liquidaciones LSD,"
          "Ordenes de Pago de Haberes",
          "Main:Chat,Alta de Tarea,Agenda Personal"}},
    };
    // One registration serves the four cases, since only the toolbars differ from user to user.
    SystemModuleManager().RegisterModuleActions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The bars of the previous user are deleted at once, not later, so that Groups finds just
        // those built for this one. The loop walks a list of its own, so deleting children of the
        // window does not disturb it.
        for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) delete bar;
        actions->BuildToolbar(window, c.user);
        EXPECT_EQ(Groups(), c.groups);
    }
}

// A picture is known by its module and its index there; entries that ask for the same pair get the
// same place in the shared lists.
TEST_F(MenuTree, OneSharedPicturePerModuleAndIndex) {
    BuildDesktop();
    std::set<std::pair<QString, int>> expected;
    QMap<QString, int> shared;
    for (int i = 0; i < actions->ActionCount(); ++i) {
        const TSystemAction* a = actions->ActionAt(i);
        // A negative index means an entry without a picture, so it has no place to compare.
        if (a->imageIndex < 0) continue;
        shared[a->module + ":" + a->caption] = a->imageIndex;
    }
    // menu "Conceptos" and toolbar "Conceptos" of the payroll module, and "AFIP" entries with image 19
    int toolbarConceptos = -1;
    // The value stays at -1 if no button has this caption. That cannot pass for a match, as the
    // map above holds no negative index.
    for (int i = 0; i < actions->ToolbarItemCount(); ++i)
        if (actions->ToolbarItemAt(i)->caption == "Conceptos") toolbarConceptos = actions->ToolbarItemAt(i)->imageIndex;
    EXPECT_EQ(toolbarConceptos, shared["tdmtarvelo:Conceptos"]);
    EXPECT_EQ(shared["tdmtarvelo:Conceptos F931"], shared["tdmtarvelo:Conceptos"]);
    EXPECT_NE(shared["tdmtarvelo:Empleados"], shared["tdmtarvelo:Conceptos"]);
    // the payroll module uses 30 different pictures; "Eliminar..." has none
    std::set<int> tarvelo;
    // A set counts different pictures and not entries: two entries sharing one picture add a
    // single element.
    for (int i = 0; i < actions->ActionCount(); ++i)
        if (actions->ActionAt(i)->module == "tdmtarvelo" && actions->ActionAt(i)->imageIndex >= 0) {
            tarvelo.insert(actions->ActionAt(i)->imageIndex);
        }
    EXPECT_EQ(tarvelo.size(), 30u);
    for (int i = 0; i < actions->ActionCount(); ++i) {
        if (actions->ActionAt(i)->caption.startsWith("Eliminar")) {
            EXPECT_EQ(actions->ActionAt(i)->imageIndex, -1);
        }
    }
    // both lists stay in step; a module with 16-pixel pictures only gets enlarged ones
    EXPECT_GT(actions->ImageCount(), 0);
    // This has to run before the empty place is made further down, because a null pixmap measures
    // 0 x 0 and would fail the size check.
    for (int i = 0; i < actions->ImageCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions->Image16(i).size(), QSize(16, 16));
        EXPECT_EQ(actions->Image32(i).size(), QSize(32, 32));
    }
    // an index beyond the module's pictures leaves an empty place, asked again: the same
    TSystemModule* estandar = nullptr;
    TSystemModuleItem* item = SystemModuleManager().FindModule("TdmEstandar");
    // RegisterModuleImage is given the module's instance, so the module is held until the last
    // question about its pictures has been asked.
    SystemModuleManager().AcquireModule(item);
    estandar = item->instance;
    // From here the count may grow by exactly one. The first request for picture 99 adds a place,
    // the second returns that same place, and the lookup of 98 adds none.
    const int before = actions->ImageCount();
    const int empty = actions->RegisterModuleImage(estandar, 99);
    EXPECT_EQ(actions->ImageCount(), before + 1);
    EXPECT_TRUE(actions->Image16(empty).isNull());
    EXPECT_EQ(actions->RegisterModuleImage(estandar, 99), empty);
    EXPECT_EQ(actions->GetImageIndex(estandar, 98), -1);  // asked, not added
    EXPECT_EQ(actions->ImageCount(), before + 1);
    SystemModuleManager().ReleaseModule(item);
}

// The class behind each menu entry that creates a row.
static QString CreateEntryClass(const QString& caption) {
    // Built once, on the first call. A caption that is not in the map gives an empty name.
    static const QMap<QString, QString> classes = {
        {QStringLiteral("Alta de Liquidación"), QStringLiteral("TLiquidacion")},
        {QStringLiteral("Alta de Liquidación F931"), QStringLiteral("TLiquidacionF931")},
        {QStringLiteral("Alta de Liquidación LSD"), QStringLiteral("TLiquidacionLSD")},
    };
    return classes.value(caption);
}

// Triggers the menu entries one after another and sorts each result into one kind: a record or
// process window, the agenda, a known message, a browse window, a refusal to add, or the text for
// what is not available. The branches are tried in that order, so a window that opened is
// recognised before any message is expected.
TEST_F(MenuTree, EveryEntryDoesItsWorkOrSaysItIsNotAvailableYet) {
    // Set before the desktop is built and cleared at the end, because the data manager is global
    // and outlives this test.
    TSystemDataManager::Global()->OperatorUuid = "ADMIN";  // seeded in 'ADMINS'
    BuildDesktop("ADMIN");
    window->show();
    const QString savedAbout;
    auto aboutShown = 0;
    // The function is kept and replaced by a counter, so that triggering "Acerca De" puts up no
    // real box. The kept one is put back at the end.
    auto saved = TdmSupport::ShowAbout();
    TdmSupport::ShowAbout() = [&] { ++aboutShown; };
    QList<QAction*> entries;
    CollectEntries(window->menuBar()->actions(), entries);
    const QStringList users = UsersEntries();
    // Maps a caption to the exact text of its box. An empty text means that nothing is compared in
    // the loop; those two entries are checked after it, by the count of about boxes and by the
    // open quick-access window.
    const QMap<QString, QString> special = {
        {"Configurar Accesos Rápidos", ""},
        {"Azul",
         "Se registró la solicitud de cambio de esquema de colores activando el color Azul.\rReinicie el "
         "sistema para ver el cambio."},
        {"Gris",
         "Se registró la solicitud de cambio de esquema de colores activando el color Gris.\rReinicie el "
         "sistema para ver el cambio."},
        {"Eliminar Numeradores Duplicados", "Proceso completado.\rSe han eliminado 0 claves."},
        // asked first; the boxes answer No
        {"Eliminar Definitivamente Todos los Registros Borrados",
         "Se eliminarán definitivamente todos los registros borrados. ¿Continuar?"},
        {"Acerca De", ""},
    };
    int checked = 0, browses = 0;
    QList<QWidget*> seen;
    // the browse window an entry opened: docked, and not there before
    auto NewBrowseWindow = [&]() -> TfrmBrowseClass* {
        TfrmBrowseClass* found = nullptr;
        for (QWidget* w : DockedForms())
            if (auto* b = qobject_cast<TfrmBrowseClass*>(w); b && !seen.contains(w)) {
                seen.append(w);
                found = b;
            }
        return found;
    };
    for (QAction* entry : entries) {
        const QString caption = entry->text();
        // "Salir" is left out because it would end the session under test, and the entries of the
        // users module are not covered here.
        if (caption == "Salir" || users.contains(caption)) continue;
        SCOPED_TRACE(caption.toStdString());
        dialogs.texts.clear();
        dialogs.shownWhileEnabled = 0;
        // Taken before the trigger, so that the windows found afterwards can be told from those
        // already docked.
        const QList<QWidget*> before = DockedForms();
        entry->trigger();
        // No event loop runs in the test, so whatever the entry posted has to be delivered by hand
        // before the result is looked at.
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        // the record and process windows a class of this program opens
        QList<TfrmBase*> opened;
        for (QWidget* w : DockedForms())
            if (!before.contains(w) && (qobject_cast<TfrmObjectWindow*>(w) || qobject_cast<TfrmRunProcess*>(w) ||
                                        qobject_cast<TfrmChat*>(w) || qobject_cast<TfrmEditorComprobante*>(w)))
                opened << qobject_cast<TfrmBase*>(w);
        if (!opened.isEmpty()) {
            EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join('\n').toStdString();
            // These windows are closed again so they do not pile up while the remaining entries
            // run.
            for (TfrmBase* form : opened) form->ForceClose();
            for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        } else if (caption == QLatin1String("Agenda Personal")) {
            // the personal agenda opens once, or comes forward
            EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join('\n').toStdString();
            EXPECT_NE(FindDockedForm<TfrmAgendaPersonal>(), nullptr);
        } else if (special.contains(caption)) {
            if (!special[caption].isEmpty()) {
                EXPECT_EQ(dialogs.texts, QStringList({special[caption]}));
            }
        } else if (QStringList({"Rojo", "Verde", "Amarillo", "Marron"}).contains(caption)) {
            // There must be one text before it is read by index; a missing box ends the test here
            // instead of reading past the list.
            ASSERT_EQ(dialogs.texts.size(), 1);
            EXPECT_TRUE(dialogs.texts[0].contains(caption));
        } else if (TfrmBrowseClass* browse = NewBrowseWindow()) {
            // a list opens docked, with no box (a failing list query would show one)
            EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QChar('\n')).toStdString();
            // The loading panel may still be up, but only with its waiting text. Any other text on
            // a visible panel fails the test.
            EXPECT_FALSE(browse->LoadingPanelShown() && browse->LoadingPanelText() != kBrowseWaitingText);
            ++browses;
        } else if (const TSystemObjectClass* declared = FindSystemObjectClass(CreateEntryClass(caption))) {
            // A declared run class refuses a new row while it has no edit frame; with one, its window
            // opens (no message) or says it is not built yet.
            if (SystemObjectFactory().CreateObject(*declared)->GetFrame() == nullptr) {
                EXPECT_EQ(dialogs.texts, QStringList({QStringLiteral("ERROR No se puede agregar.")}));
            } else if (!dialogs.texts.isEmpty()) {
                EXPECT_EQ(dialogs.texts, QStringList({NotAvailableText(caption)}));
            }
        } else {
            // What no other branch has recognised must answer with exactly one box, and that box
            // must name the entry.
            EXPECT_EQ(dialogs.texts, QStringList({NotAvailableText(caption)}));
        }
        EXPECT_EQ(dialogs.shownWhileEnabled, 0);  // the menus were off while the action ran
        EXPECT_TRUE(window->MenusEnabled());
        EXPECT_TRUE(window->menuBar()->isEnabled());
        ++checked;
    }
    // The number guards against entries lost from the loop. By menu it is 16 under "Archivo"
    // without "Salir" and the users entries, 1 in "Ayuda", 19 in "Tablas", 8 in "Liquidación", 6
    // in "AFIP", 2 in "Pagos", 3 in "Reportes" and 7 in "Agenda": 62. A new menu entry means
    // changing it.
    EXPECT_EQ(checked, 62);
    EXPECT_GT(browses, 0);
    EXPECT_EQ(aboutShown, 1);
    ASSERT_NE(FindDockedForm<TfrmConfiguracionAccesosRapidos>(), nullptr);
    // the quick-access window is brought forward, never opened twice
    for (QAction* entry : entries)
        if (entry->text() == "Configurar Accesos Rápidos") entry->trigger();
    QCoreApplication::sendPostedEvents();
    int open = 0;
    for (QWidget* w : DockedForms())
        if (qobject_cast<TfrmConfiguracionAccesosRapidos*>(w)) ++open;
    EXPECT_EQ(open, 1);
    // the toolbar's buttons run the same way
    for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QAction* button : bar->actions()) {
            SCOPED_TRACE(button->text().toStdString());
            dialogs.texts.clear();
            // The number of docked forms tells the outcomes apart. If it is unchanged and a text
            // came, the text must be the one for an unavailable option; in the other cases no box
            // may have appeared, which also covers a list that only came forward.
            const int docked = DockedForms().size();
            button->trigger();
            QCoreApplication::sendPostedEvents();
            if (DockedForms().size() == docked && !dialogs.texts.isEmpty()) {
                ASSERT_EQ(dialogs.texts.size(), 1);
                EXPECT_TRUE(dialogs.texts[0].startsWith(QString::fromUtf8("La opción \"")));
            } else {
                EXPECT_TRUE(dialogs.texts.isEmpty()) << "a list opened or came forward";
            }
        }
    }
    TdmSupport::ShowAbout() = saved;
    TSystemDataManager::Global()->OperatorUuid.clear();
    (void)savedAbout;
}

// As an operator would: "Tablas" > "Bancos y Sucursales" lists the banks; sorted by a
// header, a column hidden through the dialog, closed and opened again, it looks the same.
TEST_F(MenuTree, TheBanksListKeepsTheOperatorsLayout) {
    TSystemDataManager::Global()->OperatorUuid = "ADMIN";
    BuildDesktop("ADMIN");
    window->show();
    QList<QAction*> entries;
    CollectEntries(window->menuBar()->actions(), entries);
    QAction* banks = nullptr;
    for (QAction* entry : entries)
        if (entry->text() == "Bancos y Sucursales") banks = entry;
    ASSERT_NE(banks, nullptr);
    // Goes the operator's way, through the menu entry, and returns the docked browse window. No
    // other list is opened in this test, so the one found is the banks list.
    auto open = [&]() -> TfrmBrowseClass* {
        banks->trigger();
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        return FindDockedForm<TfrmBrowseClass>();
    };
    TfrmBrowseClass* list = open();
    ASSERT_NE(list, nullptr);
    // Rows are counted by the column holding the record's key, from row 1 on, and a row with an
    // empty key is not counted. The lambda refers to the variable "list", so after the window is
    // opened again it counts in the new one.
    const int key = list->BrowseObject()->UuidColumn;
    auto rows = [&] {
        int n = 0;
        for (int r = 1; r < list->Grid()->RowCount(); ++r)
            if (!list->Grid()->Cell(key, r).isEmpty()) ++n;
        return n;
    };
    // A fresh database already holds these 72 records; a change in the seeded banks changes this
    // number and the one after reopening.
    EXPECT_EQ(rows(), 72);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QChar('\n')).toStdString();
    ASSERT_GE(list->Grid()->ColumnCount(), 2);
    const QString hidden = list->Config().GetColumn(1)->PropertyName;
    QHeaderView* header = list->View()->horizontalHeader();
    // The point is the middle of the first header section: its left edge plus half its width, so
    // 40 for a section at 0 that is 80 wide. Two double clicks on it leave the sort direction at
    // 1, which is checked after reopening.
    list->HeaderDoubleClick(0, header->sectionViewportPosition(0) + header->sectionSize(0) / 2);
    list->HeaderDoubleClick(0, header->sectionViewportPosition(0) + header->sectionSize(0) / 2);
    const QString first = list->Grid()->Cell(0, 1);
    // the dialog, as the operator uses it: the second column unticked, Aceptar
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmGridConfig*>(w); dialog && dialog->isVisible()) {
                dialog->ColumnList()->item(1)->setCheckState(Qt::Unchecked);
                dialog->accept();
            }
    });
    list->ConfigureClick();
    EXPECT_TRUE(list->View()->isColumnHidden(1));
    list->close();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    // Deferred deletions are not carried out by the plain call above, as no event loop is running.
    // Without this line the closed window could still be there when the list is looked up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rows(), 72);
    // The hidden column must also have kept its place: it is still the second one, only not shown.
    EXPECT_EQ(list->Config().GetColumn(1)->PropertyName, hidden);
    EXPECT_TRUE(list->View()->isColumnHidden(1));
    EXPECT_EQ(list->Config().SortColumn(0)->Direction, 1);
    EXPECT_EQ(list->Grid()->Cell(0, 1), first) << "sorted as it was left";
}

// Every picture of the menus and bars comes from the icon theme's files, whatever the
// desktop's theme: each shared picture is drawn, and no two shared pictures are the same
// image (the bar's "Empleados" and "Empresas" among them); the colour schemes show their
// colours. The run windows' button is the lightning their texts speak of.
TEST_F(MenuTree, EachEntryHasAPictureOfItsOwnFromTheIconTheme) {
    // Without the installed theme the checks below would report a long list of missing pictures,
    // so the test stops here with the real reason.
    ASSERT_TRUE(QFileInfo(kIconThemeFolder + "/index.theme").exists()) << "the set-up installs the icon theme";
    BuildDesktop();
    QMap<QString, QString> bySharedPicture;  // picture bytes -> the first entry showing it
    QStringList missing, repeated;
    // Takes one entry and the place of its picture. Entries without a picture are passed over; one
    // with a null pixmap in either size is noted once as missing and not compared.
    auto check = [&](const QString& entry, int imageIndex) {
        if (imageIndex < 0) return;
        for (const QPixmap& picture : {actions->Image16(imageIndex), actions->Image32(imageIndex)}) {
            if (picture.isNull()) {
                missing << entry;
                return;
            }
        }
        // Both sides are brought to one pixel format, so that equal pictures have equal bytes: 16
        // x 16 pixels of 4 bytes make 1024 bytes, or 2048 hexadecimal digits.
        const QImage image = actions->Image16(imageIndex).toImage().convertToFormat(QImage::Format_ARGB32);
        // The key is the index, a bar and the bytes. "5|ab" and "9|ab" are two places with one
        // image and are reported as repeated, whereas a second entry with "5|ab" shares the place
        // and is accepted.
        const QString key =
            QString::number(imageIndex) + "|" +
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()).toHex());
        // the same shared index is the same picture by design; another index must differ
        for (auto it = bySharedPicture.constBegin(); it != bySharedPicture.constEnd(); ++it)
            if (it.key().section('|', 1) == key.section('|', 1) &&
                it.key().section('|', 0, 0) != key.section('|', 0, 0))
                repeated << entry + " = " + it.value();
        if (!bySharedPicture.contains(key)) bySharedPicture.insert(key, entry);
    };
    for (int i = 0; i < actions->ActionCount(); ++i)
        check(actions->ActionAt(i)->module + ":" + actions->ActionAt(i)->caption, actions->ActionAt(i)->imageIndex);
    for (int i = 0; i < actions->ToolbarItemCount(); ++i)
        check("bar:" + actions->ToolbarItemAt(i)->caption, actions->ToolbarItemAt(i)->imageIndex);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join('\n').toStdString();
    // Keeps the two empty lists above from passing merely because hardly any picture was looked
    // at.
    EXPECT_GT(bySharedPicture.size(), 40);
    // every picture a module names from the theme is one of the theme's files
    for (int m = 0; m < SystemModuleManager().ModuleCount(); ++m) {
        TSystemModuleItem* item = SystemModuleManager().ModuleAt(m);
        SystemModuleManager().AcquireModule(item);
        // A theme picture is named like "theme:status/weather-storm"; cutting the first six
        // characters leaves the name within the theme.
        for (const QString& name : item->instance->Images)
            if (name.startsWith("theme:")) {
                for (int size : {16, 32}) {
                    // The file has to lie in the folder of the size asked for, such as "16x16", so
                    // a picture present in one size only does not pass for both.
                    const QString file = ThemePictureFile(name.mid(6), size);
                    EXPECT_TRUE(file.startsWith(kIconThemeFolder + QStringLiteral("/%1x%1/").arg(size)))
                        << name.toStdString() << " " << size;
                }
            } else {
                // A name without the prefix is accepted only when it is empty or belongs to this
                // one module.
                EXPECT_TRUE(name.isEmpty() || item->className == QLatin1String("tdmestandar")) << name.toStdString();
            }
        SystemModuleManager().ReleaseModule(item);
    }
    const QPixmap lightning = GlyphPixmap("EXECUTE");
    ASSERT_FALSE(lightning.isNull());
    // Compared as images, because two pixmaps made separately can hold the same pixels without
    // being the same object.
    EXPECT_EQ(lightning.toImage(), ThemePicture("status/weather-storm", 16).toImage());
}

}  // namespace
