/*
 * Connects the payroll program's menus, toolbar buttons, pictures and maintenance commands to the
 * shell. The constructor fills the picture list and publishes a handler under each command name;
 * RegisterActions hands the entry table to the base class. An entry's action either starts with @
 * and names a class, or repeats one of the published names, so the two spellings have to match.
 * Handlers that repair data or set up printers check the operator's rights first, leave the work
 * to shared functions and report in a message box. The purges of one kind of record differ only in
 * the tables and words they give PurgeGroup.
 */
#include "Shell/PayrollModule.h"

#include <vector>

#include "Collaboration/Chat/ChatForm.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Framework/Ui/FormBase.h"
#include "Shell/MainWindow.h"
#include "Shell/SessionServices.h"
#include "Vouchers/ComprobantesDisenio.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"
#include "Vouchers/ImpresorasDelEquipo.h"

namespace tarvelo {

namespace {

enum class TEntryKind { Menu, Toolbar };

// No row of kEntries uses this number; OpenVoucherDesigner asks for it when it creates the
// designer form.
constexpr int kDesignerImage = 1;

// Holds plain pointers to string literals, which live as long as the program, so nothing here is
// owned or freed. RegisterActions turns them into QString when it walks the table.
struct TEntry {
    TEntryKind kind;
    // A backslash separates the levels of a nested menu: Archivo\Correcciones is the Correcciones
    // submenu of Archivo.
    const char* path;  // menu path or toolbar group
    const char* caption;
    // Read for toolbar entries only. RegisterActions does not pass it on for a menu entry, so
    // those leave it empty.
    const char* hint;
    // Either an @ command followed by a colon and a class name, or the exact name of a method the
    // constructor publishes, such as IrAChat.
    const char* action;
    // Position in the list that ModuleImages builds, or -1 for an entry without a picture. Entries
    // may share a number: 18 serves both Liquidaciones and Sindicatos.
    int image;
};

// The module's entries in registration order: the order of the entries inside their
// menus and of the buttons in their group.
const TEntry kEntries[] = {
    {TEntryKind::Menu, "Tablas", "Empresas", "", "@BrowseClass:TEmpresa", 25},
    {TEntryKind::Menu, "Tablas", "Ganancias", "", "@BrowseClass:TGanancias", 53},
    {TEntryKind::Menu, "Tablas", "Bancos y Sucursales", "", "@BrowseClass:TBanco", 24},
    {TEntryKind::Menu, "Tablas", "Tipos de Cuentas Bancarias", "", "@BrowseClass:TBancoTipoCuenta", 35},
    {TEntryKind::Menu, "Tablas", "Actividad", "", "@BrowseClass:TActividad", 40},
    {TEntryKind::Menu, "Tablas", "Calificaciones", "", "@BrowseClass:TCalificacion", 3},
    {TEntryKind::Menu, "Tablas", "Tareas", "", "@BrowseClass:TTarea", 0},
    {TEntryKind::Menu, "Tablas", "Sectores", "", "@BrowseClass:TSector", 15},
    {TEntryKind::Menu, "Tablas", "Modalidades", "", "@BrowseClass:TModalidad", 36},
    {TEntryKind::Menu, "Tablas", "Sindicatos", "", "@BrowseClass:TSindicato", 18},
    {TEntryKind::Menu, "Tablas", "Condición", "", "@BrowseClass:TCondicion", 17},
    {TEntryKind::Menu, "Tablas", "Siniestrado", "", "@BrowseClass:TSiniestrado", 39},
    {TEntryKind::Menu, "Tablas", "Obras Sociales", "", "@BrowseClass:TObraSocial", 13},
    {TEntryKind::Menu, "Tablas", "Situaciones de revista", "", "@BrowseClass:TSituacion", 37},
    {TEntryKind::Menu, "Tablas", "Tipo de Empleador", "", "@BrowseClass:TTipoEmpleador", 41},
    {TEntryKind::Menu, "Tablas", "Zona", "", "@BrowseClass:TZona", 38},
    {TEntryKind::Menu, "Tablas", "Paises", "", "@BrowseClass:TPaises", 21},
    {TEntryKind::Menu, "Tablas", "Provincias", "", "@BrowseClass:TProvincias", 15},
    {TEntryKind::Menu, "Tablas", "Ciudades", "", "@BrowseClass:TCiudades", 15},
    {TEntryKind::Menu, "Liquidación", "Liquidaciones", "", "@BrowseClass:TLiquidacion", 18},
    {TEntryKind::Menu, "Liquidación", "Alta de Liquidación", "", "@CreateObject:TLiquidacion", 18},
    {TEntryKind::Menu, "Liquidación", "Empleados", "", "@BrowseClass:TPersonal", 16},
    {TEntryKind::Menu, "Liquidación", "Conceptos", "", "@BrowseClass:TConcepto", 19},
    {TEntryKind::Menu, "Liquidación", "Deducciones", "", "@BrowseClass:TDeduccion", 52},
    {TEntryKind::Menu, "Liquidación", "Variables", "", "@BrowseClass:TVariable", 4},
    {TEntryKind::Menu, "Liquidación", "Agregado de Conceptos a Empleados", "",
     "@RunProcessObject:TAgregadoDeConceptoPersonal", 54},
    {TEntryKind::Menu, "Liquidación", "Borrado de Conceptos a Empleados", "",
     "@RunProcessObject:TBorradoDeConceptoPersonal", 55},
    {TEntryKind::Menu, "AFIP", "Liquidaciones F931", "", "@BrowseClass:TLiquidacionF931", 42},
    {TEntryKind::Menu, "AFIP", "Alta de Liquidación F931", "", "@CreateObject:TLiquidacionF931", 42},
    {TEntryKind::Menu, "AFIP", "Liquidaciones LSD", "", "@BrowseClass:TLiquidacionLSD", 45},
    {TEntryKind::Menu, "AFIP", "Alta de Liquidación LSD", "", "@CreateObject:TLiquidacionLSD", 45},
    {TEntryKind::Menu, "AFIP", "Conceptos F931", "", "@BrowseClass:TConceptoF931", 19},
    {TEntryKind::Menu, "AFIP", "Conceptos LSD", "", "@BrowseClass:TConceptoLSD", 19},
    {TEntryKind::Menu, "Pagos", "Ordenes de Pago de Haberes", "", "@BrowseClass:TOrdenDePagoDeHaberes", 48},
    {TEntryKind::Menu, "Pagos", "Alta de Ordenes de Pago de Haberes", "", "@CreateObject:TOrdenDePagoDeHaberes", 49},
    {TEntryKind::Menu, "Reportes", "Recibos de Sueldo", "", "@BrowseClass:TReciboSueldo", 28},
    {TEntryKind::Menu, "Reportes", "Detalle Recibos de Sueldo", "", "@BrowseClass:TReciboSueldoDetalle", 50},
    {TEntryKind::Toolbar, "Estandar", "Conceptos", "Conceptos", "@BrowseClass:TConcepto", 19},
    {TEntryKind::Toolbar, "Estandar", "Empleados", "Empleados", "@BrowseClass:TPersonal", 16},
    {TEntryKind::Toolbar, "Estandar", "Empresas", "Empresas", "@BrowseClass:TEmpresa", 25},
    {TEntryKind::Toolbar, "Estandar", "Liquidaciones", "Liquidaciones", "@BrowseClass:TLiquidacion", 18},
    {TEntryKind::Toolbar, "Estandar", "Liquidaciones F931", "Liquidaciones F931", "@BrowseClass:TLiquidacionF931", 42},
    {TEntryKind::Toolbar, "Estandar", "Liquidaciones LSD", "Liquidaciones LSD", "@BrowseClass:TLiquidacionLSD", 45},
    {TEntryKind::Toolbar, "Estandar", "Ordenes de Pago de Haberes", "Ordenes de Pago de Haberes",
     "@BrowseClass:TOrdenDePagoDeHaberes", 48},
    {TEntryKind::Menu, "Archivo\\Configuración", "Impresoras del Equipo", "", "ImpresorasDelEquipo", -1},
    {TEntryKind::Menu, "Archivo\\Configuración\\Diseño de Comprobantes", "Recibo de Sueldo", "", "DisenioReciboTarvelo",
     28},
    {TEntryKind::Menu, "Archivo\\Correcciones", "Eliminar Numeradores Duplicados", "", "EliminarNumeradoresDuplicados",
     -1},
    {TEntryKind::Menu, "Archivo\\Correcciones", "Eliminar Definitivamente Todos los Registros Borrados", "",
     "EliminarTodosBorrados", -1},
    {TEntryKind::Menu, "Archivo", "Chat del Sistema", "", "IrAChat", 46},
    {TEntryKind::Toolbar, "Main", "Chat", "Chat del Sistema", "IrAChat", 46},
};

// Pictures: one of the icon theme's per image number, none shared by two numbers.
QStringList ModuleImages() {
    // The number is the picture's position in the returned list and the value entries carry in
    // their image field. Each image number used in kEntries, apart from -1, has a row here; an
    // entry given a number without one would point at an empty string.
    static const std::pair<int, const char*> kPictures[] = {
        {0, "actions/edit-paste"},                             // Tareas
        {kDesignerImage, "categories/applications-graphics"},  // the designer's tab
        {3, "emblems/emblem-favorite"},                        // Calificaciones
        {4, "apps/accessories-text-editor"},                   // Variables
        {13, "places/user-home"},                              // Obras Sociales
        {15, "apps/preferences-desktop-locale"},               // Sectores, Provincias, Ciudades
        {16, "apps/system-users"},                             // Empleados
        {17, "apps/preferences-desktop-theme"},                // Condición
        {18, "apps/accessories-calculator"},                   // Liquidaciones, Sindicatos
        {19, "mimetypes/text-x-script"},                       // Conceptos
        {21, "categories/applications-internet"},              // Paises
        {24, "places/network-server"},                         // Bancos y Sucursales
        {25, "places/network-workgroup"},                      // Empresas
        {28, "actions/document-print"},                        // Recibos de Sueldo
        {35, "mimetypes/x-office-spreadsheet-template"},       // Tipos de Cuentas Bancarias
        {36, "apps/preferences-system-session"},               // Modalidades
        {37, "actions/document-properties"},                   // Situaciones de revista
        {38, "apps/preferences-system-windows"},               // Zona
        {39, "status/dialog-warning"},                         // Siniestrado
        {40, "apps/utilities-system-monitor"},                 // Actividad
        {41, "places/user-desktop"},                           // Tipo de Empleador
        {42, "mimetypes/text-x-generic"},                      // Liquidaciones F931
        {45, "mimetypes/text-x-generic-template"},             // Liquidaciones LSD
        {46, "apps/internet-group-chat"},                      // Chat del Sistema
        {48, "actions/mail-send-receive"},                     // Ordenes de Pago de Haberes
        {49, "actions/document-new"},                          // Alta de Ordenes de Pago
        {50, "actions/document-print-preview"},                // Detalle Recibos de Sueldo
        {52, "actions/list-remove"},                           // Deducciones
        {53, "mimetypes/x-office-spreadsheet"},                // Ganancias
        {54, "actions/list-add"},                              // Agregado de Conceptos a Empleados
        {55, "actions/edit-delete"},                           // Borrado de Conceptos a Empleados
    };
    QStringList images;
    // Creates positions 0 to 55 first, because operator[] on a list reaches only existing elements
    // and does not grow it. The highest number above is 55, so a picture numbered 56 would need
    // the bound raised to 57. Unused numbers such as 2 stay as empty strings, which keeps the
    // later pictures at their own positions.
    for (int i = 0; i < 56; ++i) images << QString();
    // For number 4 this stores theme:apps/accessories-text-editor at position 4.
    for (const auto& [number, picture] : kPictures) images[number] = QStringLiteral("theme:") + QLatin1String(picture);
    return images;
}

}  // namespace

// Each row joins the method name to publish, the voucher class to look up when it runs, and the
// text that ends the window title. The list is built on the first call and then shared, so the
// returned reference stays valid. In kEntries only DisenioReciboTarvelo has a menu entry; the
// other rows are published by name all the same.
const QList<TdmTarvelo::TDesigner>& TdmTarvelo::Designers() {
    static const QList<TDesigner> designers = {
        {"DisenioReciboTarvelo", "TReciboTarvelo", "Recibo de Sueldo"},
        {"DisenioCertificadoRetencionGanancias", "TCertificadoRetencionGanancias",
         "Certificado de Retención de Ganancias"},
        {"DisenioCertificadoRetencionIIBA", "TCertificadoRetencionIBBA",
         "Certificado de Retención de Ingresos Brutos de la Provincia de Buenos Aires"},
        {"DisenioEnvioACliente", "TRemitoEnvioACliente", "Envío a Cliente"},
        {"DisenioEnvioATaller", "TRemitoEnvioATaller", "Envío a Taller"},
        {"DisenioFacturaA", "TFacturaA", "Factura A"},
        {"DisenioFacturaB", "TFacturaB", "Factura B"},
        {"DisenioFacturaProforma", "TFacturaProforma", "Factura Proforma"},
        {"DisenioMovimientoDeFondos", "TMovimientoDeFondos", "Movimiento de Fondos"},
        {"DisenioNotaDeCreditoA", "TNotaCreditoA", "Nota de Crédito A"},
        {"DisenioNotaDeCreditoB", "TNotaCreditoB", "Nota de Crédito B"},
        {"DisenioNotaDeCreditoX", "TNotaCreditoX", "Nota de Crédito X"},
        {"DisenioNotaDeDebitoA", "TNotaDebitoA", "Nota de Débito A"},
        {"DisenioNotaDeDebitoB", "TNotaDebitoB", "Nota de Débito B"},
        {"DisenioNotaDeDebitoX", "TNotaDebitoX", "Nota de Débito X"},
        {"DisenioOrdenDePago", "TOrdenDePago", "Orden de Pago"},
        {"DisenioPedido", "TPedido", "Pedido"},
        {"DisenioPresupuestoA", "TPresupuestoA", "Presupuesto A"},
        {"DisenioPresupuestoB", "TPresupuestoB", "Presupuesto B"},
        {"DisenioRecibo", "TRecibo", "Recibo"},
        {"DisenioRemito", "TRemito", "Remito"},
    };
    return designers;
}

// Publishes every plain action name that kEntries uses, and also some that no entry there uses,
// such as the purges of a single kind of record. A method renamed here must be renamed in the
// table too, since only the text links them.
TdmTarvelo::TdmTarvelo(TSystemModuleItem* item) : TSystemModule(item) {
    Images = ModuleImages();
    for (const TDesigner& d : Designers()) {
        const QString voucherClass = QString::fromLatin1(d.voucherClass);
        const QString text = QString::fromUtf8(d.text);
        // The closure keeps its own copies of both strings, because the locals end with this pass
        // of the loop while the closure runs later, when the command is called.
        PublishMethod(QString::fromLatin1(d.method),
                      [this, voucherClass, text] { OpenVoucherDesigner(voucherClass, text); });
    }
    PublishMethod(QStringLiteral("EliminarNumeradoresDuplicados"), [this] { EliminarNumeradoresDuplicados(); });
    PublishMethod(QStringLiteral("EliminarTodosBorrados"), [this] { EliminarTodosBorrados(); });
    PublishMethod(QStringLiteral("EliminarEmpleadosBorrados"), [this] { EliminarEmpleadosBorrados(); });
    PublishMethod(QStringLiteral("EliminarConceptosBorrados"), [this] { EliminarConceptosBorrados(); });
    PublishMethod(QStringLiteral("EliminarLiquidacionesBorradas"), [this] { EliminarLiquidacionesBorradas(); });
    PublishMethod(QStringLiteral("EliminarLiquidacionesF931Borradas"), [this] { EliminarLiquidacionesF931Borradas(); });
    PublishMethod(QStringLiteral("EliminarLiquidacionesLSDBorradas"), [this] { EliminarLiquidacionesLSDBorradas(); });
    PublishMethod(QStringLiteral("EliminarOrdenesDePagoDeHaberesBorradas"),
                  [this] { EliminarOrdenesDePagoDeHaberesBorradas(); });
    PublishMethod(QStringLiteral("IrAChat"), [this] { IrAChat(); });
    PublishMethod(QStringLiteral("ImpresorasDelEquipo"), [this] { ImpresorasDelEquipo(); });
}

// Runs the base initialisation first, then replaces the default caption base with the product
// title.
void TdmTarvelo::InitializeModule() {
    TSystemModule::InitializeModule();
    TfrmPrincipal::SetCaptionBase(kProductTitle);
    // The caption base is a program-wide text that can be set without a window. A window that
    // already exists has to be told to rebuild its caption; when there is none yet, only the text
    // is stored.
    if (TfrmPrincipal* window = TfrmPrincipal::Instance()) window->RefreshCaption();
}

// Adds the entries after those of the base class and in table order, so moving a row in kEntries
// moves its menu item or button.
void TdmTarvelo::RegisterActions() {
    TSystemModule::RegisterActions();
    for (const TEntry& e : kEntries) {
        // Paths and captions hold accented letters, as in Liquidación, and must be decoded as
        // UTF-8; read as Latin-1 they would show two wrong characters for each accent. Action
        // names are plain ASCII, so Latin-1 is enough for them.
        const QString path = QString::fromUtf8(e.path), caption = QString::fromUtf8(e.caption);
        const QString action = QString::fromLatin1(e.action);
        if (e.kind == TEntryKind::Menu)
            AddMenuAction(path, caption, action, e.image, 0, 0);
        else
            AddToolbarAction(path, caption, QString::fromUtf8(e.hint), action, e.image);
    }
}

void TdmTarvelo::AcquireSelf() { SystemModuleManager().AcquireModule(Item()); }

// Returns the designer on screen, whether found or new, or nullptr after an error message when the
// voucher class is unknown. A designer that is already docked is brought forward as it is:
// voucherClass and text are then ignored, so asking for Factura A while Recibo de Sueldo is open
// returns the Recibo de Sueldo designer.
TfrmEditorComprobante* TdmTarvelo::OpenVoucherDesigner(const QString& voucherClass, const QString& text) {
    // one designer at a time, whatever voucher it shows
    if (auto* open = FindDockedForm<TfrmEditorComprobante>()) {
        ActivateForm(open);
        return open;
    }
    // Looks the class up by name before anything is created, so an unknown name leaves no empty
    // form behind.
    const TComprobanteClass make = FindComprobanteClass(voucherClass);
    if (!make) {
        ErrorMessage(QStringLiteral("No existe el comprobante ") + voucherClass + QChar('.'));
        return nullptr;
    }
    AcquireSelf();
    std::unique_ptr<TComprobante> voucher = make(1);
    // Image numbers count within this module, so the actions manager is asked for the index that
    // belongs to this module's picture 1. Without a manager the form gets -1.
    const int image = ActionsManager() ? ActionsManager()->GetImageIndex(this, kDesignerImage) : -1;
    auto* form = CreateModuleForm(this, new TfrmEditorComprobante(), image, true, true);
    // Hands ownership of the voucher to the form; the local pointer is empty afterwards and must
    // not be used.
    form->SetComprobante(std::move(voucher));
    form->setWindowTitle(QStringLiteral("Diseño del Comprobante ") + text);
    return form;
}

// Shows the refusal itself, so a caller that gets false just returns without a second message.
bool TdmTarvelo::AllowedToRepair() {
    if (OperatorHoldsAdministrators()) return true;
    ErrorMessage(kAdministratorsOnlyText);
    return false;
}

// Reports the number of removed keys on success. On failure it shows one fixed text and leaves the
// count out.
void TdmTarvelo::EliminarNumeradoresDuplicados() {
    AcquireSelf();
    if (!AllowedToRepair()) return;
    const TNumberingRepair r = RemoveDuplicateNumbering();
    if (r.ok)
        InfoMessage(QStringLiteral("Proceso completado.\rSe han eliminado ") + QString::number(r.removed) +
                    QStringLiteral(" claves."));
    else
        ErrorMessage(kNumberingFailedText);
}

// The rights check comes before the question, so an operator who may not repair is never asked to
// confirm.
void TdmTarvelo::EliminarTodosBorrados() {
    AcquireSelf();
    if (!AllowedToRepair()) return;
    // nothing brings the rows back: the operator confirms first, No by default
    if (!ConfirmMessage(QStringLiteral("Se eliminarán definitivamente todos los registros borrados. ¿Continuar?"),
                        true))
        return;
    const TPurgeResult result = PurgeEachTable(PurgeTables());
    // Both outcomes show the text PurgeAllMessage builds from the result; a single failed table is
    // enough to turn it into an error message.
    if (result.failed.isEmpty())
        InfoMessage(PurgeAllMessage(result));
    else
        ErrorMessage(PurgeAllMessage(result));
}

// Purges one table by name, in either case of letters, and returns the number of rows deleted, or
// -1 when the purge failed. It shows no message, so the return value is the caller's only report;
// 0 means that it worked and found nothing to delete.
qint64 TdmTarvelo::eliminarBorrados(const QString& tableName) {
    TPurgeTable table{tableName.toUpper(), {}};
    // Takes over the full entry from PurgeTables when the name is listed there, so that its
    // dependent tables come along: empleados becomes EMPLEADOS and is then matched. A name not on
    // the list is purged alone, with no dependents.
    for (const TPurgeTable& t : PurgeTables())
        if (t.table == table.table) table = t;
    const TPurgeResult result = PurgeEachTable({table});
    return result.failed.isEmpty() ? result.deleted : -1;
}

// Shared body of the purges of one kind of record. The words run parallel to the tables: words[i]
// follows the count of tables[i], so both lists must keep the same order.
void TdmTarvelo::PurgeGroup(const QList<TPurgeTable>& tables, const QStringList& words) {
    AcquireSelf();
    if (!AllowedToRepair()) return;
    // Passes the whole group in one call, unlike EliminarTodosBorrados, which uses PurgeEachTable.
    // Any failed table replaces the counts with the error text.
    const TPurgeResult result = PurgeTogether(tables);
    if (!result.failed.isEmpty()) {
        ErrorMessage(PurgeAllMessage(result));
        return;
    }
    QString text = QStringLiteral("Proceso completado.\rSe han eliminado ");
    // Each word brings its own leading space and punctuation. Counts of 2, 5 and 40 with the words
    // of EliminarLiquidacionesBorradas give "2 liquidaciones, 5 recibos y 40 conceptos." A missing
    // count reads as 0, because value(i) returns a default beyond the end of the list.
    for (int i = 0; i < words.size(); ++i) text += QString::number(result.perTable.value(i)) + words[i];
    InfoMessage(text);
}

// The three related tables are listed inside the EMPLEADOS entry, not as entries of their own, so
// there is one word and the message gives a single count.
void TdmTarvelo::EliminarEmpleadosBorrados() {
    PurgeGroup({{QStringLiteral("EMPLEADOS"),
                 {{QStringLiteral("EMPLEADOS_CONCEPTOS"), QStringLiteral("PERSONAL")},
                  {QStringLiteral("EMPLEADOS_CUENTAS_BANCARIAS"), QStringLiteral("PERSONAL")},
                  {QStringLiteral("EMPLEADOS_FAMILIARES"), QStringLiteral("PERSONAL")}}}},
               {QStringLiteral(" empleados.")});
}

void TdmTarvelo::EliminarConceptosBorrados() {
    PurgeGroup({{QStringLiteral("CONCEPTOS"), {}}}, {QStringLiteral(" conceptos.")});
}

// Receipts and their detail are separate entries here, each with no dependents, so that each gets
// its own count in the message. A table added to the group needs its word at the same position.
void TdmTarvelo::EliminarLiquidacionesBorradas() {
    PurgeGroup({{QStringLiteral("LIQUIDACIONES"), {}},
                {QStringLiteral("LIQ_RECIBOS"), {}},
                {QStringLiteral("LIQ_RECIBOS_DETALLE"), {}}},
               {QStringLiteral(" liquidaciones, "), QStringLiteral(" recibos y "), QStringLiteral(" conceptos.")});
}

void TdmTarvelo::EliminarLiquidacionesF931Borradas() {
    PurgeGroup({{QStringLiteral("LIQUIDACIONES_F931"), {}}, {QStringLiteral("LIQ_RECIBOS_F931"), {}}},
               {QStringLiteral(" liquidaciones y "), QStringLiteral(" recibos.")});
}

void TdmTarvelo::EliminarLiquidacionesLSDBorradas() {
    PurgeGroup({{QStringLiteral("LIQUIDACIONES_LSD"), {}},
                {QStringLiteral("LIQ_RECIBOS_LSD"), {}},
                {QStringLiteral("LIQ_RECIBOS_DETALLE_LSD"), {}}},
               {QStringLiteral(" liquidaciones, "), QStringLiteral(" recibos y "), QStringLiteral(" conceptos.")});
}

// Two entries and two words: the first count is announced as payment orders, the second as the
// receipts in them.
void TdmTarvelo::EliminarOrdenesDePagoDeHaberesBorradas() {
    PurgeGroup({{QStringLiteral("ORDEN_PAGO_HABERES"), {}}, {QStringLiteral("ORDEN_PAGO_HABERES_DETALLE"), {}}},
               {QStringLiteral(" ordenes de pago y "), QStringLiteral(" recibos de orden de pago.")});
}

void TdmTarvelo::IrAChat() { TfrmChat::Open(); }

// Opens the printer settings of this workstation. The record has to be prepared first, because the
// form is opened by the uuid that the preparation returns.
void TdmTarvelo::ImpresorasDelEquipo() {
    if (!OperatorMayConfigurePrinters()) {
        ErrorMessage(kSinPermisoImpresorasDelEquipo);
        return;
    }
    TSystemDataManager* manager = TSystemDataManager::Global();
    // A missing data manager gives an empty uuid, the same as a preparation that returns none, so
    // both end in the one error message below.
    const QString uuid = manager ? PrepareWorkstationPrinters(*manager, PrinterWorkstationName()) : QString();
    if (uuid.isEmpty()) {
        ErrorMessage(kImpresorasDelEquipoNoPreparadas);
        return;
    }
    UpdateObject(TImpresorasDelEquipo::StaticClass(), uuid, -1, false, 0);
}

}  // namespace tarvelo
