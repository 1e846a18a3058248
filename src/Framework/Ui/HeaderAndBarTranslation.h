#pragma once
// The language extension of header controls (the text of each section) and of
// control bars (the text of each band: the tool bars of a main window), keyed by the
// control's name, "." and the item's position.
#include "Framework/Ui/WindowTranslation.h"

namespace tarvelo {

class TQmLangComCtrlsModuleExtension : public TQmLangModuleExtension {
    Q_OBJECT
public:
    explicit TQmLangComCtrlsModuleExtension(QObject* owner);
    void ReadStrings(TQmLangForm& form, QObject& control, const QString& language, bool overwrite) override;
    void WriteStrings(TQmLangForm& form, QObject& control, const QString& language) override;
};

}  // namespace tarvelo
