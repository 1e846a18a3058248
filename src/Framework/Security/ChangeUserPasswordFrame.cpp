// The frame of the password change: three masked fields.
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/SoControls.h"

namespace tarvelo {

// Builds the input frame for the password change with one masked field for each typed text. Each
// control is named "edt" plus a property name of TsoChangeUserPassword, such as edtNUEVA for
// NUEVA, so renaming either side breaks that match.
QWidget* CreateChangeUserPasswordFrame(TSystemObject*) {
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("ChangeUserPassword"));
    frame->resize(420, 90);
    TFramePlacer placer(frame, 8, 8, 170);
    for (const auto& [name, caption] :
         {std::pair{"edtORIGINAL", "Contraseña Original:"}, std::pair{"edtNUEVA", "Nueva Contraseña:"},
          std::pair{"edtVERIFICACION", "Verificación de Nueva Contraseña:"}})
        placer.Add<TsoString>(QString::fromLatin1(name), QString::fromUtf8(caption), 400)->SetEditMode(semPasswordEdit);
    return frame;
}

}  // namespace tarvelo
