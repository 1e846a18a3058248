/*
 * Implements properties that refer to another object by UUID: a plain reference, an included
 * sub-object, and a bag whose target class depends on a selector property. Each keeps the key as
 * text and normally loads the target on demand; once loaded_ is set, the key inside the object
 * counts. oldUuid_ holds the key last stored or accepted, and IsModified compares with it. Setting
 * a different key drops or invalidates the loaded target, and the next access reads the new one.
 * Candidates come from a handler when one is assigned, otherwise from GraphStore().
 */
#include "Framework/Core/LinkedObjects.h"

#include <QIODevice>

#include "Framework/Core/GraphStore.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectStream.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"

namespace tarvelo {

// Spaces alone count as no key, so a padded empty value does not trigger a load and becomes NULL
// in SQL.
bool IsBlankUuid(const QString& uuid) { return uuid.trimmed().isEmpty(); }

namespace {

// In these states a dependency change leaves the key and the candidates alone, so filling the
// owner's fields cannot make AutoSelect overwrite a stored key.
bool SuppressesReload(const TSystemObject* owner) {
    return owner && owner->HasState(osCreating | osLoading | osBrowseTemplate);
}

// The byte that announces a nested object stream (1) or none (0).
bool ReadNestedFlag(QIODevice& stream) {
    const std::uint8_t flag = StreamReadByte(stream);
    // A value other than 0 or 1 means the stream is out of step, so reading stops before more
    // bytes are taken for an object.
    if (flag > 1) throw TStreamError(StreamDamagedText());
    return flag == 1;
}
}  // namespace

// ======================================================================= TLinkedObjectProperty

TLinkedObjectProperty::TLinkedObjectProperty(TSystemObject* owner) : TSystemProperty(owner) { Kind = pkLinkedObject; }

TLinkedObjectProperty::~TLinkedObjectProperty() { FreeLinkedObject(); }

// The object goes back through the factory that created it. loaded_ drops with it, so
// GetLinkedUuid falls back to uuidText_.
void TLinkedObjectProperty::FreeLinkedObject() {
    SystemObjectFactory().FreeObject(object_);
    loaded_ = false;
}

// While loaded, the object's own key is the answer, so another record loaded straight into the
// object shows up as a changed reference without a call to SetLinkedUuid.
QString TLinkedObjectProperty::GetLinkedUuid() const { return loaded_ && object_ ? object_->Uuid : uuidText_; }

// A loaded object with another key is freed, and the new key waits in uuidText_ until the object
// is asked for. Setting "B" over a loaded "A" calls Changed() once; setting "A" again keeps the
// object and calls nothing.
void TLinkedObjectProperty::SetLinkedUuid(const QString& uuid) {
    const QString before = GetLinkedUuid();
    if (loaded_ && object_) {
        if (object_->Uuid != uuid) {
            FreeLinkedObject();
            uuidText_ = uuid;
        }
    } else {
        uuidText_ = uuid;
    }
    if (GetLinkedUuid() != before) Changed();
}

TSystemObject* TLinkedObjectProperty::GetLinkedObject() {
    if (!loaded_) LoadLinked(nullptr);
    return object_.get();
}

// The first call creates the object; later ones reuse the kept object for the new key. Without a
// TargetClass nothing is created and loaded_ stays false, so GetLinkedObject gives null.
void TLinkedObjectProperty::LoadLinked(TSystemData* data) {
    if (!TargetClass) return;
    if (!object_) {
        object_ = SystemObjectFactory().CreateObject(*TargetClass, nullptr, uuidText_, data);
    } else if (!IsBlankUuid(uuidText_)) {
        object_->LoadObject(uuidText_, data);
    } else {
        // a reference emptied meanwhile: the kept object must not show its old target
        object_->ClearValues(false);
    }
    // Set whatever the load left there: GetLinkedUuid reads this field from now on, and a
    // different value would make the reference look modified.
    object_->Uuid = uuidText_;
    loaded_ = true;
}

// Takes a key as stored: current and old key become equal, so the key does not count as modified,
// and Changed() is not called. The object is kept but marked as not loaded, and LoadLinked fills
// it again on the next access.
void TLinkedObjectProperty::SetStoredUuid(const QString& uuid) {
    if (object_ && IsBlankUuid(uuid)) object_->ClearValues(false);
    loaded_ = false;
    uuidText_ = uuid;
    oldUuid_ = uuid;
}

QString TLinkedObjectProperty::GetCondition() const {
    QString condition = FixedCondition;
    if (OnGetCondition) OnGetCondition(condition);
    return condition;
}

QString TLinkedObjectProperty::GetLinkConditionText() const {
    QString condition = GetCondition();
    // Conditions built piece by piece may end in a connector: "X = 1 AND " becomes "X = 1 ", which
    // can be put in parentheses.
    if (condition.endsWith(QLatin1String("AND "))) condition.chop(4);
    return condition;
}

QString TLinkedObjectProperty::GetLinkCondition(bool whereForm) const {
    const QString condition = GetLinkConditionText();
    if (condition.isEmpty()) return QString();
    // in parentheses: a condition holding OR must not undo the one it is joined to
    return (whereForm ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral(" (") + condition +
           QChar(')');
}

int TLinkedObjectProperty::CandidateCount() {
    if (OnCandidateCount) {
        if (!loaded_) LoadLinked(nullptr);
        int count = 0;
        OnCandidateCount(this, count);
        return count;
    }
    return GraphStore().LinkedCandidateCount(*this);
}

void TLinkedObjectProperty::LoadItems() {
    if (OnLoadCandidates) {
        if (!loaded_) LoadLinked(nullptr);
        OnLoadCandidates(this, Items);
        return;
    }
    Items.Clear();
    GraphStore().LoadLinkedCandidates(*this);
}

bool TLinkedObjectProperty::IsModified() const { return GetLinkedUuid() != oldUuid_ || TSystemProperty::IsModified(); }

QString TLinkedObjectProperty::GetDisplayText() const {
    if (IsBlankUuid(GetLinkedUuid())) return QString();
    // Asking for the text may read the target from the database. The const_cast allows that
    // delayed load from a const method.
    TSystemObject* object = const_cast<TLinkedObjectProperty*>(this)->GetLinkedObject();
    return object ? object->GetDisplayText() : QString();
}

QString TLinkedObjectProperty::GetSqlValue() const {
    const QString uuid = GetLinkedUuid();
    return IsBlankUuid(uuid) ? QStringLiteral("NULL") : SqlQuoted(uuid);
}

void TLinkedObjectProperty::WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) {
    const QString uuid = GetLinkedUuid();
    StreamWriteText(stream, uuid);
    if (withOldValue) StreamWriteText(stream, oldUuid_);
    // the object that holds the owner in a list is not written again: no cycle
    const TSystemObject* parent = owner_ ? owner_->Owner() : nullptr;
    const bool isParent = parent && parent->Uuid.trimmed() == uuid.trimmed();
    // Only an object already loaded is nested, so writing does not load one. Otherwise the key
    // travels alone and flag 0 tells the reader that no object follows.
    if (withLinked && loaded_ && object_ && !IsBlankUuid(uuid) && !isParent) {
        StreamWriteByte(stream, 1);
        object_->SaveToStream(stream, withOldValue, withLinked, data);
    } else {
        StreamWriteByte(stream, 0);
    }
}

// Reads in the order of WriteToStream: key, old key if asked for, flag, object. withOldValue must
// be the same on both sides, because nothing written here records it.
void TLinkedObjectProperty::ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) {
    const QString uuid = StreamReadText(stream);
    const QString old = withOldValue ? StreamReadText(stream) : QString();
    const bool nested = ReadNestedFlag(stream);
    SetLinkedUuid(uuid);
    if (withOldValue) oldUuid_ = old;
    if (nested) {
        TSystemObject* object = GetLinkedObject();
        // Without a TargetClass there is no object to take the nested bytes, so the stream is
        // refused instead of being read on from the wrong place.
        if (!object) throw TStreamError(StreamDamagedText());
        object->LoadFromStream(stream, data);
    }
}

// A loaded source is copied as a whole object. From one not loaded only the key is taken: source
// key "A" leaves uuidText_ at "A" and loaded_ false, and the target is read later. A text property
// can serve as source too, but only with a declared size of 22; with another size the reference
// stays as it was.
void TLinkedObjectProperty::CopyReference(const TSystemProperty& source, bool withOldValue, bool withIdentity,
                                          TSystemObject* newOwner) {
    if (const auto* src = dynamic_cast<const TLinkedObjectProperty*>(&source)) {
        if (!TargetClass) TargetClass = src->TargetClass;
        const QString uuid = src->GetLinkedUuid();
        if (src->loaded_ && src->object_ && TargetClass) {
            if (!object_) object_ = SystemObjectFactory().CreateObject(*TargetClass, newOwner);
            object_->AssignFrom(*src->object_, withOldValue, withIdentity);
            // Set after AssignFrom, whatever withIdentity made of the copy's key, so that the
            // copied reference points to the same target as the source.
            object_->Uuid = uuid;
            loaded_ = true;
        } else {
            loaded_ = false;
        }
        uuidText_ = uuid;
        // Takes the condition with the source handler's additions as they stand now; what that
        // handler would add later does not reach this text.
        FixedCondition = src->GetCondition();
        if (withOldValue) oldUuid_ = src->oldUuid_;
    } else if (source.Kind == pkString) {
        const auto* text = dynamic_cast<const TBasicProperty*>(&source);
        if (text && text->Size() == 22) {
            SetLinkedUuid(text->GetAsString());
            if (withOldValue) oldUuid_ = text->GetOldValue().AsString();
        }
    }
}

void TLinkedObjectProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    CopyReference(source, withOldValue, withIdentity, nullptr);
}

void TLinkedObjectProperty::DependencyChanged() {
    if (SuppressesReload(owner_) || !Control()) return;
    TSystemProperty::DependencyChanged();
    // Counting comes first so that a long list is not loaded. Above the limit, the items and the
    // key stay as they were.
    if (CandidateCount() > kMaxReloadedCandidates) return;
    LoadItems();
    // With AutoSelect the first candidate replaces the key even if the old one is still listed,
    // and an empty list clears it.
    if (AutoSelect) SetLinkedUuid(Items.Count() > 0 ? Items.UuidAt(0) : QString());
    if (auto* combo = dynamic_cast<ICandidateControl*>(Control())) combo->SetSuggestWhileTyping();
}

std::unique_ptr<TSystemProperty> TLinkedObjectProperty::CloneEmpty(TSystemObject* owner) const {
    auto p = std::make_unique<TLinkedObjectProperty>(owner);
    p->TargetClass = TargetClass;
    return p;
}

// Without keepLinked the key goes through SetLinkedUuid, so Changed() is called if there was one.
// The old key is emptied as well, so the cleared key does not count as modified.
void TLinkedObjectProperty::ClearValue(bool keepLinked) {
    if (keepLinked && object_)
        object_->ClearValues(true);
    else
        SetLinkedUuid(QString());
    uuidText_.clear();
    oldUuid_.clear();
}

void TLinkedObjectProperty::AcceptChange() { oldUuid_ = GetLinkedUuid(); }

TSystemObject* TLinkedObjectProperty::PathTarget() {
    // A blank key ends the path here. Going on would load the property, and for an included object
    // that means making a new one.
    return IsBlankUuid(GetLinkedUuid()) ? nullptr : GetLinkedObject();
}

// ======================================================================= TEmbededObjectProperty

TEmbededObjectProperty::TEmbededObjectProperty(TSystemObject* owner) : TLinkedObjectProperty(owner) {
    Kind = pkEmbededObject;
}

QString TEmbededObjectProperty::GetLinkedUuid() const { return TLinkedObjectProperty::GetLinkedUuid(); }

// A blank key gives a new sub-object here, not an empty reference. The object is created with
// owner_ as its owner, and one kept from an earlier key is cleared and used again.
void TEmbededObjectProperty::LoadLinked(TSystemData* data) {
    if (!TargetClass) return;
    const bool created = !object_;
    if (created) object_ = SystemObjectFactory().CreateObject(*TargetClass, owner_);
    if (!IsBlankUuid(uuidText_)) {
        object_->LoadObject(uuidText_, data);
        object_->Uuid = uuidText_;
    } else {
        // no sub-object yet: a new one with a key of its own
        if (!created) object_->ClearValues(false);
        object_->Uuid = NewShortUuid();
        // oldUuid_ is left alone, so the new key differs from it and IsModified answers true until
        // the change is accepted.
        uuidText_ = object_->Uuid;
        object_->InitNewObject();
        object_->IsNew = true;
    }
    loaded_ = true;
}

bool TEmbededObjectProperty::IsModified() const {
    // The contents count as well as the key: editing a field of the sub-object makes this property
    // modified although the key stays the same.
    if (loaded_ && object_ && object_->IsModified()) return true;
    return TLinkedObjectProperty::IsModified();
}

// Neither a flag byte nor the old key is written, because the object always follows its key. The
// layout therefore differs from the plain reference's and needs this class's own ReadFromStream.
void TEmbededObjectProperty::WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) {
    TSystemObject* object = GetEmbededObject();
    if (!object) throw TStreamError(QStringLiteral("No se pudo escribir el objeto incluido ") + Name + QChar('.'));
    StreamWriteText(stream, GetLinkedUuid());
    object->SaveToStream(stream, withOldValue, withLinked, data);
}

void TEmbededObjectProperty::ReadFromStream(QIODevice& stream, bool, TSystemData* data) {
    const QString uuid = StreamReadText(stream);
    if (!TargetClass) throw TStreamError(StreamDamagedText());
    // Created directly and not through LoadLinked, so the database is not read for a record whose
    // contents come from the stream.
    if (!object_) object_ = SystemObjectFactory().CreateObject(*TargetClass, owner_);
    object_->Uuid = uuid;
    uuidText_ = uuid;
    loaded_ = true;
    object_->LoadFromStream(stream, data);
}

void TEmbededObjectProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    // Passing owner_ makes a newly created copy belong to this property's owner and not to the
    // source's.
    CopyReference(source, withOldValue, withIdentity, owner_);
}

std::unique_ptr<TSystemProperty> TEmbededObjectProperty::CloneEmpty(TSystemObject* owner) const {
    auto p = std::make_unique<TEmbededObjectProperty>(owner);
    p->TargetClass = TargetClass;
    return p;
}

void TEmbededObjectProperty::AcceptChange() {
    // The sub-object's own changes have to be accepted along with the key, or IsModified would go
    // on reporting them.
    if (loaded_ && object_) object_->AcceptChanges();
    TLinkedObjectProperty::AcceptChange();
}

// ======================================================================= bags

TLinkedBagItem::TLinkedBagItem(const QString& selectorValue, const TSystemObjectClass* itemClass)
    : SelectorValue(selectorValue), ItemClass(itemClass) {
    // One instance is made for each entry and reused for all targets of that class. An entry with
    // a null class gets no instance, and CurrentEntry passes over it.
    if (itemClass) {
        Instance = SystemObjectFactory().CreateObject(*itemClass);
        Instance->Uuid.clear();  // holds no target until one is loaded into it
    }
}

TLinkedBagItem::~TLinkedBagItem() { SystemObjectFactory().FreeObject(Instance); }

TLinkedObjectBagProperty::TLinkedObjectBagProperty(TSystemObject* owner) : TSystemProperty(owner) {
    Kind = pkLinkedObjectBag;
}

TLinkedObjectBagProperty::~TLinkedObjectBagProperty() = default;

void TLinkedObjectBagProperty::AddItem(const QString& value, const TSystemObjectClass* itemClass) {
    entries_.push_back(std::make_unique<TLinkedBagItem>(value, itemClass));
}

TLinkedBagItem* TLinkedObjectBagProperty::GetItem(int index) const {
    return index >= 0 && index < ItemCount() ? entries_[index].get() : nullptr;
}

const TSystemObjectClass* TLinkedObjectBagProperty::FindItemClass(const QString& value) const {
    for (const auto& e : entries_)
        if (e->SelectorValue == value) return e->ItemClass;
    return nullptr;
}

bool TLinkedObjectBagProperty::SelectorIsNull() const {
    // A missing owner, an unknown SelectorName and a selector that is not a TBasicProperty all
    // count as null, which leaves the bag without a current entry.
    const auto* selector = owner_ ? dynamic_cast<TBasicProperty*>(owner_->PropertyByName(SelectorName)) : nullptr;
    return !selector || selector->IsNull();
}

QString TLinkedObjectBagProperty::SelectorText() const {
    const auto* selector = owner_ ? dynamic_cast<TBasicProperty*>(owner_->PropertyByName(SelectorName)) : nullptr;
    return selector ? selector->GetAsString() : QString();
}

// Picks the entry by the selector's present text at each call, so a new selector value switches
// the class at once. With entries "C" and "P" and the selector at "P", the second is returned. A
// value that is not listed gives null; if it is listed twice, the first entry with an instance
// wins.
TLinkedBagItem* TLinkedObjectBagProperty::CurrentEntry() const {
    if (SelectorIsNull()) return nullptr;
    const QString value = SelectorText();
    for (const auto& e : entries_)
        if (e->SelectorValue == value && e->Instance) return e.get();
    return nullptr;
}

TSystemObject* TLinkedObjectBagProperty::GetTarget() {
    TLinkedBagItem* entry = CurrentEntry();
    if (!entry) return nullptr;
    if (!loaded_) {
        if (IsBlankUuid(uuidText_))
            entry->Instance->ClearValues(false);  // nothing to read; no stray key either
        else
            entry->Instance->LoadObject(uuidText_);
        // The instance serves one target after another, so its key is set again after each load;
        // GetLinkedUuid reads it from here once loaded_ is set.
        entry->Instance->Uuid = uuidText_;
        loaded_ = true;
    }
    return entry->Instance.get();
}

QString TLinkedObjectBagProperty::GetLinkedUuid() const {
    if (loaded_)
        if (TLinkedBagItem* entry = CurrentEntry()) return entry->Instance->Uuid;
    return uuidText_;
}

// All instances lose their keys, not just the current one, so a later change of selector cannot
// bring up the key of an earlier target. Changed() is called even when the key is the same, unlike
// in TLinkedObjectProperty.
void TLinkedObjectBagProperty::SetLinkedUuid(const QString& uuid) {
    for (const auto& e : entries_)
        if (e->Instance) e->Instance->Uuid.clear();
    uuidText_ = uuid;
    loaded_ = false;
    Changed();
}

// Loads at once instead of on the next access, and does not call Changed(). If the selector names
// no entry, only the key text is kept.
void TLinkedObjectBagProperty::LoadLinkedObject(const QString& uuid) {
    uuidText_ = uuid;
    if (TLinkedBagItem* entry = CurrentEntry()) {
        if (IsBlankUuid(uuid))
            entry->Instance->ClearValues(false);
        else
            entry->Instance->LoadObject(uuid);
        entry->Instance->Uuid = uuid;
        loaded_ = true;
    }
}

void TLinkedObjectBagProperty::ClearLoaded() {
    uuidText_ = GetLinkedUuid();  // a target chosen in the instance meanwhile is kept
    // Must come after uuidText_ is saved, because this loop wipes the key that GetLinkedUuid reads
    // from the instance.
    for (const auto& e : entries_)
        if (e->Instance) e->Instance->Uuid.clear();
    loaded_ = false;
}

void TLinkedObjectBagProperty::SetStoredUuid(const QString& uuid) {
    ClearLoaded();
    uuidText_ = uuid;
    oldUuid_ = uuid;
    // The selector must already hold its stored value by now, since its present text becomes the
    // old one.
    OldSelectorValue = SelectorText();
}

QString TLinkedObjectBagProperty::GetObjectText() const {
    if (!loaded_ && uuidText_.isEmpty()) return QString();
    if (SelectorIsNull()) return QString();
    TSystemObject* target = const_cast<TLinkedObjectBagProperty*>(this)->GetTarget();
    if (target && !IsBlankUuid(target->Uuid)) return target->GetDisplayText();
    return QString();
}

QString TLinkedObjectBagProperty::GetDisplayText() const {
    return GetLinkedUuid().isEmpty() ? QString() : GetObjectText();
}

QString TLinkedObjectBagProperty::QuickSearch(const QString& text) {
    TSystemObject* target = GetTarget();
    if (!target) return QString();
    QString condition;
    if (OnSearchCondition) OnSearchCondition(this, condition);
    // The instance for the current selector value runs the search, so the selector decides which
    // class is searched. The handler can supply a condition for it.
    return target->QuickSearch(text, condition);
}

int TLinkedObjectBagProperty::CandidateCount() {
    if (OnCandidateCount) {
        ClearLoaded();
        int count = 0;
        OnCandidateCount(this, count);
        return count;
    }
    TLinkedBagItem* entry = CurrentEntry();
    // A class without a table has nothing to count in the database, so the store is not asked.
    if (!entry || entry->Instance->TableName.isEmpty()) return 0;
    return GraphStore().BagCandidateCount(*this);
}

void TLinkedObjectBagProperty::LoadItems() {
    Items.Clear();
    // Keeps the key as text while the instances are released, so refreshing the list does not lose
    // the selection.
    ClearLoaded();
    if (OnLoadCandidates) {
        OnLoadCandidates(this, Items);
        return;
    }
    TLinkedBagItem* entry = CurrentEntry();
    if (!entry || entry->Instance->TableName.isEmpty()) return;
    GraphStore().LoadBagCandidates(*this);
}

bool TLinkedObjectBagProperty::IsModified() const {
    return GetLinkedUuid() != oldUuid_ || TSystemProperty::IsModified();
}

QString TLinkedObjectBagProperty::GetSqlValue() const {
    const QString uuid = GetLinkedUuid();
    return IsBlankUuid(uuid) ? QStringLiteral("NULL") : SqlQuoted(uuid);
}

void TLinkedObjectBagProperty::WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) {
    const QString uuid = GetLinkedUuid();
    StreamWriteText(stream, uuid);
    if (withOldValue) StreamWriteText(stream, oldUuid_);
    TLinkedBagItem* entry = loaded_ ? CurrentEntry() : nullptr;
    if (withLinked && entry && !IsBlankUuid(uuid)) {
        StreamWriteByte(stream, 1);
        entry->Instance->SaveToStream(stream, withOldValue, withLinked, data);
    } else {
        StreamWriteByte(stream, 0);
    }
}

// The class of a nested object is found through the selector, so the selector's value must be in
// place before this property is read.
void TLinkedObjectBagProperty::ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) {
    const QString uuid = StreamReadText(stream);
    const QString old = withOldValue ? StreamReadText(stream) : QString();
    const bool nested = ReadNestedFlag(stream);
    SetLinkedUuid(uuid);
    if (withOldValue) oldUuid_ = old;
    if (!nested) return;
    if (TSystemObject* target = GetTarget())
        target->LoadFromStream(stream, data);
    else
        stream.readAll();  // written for a class this selector value does not name: skipped
}

void TLinkedObjectBagProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    const auto* src = dynamic_cast<const TLinkedObjectBagProperty*>(&source);
    if (!src) return;
    // Entries are copied only into a bag that has none, such as one from CloneEmpty. A bag with
    // declarations of its own keeps them and its SelectorName.
    if (entries_.empty()) {
        SelectorName = src->SelectorName;
        for (const auto& e : src->entries_) AddItem(e->SelectorValue, e->ItemClass);
    }
    ClearLoaded();
    // Only the key is copied, not the loaded instance, so the copy reads its target when it is
    // first needed.
    SetLinkedUuid(src->GetLinkedUuid());
    if (withOldValue) {
        OldSelectorValue = src->OldSelectorValue;
        oldUuid_ = src->oldUuid_;
    }
}

void TLinkedObjectBagProperty::DependencyChanged() {
    if (SuppressesReload(owner_) || !Control()) return;
    TSystemProperty::DependencyChanged();
    if (CandidateCount() > kMaxReloadedCandidates) return;
    LoadItems();
    // A key still among the candidates survives the reload. Otherwise AutoSelect takes the first
    // candidate, and without it or with an empty list the key is cleared.
    if (Items.IndexOfUuid(GetLinkedUuid()) < 0)
        SetLinkedUuid(AutoSelect && Items.Count() > 0 ? Items.UuidAt(0) : QString());
    if (auto* combo = dynamic_cast<ICandidateControl*>(Control())) combo->SetSuggestWhileTyping();
}

std::unique_ptr<TSystemProperty> TLinkedObjectBagProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TLinkedObjectBagProperty>(owner);
}

void TLinkedObjectBagProperty::ClearValue(bool) {
    // Has to come first: it moves the instance's key into uuidText_, which is emptied below.
    ClearLoaded();
    OldSelectorValue.clear();
    uuidText_.clear();
    oldUuid_.clear();
}

void TLinkedObjectBagProperty::AcceptChange() {
    // The selector's text is accepted with the key, because the key has a target only together
    // with the class that text names.
    OldSelectorValue = SelectorText();
    oldUuid_ = GetLinkedUuid();
}

TSystemObject* TLinkedObjectBagProperty::PathTarget() { return IsBlankUuid(GetLinkedUuid()) ? nullptr : GetTarget(); }

// ======================================================================= declarations

TLinkedObjectProperty* TSystemObject::AddLinkedObjectProperty(const QString& name,
                                                              const TSystemObjectClass& targetClass) {
    auto* p = Declare<TLinkedObjectProperty>(name, pkLinkedObject);
    // Only the address is kept, so the class must outlive the property.
    p->TargetClass = &targetClass;
    return p;
}

TLinkedObjectBagProperty* TSystemObject::AddLinkedObjectBagProperty(
    const QString& name, const QString& selectorProperty, const QStringList& values,
    const std::vector<const TSystemObjectClass*>& classes) {
    auto* p = Declare<TLinkedObjectBagProperty>(name, pkLinkedObjectBag);
    p->SelectorName = selectorProperty.toUpper();
    // Values and classes pair up by position and the shorter list sets the number of entries:
    // three values with two classes give two.
    for (int i = 0; i < values.size() && i < static_cast<int>(classes.size()); ++i) p->AddItem(values[i], classes[i]);
    // The selector should be declared before the bag: a name not found here gets no dependant, and
    // this call then does not link the bag to its changes.
    if (TSystemProperty* selector = PropertyByName(selectorProperty)) selector->AddDependant(p->Name);
    return p;
}

}  // namespace tarvelo
