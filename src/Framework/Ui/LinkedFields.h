#pragma once
// References in edit frames: a linked object (kind 8) or a linked-object bag (kind 12)
// shown by a control that lets the operator pick a candidate, type a text that is
// resolved into a reference, search, create, edit and view the referred object.
// The lookups go through the shell (Shell().Lookup); the creation, update and view
// windows through ObjectItemWindows().
#include <QObject>
#include <QString>

#include "Framework/Ui/ControlEvents.h"

class QWidget;

namespace tarvelo {

class TSystemObject;
class TSystemProperty;
class TLinkedObjectProperty;

// More candidates than this and the control gets no candidate list when it is bound.
constexpr int kMaxLoadedCandidates = 200;

// The binding of a reference's control (called by BindControl).
void BindLinkedControl(TSystemObject& object, TSystemProperty& property, QWidget& control, TBoundClass cls);
// A reference written into a plain control from code (RefreshControl).
void RefreshLinkedControl(TSystemProperty& property, QWidget& control, TBoundClass cls);

// The condition of the lookup window of a reference: the property's link condition
// and the referred class's browse condition, joined with " AND " when both are set.
QString LinkedLookupCondition(TLinkedObjectProperty& property, TSystemObject& referred);

// The handlers of a reference's control (each takes the control; the property is its tag).
void LinkedRemember(QObject* control);         // OnEnter: the text becomes the last text
void LinkedPick(QObject* control);             // OnChange: a candidate's text sets the reference
void LinkedResolve(QObject* control);          // OnExit: the typed text becomes a reference
void LinkedResolveBySearch(QObject* control);  // OnExit of a text control: quick search, lookup
void LinkedSearch(QObject* control);           // the button, F4
void LinkedCreate(QObject* control);           // F3
void LinkedEdit(QObject* control);             // F2
void LinkedView(QObject* control);             // F7
// F4, F3, F2 and F7 without Shift, Ctrl or Alt; the key is consumed (set to 0).
void LinkedFunctionKey(QObject* control, int& key, Qt::KeyboardModifiers modifiers);

}  // namespace tarvelo
