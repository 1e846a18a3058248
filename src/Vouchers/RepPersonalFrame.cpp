/*
 * Builds the employee card as a report page and shows it in a preview window. The action passes an
 * employee's key to ShowCarnet, whose report frame loads the employee, copies its texts and photo
 * into a TCarnetValores and lays the page out from that copy. Texts stand on the page as bracketed
 * names answered through OnGetValue, while the photo is placed in the page itself. So the values
 * have to be read before the layout is made, and both before the report is prepared.
 */
#include "Vouchers/RepPersonalFrame.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Security/Users.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/PrintPreview.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Report/Code39.h"

namespace tarvelo {

// A name outside these four gives an empty text. CODIGOBARRA is derived, not stored: number "123"
// gives "E123".
QString TCarnetValores::Value(const QString& name) const {
    if (name == QLatin1String("CODIGOBARRA")) return CodigoBarra();
    if (name == QLatin1String("NOMBRE")) return nombre;
    if (name == QLatin1String("LEGAJO")) return legajo;
    if (name == QLatin1String("SECTOR")) return sector;
    return QString();
}

TCarnetValores CarnetValoresDe(TPersonal& personal) {
    TCarnetValores v;
    v.nombre = personal.GetNombre()->GetAsString().trimmed();
    v.legajo = personal.GetLegajo()->GetAsString().trimmed();
    // The key is tested first, so an employee without a sector causes no object lookup; `sector`
    // then stays empty.
    TLinkedObjectProperty* sector = personal.GetSector();
    if (sector && !sector->GetLinkedUuid().trimmed().isEmpty())
        if (TSystemObject* s = sector->GetLinkedObject()) v.sector = s->GetDisplayText();
    if (TBinaryProperty* foto = personal.GetFoto()) {
        const QByteArray bytes = foto->GetStream();
        // Bytes that QImage cannot decode also give a null image, the same result as having no
        // photo.
        if (!bytes.isEmpty()) v.foto = QImage::fromData(bytes);
    }
    return v;
}

TReportPage CarnetLayout(const TCarnetValores& valores) {
    const QString arial = QStringLiteral("Arial");
    TReportPage page;
    page.SetPaper(kPaperA4, false);
    page.bands = {
        {QStringLiteral("MasterData1"), TReportBandKind::MasterData, 100, 200, QStringLiteral("frUserDataset1")}};
    page.shapes = {{QStringLiteral("Shape1"), 80, 112, 302, 181}};
    auto memo = [&](const char* name, int left, int top, int width, int height, const QString& text,
                    TReportAlign align = TReportAlign::Left) {
        page.memos.push_back({QString::fromLatin1(name), left, top, width, height, text, arial, 10, false, align});
    };
    // Labels end by 157 (92 + 65) and values start at 160, running to 370 (160 + 210).
    memo("Memo1", 92, 120, 64, 18, QStringLiteral("NOMBRE:"));
    memo("Memo2", 160, 120, 210, 18, QStringLiteral("[NOMBRE]"));
    memo("Memo3", 92, 144, 65, 18, QStringLiteral("LEGAJO:"));
    memo("Memo4", 160, 144, 210, 18, QStringLiteral("[LEGAJO]"));
    memo("Memo5", 93, 166, 63, 18, QStringLiteral("SECTOR:"));
    memo("Memo6", 160, 166, 210, 18, QStringLiteral("[SECTOR]"));
    page.pictures = {{QStringLiteral("FOTO"), 92, 188, 104, 98, valores.foto}};
    // The test takes the actual text, "E" included, because the page holds only the placeholder.
    if (CanEncodeCode39(valores.CodigoBarra()))
        page.barCodes = {{QStringLiteral("BarCode1"), 204, 208, 168, 62, QStringLiteral("[CODIGOBARRA]"), 1, 2}};
    else
        // no bar code can say it: the number is written where it would be
        memo("LegajoTexto", 204, 208, 168, 62, QStringLiteral("[LEGAJO]"), TReportAlign::Center);
    return page;
}

TRepPersonal_frm::TRepPersonal_frm(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("TRepPersonal_frm"));
    Report = new TReport(this);
    Report->SetDataSet(QStringLiteral("frUserDataset1"), &frUserDataset1);
    // Reads valores_ at each call, so values replaced by SetPersonal are seen without setting the
    // handler again.
    Report->OnGetValue = [this](const QString& name) { return valores_.Value(name); };
    Report->Page = CarnetLayout(valores_);
}

// Defined here, where TPersonal is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
TRepPersonal_frm::~TRepPersonal_frm() = default;

bool TRepPersonal_frm::SetPersonal(const QString& uuid) {
    // Loaded into a local first, so a failed load leaves the previous employee, values and page as
    // they were.
    std::unique_ptr<TPersonal> personal = SystemObjectFactory().Create<TPersonal>();
    if (!personal || uuid.trimmed().isEmpty() || !personal->LoadObject(uuid)) return false;
    personal_ = std::move(personal);
    valores_ = CarnetValoresDe(*personal_);
    Report->Page = CarnetLayout(valores_);
    return true;
}

TfrmPrintPreview* ShowCarnet(const QString& personalUuid) {
    auto* window = new TfrmPrintPreview();
    // The window owns the frame, so deleting the window on failure deletes the frame and its
    // report too.
    auto* frame = new TRepPersonal_frm(window);
    if (!frame->SetPersonal(personalUuid)) {
        delete window;
        ErrorMessage(QStringLiteral("No se encontró el empleado."));
        return nullptr;
    }
    TReport* report = frame->Report;
    report->Title = QStringLiteral("Carnet de ") + frame->Valores().nombre;
    // the preview's paper or orientation lists prepare it again with the same values
    window->OnRebuild = [](TfrmPrintPreview&) {};
    // A failed preparation is reported but the window still opens; null is returned only when the
    // employee could not be loaded.
    if (!report->PrepareReport()) ErrorMessage(report->LastError());
    window->SetReport(report);
    window->cmbZoomChange();
    window->setWindowTitle(report->Title);
    DockForm(window, -1, true, false);
    return window;
}

TCaImprimirCarnet::TCaImprimirCarnet() {
    Caption = QStringLiteral("Imprimir Carnet");
    ShortCaption = QStringLiteral("Imprimir");
    Modes = amBrowse | amView;
    Task = kTareaCarnet;
}

// The result is 0 on every path, so it does not tell whether a card was shown.
int TCaImprimirCarnet::Execute(TSystemObject* object) {
    auto* personal = dynamic_cast<TPersonal*>(object);
    if (!personal) return 0;
    if (!OperatorMayDoTask(Task)) {
        ErrorMessage(QStringLiteral("No tiene permiso para imprimir el carnet de los empleados."));
        return 0;
    }
    SelectDocumentPrinter();  // no role of its own: "PREDETERMINADA" decides
    // Only the key is passed: the frame holds its own TPersonal, so the preview does not depend on
    // `object` staying alive.
    ShowCarnet(personal->Uuid);
    return 0;
}

void RegisterCarnetActions() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaImprimirCarnet"), ActionClass<TCaImprimirCarnet>());
}

}  // namespace tarvelo
