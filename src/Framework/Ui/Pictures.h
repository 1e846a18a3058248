#pragma once
// Pictures by name for menus, tool bars and tabs, and resized as the shared image
// lists make a missing size: the modules' pictures and the contextual actions'.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tarvelo {

class TSystemObjectContextualAction;

// A picture by its name: a drawn tile ("tile:<letters>:<#rrggbb>"), a picture of the icon
// theme ("theme:<context>/<name>"), one of the program's glyphs, or an image file or
// resource. Null when nothing answers the name.
QPixmap ModulePicture(const QString& name, int size);
// Resizes a picture as the shared lists do: drawn on the button face, the corner's
// colour made button face, scaled smoothly, white made transparent.
QPixmap ResizedModulePicture(const QPixmap& source, int size);

// An action's two pictures; the size it lacks is made from the other. Both null
// when it names none.
struct TActionPictures {
    QPixmap small;  // 16 x 16
    QPixmap large;  // 32 x 32
    // One icon holding both sizes: a bar or menu takes the one its icon size asks for.
    QIcon Icon() const;
};
TActionPictures ActionPictures(const QString& image16, const QString& image32);
TActionPictures ActionPictures(const TSystemObjectContextualAction& action);

}  // namespace tarvelo
