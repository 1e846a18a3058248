// The edit frames of users, profiles and permission tasks.
#include <QLineEdit>

#include "Framework/Security/SecurityFrames.h"
#include "Framework/Security/Users.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoImage.h"

namespace tarvelo {

// The text is masked in the edit and handed on through OnChange at each change, whether typed or
// set by code. OnChange is looked up when the signal fires, so it may be assigned after
// construction, as CreateUsuariosFrame does; while it is empty the change is dropped.
TsoNewPassword::TsoNewPassword(QWidget* parent) : TsoProperty(parent), edit_(new QLineEdit()) {
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setStyle(PasswordStyle());
    edit_->resize(120, 21);
    SetEditor(edit_);
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (OnChange) OnChange(text);
    });
}

// The returned frame has no parent, so the caller has to take it over.
QWidget* CreateUsuariosFrame(TSystemObject* object) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("Usuarios"));
    frame->resize(560, 340);
    TFramePlacer left(frame, 8, 8, 90);
    left.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 360);
    left.Add<TsoString>(QStringLiteral("edtCODIGO"), QStringLiteral("&Usuario:"), 250);
    auto* password = left.Add<TsoNewPassword>(QStringLiteral("edtPASSWORD"), QStringLiteral("C&ontraseña"), 250);
    // For a null object or one of another class the cast gives null, and the password box shows
    // but feeds nothing. The handler keeps the bare pointer, so the user object must live as long
    // as the box can change.
    if (auto* user = dynamic_cast<TUsuarios*>(object))
        password->OnChange = [user](const QString& text) { user->SetNewPassword(text); };
    left.Add<TsoString>(QStringLiteral("edtEMAIL"), QStringLiteral("&Email:"), 360);
    left.Add<TsoBoolean>(QStringLiteral("edtHABILITADO"), QStringLiteral("&Habilitado:"), 120);
    left.Add<TsoInteger>(QStringLiteral("edtACCESO_SEG_INACTIVIDAD"), QStringLiteral("Segs. Inact.:"), 170);
    auto* profiles = new TjvObjectList(frame);
    profiles->setObjectName(QStringLiteral("edtPERFILES"));
    profiles->SetStyle(osLinkedMultiselect);
    profiles->SetCaption(QStringLiteral("Perfiles"));
    profiles->setGeometry(8, left.Next() + 4, 360, 150);
    auto* prints = new TjvObjectList(frame);
    prints->setObjectName(QStringLiteral("edtHUELLAS_DACTILARES"));
    // Same rectangle as the profile list, and hidden from the start, because the two would cover
    // each other if both were visible.
    prints->setGeometry(8, left.Next() + 4, 360, 150);
    prints->hide();
    // The list ends at x = 8 + 360 = 368, so the second column begins 16 pixels to its right.
    TFramePlacer right(frame, 384, 8, 0);
    auto* photo = right.AddTop<TsoImage>(QStringLiteral("edtFOTO"), QStringLiteral("Foto"), 168, 190);
    photo->SetStretched(true);
    photo->SetProportionalStretch(true);
    return frame;
}

// The object goes unused: this frame is the same for any profile, whereas the user frame needs its
// object for the password.
QWidget* CreatePerfilesFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("PerfilesDeUsuarios"));
    frame->resize(460, 300);
    TFramePlacer placer(frame, 8, 8, 70);
    placer.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 360);
    auto* tasks = new TjvObjectList(frame);
    tasks->setObjectName(QStringLiteral("edtTAREAS"));
    tasks->SetStyle(osLinkedMultiselect);
    tasks->SetCaption(QStringLiteral("Tareas"));
    tasks->setGeometry(8, placer.Next() + 4, 440, 250);
    return frame;
}

QWidget* CreateTareasFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("TareasDePermisos"));
    frame->resize(420, 90);
    TFramePlacer placer(frame, 8, 8, 90);
    placer.Add<TsoString>(QStringLiteral("edtNOMBRE"), QStringLiteral("&Nombre:"), 400);
    for (const auto& [name, caption] :
         {std::pair{"edtORDEN", "&Orden:"}, std::pair{"edtIDENTIFICADOR", "&Identificador:"}}) {
        // whole numbers, as "0" shows them
        placer.Add<TsoInteger>(QString::fromLatin1(name), QString::fromUtf8(caption), 200)->SetEditMode(iemCalcEdit);
    }
    return frame;
}

}  // namespace tarvelo
