#pragma once
// The base business object: a class declares its caption, table, display fields,
// version and an ordered list of typed properties; everything else is generic.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/PropertyArena.h"
#include "Framework/Core/SystemProperty.h"

namespace tarvelo {

class TSystemObject;
class TSystemData;
class TLinkedObjectProperty;
class TLinkedObjectBagProperty;
class TLinkedListProperty;
class TEmbededListProperty;
class IStringGrid;
struct TDeclArgs;
using TSystemObjectPtr = std::unique_ptr<TSystemObject>;

// A business class as a value: its name, how to make one, and its base class.
struct TSystemObjectClass {
    QString name;
    std::function<TSystemObject*()> construct;  // the bare C++ object; the factory declares it
    const TSystemObjectClass* parent = nullptr;
    bool InheritsFrom(const TSystemObjectClass* other) const;
};

// Declares the class value of a business class. Put it first in the class body.
#define TARVELO_SYSTEM_OBJECT(ClassName, ParentName)                                                               \
public:                                                                                                            \
    static const ::tarvelo::TSystemObjectClass& StaticClass() {                                                    \
        static const ::tarvelo::TSystemObjectClass cls{QStringLiteral(#ClassName), [] { return new ClassName(); }, \
                                                       &ParentName::StaticClass()};                                \
        return cls;                                                                                                \
    }                                                                                                              \
    const ::tarvelo::TSystemObjectClass& GetClass() const override { return StaticClass(); }                       \
                                                                                                                   \
private:

enum TObjectStateFlag : unsigned {
    osCreating = 1u << 0,
    osDestroying = 1u << 1,
    osLoading = 1u << 2,
    osShowingData = 1u << 3,
    osSaving = 1u << 4,
    osBrowseTemplate = 1u << 5,
    osViewingItem = 1u << 6,
    osNewListItem = 1u << 7,  // saved by its list as new: no row can hold it yet
};

enum TWindowMode : quint8 { wmView = 0, wmNew = 1, wmEdit = 2, wmDelete = 3 };

// How a search property matches a typed text.
enum TSearchMode : int {
    smExact = 0,
    smStartsWith = 1,
    smContains = 2,
    smSectioned = 3,  // "NAME;...": the property is named before the first ';'; it matches nothing
};

struct TSystemSearchProperty {
    QString propertyName;
    TSearchMode mode = smExact;
};

enum TSumaryKind : int { skSum = 0, skCount = 1, skAverage = 2 };

struct TSystemObjectSumary {
    TSumaryKind kind = skSum;
    QString propertyName;
    QString valuePropertyName;
    int count = 0;
    double sum = 0;
};

struct TSystemObjectUnicityConstraint {
    QStringList propertyNames;
    QString exceptedValue;
};

// What few objects use (searches, indexes, unicity, sumaries, contextual actions, the
// frame): made on first use; payroll runs hold tens of thousands of objects.
struct TSystemObjectRare {
    std::vector<TSystemSearchProperty> searchProperties;
    QStringList indexes;
    std::vector<TSystemObjectUnicityConstraint> unicity;
    std::vector<TSystemObjectSumary> sumaries;
    TSystemObjectContextualActions contextualActions;
    QPointer<QObject> frame;
};

class TSystemObject {
public:
    TSystemObject();
    virtual ~TSystemObject();
    TSystemObject(const TSystemObject&) = delete;
    TSystemObject& operator=(const TSystemObject&) = delete;

    static const TSystemObjectClass& StaticClass();
    virtual const TSystemObjectClass& GetClass() const;
    QString ClassName() const { return GetClass().name; }
    bool InheritsFrom(const TSystemObjectClass& cls) const { return GetClass().InheritsFrom(&cls); }

    // Construction: state, lists, a new UUID, the declaration, the "Ninguno" filter,
    // indexes for search properties. The factory calls it right after `new`. Without
    // `identity` the object gets no UUID: a stored row gives it its key right after.
    void Create(TSystemObject* owner, bool identity = true);

    // ---- virtual operations
    virtual QString GetDisplayText();
    virtual QObject* CreateDefaultFrame() { return nullptr; }
    virtual void DeclareProperties(TSystemObject* owner);
    virtual void PrepareNewItem() {}
    virtual void UpgradeStructure(int storedVersion) { (void)storedVersion; }
    virtual void UpgradeData(int storedVersion) { (void)storedVersion; }
    virtual void ClassStartHook() {}
    virtual void ClassDailyHook() {}
    virtual void SpareHookA() {}
    virtual void SpareHookB() {}
    virtual void BeforeShowData() {}
    virtual void AfterShowData() {}
    virtual void AfterFrameCreated() {}
    virtual bool Validate();
    virtual void CustomSave(bool& handled, TSystemData* data) { (void)handled, (void)data; }
    virtual void BeforeSave(bool& cancel) { (void)cancel; }
    virtual void AfterSave(TSystemData* data) { (void)data; }
    virtual void AfterListItemEdited(TSystemProperty* listProperty) { (void)listProperty; }
    virtual void AfterCommit() { IsNew = false; }
    virtual void BeforeCreate(bool& cancel, TSystemObject* source) { (void)cancel, (void)source; }
    virtual void BeforeView(bool& allow);
    virtual void CanEditObject(bool& deny, bool& silent) { (void)deny, (void)silent; }
    virtual void CanDeleteObject(bool& deny, bool& silent) { (void)deny, (void)silent; }
    virtual void BeforeBrowse(int parameter) { (void)parameter; }
    virtual void AfterSoftDelete() {}
    virtual void DoChange(TSystemProperty* property);
    virtual int Execute();
    virtual void Stop() { StopRequested = true; }
    virtual void TableChanged(const QString& tableName) { (void)tableName; }
    // The filters of a class that calls DeclareFiltersOnFirstUse() in its declaration:
    // declared on the first use of Filters(), on a fresh object of the class, so they
    // start from what the declaration gives whatever this object holds by then.
    virtual void DeclareFilters() {}

    // ---- declaration operations
    TIntegerProperty* AddIntegerProperty(const QString& name, qint64 defaultValue = 2147483647,
                                         bool incremental = false);
    TBasicProperty* AddStringProperty(const QString& name, int size, const TValue& defaultValue = TValue());
    TDoubleProperty* AddDoubleProperty(const QString& name, int formatCode, double defaultValue = 2147483647,
                                       bool incremental = false);
    TBasicProperty* AddBooleanProperty(const QString& name, const TValue& defaultValue = TValue());
    TDateProperty* AddDateProperty(const QString& name, bool flag = false, TDateTime defaultValue = 0);
    TBasicProperty* AddDateTimeProperty(const QString& name, TDateTime defaultValue = 0);
    TBasicProperty* AddMemoProperty(const QString& name, const TValue& defaultValue = TValue());
    TStringCodeProperty* AddStringCodeProperty(const QString& name, const QString& codes, const QStringList& captions,
                                               const TValue& defaultValue = TValue());
    TBasicProperty* AddTimeProperty(const QString& name, TDateTime defaultValue = 0);
    TBinaryProperty* AddImageProperty(const QString& name);
    TBinaryProperty* AddBinaryProperty(const QString& name);
    TAutoIncrementalProperty* AddAutoIncrementalProperty(const QString& name, bool configurable, double defaultValue,
                                                         const QString& key = QString(),
                                                         const QString& keyProperty = QString());
    TCalculatedProperty* AddCalculatedProperty(const QString& name, const QString& formula, int resultKind,
                                               int formatCode);
    // References and lists (LinkedObjects.h, ObjectLists.h).
    TLinkedObjectProperty* AddLinkedObjectProperty(const QString& name, const TSystemObjectClass& targetClass);
    TLinkedListProperty* AddLinkedListProperty(const QString& name, const QString& linkTable,
                                               const QString& ownerColumn, const QString& itemColumn,
                                               const TSystemObjectClass& itemClass);
    TEmbededListProperty* AddEmbededListProperty(const QString& name, const QString& backLinkProperty,
                                                 const TSystemObjectClass& itemClass);
    TLinkedObjectBagProperty* AddLinkedObjectBagProperty(const QString& name, const QString& selectorProperty,
                                                         const QStringList& values,
                                                         const std::vector<const TSystemObjectClass*>& classes);
    // Appends a property of any kind (linked, list and bag kinds use it); takes ownership.
    template <class P>
    P* AddProperty(std::unique_ptr<P> property) {
        properties_.push_back(nullptr);  // room first: the property is not lost on a failure
        P* raw = property.release();
        properties_.back() = raw;
        return raw;
    }
    void AddSearchProperty(const QString& name, TSearchMode mode);
    void AddIndex(const QString& columns, bool ascending);
    void AddUnicityConstraint(const QStringList& names, const QString& exceptedValue = QString());
    void AddSumary(const QString& propertyName, TSumaryKind kind, const QString& valuePropertyName = QString());
    void AddContextualAction(TContextualActionFactory actionClass, const QString& caption = QString(), int number = 0);

    // ---- property access
    int PropertyCount() const { return static_cast<int>(properties_.size()); }
    TSystemProperty* PropertyByIndex(int index) const {
        return index >= 0 && index < PropertyCount() ? properties_[static_cast<size_t>(index)] : nullptr;
    }
    TSystemProperty* PropertyByName(const QString& name) const;
    TBasicProperty* BasicProperty(const QString& name) const;  // PropertyByName as a scalar, or none
    TSystemProperty* PropertyByCaption(const QString& text) const;
    TSystemProperty* PropertyByColumn(int column) const;
    int IndexOfProperty(const TSystemProperty* property) const;
    int SearchPropertyCount() const { return rare_ ? static_cast<int>(rare_->searchProperties.size()) : 0; }
    const TSystemSearchProperty* SearchPropertyByIndex(int index) const;
    int SumaryCount() const {
        return classSumaries_ ? static_cast<int>(classSumaries_->size())
               : rare_        ? static_cast<int>(rare_->sumaries.size())
                              : 0;
    }
    TSystemObjectSumary* SumaryByIndex(int index);
    int ContextualActionCount() const { return rare_ ? rare_->contextualActions.Count() : 0; }
    TSystemObjectContextualAction* GetContextualAction(int index) {
        return rare_ ? rare_->contextualActions.GetAction(index) : nullptr;
    }
    TSystemObjectContextualActions& ContextualActions() { return Rare().contextualActions; }
    TSystemObjectFilters& Filters();  // made on first use: most objects never have one
    const QStringList& Indexes() const;
    const std::vector<TSystemObjectUnicityConstraint>& UnicityConstraints() const;
    bool IsModified() const;

    // ---- display and frame
    QString GetDisplayColumns() const;
    bool HasSimpleDisplayFields() const;
    QString GetTablePrefix() const { return QString(); }
    QString GetBrowseCondition();
    QObject* GetFrame();
    QObject* Frame() const { return rare_ ? rare_->frame.data() : nullptr; }
    QObject* FindControl(const QString& propertyName) const;
    void ControlEntered(QObject* control);
    // A long action's progress (percent 0 to 100): the progress event, then the window
    // that hosts the frame, through the shell.
    void ReportProgress(const QString& message, int percent);
    int RunContextualAction(int index);  // what a contextual button of the frame runs

    // ---- values
    void InitNewObject();
    void ClearValues(bool keepLinked);
    void AssignFrom(const TSystemObject& source, bool withOldValues, bool withIdentity);
    void AcceptChanges();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() {
        if (updateCount_ > 0) --updateCount_;
    }
    int UpdateCount() const { return updateCount_; }

    // ---- persistence (through the installed object store, see ObjectStore.h)
    bool LoadObject(const QString& uuid, TSystemData* data = nullptr);
    bool SaveObject(TSystemData* data = nullptr);
    bool DeleteObject(TSystemData* data = nullptr);
    void LoadFromDataSet(int dataSet, TSystemData& data, const QString& keyColumn = QString());
    // This object lays out the columns; `source` (default: this object) gives the values.
    void FillGridRow(IStringGrid& grid, int row, const QStringList* include = nullptr,
                     const QStringList* exclude = nullptr, TSystemObject* source = nullptr);
    void AccumulateSumaries();

    // ---- object stream (ObjectStream.h); both throw TStreamError with a Spanish text
    void SaveToStream(QIODevice& stream, bool withOldValues, bool withLinked, TSystemData* data = nullptr);
    // Reads one object stream into this object; on a damaged stream the object keeps
    // what it held.
    void LoadFromStream(QIODevice& stream, TSystemData* data = nullptr);

    // ---- searches (ObjectSearch.cpp)
    // The UUID of the one object the text finds through the search properties; empty when none or several.
    QString QuickSearch(const QString& text, const QString& condition = QString());
    // The modal lookup window; true when the operator chose an object, now copied into this one.
    bool ExecuteSearch(const QString& condition = QString(), const QString& caption = QString(),
                       const QString& text = QString());

    // ---- state
    bool HasState(unsigned flag) const { return (state_ & flag) != 0; }
    bool HasAnyState() const { return state_ != 0; }
    unsigned State() const { return state_; }
    void AddState(unsigned flag) { state_ |= flag; }
    void RemoveState(unsigned flag) { state_ &= ~flag; }
    TSystemObject* Owner() const { return owner_; }
    void SetOwner(TSystemObject* owner) { owner_ = owner; }
    // No row can hold this object yet: it is new and its UUID is still the one it was
    // created with, which no save, copy with identity or stream has taken elsewhere.
    bool HasFreshIdentity() const { return IsNew && !freshUuid_.isNull() && Uuid == freshUuid_; }
    void ForgetFreshIdentity() const { freshUuid_ = QString(); }

    // ---- declared data
    QString Caption;
    // The caption already names the work of its create window ("Cambio de Contraseña"):
    // the window shows it alone, without "Alta de " before it.
    bool CaptionNamesItsWork = false;
    QString TableName;
    QString DisplayFields;
    QString DescriptionSeparator = QStringLiteral(" - ");
    int ClassVersion = 0;
    int HelpContext = 0;
    quint8 DataSource = 0;
    bool IsNew = true;
    bool CanAddItems = true, CanEditItems = true, CanDelItems = true, CanViewItems = true, CanSearchItems = true;
    bool CanChangeFilter = true;
    bool CanAddMassItems = true;
    bool CanConfigBrowseGrid = true;
    bool CanPrintReport = true, CanExportReport = true;
    bool CanRunProcess = true;
    bool HideToolbar = false;
    bool RunOnBackground = false;
    // Deleting one of its objects only marks rows 'D': the class has no save hooks of its
    // own (CustomSave, AfterSave, AfterSoftDelete) and no embedded objects, and its lists'
    // items are of such classes and own no lists. The items a list removes are then
    // marked by a few statements for many keys instead of being read and saved one by one.
    bool SoftDeletedBySet = false;
    int AutoCloseAfterRunSeconds = 0;
    int CreateItemImageIndex = -1;
    bool ReportAutoRun = true;
    // Whether the create and edit windows keep a recovery copy of the object while it
    // is saved; off for classes whose objects carry secrets.
    bool WriteRecoverySnapshot = true;
    bool StopRequested = false;

private:
    bool lateFilters_ = false;  // here, where a byte is free

public:
    int UuidColumn = -1;
    const TSystemObjectClass* ViewClass = nullptr;
    const TSystemObjectClass* UpdateClass = nullptr;
    const TSystemObjectClass* CreateClass = nullptr;
    QString Uuid;
    quint8 WindowMode = wmView;
    int FrameWidth = 0, FrameHeight = 0;
    int CallerParameter = 0;
    QString BrowseCondition;

    TEventSlot<void(TSystemObject*)> OnChange;
    TEventSlot<void(QObject*)> OnControlEnter;
    TEventSlot<void(QObject*)> OnFillGrid;
    TEventSlot<void(TSystemObject*)> OnMassLoadItem;
    TEventSlot<void(TSystemObject*, QString&)> OnGetBrowseCondition;
    TEventSlot<void(TSystemObject*)> OnCreateRequest;
    TEventSlot<void(TSystemObject*)> OnRunFinished;
    TEventSlot<void(const QString& message, int percent)> OnProgress;
    // The text a lookup window on this class starts with (a reference's search).
    TEventSlot<QString(TSystemObject*)> OnGetInitialSearchText;

protected:
    // For classes whose objects are mostly list items (a slip's lines): their filters
    // cost nothing until a browse or a query asks for them.
    void DeclareFiltersOnFirstUse() { lateFilters_ = true; }
    // A new property in the object's own block (see TPropertyArena).
    template <class P>
    P* Declare(const QString& name, TSystemPropertyKind kind) {
        properties_.push_back(nullptr);
        P* p = nullptr;
        try {
            p = new (propertyMemory_.Allocate(sizeof(P), alignof(P))) P(this);
        } catch (...) {
            properties_.pop_back();
            throw;
        }
        properties_.back() = p;
        NameDeclared(*p, name, kind);
        return p;
    }

private:
    void DestroyFrame();
    // Names and kinds the k-th declared property; a class's later objects take the name
    // their class's first object made from the same text.
    void NameDeclared(TSystemProperty& property, const QString& name, TSystemPropertyKind kind);
    // The k-th property made again from what the class's first object's declaration of it
    // left, when this one is the same call with the same arguments; none otherwise.
    template <class P>
    P* Redeclared(const QString& name, TSystemPropertyKind kind, const TDeclArgs& args);
    // What the declaration just made left, kept for the class's later objects (first object only).
    void KeepDeclared(const TBasicProperty& property, const TDeclArgs& args);
    void ShareDeclarations();
    void AddNoFilterChoice();  // "Ninguno" first when filters were declared and none chosen
    TSystemObject* owner_ = nullptr;
    mutable QString freshUuid_;
    unsigned state_ = 0;
    int updateCount_ = 0;
    TPropertyArena propertyMemory_;
    // owned: in propertyMemory_ (declared) or on the heap (AddProperty)
    std::vector<TSystemProperty*> properties_;
    TSystemObjectRare& Rare();
    // The sumaries as this object's own, to change or add to.
    std::vector<TSystemObjectSumary>& OwnSumaries();
    std::unique_ptr<TSystemObjectFilters> filters_;
    std::unique_ptr<TSystemObjectRare> rare_;
    // The sumaries its class's objects declared, all at zero, while this object's are
    // the same (a run declares them on tens of thousands of lines); null once it has
    // its own in the rare part.
    const std::vector<TSystemObjectSumary>* classSumaries_ = nullptr;
};

// A property by name, any letter case, without the debug line PropertyByName writes for
// a missing one; none for a missing name or object.
TSystemProperty* FindProperty(const TSystemObject* object, const QString& name);
inline TSystemProperty* FindProperty(const TSystemObject& object, const QString& name) {
    return FindProperty(&object, name);
}

// Open in a create or update window (the window sets the mode): changes wait there for
// the operator's save.
inline bool InEditWindow(const TSystemObject& object) {
    return object.WindowMode == wmNew || object.WindowMode == wmEdit;
}

// Sets a state flag of an object for a scope, then leaves it as it was.
class TStateScope {
public:
    TStateScope(TSystemObject* object, unsigned flag)
        : object_(object), flag_(flag), had_(object && object->HasState(flag)) {
        if (object_) object_->AddState(flag_);
    }
    TStateScope(TSystemObject& object, unsigned flag) : TStateScope(&object, flag) {}
    ~TStateScope() {
        if (object_ && !had_) object_->RemoveState(flag_);
    }
    TStateScope(const TStateScope&) = delete;
    TStateScope& operator=(const TStateScope&) = delete;

private:
    TSystemObject* object_;
    unsigned flag_;
    bool had_;
};

// Frames registered under the class name followed by "_frm" (the edit-frame units do it).
using TFrameFactory = std::function<QObject*(TSystemObject*)>;
void RegisterFrameClass(const QString& name, TFrameFactory factory);
TFrameFactory FindFrameClass(const QString& name);

// An object report: a business object whose object is a report of the report engine.
class TSystemObjectReport : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSystemObjectReport, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    virtual void RunReport() { BuildReport(); }
    virtual void BuildReport();
    QObject* Report = nullptr;  // not owned: it belongs to the frame
};

}  // namespace tarvelo
