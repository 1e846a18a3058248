#pragma once
// What the rules of a payroll class ask of its edit frame: the states of the controls
// bound to its properties, the pages shown, an editor's caret. The frames of the
// widgets library implement it; without a frame the rules have nothing to act on.
#include <QString>
#include <QStringList>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class IEditFrameRules {
public:
    virtual ~IEditFrameRules() = default;
    // The control named "edt" followed by the property's name.
    virtual void SetControlEnabled(const QString& propertyName, bool enabled) = 0;
    virtual void SetControlReadOnly(const QString& propertyName, bool readOnly) = 0;
    // Shown or hidden; a hidden control keeps its property's value.
    virtual void SetControlVisible(const QString& propertyName, bool visible) = 0;
    // The tab of a page of the frame's page control, by the page's name.
    virtual void SetPageVisible(const QString& pageName, bool visible) = 0;
    // The caret of the property's text editor, at a position of the editor's own text,
    // with nothing selected.
    virtual void SetCaret(const QString& propertyName, int position) = 0;
    // The entries of the property's drop-down list and the one shown selected; the
    // property keeps its value until the operator picks an entry.
    virtual void SetControlItems(const QString& propertyName, const QStringList& items, int selected) = 0;
};

// A rule's new value of a property, shown at once by its control, also when that
// control is the one whose edit is being written into the property right now (the
// write-back does not repaint the writing control). The property's change handlers run.
inline void SetShownValue(TBasicProperty* property, const TValue& value) {
    property->SetValue(value);
    if (property->Control()) property->Control()->RefreshFromProperty();
}

// The rules of the object's edit frame; none while the object has no frame.
inline IEditFrameRules* FrameRules(const TSystemObject& object) {
    return dynamic_cast<IEditFrameRules*>(object.Frame());
}

}  // namespace tarvelo
