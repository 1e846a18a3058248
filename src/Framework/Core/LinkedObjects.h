#pragma once
// References between business objects: a linked object of one class, the embedded
// object it owns, and a bag whose target class follows another property's value.
// The referenced object is created and read only when first asked for.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Framework/Core/UuidItems.h"

namespace tarvelo {

// No reference: an empty or all-blank UUID.
bool IsBlankUuid(const QString& uuid);

// What a reference asks of a combo edit bound to it, when the control offers it.
class ICandidateControl {
public:
    virtual ~ICandidateControl() = default;
    // Auto-complete that suggests while typing and drops the list on the up and down keys.
    virtual void SetSuggestWhileTyping() = 0;
};

// More candidates than this and a dependency change does not reload the combo list.
constexpr int kMaxReloadedCandidates = 200;

class TLinkedObjectProperty : public TSystemProperty {
public:
    explicit TLinkedObjectProperty(TSystemObject* owner);
    ~TLinkedObjectProperty() override;

    bool IsModified() const override;
    QString GetDisplayText() const override;
    QString GetSqlValue() const override;
    void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) override;
    void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    void DependencyChanged() override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void ClearValue(bool keepLinked) override;
    void AcceptChange() override;
    TSystemObject* PathTarget() override;

    // The referenced object's UUID when loaded, else the stored UUID text.
    virtual QString GetLinkedUuid() const;
    // A new target: a loaded object of another UUID is dropped; notifies when it changed.
    virtual void SetLinkedUuid(const QString& uuid);
    // The referenced object, read on first use.
    TSystemObject* GetLinkedObject();
    virtual void LoadLinked(TSystemData* data);
    QString GetCondition() const;
    // The condition without a trailing "AND "; empty when there is none.
    QString GetLinkConditionText() const;
    // The condition joined to a query's own: " WHERE " or " AND ", a blank and the
    // condition in parentheses; empty when there is none.
    QString GetLinkCondition(bool whereForm) const;
    int CandidateCount();
    void LoadItems();

    // State that loading and queries set directly, without notifications.
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    TSystemObject* LinkedObject() const { return object_.get(); }  // as it is, not loaded
    QString UuidText() const { return uuidText_; }
    void SetUuidText(const QString& uuid) { uuidText_ = uuid; }
    QString OldUuid() const { return oldUuid_; }
    void SetOldUuid(const QString& uuid) { oldUuid_ = uuid; }
    // A row was read: the column's UUID becomes current and old; nothing is loaded.
    void SetStoredUuid(const QString& uuid);
    void FreeLinkedObject();

    const TSystemObjectClass* TargetClass = nullptr;
    int DescriptionColumn = -1;  // grid column of the referenced object's text
    QString DescriptionText;     // kept by the edit-frame lookups
    QString FixedCondition;
    bool AutoSelect = false;
    bool CanSearch = true, CanUpdate = true, CanCreate = true, CanView = true;
    TUuidItems Items{nullptr, -1};  // the binder gives it the combo's string list
    TEventSlot<void(TLinkedObjectProperty*, TUuidItems&)> OnLoadCandidates;
    TEventSlot<void(TLinkedObjectProperty*, int&)> OnCandidateCount;
    TEventSlot<void(QString&)> OnGetCondition;
    TEventSlot<void(TSystemObject*)> OnBeforeUpdate;
    TEventSlot<void(TSystemObject*)> OnBeforeView;
    // Edit-frame events: the object opened to create a target; what a typed text names
    // (text and condition in, UUID out); after each resolution of a typed text.
    TEventSlot<void(TSystemObject*)> OnBeforeCreate;
    TEventSlot<QString(TLinkedObjectProperty*, const QString& text, const QString& condition)> OnResolve;
    TEventSlot<void(TLinkedObjectProperty*)> OnResolved;

protected:
    void CopyReference(const TSystemProperty& source, bool withOldValue, bool withIdentity, TSystemObject* newOwner);
    TSystemObjectPtr object_;
    QString oldUuid_;
    QString uuidText_;
    bool loaded_ = false;
};

// A sub-object owned by the property, stored in its own table, referenced by UUID.
class TEmbededObjectProperty : public TLinkedObjectProperty {
public:
    explicit TEmbededObjectProperty(TSystemObject* owner);

    bool IsModified() const override;
    void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) override;
    void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void AcceptChange() override;
    TSystemObject* PathTarget() override { return GetEmbededObject(); }
    QString GetLinkedUuid() const override;
    void LoadLinked(TSystemData* data) override;

    // The sub-object; a new one (new UUID, prepared as new) when it has none yet.
    TSystemObject* GetEmbededObject() { return GetLinkedObject(); }
};

// One allowed target class of a bag, with the instance that holds the target.
class TLinkedBagItem {
public:
    TLinkedBagItem(const QString& selectorValue, const TSystemObjectClass* itemClass);
    ~TLinkedBagItem();
    QString SelectorValue;
    const TSystemObjectClass* ItemClass;
    TSystemObjectPtr Instance;
};

class TLinkedObjectBagProperty : public TSystemProperty {
public:
    explicit TLinkedObjectBagProperty(TSystemObject* owner);
    ~TLinkedObjectBagProperty() override;

    bool IsModified() const override;
    QString GetDisplayText() const override;
    QString GetSqlValue() const override;
    void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) override;
    void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    void DependencyChanged() override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void InitNewValue() override { ClearLoaded(); }
    void ClearValue(bool keepLinked) override;
    void AcceptChange() override;
    TSystemObject* PathTarget() override;

    void AddItem(const QString& value, const TSystemObjectClass* itemClass);
    int ItemCount() const { return static_cast<int>(entries_.size()); }
    TLinkedBagItem* GetItem(int index) const;
    const TSystemObjectClass* FindItemClass(const QString& value) const;
    // The entry of the selector's current value (none when it matches no entry).
    TLinkedBagItem* CurrentEntry() const;
    QString SelectorText() const;  // the selector property's value as text
    bool SelectorIsNull() const;

    // The instance of the current entry, loaded with the UUID on first use.
    TSystemObject* GetTarget();
    QString GetLinkedUuid() const;
    // Always notifies, also when the UUID is the same.
    void SetLinkedUuid(const QString& uuid);
    void LoadLinkedObject(const QString& uuid);
    void ClearLoaded();
    QString GetObjectText() const;
    QString QuickSearch(const QString& text);
    int CandidateCount();
    void LoadItems();

    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    QString UuidText() const { return uuidText_; }
    void SetUuidText(const QString& uuid) { uuidText_ = uuid; }
    QString OldUuid() const { return oldUuid_; }
    void SetOldUuid(const QString& uuid) { oldUuid_ = uuid; }
    // A row was read: the UUID becomes current and old, with the selector's current value.
    void SetStoredUuid(const QString& uuid);

    QString SelectorName;
    QString OldSelectorValue;
    QString DescriptionText;     // the control text last remembered by the edit frame
    int DescriptionColumn = -1;  // grid column of the target's text
    bool AutoSelect = false;
    bool CanSearch = true, CanUpdate = true, CanCreate = true, CanView = true;
    TUuidItems Items{nullptr, -1};
    TEventSlot<void(TLinkedObjectBagProperty*, QString&)> OnSearchCondition;
    TEventSlot<void(TLinkedObjectBagProperty*, TUuidItems&)> OnLoadCandidates;
    TEventSlot<void(TLinkedObjectBagProperty*, int&)> OnCandidateCount;

private:
    std::vector<std::unique_ptr<TLinkedBagItem>> entries_;
    QString oldUuid_;
    QString uuidText_;
    bool loaded_ = false;
};

}  // namespace tarvelo
