/*
 * Builds the edit windows for an e-mail, a recipient, an attachment and the mail settings, and
 * registers each under its frame class name. Every builder returns a new QWidget without a parent
 * and fills it through TFramePlacer, whose Next() tells the following block where to start.
 * Controls get object names made of edt and a field name; no builder copies field values itself.
 * Callbacks tie control and object where more is needed: the attachment button, the typed password
 * and the switch of the body between HTML and text.
 */
#include "Collaboration/Email/EmailFrames.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "Collaboration/Email/Email.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/FileDialogs.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"
#include "Framework/Ui/WindowTranslation.h"

namespace tarvelo {

namespace {

QLabel* Heading(QWidget* frame, const QString& text, int top) {
    auto* label = new QLabel(text, frame);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(8, top, 440, 18);
    return label;
}

// The attachment's file: the dialog, and on OK the file's bytes and name.
void ChooseAttachmentFile(QWidget* parent, TEmailAdjunto* attachment) {
    QFileDialog dialog(parent, QStringLiteral("Seleccione el archivo a adjuntar"));
    dialog.setObjectName(QStringLiteral("dlgArchivoAdjunto"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Todos los Archivos (*)"));
    PrepareFileDialog(dialog);
    // An accepted dialog with no selection counts as cancelled, which keeps first() below from
    // reading an empty list. After a cancel the attachment is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString error;
    if (!attachment->LoadFile(dialog.selectedFiles().first(), error)) ErrorMessage(error);
}

}  // namespace

QWidget* CreateEmailFrame(TSystemObject* object) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("Email"));
    const int width = 760;
    frame->resize(width, 520);
    TFramePlacer left(frame, 8, 8, 110);
    left.Add<TsoDateTime>(QStringLiteral("edtHORA_SOLICITUD_ENVIO"), QStringLiteral("Solicitud de Envío:"), 300);
    left.Add<TsoStringCode>(QStringLiteral("edtESTADO"), QStringLiteral("Estado:"), 300);
    TFramePlacer right(frame, 384, 8, 100);
    right.Add<TsoDateTime>(QStringLiteral("edtHORA_ULTIMO_INTENTO"), QStringLiteral("Ultimo intento:"), 300);
    right.Add<TsoLinkedObject>(QStringLiteral("edtENVIADO_POR"), QStringLiteral("Enviado por:"), 300);
    // The full-width rows start where the left column ends, so the right column must not get more
    // rows than the left; both have two.
    TFramePlacer rows(frame, 8, left.Next(), 110);
    rows.Add<TsoString>(QStringLiteral("edtASUNTO"), QStringLiteral("Asunto:"), width - 16);
    const int senderTop = rows.Next();
    rows.Add<TsoString>(QStringLiteral("edtREMITENTE_NOMBRE"), QStringLiteral("Remitente:"), 370);
    // The address shares the row of the sender's name, so it is placed by hand, at the top
    // remembered before that row was added. It runs from 384 to 384 + 368 = 752, 8 pixels short of
    // the frame's edge.
    auto* address = new TsoString(frame);
    address->setObjectName(QStringLiteral("edtREMITENTE_EMAIL"));
    address->SetLabelLayout(llNone);
    address->setGeometry(384, senderTop, width - 392, 21);
    address->ArrangeControls();
    const int listTop = rows.Next() + 4;
    const int listHeight = 150;
    auto* recipients = new TjvObjectList(frame);
    recipients->setObjectName(QStringLiteral("edtDESTINATARIOS"));
    recipients->SetStyle(osEmbeded);
    recipients->SetCaption(QStringLiteral("Destinatarios"));
    // Each list takes (760 - 24) / 2 = 368 pixels: this one spans 8 to 376 and the next 384 to
    // 752, with 8 pixels between them and at both edges.
    recipients->setGeometry(8, listTop, (width - 24) / 2, listHeight);
    auto* files = new TjvObjectList(frame);
    files->setObjectName(QStringLiteral("edtADJUNTOS"));
    files->SetStyle(osEmbeded);
    files->SetCaption(QStringLiteral("Adjuntos"));
    files->setGeometry(16 + (width - 24) / 2, listTop, (width - 24) / 2, listHeight);
    TFramePlacer body(frame, 8, listTop + listHeight + 4, 0);
    // The 12 pixels are the gap of 4 above the memo and the 8 kept free below it, the same 8 that
    // TGrow gets as bottomMargin.
    auto* memo = body.AddTop<TsoMemo>(QStringLiteral("edtCUERPO"), QStringLiteral("Cuerpo:"), width - 16,
                                      frame->height() - listTop - listHeight - 12);
    // the body grows with the frame
    struct TGrow : QObject {
        // Turns null when the memo is destroyed, so a resize that arrives later is ignored.
        QPointer<TsoMemo> memo;
        int bottomMargin;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize && memo) {
                auto* w = static_cast<QWidget*>(watched);
                // Keeps the margins of the first layout: in a frame 900 wide the memo becomes 884
                // wide. In a very low frame it stays 40 pixels high, even if it then reaches past
                // the bottom edge.
                memo->resize(w->width() - 16, std::max(40, w->height() - memo->y() - bottomMargin));
                memo->ArrangeControls();
            }
            // The event is only observed; false lets the frame handle its own resize.
            return false;
        }
    };
    auto* grow = new TGrow();
    // The frame owns the filter and deletes it with its other children.
    grow->setParent(frame);
    grow->memo = memo;
    grow->bottomMargin = 8;
    frame->installEventFilter(grow);
    if (auto* email = dynamic_cast<TEmail*>(object)) {
        // The callback is kept by the e-mail, which may outlive the frame, so it holds a guarded
        // pointer and does nothing once the memo is gone.
        QPointer<TsoMemo> guarded = memo;
        email->OnShowBodyAsHtml = [guarded](bool html) {
            if (guarded) guarded->SetEditMode(html ? memHTML : memText);
        };
    }
    return frame;
}

QWidget* CreateEmailDestinatarioFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("EmailDestinatario"));
    frame->resize(440, 90);
    TFramePlacer placer(frame, 8, 8, 70);
    placer.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 420);
    placer.Add<TsoString>(QStringLiteral("edtEMAIL_ADDRESS"), QStringLiteral("&Email:"), 420);
    placer.Add<TsoStringCode>(QStringLiteral("edtTIPO"), QStringLiteral("&Tipo:"), 260);
    return frame;
}

QWidget* CreateEmailAdjuntoFrame(TSystemObject* object) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("EmailAdjunto"));
    frame->resize(440, 64);
    TFramePlacer placer(frame, 8, 8, 70);
    placer.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 420);
    auto* button = new QPushButton(QStringLiteral("Archivo"), frame);
    button->setObjectName(QStringLiteral("edtARCHIVO"));
    button->setGeometry(78, placer.Next(), 100, 25);
    // For any other object the button stays unconnected. The frame is the connection's context, so
    // the handler goes when the frame does; the attachment is held as a plain pointer and must
    // live at least as long as the frame.
    if (auto* attachment = dynamic_cast<TEmailAdjunto*>(object))
        QObject::connect(button, &QPushButton::clicked, frame,
                         [frame, attachment] { ChooseAttachmentFile(frame, attachment); });
    return frame;
}

QWidget* CreateEmailConfigFrame(TSystemObject* object) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("EmailConfig"));
    frame->resize(470, 420);
    Heading(frame, QStringLiteral("Configuración para la conexion con el servidor de mail"), 8);
    TFramePlacer server(frame, 8, 30, 130);
    server.Add<TsoString>(QStringLiteral("edtSERVIDOR"), QStringLiteral("&Servidor de Correo:"), 450);
    server.Add<TsoString>(QStringLiteral("edtUSUARIO"), QStringLiteral("&Usuario/Perfil:"), 450);
    // never shows the stored password: what is typed replaces it at the save
    auto* password = server.Add<TsoNewPassword>(QStringLiteral("edtCONTRASENIA"), QStringLiteral("&Contraseña:"), 330);
    // Each change hands the whole typed text to the settings object. The lambda holds a plain
    // pointer, so that object must live as long as the control can report changes.
    if (auto* config = dynamic_cast<TEmailConfig*>(object))
        password->OnChange = [config](const QString& text) { config->SetNewPassword(text); };
    server.Add<TsoStringCode>(QStringLiteral("edtSEGURIDAD"), QStringLiteral("&Seguridad:"), 330);
    Heading(frame, QStringLiteral("Configuración predeterminada para los mailings"), server.Next() + 8);
    // The heading, 18 pixels high, ends at Next() + 26, so the rows begin 4 pixels below it, just
    // as 8 + 18 = 26 and 30 do in the first block.
    TFramePlacer mailing(frame, 8, server.Next() + 30, 130);
    mailing.Add<TsoString>(QStringLiteral("edtTITULO"), QStringLiteral("&Título:"), 450);
    mailing.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 450);
    mailing.Add<TsoString>(QStringLiteral("edtEMAIL_ORIGEN"), QStringLiteral("&Email de Origen:"), 450);
    mailing.Add<TsoString>(QStringLiteral("edtEMAIL_RESUMEN"), QStringLiteral("&Email de Resumen:"), 450);
    mailing.Add<TsoMemo>(QStringLiteral("edtNOTA"), QStringLiteral("&Nota:"), 450, 90);
    auto* check =
        mailing.Add<TsoBoolean>(QStringLiteral("edtLECTURA"), QStringLiteral("Solicitar confirmación de lectura"), 450);
    check->SetLabelWidth(190);  // its whole caption
    auto* translations = new TQmLangForm(frame);
    translations->setObjectName(QStringLiteral("QmLangForm"));
    translations->SetLanguage(QStringLiteral("Español"));
    translations->Start();
    return frame;
}

void RegisterEmailFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameClass(QStringLiteral("TEmail_frm"), [](TSystemObject* o) -> QObject* { return CreateEmailFrame(o); });
    RegisterFrameClass(QStringLiteral("TEmailDestinatario_frm"),
                       [](TSystemObject* o) -> QObject* { return CreateEmailDestinatarioFrame(o); });
    RegisterFrameClass(QStringLiteral("TEmailAdjunto_frm"),
                       [](TSystemObject* o) -> QObject* { return CreateEmailAdjuntoFrame(o); });
    RegisterFrameClass(QStringLiteral("TEmailConfig_frm"),
                       [](TSystemObject* o) -> QObject* { return CreateEmailConfigFrame(o); });
}

}  // namespace tarvelo
