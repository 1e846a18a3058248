/*
 * Implements the base object whose properties are declared at run time, and the per-class caches
 * that make later objects cheaper to declare. Create marks the object as the one being declared on
 * this thread and calls DeclareProperties; the Add methods called from there record what the
 * class's first object declares, or replay it while the calls stay the same. The replay, shared
 * sumaries and declarations hang from one TClassDecls per class. The rest looks up properties,
 * builds display text and the frame, copies values, and hands persistence to ObjectStore().
 */
#include "Framework/Core/SystemObject.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QVariant>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/ShortUuid.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

namespace {
// Folds only a to z, by their distance of 32 from the capitals; other characters come back
// unchanged.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
}  // namespace

// Scans in declaration order and returns the first match, ignoring case. A null object gives null,
// so callers may pass one unchecked.
TSystemProperty* FindProperty(const TSystemObject* object, const QString& name) {
    if (!object) return nullptr;
    const qsizetype size = name.size();
    const char16_t first = size > 0 ? AsciiUpper(name.front().unicode()) : 0;
    for (int i = 0; i < object->PropertyCount(); ++i) {
        TSystemProperty* p = object->PropertyByIndex(i);
        // names of another length never match, whatever their letter case; nor those
        // whose first letters differ as plain ASCII (other letters may fold to them)
        const QString& own = p->Name;
        if (own.size() != size) continue;
        if (size > 0) {
            const char16_t c = AsciiUpper(own.front().unicode());
            if (c != first && c < 128 && first < 128) continue;
        }
        if (own.compare(name, Qt::CaseInsensitive) == 0) return p;
    }
    return nullptr;
}

// ======================================================================= classes

bool TSystemObjectClass::InheritsFrom(const TSystemObjectClass* other) const {
    // The walk starts at the class itself, so a class inherits from itself; a null other gives
    // false.
    for (const TSystemObjectClass* c = this; c; c = c->parent)
        if (c == other) return true;
    return false;
}

const TSystemObjectClass& TSystemObject::StaticClass() {
    // The address of this one instance is the class's identity: InheritsFrom compares it and
    // DeclsOf uses it as its key.
    static const TSystemObjectClass cls{QStringLiteral("TSystemObject"), [] { return new TSystemObject(); }, nullptr};
    return cls;
}

const TSystemObjectClass& TSystemObject::GetClass() const { return StaticClass(); }

namespace {
QMap<QString, TFrameFactory>& FrameRegistry() {
    // Made at first use, so a frame class can be registered from a static initialiser whatever the
    // order in which those run.
    static QMap<QString, TFrameFactory> registry;
    return registry;
}
}  // namespace

void RegisterFrameClass(const QString& name, TFrameFactory factory) {
    // Names are kept in lower case, so lookups ignore case; a second registration under a name
    // replaces the first.
    FrameRegistry().insert(name.toLower(), std::move(factory));
}

// An unregistered name gives an empty factory, which GetFrame tests for before calling it.
TFrameFactory FindFrameClass(const QString& name) { return FrameRegistry().value(name.toLower()); }

// ======================================================================= life cycle

TSystemObject::TSystemObject() = default;

TSystemObject::~TSystemObject() {
    if (HasState(osDestroying)) return;
    AddState(osDestroying);
    // The frame goes first: its bound controls still reach their properties (through
    // their tags) while they are destroyed.
    DestroyFrame();
    // properties from the first to the last
    for (auto& p : properties_) {
        // The slot is emptied before the property dies, so the list holds no pointer to a
        // destroyed one.
        TSystemProperty* property = p;
        p = nullptr;
        if (!property) continue;
        // Properties built inside propertyMemory_ only have their destructor run, as their bytes
        // belong to that block; deleting one would free memory that new never gave. The others
        // were allocated singly.
        if (propertyMemory_.Owns(property))
            property->~TSystemProperty();
        else
            delete property;
    }
    properties_.clear();
    // The block goes only after the loop, when no property in it is alive.
    propertyMemory_.Release();
    if (rare_) rare_->searchProperties.clear();
    filters_.reset();
    rare_.reset();
}

void TSystemObject::DestroyFrame() {
    if (rare_ && rare_->frame) {
        QObject* f = rare_->frame;
        // Cleared before the delete, so code that runs while the frame is destroyed doesn't find
        // it here.
        rare_->frame = nullptr;
        delete f;
    }
}

// Holds the state that few objects need, allocated at the first write. Code that only reads must
// test rare_ itself, as Indexes does, or it would allocate for nothing.
TSystemObjectRare& TSystemObject::Rare() {
    if (!rare_) rare_ = std::make_unique<TSystemObjectRare>();
    return *rare_;
}

const QStringList& TSystemObject::Indexes() const {
    // One empty list serves the objects that have none, so the reference returned is valid without
    // allocating.
    static const QStringList none;
    return rare_ ? rare_->indexes : none;
}

const std::vector<TSystemObjectUnicityConstraint>& TSystemObject::UnicityConstraints() const {
    static const std::vector<TSystemObjectUnicityConstraint> none;
    return rare_ ? rare_->unicity : none;
}

// The arguments of one Add*Property call: which call, and what it was given.
struct TDeclArgs {
    enum TAdder : quint8 { aInteger = 1, aString, aDouble, aBoolean, aDate, aDateTime, aMemo, aStringCode, aTime };
    TAdder adder;
    qint64 number = 0;              // sizes, format codes, flags, an integer default
    double real = 0;                // a numeric default, compared bit for bit
    // Points at the caller's argument and is good only during the call; what is recorded keeps a
    // copy in TEntry::argValue.
    const TValue* value = nullptr;  // a default given as a value
};

namespace {
const TValue kNoValue;

// `kept` as the class's first object's call kept them, its value in `keptValue`.
inline bool SameArgs(const TDeclArgs& kept, const TValue& keptValue, const TDeclArgs& given) {
    // A call that gave no value compares as one that gave a null value.
    const TValue& value = given.value ? *given.value : kNoValue;
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN equal itself, which == would not.
    return kept.adder == given.adder && kept.number == given.number &&
           std::memcmp(&kept.real, &given.real, sizeof kept.real) == 0 && keptValue.SameBits(value);
}

// What the class's first object declared, kept for the later ones: per property index
// the text it was named with, the name made of it, its kind and the node its
// declaration starts from (see TPropertyDecl); and the indexes its search properties
// asked for. Published once, then read without a lock.
struct TClassReplay {
    // Filled in two steps: NameDeclared sets the text, name, kind and node, and KeepDeclared adds
    // the arguments and state of a scalar. An entry with only the first part still saves the name
    // and the declaration.
    struct TEntry {
        QString given;
        TPropertyName name;
        TSystemPropertyKind kind;
        QExplicitlySharedDataPointer<TPropertyDecl> node;
        // a code property's items and what they were made of
        QString codes;
        QStringList captions;
        QList<TStringCodeItem> codeItems;
        bool hasCodes = false;
        // a scalar as its Add*Property call left it, and that call's arguments
        bool hasDeclared = false;
        TDeclArgs args{};
        TValue argValue;  // what args.value pointed at
        TDeclaredState declared;
    };
    std::vector<TEntry> entries;
    bool complete = false;     // every property of that object is an entry
    bool searchKnown = false;  // its search properties named properties that exist
    std::vector<TSystemSearchProperty> searched;
    QStringList searchIndexes;  // what they added, in order
};

// The declarations every object of a class shares, one per property index.
struct TClassDecls {
    std::vector<QExplicitlySharedDataPointer<TPropertyDecl>> decls;  // under the table's lock
    // Stored with release order once it is complete and loaded with acquire, so a thread that sees
    // the pointer also sees what it points to.
    std::atomic<const TClassReplay*> replay{nullptr};
    // the most an object of the class declared: properties and their bytes
    std::atomic<size_t> propertyCount{0};
    std::atomic<size_t> propertyBytes{0};
    // the sumaries the class's first object to finish declared (never freed)
    std::atomic<const std::vector<TSystemObjectSumary>*> sumaries{nullptr};
};
// The map holds pointers, so an entry keeps its address when the hash grows and threads may cache
// it.
struct TClassDeclTable {
    QMutex mutex;
    QHash<const TSystemObjectClass*, TClassDecls*> classes;
};
TClassDeclTable& ClassDecls() {
    // never freed: objects may be made while the program ends
    static auto* table = new TClassDeclTable;
    return *table;
}

// The class's entry; the classes this thread has met without the lock.
TClassDecls& DeclsOf(const TSystemObjectClass& cls) {
    // Entries are never removed from the table, so a cached pointer can't go stale.
    thread_local QHash<const TSystemObjectClass*, TClassDecls*> known;
    if (const auto at = known.constFind(&cls); at != known.cend()) return **at;
    TClassDeclTable& table = ClassDecls();
    QMutexLocker lock(&table.mutex);
    // The lookup adds a null for a new class, and it is filled under the same lock, so that two
    // threads can't make two entries.
    TClassDecls*& entry = table.classes[&cls];
    if (!entry) entry = new TClassDecls;
    known.insert(&cls, entry);
    return *entry;
}

// Raises a maximum without a lock. A failed exchange reloads seen, so the loop ends as soon as
// this value is stored or another thread has stored one as large.
void KeepMost(std::atomic<size_t>& most, size_t value) {
    size_t seen = most.load(std::memory_order_relaxed);
    while (value > seen && !most.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

// The object being declared on this thread (objects may be made while another is).
struct TCreation {
    // Lives on Create's stack and is linked through outer, so a declaration that makes another
    // object gets its own record and the interrupted one is restored afterwards.
    const TSystemObject* object;
    TClassDecls* cls;
    const TClassReplay* replay;  // the class's, when published
    // the class's first object's; never freed, published or not: properties hold its
    // nodes uncounted
    TClassReplay* recording = nullptr;
    // Once a property differs this stops growing, and the rest of the object is declared without
    // the replay.
    size_t matched = 0;  // leading properties declared as the replay's
    TCreation* outer;
    std::vector<TSystemObjectSumary>* sumaries = nullptr;  // those declared, when any
};
thread_local TCreation* creating = nullptr;

// Copies of a QString share their buffer, so equal pointers settle the usual case without reading
// the characters. Case counts.
bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Where a declaration gathers its sumaries, one per creation under way on this thread
// (a declaration may make other objects); kept for the next objects.
std::vector<TSystemObjectSumary>& GatheredSumaries(const TCreation& creation) {
    // A deque, because adding at its end leaves the earlier vectors where they are: the outer
    // creations still hold pointers to theirs.
    thread_local std::deque<std::vector<TSystemObjectSumary>> gathered;
    size_t depth = 0;
    for (const TCreation* c = creation.outer; c; c = c->outer) ++depth;
    while (gathered.size() <= depth) gathered.emplace_back();
    return gathered[depth];
}

// Order counts, and the sums are compared as bytes; lists that differ in order alone are
// different.
bool SameSumaries(const std::vector<TSystemObjectSumary>& a, const std::vector<TSystemObjectSumary>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const TSystemObjectSumary &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.count != y.count || std::memcmp(&x.sum, &y.sum, sizeof x.sum) != 0 ||
            !SameText(x.propertyName, y.propertyName) || !SameText(x.valuePropertyName, y.valuePropertyName))
            return false;
    }
    return true;
}

bool SameSearch(const std::vector<TSystemSearchProperty>& a, const std::vector<TSystemSearchProperty>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].mode != b[i].mode || a[i].propertyName != b[i].propertyName) return false;
    return true;
}
}  // namespace

// Declares the object's contents, apart from its construction. The order matters: the creation
// record must be in place before DeclareProperties, and the sumaries, declarations and indexes can
// be compared with the class's only once that call has returned. With identity the object gets a
// new Uuid; without it Uuid is left as it is.
void TSystemObject::Create(TSystemObject* owner, bool identity) {
    AddState(osCreating);
    filters_.reset();
    ViewClass = UpdateClass = CreateClass = nullptr;
    CanConfigBrowseGrid = true;
    if (identity) {
        Uuid = NewShortUuid();
        freshUuid_ = Uuid;
    }
    TClassDecls& cls = DeclsOf(GetClass());
    TCreation creation{this, &cls, cls.replay.load(std::memory_order_acquire), nullptr, 0, creating};
    // Until a replay is published, objects record their own; several threads may do so at once,
    // and the exchange near the end picks one.
    if (!creation.replay) creation.recording = new TClassReplay;
    // Runs on an exception too. creating points at a local of this call, so it must be set back
    // before that local goes.
    struct TScope {
        TSystemObject* object;
        TCreation& creation;
        ~TScope() {
            creating = creation.outer;
            // a declaration that failed: what it gathered becomes its own
            if (creation.sumaries && object->classSumaries_ == creation.sumaries) {
                object->classSumaries_ = nullptr;
                // This may run while an exception unwinds, where a second one leaving the
                // destructor would end the program; a failed allocation here loses the sumaries
                // instead.
                try {
                    object->Rare().sumaries.swap(*creation.sumaries);
                } catch (...) {
                }
            }
            // Emptied, not freed: the next object at this depth reuses the room.
            if (creation.sumaries) creation.sumaries->clear();
        }
    } scope{this, creation};
    // Set only once scope exists, so there is no moment in which a throw would leave it pointing
    // at a dead record.
    creating = &creation;
    // room for what the class declared before: no growing property by property
    properties_.reserve(cls.propertyCount.load(std::memory_order_relaxed));
    propertyMemory_.Reserve(cls.propertyBytes.load(std::memory_order_relaxed));
    DeclareProperties(owner);
    properties_.shrink_to_fit();
    // classSumaries_ still points at this thread's gathering buffer, which the next object reuses,
    // so it has to be moved off it here. If the sumaries were already copied into the object by
    // OwnSumaries, the pointers differ and nothing is left to do.
    if (creation.sumaries && classSumaries_ == creation.sumaries) {
        // the class's sumaries when they are the same, else its own
        const std::vector<TSystemObjectSumary>& mine = *creation.sumaries;
        const std::vector<TSystemObjectSumary>* shared = cls.sumaries.load(std::memory_order_acquire);
        if (!shared) {
            auto* made = new std::vector<TSystemObjectSumary>(mine);
            // When the exchange fails it loads the winner's list into shared, so after either
            // branch shared is not null.
            if (cls.sumaries.compare_exchange_strong(shared, made, std::memory_order_acq_rel))
                shared = made;
            else
                delete made;  // another thread's object was first
        }
        if (SameSumaries(*shared, mine)) {
            classSumaries_ = shared;
        } else {
            classSumaries_ = nullptr;
            Rare().sumaries = mine;
        }
        creation.sumaries->clear();
    }
    ShareDeclarations();
    AddNoFilterChoice();
    // the search properties' indexes: as the class's first object found them when this
    // object declared the same properties and searches
    const TClassReplay* replay = creation.replay;
    static const std::vector<TSystemSearchProperty> noSearch;
    const auto& searched = rare_ ? rare_->searchProperties : noSearch;
    // Both lengths are tested: a matching start is not enough, since an object with fewer or more
    // properties could resolve a search name differently.
    if (replay && replay->complete && replay->searchKnown && creation.matched == properties_.size() &&
        creation.matched == replay->entries.size() && SameSearch(searched, replay->searched)) {
        for (const QString& name : replay->searchIndexes) AddIndex(name, true);
    } else {
        QStringList found;
        bool known = true;
        for (int i = 0; i < SearchPropertyCount(); ++i) {
            const TSystemSearchProperty sp = rare_->searchProperties[i];
            QString name = sp.propertyName;
            // A sectioned search names several parts split by ';', and only the first gets the
            // index: "A;B" is looked up as "A".
            if (sp.mode == smSectioned) name = name.section(QChar(';'), 0, 0);
            TSystemProperty* p = PropertyByName(name);
            if (!p) {
                // One unknown name keeps the class's recorded indexes from being reused, so later
                // objects take this loop as well and report the name again.
                known = false;
                ErrorMessage(QStringLiteral("Error en propiedad de busqueda: ") + ClassName() + QChar(' ') +
                             sp.propertyName);
                continue;
            }
            const int k = p->Kind;
            if ((k >= 0 && k <= 5) || k == 8 || (k >= 12 && k <= 14) || k == 17 || k == 18) {
                AddIndex(name, true);
                found << name;
            }
        }
        if (TClassReplay* made = creation.recording) {
            // Entries are added only in step with properties_, so equal counts mean that none was
            // missed.
            made->complete = made->entries.size() == properties_.size();
            made->searchKnown = known;
            made->searched = searched;
            made->searchIndexes = found;
            const TClassReplay* none = nullptr;
            // the first to finish is the class's; objects keep their nodes either way
            cls.replay.compare_exchange_strong(none, made, std::memory_order_acq_rel);
        }
    }
    RemoveState(osCreating);
}

// Names the property that was just added last to properties_, in one of three ways. While the
// object follows the replay it takes the recorded name and node; while the class is being recorded
// it adds an entry; otherwise it only gets its own upper-case name.
void TSystemObject::NameDeclared(TSystemProperty& property, const QString& name, TSystemPropertyKind kind) {
    property.Kind = kind;
    TCreation* c = creating;
    if (c && c->object == this) {
        const size_t k = properties_.size() - 1;
        if (const TClassReplay* r = c->replay) {
            // k equals matched only while the properties before it all matched, so one difference
            // ends the reuse for the rest of the object.
            if (k == c->matched && k < r->entries.size()) {
                const TClassReplay::TEntry& e = r->entries[k];
                if (e.kind == kind && SameText(e.given, name)) {
                    property.Name = e.name;
                    property.StartDecl(e.node);
                    ++c->matched;
                    return;
                }
            }
        } else if (TClassReplay* made = c->recording; made && k == made->entries.size()) {
            property.Name = name.toUpper();
            QExplicitlySharedDataPointer<TPropertyDecl> node(new TPropertyDecl);
            // ShareDeclarations takes a property whose declaration has node set as already shared
            // and leaves it alone.
            node->node = node->immortal = true;
            property.StartDecl(node);
            made->entries.emplace_back();
            TClassReplay::TEntry& e = made->entries.back();
            e.given = name;
            e.name = property.Name;
            e.kind = kind;
            e.node = std::move(node);
            return;
        }
    }
    // Reached outside a creation, after a departure from the replay, or past its end.
    property.Name = name.toUpper();
}

// The short way through an Add method: builds the property from the state recorded after the same
// call on the class's first object, so no setter runs. Returns null on any difference, and the
// caller then declares it step by step. It runs before the property is in the list, so the index
// is the list's size and not size - 1 as in NameDeclared.
template <class P>
P* TSystemObject::Redeclared(const QString& name, TSystemPropertyKind kind, const TDeclArgs& args) {
    TCreation* c = creating;
    if (!c || c->object != this || !c->replay) return nullptr;
    const size_t k = properties_.size();
    const TClassReplay& r = *c->replay;
    if (k != c->matched || k >= r.entries.size()) return nullptr;
    const TClassReplay::TEntry& e = r.entries[k];
    // hasDeclared is false for kinds that don't record their state and for a property whose
    // KeepDeclared refused.
    if (!e.hasDeclared || e.kind != kind || !SameArgs(e.args, e.argValue, args) || !SameText(e.given, name))
        return nullptr;
    // The slot comes first, so a failing push_back can't strand a finished property; if the
    // allocation or the constructor throws, the slot is taken back.
    properties_.push_back(nullptr);
    P* p = nullptr;
    try {
        p = new (propertyMemory_.Allocate(sizeof(P), alignof(P))) P(this, e.declared, e.name);
    } catch (...) {
        properties_.pop_back();
        throw;
    }
    properties_.back() = p;
    ++c->matched;
    return p;
}

// Records the finished state for Redeclared. It must be the last step of an Add method, since a
// setter called after it would be missing from the properties of later objects.
void TSystemObject::KeepDeclared(const TBasicProperty& property, const TDeclArgs& args) {
    TCreation* c = creating;
    if (!c || c->object != this || !c->recording) return;
    const size_t k = properties_.size() - 1;
    // The property must be the last one, with its entry the last as well; otherwise the state
    // would land on another property's entry.
    if (properties_[k] != &property || c->recording->entries.size() != k + 1) return;
    TClassReplay::TEntry& e = c->recording->entries[k];
    if (property.KeepDeclared(e.declared)) {
        e.args = args;
        // The caller's value may be gone after this call, so the pointer is dropped and a copy
        // kept.
        e.args.value = nullptr;
        e.argValue = args.value ? *args.value : TValue();
        e.hasDeclared = true;
    }
}

// The objects of a class hold equal declarations of their properties once. Those that
// followed the class's steps share them already.
void TSystemObject::ShareDeclarations() {
    TClassDecls& cls = DeclsOf(GetClass());
    // The sizes are noted for each object, so the next Create reserves enough even for the largest
    // one seen.
    KeepMost(cls.propertyCount, properties_.size());
    KeepMost(cls.propertyBytes, propertyMemory_.Used());
    bool shared = true;
    for (const TSystemProperty* p : properties_)
        if (!p->Decl().node) {
            shared = false;
            break;
        }
    // An object that followed the class's steps throughout leaves here without taking the lock.
    if (shared) return;
    QMutexLocker lock(&ClassDecls().mutex);
    // One slot per property index. The list only grows, so objects with fewer properties leave the
    // later slots alone.
    if (cls.decls.size() < properties_.size()) cls.decls.resize(properties_.size());
    for (size_t i = 0; i < properties_.size(); ++i)
        if (!properties_[i]->Decl().node) properties_[i]->ShareDecl(cls.decls[i]);
}

// With filters declared but none selected, adds a "Ninguno" choice at the end, moves it to the
// front and selects it: A, B becomes Ninguno, A, B. With no filters, or one already selected,
// nothing changes, so a second call adds nothing.
void TSystemObject::AddNoFilterChoice() {
    if (filters_ && filters_->Count() > 0 && filters_->SelectedIndex() < 0) {
        filters_->AddFilter(QStringLiteral("Ninguno"));
        filters_->Move(filters_->Count() - 1, 0);
        filters_->Select(0);
    }
}

TSystemObjectFilters& TSystemObject::Filters() {
    if (filters_) return *filters_;
    if (lateFilters_ && !HasState(osCreating)) {
        // the values the filters copy are the declared ones, not what this object holds now
        TSystemObjectPtr fresh = SystemObjectFactory().CreateObject(GetClass(), Owner());
        // Set before DeclareFilters: a call to Filters() from there would otherwise find none and
        // create another object in turn.
        fresh->filters_ = std::make_unique<TSystemObjectFilters>(fresh.get());
        fresh->DeclareFilters();
        fresh->AddNoFilterChoice();
        filters_ = std::move(fresh->filters_);
        // The filters were made for the temporary object, which goes at the end of this block, so
        // they must be pointed at this one.
        filters_->SetOwner(this);
    } else {
        filters_ = std::make_unique<TSystemObjectFilters>(this);
    }
    return *filters_;
}

// Puts the settings back to their defaults and adds no property. An override calls it first, as
// TSystemObjectReport does; called later, it would wipe what the override had set.
void TSystemObject::DeclareProperties(TSystemObject* owner) {
    owner_ = owner;
    Caption.clear();
    TableName.clear();
    DisplayFields.clear();
    DescriptionSeparator = QStringLiteral(" - ");
    ClassVersion = 0;
    HelpContext = 0;
    DataSource = 0;
    IsNew = true;
    CanAddItems = CanEditItems = CanDelItems = CanViewItems = CanSearchItems = true;
    CanChangeFilter = CanAddMassItems = CanConfigBrowseGrid = true;
    CanPrintReport = CanExportReport = CanRunProcess = true;
    HideToolbar = RunOnBackground = SoftDeletedBySet = false;
    AutoCloseAfterRunSeconds = 0;
    CreateItemImageIndex = -1;
    ReportAutoRun = true;
    WriteRecoverySnapshot = true;
    StopRequested = false;
    WindowMode = wmView;
    CallerParameter = 0;
    updateCount_ = 0;
}

// ======================================================================= declaration

TIntegerProperty* TSystemObject::AddIntegerProperty(const QString& name, qint64 defaultValue, bool incremental) {
    const TDeclArgs args{TDeclArgs::aInteger, defaultValue, incremental ? 1.0 : 0.0};
    if (auto* p = Redeclared<TIntegerProperty>(name, pkInteger, args)) return p;
    auto* p = Declare<TIntegerProperty>(name, pkInteger);
    p->SetIncremental(incremental);
    p->Alignment = TAlignment::Right;
    // 2147483647 stands for no default and gives a null value, since 0 is a valid default.
    p->SetDefaultValue(defaultValue == 2147483647 ? TValue() : TValue(defaultValue));
    p->SetRawValue(p->DefaultValue());
    KeepDeclared(*p, args);
    return p;
}

TBasicProperty* TSystemObject::AddStringProperty(const QString& name, int size, const TValue& defaultValue) {
    const TDeclArgs args{TDeclArgs::aString, size, 0, &defaultValue};
    if (auto* p = Redeclared<TBasicProperty>(name, pkString, args)) return p;
    auto* p = Declare<TBasicProperty>(name, pkString);
    p->SetSize(size);
    p->SetDefaultValue(defaultValue);
    // The raw value is set to the default as well, so a new object starts out with it.
    p->SetRawValue(defaultValue);
    KeepDeclared(*p, args);
    return p;
}

TDoubleProperty* TSystemObject::AddDoubleProperty(const QString& name, int formatCode, double defaultValue,
                                                  bool incremental) {
    // The flag takes the lowest bit and the format code the bits above it, so both fit in one
    // number: code 9 with the flag set packs as 19.
    const TDeclArgs args{TDeclArgs::aDouble, (qint64(formatCode) << 1) | (incremental ? 1 : 0), defaultValue};
    if (auto* p = Redeclared<TDoubleProperty>(name, pkDouble, args)) return p;
    auto* p = Declare<TDoubleProperty>(name, pkDouble);
    p->SetFormatCode(formatCode);
    p->SetIncremental(incremental);
    p->Alignment = TAlignment::Right;
    // The same marker for no default as in AddIntegerProperty.
    p->SetDefaultValue(defaultValue == 2147483647 ? TValue() : TValue(defaultValue));
    p->SetRawValue(p->DefaultValue());
    KeepDeclared(*p, args);
    return p;
}

TBasicProperty* TSystemObject::AddBooleanProperty(const QString& name, const TValue& defaultValue) {
    const TDeclArgs args{TDeclArgs::aBoolean, 0, 0, &defaultValue};
    if (auto* p = Redeclared<TBasicProperty>(name, pkBoolean, args)) return p;
    auto* p = Declare<TBasicProperty>(name, pkBoolean);
    // A null default stays null and does not turn into false; any other value is reduced to a
    // boolean.
    p->SetDefaultValue(defaultValue.IsNull() ? TValue() : TValue(defaultValue.AsBoolean()));
    p->SetRawValue(p->DefaultValue());
    KeepDeclared(*p, args);
    return p;
}

TDateProperty* TSystemObject::AddDateProperty(const QString& name, bool flag, TDateTime defaultValue) {
    const TDeclArgs args{TDeclArgs::aDate, flag ? 1 : 0, static_cast<double>(defaultValue)};
    if (auto* p = Redeclared<TDateProperty>(name, pkDate, args)) return p;
    auto* p = Declare<TDateProperty>(name, pkDate);
    p->SetFlag(flag);
    // 0 means no default, so the day numbered 0 can't be given as one.
    p->SetDefaultValue(defaultValue == 0 ? TValue() : TValue(static_cast<double>(defaultValue)));
    p->SetRawValue(p->DefaultValue());
    KeepDeclared(*p, args);
    return p;
}

TBasicProperty* TSystemObject::AddDateTimeProperty(const QString& name, TDateTime defaultValue) {
    const TDeclArgs args{TDeclArgs::aDateTime, 0, static_cast<double>(defaultValue)};
    if (auto* p = Redeclared<TBasicProperty>(name, pkDateTime, args)) return p;
    auto* p = Declare<TBasicProperty>(name, pkDateTime);
    // Kept as a date-time value, whereas AddDateProperty and AddTimeProperty keep a plain double.
    p->SetDefaultValue(defaultValue == 0 ? TValue() : TValue::FromDateTime(defaultValue));
    p->SetRawValue(p->DefaultValue());
    KeepDeclared(*p, args);
    return p;
}

TBasicProperty* TSystemObject::AddMemoProperty(const QString& name, const TValue& defaultValue) {
    const TDeclArgs args{TDeclArgs::aMemo, 0, 0, &defaultValue};
    if (auto* p = Redeclared<TBasicProperty>(name, pkMemo, args)) return p;
    auto* p = Declare<TBasicProperty>(name, pkMemo);
    p->SetDefaultValue(defaultValue);
    p->SetRawValue(defaultValue);
    KeepDeclared(*p, args);
    return p;
}

// Each character of codes is one code, paired by position with its caption. Building the items is
// the costly part, so they are taken from the class's first object whenever codes and captions are
// the same, even if the rest of the call differs.
TStringCodeProperty* TSystemObject::AddStringCodeProperty(const QString& name, const QString& codes,
                                                          const QStringList& captions, const TValue& defaultValue) {
    // Codes and captions are not part of TDeclArgs, so Redeclared can't see a difference in them.
    auto sameCodes = [&](const TClassReplay::TEntry& e) {
        return e.hasCodes && SameText(e.codes, codes) && e.captions.size() == captions.size() &&
               std::equal(captions.begin(), captions.end(), e.captions.begin(), SameText);
    };
    const TDeclArgs args{TDeclArgs::aStringCode, 0, 0, &defaultValue};
    if (TCreation* c = creating; c && c->object == this && c->replay && c->matched == properties_.size() &&
                                 c->matched < c->replay->entries.size()) {
        const TClassReplay::TEntry& e = c->replay->entries[c->matched];
        // Checked before Redeclared, which adds the property at once when it succeeds.
        if (sameCodes(e)) {
            if (auto* p = Redeclared<TStringCodeProperty>(name, pkStringCode, args)) {
                p->Items = e.codeItems;
                return p;
            }
        }
    }
    auto* p = Declare<TStringCodeProperty>(name, pkStringCode);
    // the items the class's first object made of the same codes and captions
    const TClassReplay::TEntry* made = nullptr;
    TClassReplay::TEntry* making = nullptr;
    if (TCreation* c = creating; c && c->object == this) {
        // The property is in the list by now. matched equals k + 1 only if it took the replay's
        // entry k; an entry count of k + 1 means its own entry was just recorded.
        const size_t k = properties_.size() - 1;
        if (c->replay && c->matched == k + 1)
            made = &c->replay->entries[k];
        else if (c->recording && c->recording->entries.size() == k + 1)
            making = &c->recording->entries[k];
    }
    if (made && sameCodes(*made)) {
        p->Items = made->codeItems;
    } else {
        p->Items.reserve(codes.size());
        // Missing captions become empty: codes "AB" with the single caption "Alta" give A "Alta"
        // and B an empty one.
        for (int i = 0; i < codes.size(); ++i) p->AddItem(codes[i], captions.value(i));
        if (making) {
            making->codes = codes;
            making->captions = captions;
            making->codeItems = p->Items;
            making->hasCodes = true;
        }
    }
    // The stored value is a single code character.
    p->SetSize(1);
    p->SetDefaultValue(defaultValue);
    p->SetRawValue(defaultValue);
    KeepDeclared(*p, args);
    return p;
}

TBasicProperty* TSystemObject::AddTimeProperty(const QString& name, TDateTime defaultValue) {
    const TDeclArgs args{TDeclArgs::aTime, 0, static_cast<double>(defaultValue)};
    if (auto* p = Redeclared<TBasicProperty>(name, pkTime, args)) return p;
    auto* p = Declare<TBasicProperty>(name, pkTime);
    p->Alignment = TAlignment::Right;
    p->SetDefaultValue(defaultValue == 0 ? TValue() : TValue(static_cast<double>(defaultValue)));
    p->SetRawValue(p->DefaultValue());
    KeepDeclared(*p, args);
    return p;
}

// Image, binary, auto-incremental and calculated properties have no Redeclared step: a replay
// gives them their name and node, but the settings below are made again for each object.
TBinaryProperty* TSystemObject::AddImageProperty(const QString& name) {
    auto* p = Declare<TBinaryProperty>(name, pkImage);
    p->Visible = false;
    return p;
}

TBinaryProperty* TSystemObject::AddBinaryProperty(const QString& name) {
    auto* p = Declare<TBinaryProperty>(name, pkBinary);
    p->Visible = false;
    return p;
}

TAutoIncrementalProperty* TSystemObject::AddAutoIncrementalProperty(const QString& name, bool configurable,
                                                                    double defaultValue, const QString& key,
                                                                    const QString& keyProperty) {
    auto* p = Declare<TAutoIncrementalProperty>(name, pkAutoIncremental);
    p->Configurable = configurable;
    p->Key = key;
    p->KeyProperty = keyProperty;
    p->SetFormatCode(9);
    p->Alignment = TAlignment::Right;
    p->ReadOnly = true;
    // Unlike AddDoubleProperty, no number is set apart here to mean no default.
    p->SetDefaultValue(TValue(defaultValue));
    p->SetRawValue(p->DefaultValue());
    return p;
}

TCalculatedProperty* TSystemObject::AddCalculatedProperty(const QString& name, const QString& formula, int resultKind,
                                                          int formatCode) {
    auto* p = Declare<TCalculatedProperty>(name, pkCalculated);
    p->Formula = formula;
    p->ResultKind = resultKind;
    p->FormatCode = formatCode;
    // Result kinds 0, 2, 4, 5 and 8 are left as values; any other is treated as text.
    p->AsText = !(resultKind == 0 || resultKind == 2 || resultKind == 4 || resultKind == 5 || resultKind == 8);
    if (resultKind == 0 || resultKind == 2) p->Alignment = TAlignment::Right;
    // A formula with a dot and no leading '=' is a path through another property: "A.B" makes this
    // one a dependant of A. A is looked up among the properties declared so far, so it has to be
    // declared before this one.
    if (!formula.isEmpty() && !formula.startsWith(QChar('=')) && formula.contains(QChar('.'))) {
        if (TSystemProperty* first = PropertyByName(formula.section(QChar('.'), 0, 0))) first->AddDependant(p->Name);
        p->InstallRefreshHandler();
    }
    return p;
}

// The name is not checked here but at the end of Create, so a search may be declared before its
// property.
void TSystemObject::AddSearchProperty(const QString& name, TSearchMode mode) {
    Rare().searchProperties.push_back({name, mode});
}

// The key is the direction letter followed by the columns without blanks: "CODE, NAME" ascending
// becomes "ACODE,NAME". The same key in any letter case is added once, while the other direction
// counts as a separate index.
void TSystemObject::AddIndex(const QString& columns, bool ascending) {
    QString key = columns;
    key.remove(QChar(' '));
    key.prepend(ascending ? QChar('A') : QChar('D'));
    for (const QString& existing : Indexes())
        if (existing.compare(key, Qt::CaseInsensitive) == 0) return;
    Rare().indexes << key;
}

void TSystemObject::AddUnicityConstraint(const QStringList& names, const QString& exceptedValue) {
    Rare().unicity.push_back({names, exceptedValue});
}

// Without a value property the named property is summed itself. During the declaration the sumary
// goes to the thread's buffer, for Create to compare with the class's; at any other time, or once
// the object has sumaries of its own, it goes straight to the object's list.
void TSystemObject::AddSumary(const QString& propertyName, TSumaryKind kind, const QString& valuePropertyName) {
    TSystemObjectSumary sumary{kind, propertyName, valuePropertyName.isEmpty() ? propertyName : valuePropertyName, 0,
                               0};
    // declared: gathered, then the class's when the class's first object declared the same
    if (TCreation* c = creating; c && c->object == this) {
        // True for the first sumary of this declaration only: it claims the buffer, and the later
        // ones find classSumaries_ already pointing at it.
        if (!classSumaries_ && SumaryCount() == 0) {
            c->sumaries = &GatheredSumaries(*c);
            c->sumaries->clear();
            classSumaries_ = c->sumaries;
        }
        if (c->sumaries && classSumaries_ == c->sumaries) {
            c->sumaries->push_back(std::move(sumary));
            return;
        }
    }
    OwnSumaries().push_back(std::move(sumary));
}

// Gives the object a private list, copied from the shared one at the first need. Changes must go
// through here, because classSumaries_ may be shared by the objects of the class.
std::vector<TSystemObjectSumary>& TSystemObject::OwnSumaries() {
    std::vector<TSystemObjectSumary>& own = Rare().sumaries;
    if (classSumaries_) {
        own = *classSumaries_;
        classSumaries_ = nullptr;
    }
    if (own.empty()) own.reserve(4);  // classes that sum declare a few: no growing one by one
    return own;
}

void TSystemObject::AddContextualAction(TContextualActionFactory actionClass, const QString& caption, int number) {
    Rare().contextualActions.Add(std::move(actionClass), caption, number);
}

// ======================================================================= property access

TSystemProperty* TSystemObject::PropertyByName(const QString& name) const {
    // FindProperty does the search; this adds a debug log for a missing name. Where a missing name
    // is normal, call FindProperty directly, as GetDisplayColumns does.
    if (TSystemProperty* p = FindProperty(this, name)) return p;
    if (IsDebugging())
        DebugLog(QStringLiteral("Se intentó acceder a la propiedad ") + name.toUpper() +
                 QStringLiteral(" de la clase ") + ClassName() + QStringLiteral(" la que no existe."));
    return nullptr;
}

TBasicProperty* TSystemObject::BasicProperty(const QString& name) const {
    // Null both for a missing property and for one of another type, so the result needs a single
    // test.
    return dynamic_cast<TBasicProperty*>(PropertyByName(name));
}

TSystemProperty* TSystemObject::PropertyByCaption(const QString& text) const {
    for (TSystemProperty* p : properties_)
        if (p->GetCaption().compare(text, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

TSystemProperty* TSystemObject::PropertyByColumn(int column) const {
    for (TSystemProperty* p : properties_) {
        if (p->ColumnIndex() == column) return p;
        // a reference also owns the column that shows its object's text
        if (const auto* l = dynamic_cast<const TLinkedObjectProperty*>(p); l && l->DescriptionColumn == column)
            return p;
        if (const auto* b = dynamic_cast<const TLinkedObjectBagProperty*>(p); b && b->DescriptionColumn == column)
            return p;
    }
    return nullptr;
}

int TSystemObject::IndexOfProperty(const TSystemProperty* property) const {
    for (int i = 0; i < PropertyCount(); ++i)
        if (properties_[i] == property) return i;
    return -1;
}

const TSystemSearchProperty* TSystemObject::SearchPropertyByIndex(int index) const {
    return index >= 0 && index < SearchPropertyCount() ? &rare_->searchProperties[index] : nullptr;
}

// The pointer leads into a vector, so adding another sumary to this object may invalidate it.
TSystemObjectSumary* TSystemObject::SumaryByIndex(int index) {
    // the accumulators are the object's own from the first use on
    return index >= 0 && index < SumaryCount() ? &OwnSumaries()[index] : nullptr;
}

bool TSystemObject::IsModified() const {
    for (const auto& p : properties_)
        if (p->IsModified()) return true;
    return false;
}

// ======================================================================= display

QString TSystemObject::GetDisplayText() {
    // Both strings grow by the same separators. If they end up equal, no field gave any text, and
    // the result is empty instead of a row of separators.
    QString text, separatorsOnly;
    const QStringList fields = DisplayFields.split(QChar(';'), Qt::SkipEmptyParts);
    const auto& fs = TFormatSettings::Current();
    for (const QString& field : fields) {
        TSystemObject* current = this;
        const QStringList parts = field.split(QChar('.'));
        // Walks a dotted field up to its last part: "A.B.C" goes from this object to A's target,
        // then to B's, and C is read there. A step that is missing or leads nowhere drops the
        // field.
        for (int i = 0; current && i + 1 < parts.size(); ++i) {
            TSystemProperty* p = current->PropertyByName(parts[i]);
            current = p ? p->PathTarget() : nullptr;
        }
        if (!current) continue;
        TSystemProperty* p = current->PropertyByName(parts.last());
        if (!p) continue;
        QString piece;
        bool append = false;
        if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
            switch (p->Kind) {
                case pkInteger:
                case pkDouble: piece = p->GetDisplayText(); break;
                case pkDate:
                    piece = b->IsNull() ? QString() : FormatDateTime(fs.shortDateFormat, b->GetAsDate());
                    break;
                case pkDateTime:
                    if (!b->IsNull()) {
                        const TDateTime v = b->GetAsDateTime();
                        piece = FormatDateTime(fs.shortDateFormat, v);
                        // A time at midnight is left out, so such a value shows as a date alone.
                        if (TimeOf(v) != 0) piece += QChar(' ') + FormatDateTime(fs.longTimeFormat, v);
                    }
                    break;
                case pkStringCode:
                    piece = b->IsNull() ? QString() : static_cast<TStringCodeProperty*>(b)->GetValueCaption();
                    break;
                case pkTime:
                    piece = b->IsNull() ? QString() : FormatDateTime(fs.longTimeFormat, b->GetAsDateTime());
                    break;
                default: piece = b->GetAsString(); break;
            }
            append = !piece.isEmpty();
        } else if (p->Kind == pkCalculated) {
            piece = p->GetDisplayText();
            append = !piece.isEmpty();
        } else if (p->Kind == pkLinkedObject || p->Kind == pkLinkedObjectBag || p->Kind == pkEmbededObject) {
            if (TSystemObject* target = p->PathTarget()) {
                // Recurses into the target's own DisplayFields. The piece is added even when
                // empty, so a reference keeps its place between the separators, while an empty
                // scalar is skipped.
                piece = target->GetDisplayText();
                append = true;
            }
        }
        if (append) {
            text += piece + DescriptionSeparator;
            separatorsOnly += DescriptionSeparator;
        }
    }
    if (text == separatorsOnly) return QString();
    // Removes the separator behind the last piece: "A1 - Perez - " becomes "A1 - Perez".
    text.chop(DescriptionSeparator.size());
    return text;
}

// Keeps only fields that are properties of this object; a dotted path is looked up whole, as one
// name, and so normally drops out.
QString TSystemObject::GetDisplayColumns() const {
    QStringList names;
    for (const QString& field : DisplayFields.split(QChar(';'), Qt::SkipEmptyParts))
        if (FindProperty(this, field)) names << field;
    return names.join(QChar(','));
}

bool TSystemObject::HasSimpleDisplayFields() const {
    for (const QString& field : DisplayFields.split(QChar(';'), Qt::SkipEmptyParts)) {
        // A field that names no property here is passed over and doesn't make the answer false.
        if (const TSystemProperty* p = FindProperty(this, field)) {
            const int k = p->Kind;
            if (!(k < 8 || (k >= 13 && k <= 18))) return false;
        }
    }
    return true;
}

QString TSystemObject::GetBrowseCondition() {
    QString condition = BrowseCondition;
    // The handler is given a local copy, so BrowseCondition keeps its own text from one call to
    // the next.
    if (OnGetBrowseCondition) OnGetBrowseCondition(this, condition);
    return condition;
}

// Builds the frame at the first request and keeps it. The factory registered as the class name
// plus "_frm" comes first, then CreateDefaultFrame; if neither gives one the result is null, and
// the next call tries again.
QObject* TSystemObject::GetFrame() {
    if (!Frame()) {
        QObject* frame = nullptr;
        if (TFrameFactory factory = FindFrameClass(ClassName() + QStringLiteral("_frm")))
            frame = factory(this);
        else
            frame = CreateDefaultFrame();
        if (!frame) return nullptr;
        // Stored before AfterFrameCreated, so code called from there finds the frame and doesn't
        // build a second.
        Rare().frame = frame;
        frame->setProperty("visible", false);
        const QSize size = frame->property("size").toSize();
        // A size of 0 means that none was set, and only then does the frame's own size apply.
        if (FrameWidth == 0) FrameWidth = size.width();
        if (FrameHeight == 0) FrameHeight = size.height();
        AfterFrameCreated();
    }
    return Frame();
}

namespace {
// Searches depth first and returns the first match. Only the children's names are folded, so
// upperName must already be in upper case.
QObject* FindChildNamed(QObject* parent, const QString& upperName) {
    for (QObject* child : parent->children()) {
        if (child->objectName().toUpper() == upperName) return child;
        if (QObject* found = FindChildNamed(child, upperName)) return found;
    }
    return nullptr;
}
}  // namespace

QObject* TSystemObject::FindControl(const QString& propertyName) const {
    if (!Frame()) return nullptr;
    // A property's control is found by its name alone: "Code" looks for "EDTCODE". Renaming either
    // side breaks the link without an error.
    return FindChildNamed(Frame(), QStringLiteral("EDT") + propertyName.toUpper());
}

void TSystemObject::ControlEntered(QObject* control) {
    if (OnControlEnter) OnControlEnter(control);
}

void TSystemObject::ReportProgress(const QString& message, int percent) {
    // The handler is told whether or not there is a frame; the shell only when one exists, and
    // none is created for it.
    if (OnProgress) OnProgress(message, percent);
    if (QObject* frame = Frame()) Shell().ShowObjectProgress(frame, message, percent);
}

int TSystemObject::RunContextualAction(int index) {
    // An index without an action gives 0.
    if (TSystemObjectContextualAction* action = GetContextualAction(index)) return action->Execute(this);
    return 0;
}

// ======================================================================= virtual bases

bool TSystemObject::Validate() { return ObjectStore().Validate(*this); }

// The base leaves allow untouched and builds the frame ahead of the view.
void TSystemObject::BeforeView(bool& allow) {
    (void)allow;
    GetFrame();
}

void TSystemObject::DoChange(TSystemProperty*) {
    if (OnChange) OnChange(this);
}

int TSystemObject::Execute() {
    // Clears a stop left over from an earlier run, which would otherwise still be set when the
    // next one starts.
    StopRequested = false;
    return 0;
}

// ======================================================================= values

void TSystemObject::InitNewObject() {
    for (auto& p : properties_) p->InitNewValue();
}

void TSystemObject::ClearValues(bool keepLinked) {
    Uuid.clear();
    for (auto& p : properties_) p->ClearValue(keepLinked);
}

// Copies by property name, so the two objects may be of different classes. Properties that the
// source lacks keep their values, and extra ones in the source are ignored. Uuid and IsNew are
// copied only with withIdentity.
void TSystemObject::AssignFrom(const TSystemObject& source, bool withOldValues, bool withIdentity) {
    // The state covers the whole copy, so code reached from CopyFrom can tell loading from an
    // edit.
    AddState(osLoading);
    if (withIdentity) {
        // either copy may store the row from here on
        source.ForgetFreshIdentity();
        ForgetFreshIdentity();
        Uuid = source.Uuid;
        IsNew = source.IsNew;
    }
    for (auto& p : properties_) {
        if (TSystemProperty* sp = source.PropertyByName(p->Name)) p->CopyFrom(*sp, withOldValues, withIdentity);
    }
    RemoveState(osLoading);
}

void TSystemObject::AcceptChanges() {
    for (auto& p : properties_) {
        // Calculated properties are passed over before they are even asked whether they changed.
        if (p->Kind == pkCalculated) continue;
        if (p->IsModified()) p->AcceptChange();
    }
    // From here on the object no longer counts as new.
    IsNew = false;
}

// ======================================================================= persistence

bool TSystemObject::LoadObject(const QString& uuid, TSystemData* data) {
    return ObjectStore().LoadObject(*this, uuid, data);
}

bool TSystemObject::SaveObject(TSystemData* data) { return ObjectStore().SaveObject(*this, data); }

bool TSystemObject::DeleteObject(TSystemData* data) { return ObjectStore().DeleteObject(*this, data); }

void TSystemObject::LoadFromDataSet(int dataSet, TSystemData& data, const QString& keyColumn) {
    ObjectStore().LoadFromDataSet(*this, dataSet, data, keyColumn);
}

void TSystemObject::FillGridRow(IStringGrid& grid, int row, const QStringList* include, const QStringList* exclude,
                                TSystemObject* source) {
    // Without a source the object fills the row from itself.
    ObjectStore().FillGridRow(*this, grid, row, include, exclude, source ? *source : *this);
}

void TSystemObject::AccumulateSumaries() { ObjectStore().AccumulateSumaries(*this); }

// ======================================================================= reports

void TSystemObjectReport::DeclareProperties(TSystemObject* owner) {
    // The base sets these flags to true, so it has to run before they are cleared.
    TSystemObject::DeclareProperties(owner);
    CanAddItems = CanDelItems = CanEditItems = CanViewItems = false;
}

// Without a Report nothing happens. The direct connection runs the method before this returns, and
// as it is found by name, renaming PrepareReport would fail at run time and not when compiling.
void TSystemObjectReport::BuildReport() {
    // the report engine sits above this layer: it is reached by name
    if (Report) QMetaObject::invokeMethod(Report, "PrepareReport", Qt::DirectConnection);
}

}  // namespace tarvelo
