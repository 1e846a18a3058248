/*
 * Builds the edit frames for backup settings, the backup process and system numbering, and
 * registers a maker for each under its frame class name. RegisterStandardFrames has to run before
 * one of these names is looked up; the makers run later, when a frame is needed. The object passed
 * to a maker is not used, so the frames depend on nothing but their fixed layout.
 */
#include "Shell/StandardFrames.h"

#include <QLabel>

#include "Framework/Core/SystemObject.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"

namespace tarvelo {

namespace {

// The frame is created without a parent, so whoever asks for it has to place or delete it. The
// placer adds the fields in the order of these calls.
QWidget* CreateBackupConfigFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("BackupConfig"));
    frame->resize(470, 140);
    TFramePlacer placer(frame, 8, 8, 170);
    placer.Add<TsoInteger>(QStringLiteral("edtCANTIDAD_GUARDADA"), QStringLiteral("&Cantidad Guardada:"), 250);
    placer.Add<TsoLinkedObject>(QStringLiteral("edtPERFIL_AUTOBACKUP"), QStringLiteral("&Perfil de Autobackup:"), 450);
    placer.Add<TsoString>(QStringLiteral("edtDESTINO"), QStringLiteral("&Destino:"), 470);
    placer.Add<TsoBoolean>(QStringLiteral("edtAUTOBACKUP_INICIO_SESION"),
                           QStringLiteral("Autobackup al &Inicio de sesión:"), 200);
    placer.Add<TsoBoolean>(QStringLiteral("edtAUTOBACKUP_FIN_SESION"), QStringLiteral("Autobackup al &Fin de sesión:"),
                           200);
    return frame;
}

QWidget* CreateBackupExecuteFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("BackupExecute"));
    frame->resize(420, 60);
    auto* label = new QLabel(QStringLiteral("Haga clic en el rayo para comenzar el backup"), frame);
    label->setObjectName(QStringLiteral("lblEstado"));
    label->setAlignment(Qt::AlignCenter);
    // The label is as wide as the frame, so its text is centred, and 20 of the 60 pixels of height
    // stay free above and below it.
    label->setGeometry(0, 20, 420, 20);
    return frame;
}

// The control names carry the edt prefix followed by a field name, as in the backup settings
// frame; keep that form when adding one.
QWidget* CreateNumeracionSistemaFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("NumeracionSistema"));
    frame->resize(466, 67);
    TFramePlacer placer(frame, 8, 8, 60);
    placer.Add<TsoString>(QStringLiteral("edtCLAVE"), QStringLiteral("&Clave:"), 360);
    placer.Add<TsoDouble>(QStringLiteral("edtNUMERO"), QStringLiteral("&Número:"), 181);
    return frame;
}

}  // namespace

void RegisterStandardFrames() {
    // The flag lasts as long as the program, so a repeated call registers nothing twice.
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char*, QWidget* (*)(TSystemObject*)> frames[] = {
        {"TBackupConfig_frm", CreateBackupConfigFrame},
        {"TBackupExecute_frm", CreateBackupExecuteFrame},
        {"TNumeracionSistema_frm", CreateNumeracionSistemaFrame},
    };
    // The lambda copies the function pointer, so it stays usable after the local table is gone,
    // and it turns the QWidget result into the QObject the registry expects.
    for (const auto& [name, make] : frames)
        RegisterFrameClass(QString::fromLatin1(name),
                           [make](TSystemObject* object) -> QObject* { return make(object); });
}

}  // namespace tarvelo
