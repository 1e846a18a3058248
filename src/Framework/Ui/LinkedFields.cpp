/*
 * Connects controls to properties that refer to another object, either of one class (a link) or of
 * a class picked by a selector (a bag). BindLinkedControl fills the control and hooks its events.
 * Entering remembers the text, typing may pick a candidate, and leaving or Enter resolves a
 * changed text to a UUID. The button and the function keys search, create, edit or view the
 * referred object. The property's DescriptionText is the shared state: it holds the last text
 * dealt with, and a control whose text equals it is not resolved again.
 */
#include "Framework/Ui/LinkedFields.h"

#include <QComboBox>
#include <QLineEdit>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/ItemWindows.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/WindowHelpers.h"

namespace tarvelo {

namespace {


// Null when the control has no property or one of another kind; callers use this to tell links
// from bags.
TLinkedObjectProperty* LinkOf(QObject* control) { return dynamic_cast<TLinkedObjectProperty*>(ControlTag(control)); }
TLinkedObjectBagProperty* BagOf(QObject* control) {
    return dynamic_cast<TLinkedObjectBagProperty*>(ControlTag(control));
}

// A property without an owner is never in view mode.
bool InViewMode(const TSystemProperty& p) { return p.Owner() && p.Owner()->WindowMode == wmView; }

// A reference that may not be changed from here: a view window, a read-only property
// or a control locked for viewing.
bool LinkLocked(QObject* control, const TSystemProperty& p) {
    if (InViewMode(p) || p.ReadOnly) return true;
    if (auto* so = qobject_cast<TsoProperty*>(control)) return so->GetReadOnly();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->isReadOnly();
    return false;
}

QString ControlText(QObject* c) {
    if (auto* l = qobject_cast<TsoLinkedControl*>(c)) return l->Text();
    if (auto* s = qobject_cast<TsoString*>(c)) return s->Text();
    if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
    return QString();
}

void SetControlText(QObject* c, const QString& text) {
    if (auto* l = qobject_cast<TsoLinkedControl*>(c)) {
        l->SetText(text);
    } else if (auto* s = qobject_cast<TsoString*>(c)) {
        s->SetText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        ControlEvents(e)->Silently([&] { e->setText(text); });
    } else if (auto* b = qobject_cast<QComboBox*>(c)) {
        // A text that is not in the list gives index -1, which leaves the combo box with nothing
        // selected.
        ControlEvents(b)->Silently([&] { b->setCurrentIndex(b->findText(text, Qt::MatchExactly)); });
    }
}

void SelectAllText(QObject* c) {
    if (auto* l = qobject_cast<TsoLinkedControl*>(c)) l->SelectAll();
    if (auto* e = qobject_cast<QLineEdit*>(c)) e->selectAll();
}

// Shows a text in the control and remembers it as the last text.
void ShowText(TLinkedObjectProperty& link, QObject* control, const QString& text) {
    // Set before the control's text, so that a change event raised by the new text finds both
    // equal and LinkedPick returns at once.
    link.DescriptionText = text;
    SetControlText(control, text);
}

void ShowText(TLinkedObjectBagProperty& bag, QObject* control, const QString& text) {
    bag.DescriptionText = text;
    SetControlText(control, text);
}

// The text of the candidate with the linked UUID, else the referred object's text.
QString LinkedText(TLinkedObjectProperty& link) {
    const QString uuid = link.GetLinkedUuid();
    if (IsBlankUuid(uuid)) return QString();
    // The candidate's text comes first so that the control shows exactly what its list shows, and
    // UuidOfText can find that text again.
    const int index = link.Items.IndexOfUuid(uuid);
    return index >= 0 ? link.Items.TextAt(index) : link.GetDisplayText();
}

QString BagText(TLinkedObjectBagProperty& bag) {
    const int index = IsBlankUuid(bag.GetLinkedUuid()) ? -1 : bag.Items.IndexOfUuid(bag.GetLinkedUuid());
    return index >= 0 ? bag.Items.TextAt(index) : bag.GetObjectText();
}

void FocusFirstControl(QObject* frame) {
    auto* f = qobject_cast<QWidget*>(frame);
    if (!f) return;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        // The frame may not be on screen yet, when isVisible() would be false for every control.
        // isHidden() is true only for those hidden on purpose. Controls that take focus by click
        // alone are passed over.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Opens an item window on an object of the class; the object lives for the call.
// `prepare` runs before ShowData, `accepted` with the object when the operator confirms.
int OpenItemWindow(const TSystemObjectClass& cls, TItemWindowKind kind, const QString& uuid,
                   const std::function<void(TSystemObject&)>& prepare,
                   const std::function<void(TSystemObject&)>& accepted) {
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(cls, nullptr, uuid);
    // Stays 0 when the guarded part ends before the window has answered.
    int result = 0;
    RunGuarded([&] {
        object->WindowMode = kind == TItemWindowKind::Create   ? wmNew
                             : kind == TItemWindowKind::Update ? wmEdit
                                                               : wmView;
        TItemWindowRequest request;
        request.kind = kind;
        request.object = object.get();
        // The window serves a single reference, so entering several items in a row makes no sense
        // here.
        request.massLoadEnabled = false;
        request.prepare = [&] {
            if (prepare) prepare(*object);
            ShowObjectData(*object);
            // Locked here as well, so that the lock does not depend on which windows are
            // installed.
            if (kind == TItemWindowKind::View) MakeReadOnly(qobject_cast<QWidget*>(object->Frame()));
            FocusFirstControl(object->Frame());
        };
        result = ObjectItemWindows().ShowItemWindow(request);
        // The window has closed by now but the object still exists; this is where creating and
        // editing save it.
        if (result == 1 && accepted) accepted(*object);
    });
    // Outside the guarded body, so a return inside that body cannot skip it. Nothing may keep a
    // pointer to the object after this.
    SystemObjectFactory().FreeObject(object);
    return result;
}

// The handler of Enter on a reference's text control: the frame designer's key press
// first, then the resolution. Kept as a type so a second binding finds the designer's.
struct TLinkedEnterKey {
    TKeyPressEvent designer;
    bool bySearch = false;
    void operator()(QObject* sender, QChar& key) const {
        if (designer) designer(sender, key);
        // The designer's handler gets the key by reference and ran first, so it can replace Enter
        // and so prevent the resolution.
        if (key != QChar('\r')) return;
        // Clears the key so that whoever handles it next no longer sees an Enter.
        key = QChar();
        RunGuarded([&] {
            if (bySearch) {
                LinkedResolveBySearch(sender);
                return;
            }
            LinkedResolve(sender);
            if (TLinkedObjectProperty* link = LinkOf(sender); link && !IsBlankUuid(link->GetLinkedUuid())) {
                // The shown text becomes the remembered one, so leaving the field afterwards does
                // not resolve it a second time.
                link->DescriptionText = link->GetDisplayText();
                SelectAllText(sender);
            }
        });
    }
};

TKeyPressEvent EnterKey(const TKeyPressEvent& existing, bool bySearch) {
    TKeyPressEvent designer = existing;
    // Takes the designer's handler out of an earlier binding. Otherwise each new binding would
    // wrap the last one, and the innermost would consume Enter with its old bySearch setting.
    if (const auto* previous = existing.target<TLinkedEnterKey>()) designer = previous->designer;
    return TLinkedEnterKey{designer, bySearch};
}

void Guarded(QObject* control, void (*handler)(QObject*)) {
    RunGuarded([&] { handler(control); });
}

// ---- resolution

void ResolveLink(TLinkedObjectProperty& link, QObject* control, bool byCandidates, bool withEvents) {
    // Turns the control's text into a reference, trying in order: a candidate with that text, the
    // OnResolve event or else a quick search, and last a search with the operator. byCandidates
    // turns the first step on; withEvents allows OnResolve and OnResolved.
    const QString text = ControlText(control);
    // An unchanged text ends here, without a search and without OnResolved, so merely passing
    // through a field costs nothing.
    if (text == link.DescriptionText) return;
    link.DescriptionText = text;
    const QString candidate = byCandidates ? link.Items.UuidOfText(text) : QString();
    if (!candidate.isEmpty()) {
        // This path relies on SetLinkedUuid alone; the Changed() call below belongs to the
        // searches, which store the UUID with SetUuidText.
        if (candidate != link.GetLinkedUuid()) link.SetLinkedUuid(candidate);
    } else {
        const QString condition = link.GetCondition();
        TSystemObject* referred = link.GetLinkedObject();
        QString found;
        // A resolver replaces the quick search even when it finds nothing; the interactive search
        // still follows.
        if (withEvents && link.OnResolve)
            found = link.OnResolve(&link, text, condition);
        else if (referred)
            found = referred->QuickSearch(text, condition);
        if (!IsBlankUuid(found)) {
            const int index = link.Items.IndexOfUuid(found);
            if (link.GetLinkedUuid() != found) {
                link.SetUuidText(found);
                // The referred object still stands for the old UUID. It is released so that the
                // display text below is that of the new one, and referred is not used after this
                // point.
                link.FreeLinkedObject();
            }
            ShowText(link, control, index >= 0 ? link.Items.TextAt(index) : link.GetDisplayText());
        } else if (referred && referred->ExecuteSearch(condition, QString(), text)) {
            // the referred object now holds the chosen one
            link.SetUuidText(referred->Uuid);
            ShowText(link, control, referred->GetDisplayText());
        } else if (!text.trimmed().isEmpty() && !IsBlankUuid(link.GetLinkedUuid())) {
            // a cancelled search chose nothing else: the reference stays, with its text
            ShowText(link, control, LinkedText(link));
        } else {
            // Reached when the text was erased, or when nothing matched and there was no reference
            // to keep. In both cases text and UUID end up empty, so no text remains without a
            // reference behind it.
            if (referred) referred->ClearValues(false);
            link.SetUuidText(QString());
            link.DescriptionText.clear();
            SetControlText(control, QString());
        }
        link.Changed();
    }
    if (withEvents && link.OnResolved) link.OnResolved(&link);
}

// The counterpart of ResolveLink for a bag: candidates first, then a search in the class the
// selector points at. There is no quick search and there are no resolver events.
void ResolveBag(TLinkedObjectBagProperty& bag, QObject* control) {
    const QString text = ControlText(control);
    if (text == bag.DescriptionText) return;
    bag.DescriptionText = text;
    const QString candidate = bag.Items.UuidOfText(text);
    if (!candidate.isEmpty()) {
        bag.LoadLinkedObject(candidate);
        ShowText(bag, control, bag.GetObjectText());
    } else if (TSystemObject* target = bag.GetTarget()) {
        // The condition starts empty and OnSearchCondition may fill it in.
        QString condition;
        if (bag.OnSearchCondition) bag.OnSearchCondition(&bag, condition);
        if (target->ExecuteSearch(condition, QString(), text)) {
            bag.LoadLinkedObject(target->Uuid);
            ShowText(bag, control, bag.GetObjectText());
        } else if (!text.trimmed().isEmpty() && !IsBlankUuid(bag.GetLinkedUuid())) {
            // a cancelled search chose nothing else: the reference stays, with its text
            ShowText(bag, control, bag.GetObjectText());
        } else {
            // what matches nothing empties the reference
            target->ClearValues(false);
            bag.LoadLinkedObject(QString());
            bag.DescriptionText.clear();
            SetControlText(control, QString());
        }
    } else {
        return;  // no class for the selector's value: nothing to resolve against
    }
    bag.Changed();
}

// A combo box of a reference: the chosen item's UUID.
void ComboPick(QObject* control) {
    TLinkedObjectProperty* link = LinkOf(control);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!link || !combo) return;
    const QString text = combo->currentText();
    if (text == link->DescriptionText) return;
    link->DescriptionText = text;
    // The position is used rather than the text, so two items with equal texts keep their own
    // UUIDs.
    link->SetLinkedUuid(link->Items.UuidAt(combo->currentIndex()));
}

// ---- binding

template <class Control>
void HookLinkedEvents(Control& c, bool withKeyPress) {
    // These assignments replace whatever handlers the control had; only the key press handler
    // keeps the designer's, through EnterKey.
    c.OnEnter = [](QObject* s) { Guarded(s, LinkedRemember); };
    c.OnExit = [](QObject* s) { Guarded(s, LinkedResolve); };
    c.OnChange = [](QObject* s) { Guarded(s, LinkedPick); };
    c.OnButtonClick = [](QObject* s) { Guarded(s, LinkedSearch); };
    // Not wrapped in Guarded because LinkedFunctionKey guards the handler it picks.
    c.OnKeyDown = [](QObject* s, int& key, Qt::KeyboardModifiers m) { LinkedFunctionKey(s, key, m); };
    if (withKeyPress) c.OnKeyPress = EnterKey(c.OnKeyPress, false);
}

// Candidates of a reference or bag when there are few enough to list; a new object
// takes the first one when the property asks for it.
template <class TReference>
void LoadCandidatesAndAutoSelect(TSystemObject& owner, TReference& reference) {
    // A count equal to the limit is still loaded. Above it there is no automatic choice either,
    // because the first candidate is unknown.
    if (reference.CandidateCount() > kMaxLoadedCandidates) return;
    reference.LoadItems();
    if (reference.AutoSelect && reference.Items.Count() > 0 && owner.WindowMode == wmNew &&
        IsBlankUuid(reference.GetLinkedUuid()))
        reference.SetLinkedUuid(reference.Items.UuidAt(0));
}

void BindLink(TSystemObject& owner, TLinkedObjectProperty& link, QWidget& w, TBoundClass cls) {
    switch (cls) {
        case TBoundClass::soLinkedObject: {
            auto& c = static_cast<TsoLinkedObject&>(w);
            link.Items.SetStrings(c.ItemsList());
            LoadCandidatesAndAutoSelect(owner, link);
            // Comes after the loading, which may have chosen the first candidate of a new object;
            // the text then shows that choice.
            c.SetText(LinkedText(link));
            HookLinkedEvents(c, true);
            break;
        }
        // A plain text control has no candidate list, button or function keys, so leaving it and
        // Enter both resolve by search.
        case TBoundClass::soString: {
            auto& c = static_cast<TsoString&>(w);
            c.SetText(link.GetDisplayText());
            c.OnEnter = [](QObject* s) { Guarded(s, LinkedRemember); };
            c.OnExit = [](QObject* s) { Guarded(s, LinkedResolveBySearch); };
            c.OnKeyPress = EnterKey(c.OnKeyPress, true);
            break;
        }
        case TBoundClass::JvComboEdit: {
            TControlEvents* e = ControlEvents(&w);
            link.Items.SetStrings(e->Items());
            SetControlText(&w, link.GetDisplayText());
            if (link.CandidateCount() <= kMaxLoadedCandidates) {
                link.LoadItems();
                // Suggestions need the loaded list, so a class with too many candidates leaves the
                // control to typing and searching.
                e->SetSuggestWhileTyping();
            }
            e->OnEnter = [](QObject* s) { Guarded(s, LinkedRemember); };
            e->OnExit = [](QObject* s) { Guarded(s, LinkedResolve); };
            e->OnButtonClick = [](QObject* s) { Guarded(s, LinkedSearch); };
            e->OnKeyDown = [](QObject* s, int& key, Qt::KeyboardModifiers m) { LinkedFunctionKey(s, key, m); };
            break;
        }
        case TBoundClass::JvComboBox: {
            auto& combo = static_cast<QComboBox&>(w);
            TControlEvents* e = ControlEvents(&w);
            // Made non-editable so that the text is always that of an item and ComboPick can trust
            // the current index.
            e->Silently([&] { combo.setEditable(false); });
            link.Items.SetStrings(e->Items());
            link.Items.Clear();
            if (owner.HasState(osViewingItem)) {
                // a list item shown for viewing needs no other candidate
                if (!IsBlankUuid(link.GetLinkedUuid())) link.Items.Add(link.GetLinkedUuid(), link.GetDisplayText());
            } else {
                // Loaded without the limit on candidates, since this control offers no way to
                // search for one that is not listed.
                link.LoadItems();
            }
            // A blank or unlisted reference gives a negative index, so the box shows no selection.
            e->Silently([&] { combo.setCurrentIndex(link.Items.IndexOfUuid(link.GetLinkedUuid())); });
            e->OnEnter = [](QObject* s) { Guarded(s, LinkedRemember); };
            e->OnChange = [](QObject* s) { Guarded(s, ComboPick); };
            // Leaving repeats the pick in case no change event came; when one did, the remembered
            // text matches and ComboPick returns.
            e->OnExit = [](QObject* s) { Guarded(s, ComboPick); };
            break;
        }
        default: {
            // a control of no row keeps the common steps only
            TSystemObject* o = &owner;
            if (auto* so = qobject_cast<TsoProperty*>(&w))
                so->OnEnter = [o](QObject* s) { o->ControlEntered(s); };
            else
                ControlEvents(&w)->OnEnter = [o](QObject* s) { o->ControlEntered(s); };
            break;
        }
    }
}

void BindBag(TSystemObject& owner, TLinkedObjectBagProperty& bag, QWidget& w, TBoundClass cls) {
    switch (cls) {
        case TBoundClass::soLinkedObjectBag: {
            auto& c = static_cast<TsoLinkedObjectBag&>(w);
            bag.Items.SetStrings(c.ItemsList());
            LoadCandidatesAndAutoSelect(owner, bag);
            c.SetText(BagText(bag));
            // Enter is not hooked for a bag, whose text is resolved on leaving the control.
            HookLinkedEvents(c, false);
            break;
        }
        case TBoundClass::JvComboEdit: {
            TControlEvents* e = ControlEvents(&w);
            SetControlText(&w, bag.GetObjectText());
            e->OnEnter = [](QObject* s) { Guarded(s, LinkedRemember); };
            e->OnExit = [](QObject* s) { Guarded(s, LinkedResolve); };
            e->OnButtonClick = [](QObject* s) { Guarded(s, LinkedSearch); };
            e->OnKeyDown = [](QObject* s, int& key, Qt::KeyboardModifiers m) { LinkedFunctionKey(s, key, m); };
            break;
        }
        default: {
            TSystemObject* o = &owner;
            if (auto* so = qobject_cast<TsoProperty*>(&w))
                so->OnEnter = [o](QObject* s) { o->ControlEntered(s); };
            else
                ControlEvents(&w)->OnEnter = [o](QObject* s) { o->ControlEntered(s); };
            break;
        }
    }
}

void SearchBag(TLinkedObjectBagProperty& bag, QObject* control) {
    if (!bag.CanSearch) return;
    TLinkedBagItem* entry = bag.CurrentEntry();
    // An entry of the bare base class names no concrete kind of object, so there is nothing to
    // search.
    if (!entry || !entry->ItemClass || entry->ItemClass == &TSystemObject::StaticClass()) return;
    TSystemObjectPtr searched = SystemObjectFactory().CreateObject(*entry->ItemClass);
    RunGuarded([&] {
        QString condition;
        if (bag.OnSearchCondition) bag.OnSearchCondition(&bag, condition);
        QString text;
        // the combo edit starts the lookup with the class's text, the bag control with none
        if (qobject_cast<QLineEdit*>(control) && searched->OnGetInitialSearchText)
            text = searched->OnGetInitialSearchText(searched.get());
        if (Shell().Lookup(searched.get(), condition, text)) {
            // Called even when the same object was chosen again, so Changed() follows each
            // confirmed lookup.
            bag.LoadLinkedObject(searched->Uuid);
            ShowText(bag, control, bag.GetObjectText());
            bag.Changed();
        }
    });
    SystemObjectFactory().FreeObject(searched);
}

}  // namespace

// ======================================================================= interface

QString LinkedLookupCondition(TLinkedObjectProperty& property, TSystemObject& referred) {
    const QString link = property.GetLinkConditionText().trimmed();
    const QString browse = referred.GetBrowseCondition().trimmed();
    // With one side blank the other is returned without parentheses. The link "A=1 OR B=2" and the
    // browse condition "C=3" give "(A=1 OR B=2) AND (C=3)"; unbracketed, AND would bind first and
    // let rows with A=1 through whatever C is.
    if (link.isEmpty()) return browse;
    if (browse.isEmpty()) return link;
    // each keeps its own meaning even when it holds an OR
    return QChar('(') + link + QStringLiteral(") AND (") + browse + QChar(')');
}

void BindLinkedControl(TSystemObject& object, TSystemProperty& property, QWidget& control, TBoundClass cls) {
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(&property))
        BindLink(object, *link, control, cls);
    else if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(&property))
        BindBag(object, *bag, control, cls);
}

// Puts the property's current reference back on a bound control without hooking events again.
// Control classes not named here are left as they are.
void RefreshLinkedControl(TSystemProperty& property, QWidget& control, TBoundClass cls) {
    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(&property)) {
        if (cls == TBoundClass::JvComboEdit) SetControlText(&control, bag->GetObjectText());
        return;
    }
    auto* link = dynamic_cast<TLinkedObjectProperty*>(&property);
    if (!link) return;
    if (cls == TBoundClass::JvComboBox) {
        const QString uuid = link->GetLinkedUuid();
        // The reference may point at an object outside the loaded list; it is added, since
        // otherwise the box would appear empty.
        if (!IsBlankUuid(uuid) && link->Items.IndexOfUuid(uuid) < 0) link->Items.Add(uuid, link->GetDisplayText());
        auto& combo = static_cast<QComboBox&>(control);
        ControlEvents(&control)->Silently([&] { combo.setCurrentIndex(link->Items.IndexOfUuid(uuid)); });
    } else if (cls == TBoundClass::JvComboEdit || cls == TBoundClass::JvEdit) {
        SetControlText(&control, link->GetDisplayText());
    }
}

// Runs on entering the control and sets the text that leaving it will be compared with.
void LinkedRemember(QObject* control) {
    const QString text = ControlText(control);
    TSystemProperty* p = ControlTag(control);
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p)) link->DescriptionText = text;
    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p)) bag->DescriptionText = text;
    // The same notice to the owner that BindLink gives for controls it does not handle.
    if (p && p->Owner()) p->Owner()->ControlEntered(control);
}

void LinkedPick(QObject* control) {
    const QString text = ControlText(control);
    if (TLinkedObjectProperty* link = LinkOf(control)) {
        // only a candidate's text picks; a text being typed is resolved when leaving
        if (text == link->DescriptionText) return;
        const QString uuid = link->Items.UuidOfText(text);
        if (!uuid.isEmpty() && uuid != link->GetLinkedUuid()) {
            // The text is remembered only when it picked something. A half-typed one stays
            // different from DescriptionText, which is how LinkedResolve knows on leaving that
            // there is work to do.
            link->DescriptionText = text;
            link->SetLinkedUuid(uuid);
        }
    } else if (TLinkedObjectBagProperty* bag = BagOf(control)) {
        if (text == bag->DescriptionText) return;
        const QString uuid = bag->Items.UuidOfText(text);
        if (!uuid.isEmpty() && uuid != bag->GetLinkedUuid()) {
            bag->DescriptionText = text;
            bag->SetLinkedUuid(uuid);
        }
    }
}

// Bags go their own way, plain text controls skip the candidates, and the remaining controls try
// them first.
void LinkedResolve(QObject* control) {
    if (TLinkedObjectBagProperty* bag = BagOf(control)) {
        ResolveBag(*bag, control);
        return;
    }
    TLinkedObjectProperty* link = LinkOf(control);
    if (!link) return;
    if (qobject_cast<TsoString*>(control)) {
        LinkedResolveBySearch(control);
        return;
    }
    // the combo edit resolves without the resolver and the exit event
    const bool withEvents = qobject_cast<TsoLinkedObject*>(control) != nullptr;
    ResolveLink(*link, control, true, withEvents);
}

void LinkedResolveBySearch(QObject* control) {
    if (TLinkedObjectProperty* link = LinkOf(control)) ResolveLink(*link, control, false, false);
}

void LinkedSearch(QObject* control) {
    TSystemProperty* p = ControlTag(control);
    // Searching would replace the reference, so a locked one stops here before a lookup opens.
    if (!p || LinkLocked(control, *p)) return;
    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p)) {
        SearchBag(*bag, control);
        return;
    }
    auto* link = dynamic_cast<TLinkedObjectProperty*>(p);
    if (!link || !link->CanSearch || !link->TargetClass) return;
    // The lookup runs on a temporary object of the target class, so cancelling it leaves the
    // reference and its loaded object untouched.
    TSystemObjectPtr searched = SystemObjectFactory().CreateObject(*link->TargetClass);
    RunGuarded([&] {
        const QString condition = LinkedLookupCondition(*link, *searched);
        const QString text =
            searched->OnGetInitialSearchText ? searched->OnGetInitialSearchText(searched.get()) : QString();
        // Leaves only the lambda; the temporary object is still freed below.
        if (!Shell().Lookup(searched.get(), condition, text)) return;
        const QString uuid = searched->Uuid;
        // Choosing the object already linked keeps the loaded one, though the text is shown again
        // and Changed() is called either way.
        if (link->GetLinkedUuid() != uuid) {
            link->SetUuidText(uuid);
            link->FreeLinkedObject();
        }
        ShowText(*link, control, link->GetDisplayText());
        link->Changed();
    });
    SystemObjectFactory().FreeObject(searched);
}

void LinkedCreate(QObject* control) {
    TLinkedObjectProperty* link = LinkOf(control);
    if (!link || LinkLocked(control, *link) || !link->CanCreate || !link->TargetClass) return;
    OpenItemWindow(
        *link->TargetClass, TItemWindowKind::Create, QString(),
        [link](TSystemObject& created) {
            created.InitNewObject();
            created.PrepareNewItem();
            // Runs after the object's own initialisation, so the handler can replace its starting
            // values, and before the data is shown.
            if (link->OnBeforeCreate) link->OnBeforeCreate(&created);
        },
        [link, control](TSystemObject& created) {
            // a reference to a row that was not written would point at nothing
            if (!SaveObjectOrTell(created)) return;
            created.AcceptChanges();
            const QString text = created.GetDisplayText();
            // Joins the candidates so that the new object's text is found without a search next
            // time.
            if (qobject_cast<TsoLinkedObject*>(control)) link->Items.Add(created.Uuid, text);
            link->SetUuidText(created.Uuid);
            link->FreeLinkedObject();
            ShowText(*link, control, text);
            link->Changed();
        });
}

void LinkedEdit(QObject* control) {
    TLinkedObjectProperty* link = LinkOf(control);
    // Asks InViewMode and not LinkLocked: editing changes the referred object and not which one is
    // referred to, so a read-only reference still allows it.
    if (!link || InViewMode(*link) || !link->CanUpdate || !link->TargetClass || IsBlankUuid(link->GetLinkedUuid()))
        return;
    OpenItemWindow(
        *link->TargetClass, TItemWindowKind::Update, link->GetLinkedUuid(),
        [link](TSystemObject& edited) {
            if (link->OnBeforeUpdate) link->OnBeforeUpdate(&edited);
        },
        [link, control](TSystemObject& edited) {
            if (!SaveObjectOrTell(edited)) return;
            edited.AcceptChanges();
            // the referred object is read again with what was saved
            const QString uuid = link->GetLinkedUuid();
            link->FreeLinkedObject();
            link->SetUuidText(uuid);
            ShowText(*link, control, link->GetDisplayText());
        });
}

void LinkedView(QObject* control) {
    TSystemProperty* p = ControlTag(control);
    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p)) {
        TLinkedBagItem* entry = bag->CurrentEntry();
        if (!bag->CanView || !entry || !entry->ItemClass || IsBlankUuid(bag->GetLinkedUuid())) return;
        // A bag has no event before viewing, and a view window has nothing to save, so both
        // callbacks are empty.
        OpenItemWindow(*entry->ItemClass, TItemWindowKind::View, bag->GetLinkedUuid(), nullptr, nullptr);
        return;
    }
    auto* link = dynamic_cast<TLinkedObjectProperty*>(p);
    // No lock is checked, so the referred object can also be viewed from a view window.
    if (!link || !link->CanView || !link->TargetClass || IsBlankUuid(link->GetLinkedUuid())) return;
    OpenItemWindow(
        *link->TargetClass, TItemWindowKind::View, link->GetLinkedUuid(),
        [link](TSystemObject& viewed) {
            if (link->OnBeforeView) link->OnBeforeView(&viewed);
        },
        nullptr);
}

void LinkedFunctionKey(QObject* control, int& key, Qt::KeyboardModifiers modifiers) {
    // Combinations with Shift, Ctrl or Alt are left for other uses.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
    const bool isBag = BagOf(control) != nullptr;
    void (*handler)(QObject*) = nullptr;
    switch (key) {
        case Qt::Key_F4: handler = LinkedSearch; break;
        case Qt::Key_F7: handler = LinkedView; break;
        // A bag offers no creating or editing, so F3 and F2 on it stay unconsumed and keep their
        // value for the caller.
        case Qt::Key_F3: handler = isBag ? nullptr : LinkedCreate; break;
        case Qt::Key_F2: handler = isBag ? nullptr : LinkedEdit; break;
        default: break;
    }
    if (!handler) return;
    // Cleared before the handler opens its modal window. It stays cleared even when the handler
    // then refuses, for example on a locked reference.
    key = 0;
    Guarded(control, handler);
}

}  // namespace tarvelo
