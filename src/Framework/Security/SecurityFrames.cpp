/*
 * Ties frame names to the functions that build the widgets, and makes the audit window the
 * presenter of audit results. A flag lets the whole registration run only once.
 */
#include "Framework/Security/SecurityFrames.h"

#include "Framework/Core/SystemObject.h"
#include "Framework/Security/AuditWindow.h"

namespace tarvelo {

namespace {
QWidget* EmptyFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->resize(400, 40);
    return frame;
}
}  // namespace

void RegisterSecurityFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char*, QWidget* (*)(TSystemObject*)> frames[] = {
        {"TUsuarios_frm", CreateUsuariosFrame},
        {"TPerfilesDeUsuarios_frm", CreatePerfilesFrame},
        {"TTareasDePermisos_frm", CreateTareasFrame},
        {"TsoChangeUserPassword_frm", CreateChangeUserPasswordFrame},
        {"TSolicitudDeSistema_frm", CreateSolicitudDeSistemaFrame},
        {"TSolicitudDeSistemaNovedad_frm", CreateSolicitudDeSistemaNovedadFrame},
        {"TSesionDeUsuario_frm", EmptyFrame},
        {"TExeVersion_frm", EmptyFrame},
    };
    // Each lambda holds its own copy of the function pointer, so it stays valid after this local
    // table is gone.
    for (const auto& [name, make] : frames)
        RegisterFrameClass(QString::fromLatin1(name),
                           [make](TSystemObject* object) -> QObject* { return make(object); });
    // Each audit gets a new window, and exec() blocks until it is closed, so `info` is still alive
    // while it is shown.
    SetAuditPresenter([](const TAuditInfo& info) {
        TfrmAuditoria window;
        window.Show(info);
        window.exec();
    });
}

}  // namespace tarvelo
