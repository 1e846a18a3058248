#pragma once
// Typed properties of business objects.
#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QObject>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Core/EventSlot.h"
#include "Framework/Core/Value.h"

class QIODevice;

namespace tarvelo {

class TSystemObject;
class TSystemData;
struct TSystemObjectClass;

enum TSystemPropertyKind : quint8 {
    pkInteger = 0,
    pkString = 1,
    pkDouble = 2,
    pkBoolean = 3,
    pkDate = 4,
    pkDateTime = 5,
    pkMemo = 6,
    pkSet = 7,
    pkLinkedObject = 8,
    pkEmbededObject = 9,
    pkLinkedList = 10,
    pkEmbededList = 11,
    pkLinkedObjectBag = 12,
    pkStringCode = 13,
    pkTime = 14,
    pkImage = 15,
    pkBinary = 16,
    pkColor = 17,
    pkAutoIncremental = 18,
    pkCalculated = 19,
};

// Colours as 0xRRGGBB.
namespace colors {
constexpr quint32 Yellow = 0xFFFF00;
constexpr quint32 Blue = 0x0000FF;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Black = 0x000000;
constexpr quint32 Silver = 0xC0C0C0;
constexpr quint32 Red = 0xFF0000;
}  // namespace colors

enum class TAlignment : quint8 { Left = 0, Right = 1, Center = 2 };

// The edit-frame control bound to a property. Each control kind locks and colours
// itself the way its class does; the property only says what it wants.
class IPropertyControl {
public:
    virtual ~IPropertyControl() = default;
    virtual void SetControlColor(quint32 rgb) = 0;
    virtual void SetControlFontColor(quint32 rgb) = 0;
    virtual void SetControlReadOnly(bool readOnly) = 0;
    virtual void RefreshFromProperty() = 0;  // show the property's current value
    virtual void RefreshLabel() {}           // caption text changed (error message)
    // What the operator typed that holds no value ("31/02/2024"): the message that
    // says so, empty while the control's text reads as its value.
    virtual QString InputError() const { return QString(); }
    virtual QObject* ControlObject() { return nullptr; }
};

// A property's name. Every object of a class declares the same names, so each text is
// kept once for the program and a property holds only a pointer to it; it reads as the
// QString it stands for.
class TPropertyName {
public:
    TPropertyName() : text_(&Empty()) {}
    TPropertyName(const QString& text) : text_(&Intern(text)) {}
    TPropertyName& operator=(const QString& text) {
        if (text_->constData() != text.constData()) text_ = &Intern(text);
        return *this;
    }
    operator const QString&() const { return *text_; }
    const QString& Text() const { return *text_; }
    bool isEmpty() const { return text_->isEmpty(); }
    qsizetype size() const { return text_->size(); }
    int compare(const QString& other, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
        return text_->compare(other, cs);
    }
    QString toUpper() const { return text_->toUpper(); }
    QString toLower() const { return text_->toLower(); }
    std::string toStdString() const { return text_->toStdString(); }

    friend bool operator==(const TPropertyName& a, const TPropertyName& b) { return a.text_ == b.text_; }
    friend bool operator!=(const TPropertyName& a, const TPropertyName& b) { return a.text_ != b.text_; }
    friend bool operator==(const TPropertyName& a, const QString& b) { return *a.text_ == b; }
    friend bool operator!=(const TPropertyName& a, const QString& b) { return *a.text_ != b; }
    friend bool operator==(const QString& a, const TPropertyName& b) { return a == *b.text_; }
    friend bool operator!=(const QString& a, const TPropertyName& b) { return a != *b.text_; }
    friend QString operator+(const TPropertyName& a, const QString& b) { return *a.text_ + b; }
    friend QString operator+(const QString& a, const TPropertyName& b) { return a + *b.text_; }
    friend QString operator+(const TPropertyName& a, QChar b) { return *a.text_ + b; }
    friend QString operator+(QChar a, const TPropertyName& b) { return a + *b.text_; }

private:
    static const QString& Empty();
    static const QString& Intern(const QString& text);
    const QString* text_;
};

struct TDeclStep;

// What the declaration gives a property and the properties of every object of its
// class share: objects hold thousands of properties and few of them ever change their
// declaration. TSystemObject::Create lets equal declarations of one class be one; a
// property whose declaration changes afterwards gets its own copy first.
//
// A class's k-th property starts from a declaration of its own (a step node, empty),
// and each change its first object made while being declared is kept as the step to
// the next node: later objects making the same change take that node, with no copy
// and no comparison afterwards. Nodes never change; another change copies.
struct TPropertyDecl : public QSharedData {
    QString caption;
    QString label;
    QStringList dependants;
    TValue defaultValue;
    int size = 0;
    int formatCode = 0;
    int columnIndex = -1;
    bool incremental = false;
    bool flag = false;
    bool node = false;                      // a step node: never changed in place
    bool immortal = false;                  // lives as long as the program: properties hold it uncounted
    std::atomic<TDeclStep*> next{nullptr};  // set once, by the class's first object
    TPropertyDecl() = default;
    TPropertyDecl(const TPropertyDecl& other);  // the declaration, not the node's part
    TPropertyDecl& operator=(const TPropertyDecl&) = delete;
    ~TPropertyDecl();
    bool SameAs(const TPropertyDecl& other) const;
    // Every new object makes its declarations and drops those equal to its class's:
    // the blocks are kept for the next object instead of going back to the heap.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
};

// What few properties use (handlers, an error text, an old value that is neither the
// value, NULL nor the default): allocated on first use.
class TSystemProperty;

struct TPropertyExtra {
    IPropertyControl* control = nullptr;  // the bound edit-frame control, not owned
    TValue oldValue;
    QString errorMessage;
    TEventSlot<void(TSystemProperty*, bool&)> onValidate;
    TEventSlot<void(TSystemProperty*)> onChange;
    TEventSlot<void(TSystemProperty*)> onRefresh;
    TEventSlot<void(const TValue&, QString&)> onGetDisplayText;
    TEventSlot<bool(const TSystemProperty*)> onIsModified;
    TEventSlot<void(const TValue& stored, TValue& result)> onGetValue;
    TEventSlot<void(const TValue& stored, TValue& result)> onGetOldValue;
    // the property's declaration while the rare part exists (see TDeclHandle)
    TPropertyDecl* decl = nullptr;
    bool IsEmpty() const;
};

// A property's hold on its declaration, and its rare part, in one word (a run holds
// millions of properties, few with a rare part): the declaration, or the rare part
// (low bit set) that then holds it. The hold is counted, except on declarations that
// live as long as the program (a class's nodes, the empty one), so that making and
// freeing the properties of a class's objects does no atomic work on the declarations
// they share.
class TDeclHandle {
public:
    explicit TDeclHandle(TPropertyDecl* decl) : word_(reinterpret_cast<quintptr>(decl)) { Hold(decl); }
    TDeclHandle(const TDeclHandle&) = delete;
    TDeclHandle& operator=(const TDeclHandle&) = delete;
    ~TDeclHandle() {
        TPropertyDecl* decl = get();
        DropExtra();
        Drop(decl);
    }
    TPropertyDecl* get() const { return HasExtra() ? ExtraWord()->decl : reinterpret_cast<TPropertyDecl*>(word_); }
    TPropertyDecl* operator->() const { return get(); }
    TPropertyDecl& operator*() const { return *get(); }
    void Reset(TPropertyDecl* decl) {
        TPropertyDecl* old = get();
        if (decl == old) return;
        Hold(decl);
        if (HasExtra())
            ExtraWord()->decl = decl;
        else
            word_ = reinterpret_cast<quintptr>(decl);
        Drop(old);
    }

    TPropertyExtra* Extra() const { return HasExtra() ? ExtraWord() : nullptr; }
    TPropertyExtra& MakeExtra() {
        if (!HasExtra()) {
            auto* extra = new TPropertyExtra;
            extra->decl = reinterpret_cast<TPropertyDecl*>(word_);
            word_ = reinterpret_cast<quintptr>(extra) | 1;
        }
        return *ExtraWord();
    }
    // The rare part freed; the declaration stays.
    void DropExtra() noexcept {
        if (!HasExtra()) return;
        TPropertyExtra* extra = ExtraWord();
        word_ = reinterpret_cast<quintptr>(extra->decl);
        delete extra;
    }

private:
    bool HasExtra() const { return (word_ & 1) != 0; }
    TPropertyExtra* ExtraWord() const { return reinterpret_cast<TPropertyExtra*>(word_ & ~quintptr(1)); }
    static void Hold(TPropertyDecl* decl) {
        if (!decl->immortal) decl->ref.ref();
    }
    static void Drop(TPropertyDecl* decl) {
        if (!decl->immortal && !decl->ref.deref()) delete decl;
    }
    quintptr word_;
};

class TSystemProperty {
public:
    explicit TSystemProperty(TSystemObject* owner);
    // Starting from a class's node declaration (TBasicProperty's declared state).
    TSystemProperty(TSystemObject* owner, TPropertyDecl* node, const TPropertyName& name)
        : Name(name), owner_(owner), decl_(node) {}
    virtual ~TSystemProperty();
    TSystemProperty(const TSystemProperty&) = delete;
    TSystemProperty& operator=(const TSystemProperty&) = delete;

    // Virtual operations.
    virtual bool IsModified() const;
    virtual QString GetDisplayText() const;
    // The value as an SQL literal, by the rules a save stores it with (the one routine
    // for conditions, unicity queries and the SQL log): NULL for a NULL value and for a
    // date or time of 0, texts cut to their size.
    virtual QString GetSqlValue() const { return QString(); }
    // The property's data block of the object stream; `withLinked` writes referenced
    // objects whole. Writing may read what is not loaded yet (lists, blobs).
    virtual void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data);
    virtual void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data);
    virtual void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity);
    virtual void DependencyChanged();
    // A fresh instance of the same property class without owner (filters copy properties).
    virtual std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const = 0;

    // Hooks of the object-wide value operations; each kind answers for itself.
    virtual void InitNewValue() {}                                  // TSystemObject::InitNewObject
    virtual void ClearValue(bool keepLinked) { (void)keepLinked; }  // TSystemObject::ClearValues
    virtual void AcceptChange() {}                                  // TSystemObject::AcceptChanges (only when modified)
    virtual bool IsStored() const;                                  // has a column in the class table
    // The object a display path or formula continues on: a linked property with a
    // UUID gives its loaded target, an embedded one its object; others none.
    virtual TSystemObject* PathTarget() { return nullptr; }

    void Changed();
    void AddDependant(const QString& name);
    const QStringList& Dependants() const { return decl_->dependants; }
    QString GetCaption() const;
    QString GetLabelText() const;
    void SetCaption(const QString& caption);
    void SetLabel(const QString& label);
    QString ExplicitCaption() const { return decl_->caption; }
    // The validation's message shown beside the control; empty when none.
    const QString& ErrorMessage() const;
    void SetErrorMessage(const QString& text);  // and shows it on the bound control
    void SetErrorText(const QString& text);     // the text alone
    void SetRequired(bool flag);
    void SetReadOnly(bool flag);
    void SetColor(quint32 rgb);
    void SetFontColor(quint32 rgb);
    void ApplyColors();  // the colours of the current state onto the bound control
    void RefreshControl();

    TSystemObject* Owner() const { return owner_; }
    void SetOwner(TSystemObject* owner) { owner_ = owner; }

    // The declaration this property shares with the same property of other objects of
    // its class (TSystemObject::Create); `slot` keeps the class's one.
    void ShareDecl(QExplicitlySharedDataPointer<TPropertyDecl>& slot);
    // Starts from the class's node for this property (TSystemObject::Create).
    void StartDecl(const QExplicitlySharedDataPointer<TPropertyDecl>& node);
    const TPropertyDecl& Decl() const { return *decl_; }
    // The grid column that shows the property (browse and list grids); -1 when none.
    int ColumnIndex() const { return decl_->columnIndex; }
    void SetColumnIndex(int column);

    // Handlers that few properties have: read (empty when none) and assigned.
    const TEventSlot<void(TSystemProperty*)>& OnRefresh() const;
    void SetOnRefresh(TEventSlot<void(TSystemProperty*)> handler);
    const TEventSlot<void(const TValue&, QString&)>& OnGetDisplayText() const;
    void SetOnGetDisplayText(TEventSlot<void(const TValue&, QString&)> handler);
    const TEventSlot<bool(const TSystemProperty*)>& OnIsModified() const;
    void SetOnIsModified(TEventSlot<bool(const TSystemProperty*)> handler);

    TPropertyName Name;
    TSystemPropertyKind Kind = pkString;
    bool Visible = true;
    bool Required = false;
    bool ReadOnly = false;
    bool ShownInGrid = true;
    TAlignment Alignment = TAlignment::Left;
    bool WritingBack = false;  // a control handler is writing into the property

protected:
    // How the old value of a scalar is kept (TBasicProperty): the value itself until it
    // changes, NULL, the declared default, or a copy in the rare part.
    enum TOldKind : quint8 { okSame = 0, okNull = 1, okDefault = 2, okKept = 3 };
    TOldKind oldKind_ : 2 = okNull;
    // The type of a scalar's stored value (TBasicProperty), kept here where a byte is free.
    quint8 valueType_ : 3 = 0;

public:
    // The bound edit-frame control (not owned); none when the property shows nowhere.
    IPropertyControl* Control() const { return ExtraIfAny() ? ExtraIfAny()->control : nullptr; }
    void SetControl(IPropertyControl* control);
    const TEventSlot<void(TSystemProperty*, bool&)>& OnValidate() const;
    void SetOnValidate(TEventSlot<void(TSystemProperty*, bool&)> handler);
    const TEventSlot<void(TSystemProperty*)>& OnChange() const;
    void SetOnChange(TEventSlot<void(TSystemProperty*)> handler);

protected:
    bool OwnerHasState() const;
    // The display-text event's answer, when one is assigned.
    bool DisplayTextByEvent(const TValue& value, QString& text) const;
    TPropertyDecl& MutableDecl();
    // One change of the declaration, `key` the value it sets or adds: the step the
    // class's first object took from the same node, or the change on a copy.
    enum TDeclField : quint8 {
        dfWhole = 0,  // StartDecl: what the constructor set
        dfCaption,
        dfLabel,
        dfDependant,
        dfDefault,
        dfSize,
        dfFormatCode,
        dfColumnIndex,
        dfIncremental,
        dfFlag,
    };
    void ChangeDecl(TDeclField field, const TValue& key, void (*apply)(TPropertyDecl&, const TValue&));
    TPropertyExtra& Extra();
    void TrimExtra();  // frees the rare part once it holds nothing
    const TPropertyExtra* ExtraIfAny() const { return decl_.Extra(); }
    TSystemObject* owner_;

private:
    // The declaration and the rare part. The rare part also keeps the bound control (most
    // properties show nowhere): in the property itself, as a control may still let go of
    // a property whose owner is gone.
    TDeclHandle decl_;
};

// What a scalar's declaration (an Add*Property call) left it with: a later object of its
// class that declares it alike starts from it (TSystemObject::Create) instead of taking
// the declaration's steps again.
struct TDeclaredState {
    TPropertyDecl* decl = nullptr;  // a class's node: lives as long as the program
    TValue value;
    quint64 bits = 0;  // a value that is no text, as the property holds it
    TSystemPropertyKind kind = pkString;
    bool visible = true, required = false, readOnly = false, shownInGrid = true, writingBack = false;
    TAlignment alignment = TAlignment::Left;
    quint8 oldKind = 0;
};

class TBasicProperty : public TSystemProperty {
public:
    explicit TBasicProperty(TSystemObject* owner) : TSystemProperty(owner) { stored_.int_ = 0; }
    // Named `name` and as another property was declared (see TDeclaredState).
    TBasicProperty(TSystemObject* owner, const TDeclaredState& from, const TPropertyName& name);
    ~TBasicProperty() override;

    bool IsModified() const override;
    QString GetDisplayText() const override;
    QString GetSqlValue() const override;
    void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) override;
    void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void InitNewValue() override;
    void ClearValue(bool keepLinked) override;
    void AcceptChange() override;
    virtual void Clear();
    virtual void ClearOldValue() { SetOldValue(TValue()); }

    void SetValue(const TValue& value);
    TValue GetValue() const;
    TValue GetOldValue() const;
    // The stored value and old value, without the value events.
    TValue Value() const;
    TValue OldValue() const;
    // Sets the stored value without the change event (declaration, reading a row).
    void SetRawValue(const TValue& value);
    void SetOldValue(const TValue& value);
    // A row's value, its own old value too, with no change event and nothing kept of
    // what the property held (what SetOldValue(NULL), SetValue and SetOldValue(Value())
    // leave while the owner is loading).
    void LoadValue(const TValue& value);
    void LoadNumber(double value);

    const TValue& DefaultValue() const { return Decl().defaultValue; }
    void SetDefaultValue(const TValue& value);
    int Size() const { return Decl().size; }
    void SetSize(int size);

    // The state as declared, when another property can take it (a node declaration, no
    // rare part); the constructor from a TDeclaredState gives a fresh property of the same
    // class that state.
    bool KeepDeclared(TDeclaredState& into) const;

    const TEventSlot<void(const TValue& stored, TValue& result)>& OnGetValue() const;
    void SetOnGetValue(TEventSlot<void(const TValue& stored, TValue& result)> handler);
    const TEventSlot<void(const TValue& stored, TValue& result)>& OnGetOldValue() const;
    void SetOnGetOldValue(TEventSlot<void(const TValue& stored, TValue& result)> handler);

    bool IsNull() const { return GetValue().IsNull(); }
    QString GetAsString() const { return GetValue().AsString(); }
    qint64 GetAsInteger() const;
    double GetAsFloat() const;
    bool GetAsBoolean() const;
    QChar GetAsChar() const;
    TDateTime GetAsDate() const;
    TDateTime GetAsDateTime() const;
    TDateTime GetAsTime() const;
    QChar GetOldAsChar() const;
    double GetOldAsFloat() const;
    qint64 GetOldAsInteger() const;

    void SetAsString(const QString& v) { SetValue(TValue(v)); }
    void SetAsInteger(qint64 v) { SetValue(TValue(v)); }
    void SetAsFloat(double v);
    void SetAsBoolean(bool v) { SetValue(TValue(v)); }
    void SetAsChar(QChar v) { SetValue(TValue(QString(v))); }
    void SetAsDate(TDateTime v) { SetValue(TValue(static_cast<double>(v))); }
    void SetAsDateTime(TDateTime v) { SetValue(TValue::FromDateTime(v)); }
    void SetAsTime(TDateTime v) { SetValue(TValue(static_cast<double>(v))); }

protected:
    // The value as typed by the kind-specific getters (numbers only from numeric values).
    static bool IsNumericValue(const TValue& v);

private:
    // Before the stored value changes: an old value that was "the value" keeps what it was.
    void KeepOldBeforeChange();
    // SetValue of a number when the stored value is a number or NULL; false otherwise.
    bool SetNumber(double v);
    TValueType StoredType() const { return static_cast<TValueType>(valueType_); }
    bool StoredIs(const TValue& value) const;  // same type and contents as the stored value
    void Store(const TValue& value);
    // The value by its type in one word: numbers, dates and booleans in place, a text as
    // its own shared data (see TextWord in SystemProperty.cpp).
    union {
        qint64 int_;     // Integer; Boolean as 0 or 1
        double double_;  // Double, DateTime
        quintptr text_;  // Text
    } stored_;
};

class TIntegerProperty : public TBasicProperty {
public:
    using TBasicProperty::TBasicProperty;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    bool Incremental() const { return Decl().incremental; }
    void SetIncremental(bool flag);
};

QString DoubleFormatOfCode(int formatCode);

class TDoubleProperty : public TBasicProperty {
public:
    using TBasicProperty::TBasicProperty;
    QString GetDisplayText() const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    QString GetDisplayFormat() const { return DoubleFormatOfCode(FormatCode()); }
    int FormatCode() const { return Decl().formatCode; }
    void SetFormatCode(int code);
    bool Incremental() const { return Decl().incremental; }
    void SetIncremental(bool flag);
};

class TAutoIncrementalProperty : public TDoubleProperty {
public:
    explicit TAutoIncrementalProperty(TSystemObject* owner);
    bool IsModified() const override;
    void DependencyChanged() override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void InitNewValue() override;
    void AcceptChange() override;
    QString GetKey() const;
    // With a unit of work the definitive number under lock; without one a preview.
    // Defined by the data layer.
    void AssignNextNumber(TSystemData* data);

    bool Configurable = true;
    QString Key;
    QString KeyProperty;
    double LastNumber = 0;

    // Expires with the property: whoever remembers a draw to undo it checks it first.
    std::weak_ptr<void> LifeToken();

private:
    std::shared_ptr<char> life_;
};

class TDateProperty : public TBasicProperty {
public:
    using TBasicProperty::TBasicProperty;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    bool Flag() const { return Decl().flag; }
    void SetFlag(bool flag);
};

struct TStringCodeItem {
    QString caption;
    QChar code;
};

class TStringCodeProperty : public TBasicProperty {
public:
    explicit TStringCodeProperty(TSystemObject* owner);
    TStringCodeProperty(TSystemObject* owner, const TDeclaredState& from, const TPropertyName& name)
        : TBasicProperty(owner, from, name) {}
    QString GetDisplayText() const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;

    void AddItem(QChar code, const QString& caption) { Items.push_back({caption, code}); }
    void ClearItems() { Items.clear(); }
    int ItemCount() const { return static_cast<int>(Items.size()); }
    QChar CodeAt(int index) const;
    QString CaptionAt(int index) const;
    int CodeIndex() const;
    QChar CodeOfCaption(const QString& text) const;
    QString GetValueCaption() const;
    int MaxCaptionLength() const;

    // Shared with the same property of the class's other objects until one changes them.
    QList<TStringCodeItem> Items;
    TEventSlot<void(const QString& caption, QString& result)> OnGetCaption;
};

// A set of one-character codes whose captions come from an item class's table.
class TSetProperty : public TBasicProperty {
public:
    explicit TSetProperty(TSystemObject* owner);
    QString GetDisplayText() const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    bool AcceptsItem(int mode, QChar code) const { return OnAcceptItem ? OnAcceptItem(mode, code) : true; }
    // Both read the item class's table; defined by the data layer.
    const std::vector<TStringCodeItem>& GetItems();
    QString GetCaptionsText() const;

    const TSystemObjectClass* ItemClass = nullptr;
    TEventSlot<bool(int mode, QChar code)> OnAcceptItem;

private:
    std::vector<TStringCodeItem> items_;
    bool itemsRead_ = false;
    mutable std::vector<std::pair<QChar, QString>> captionCache_;
};

class TBinaryProperty : public TSystemProperty {
public:
    explicit TBinaryProperty(TSystemObject* owner);
    bool IsModified() const override;
    void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) override;
    void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void AcceptChange() override { OldContent = Content; }

    // Read the blob first when it was not read yet.
    QByteArray& GetStream();
    const QByteArray& GetOldStream();
    void SetContent(const QByteArray& bytes) {
        Content = bytes;
        loaded_ = true;
    }
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    // Reads the blob of the owner's row (data layer).
    void Load(TSystemData* data);

    QByteArray Content;
    QByteArray OldContent;

private:
    bool loaded_ = false;
};

class TCalculatedProperty : public TSystemProperty {
public:
    explicit TCalculatedProperty(TSystemObject* owner);
    bool IsModified() const override;
    QString GetDisplayText() const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    bool IsStored() const override { return false; }

    TValue GetValue() const;
    qint64 GetAsInteger() const;
    double GetAsFloat() const;
    TDateTime GetAsDate() const;
    TDateTime GetAsDateTime() const;
    TSystemProperty* GetLinkedProperty() const;
    QString GetDisplayFormat() const;
    void SetOnCalculate(std::function<void(TCalculatedProperty*, TValue&)> handler);
    void InstallRefreshHandler();

    QString Formula;
    int ResultKind = 1;  // 0 integer .. 9 linked object
    int FormatCode = 0;
    bool AsText = false;
    TEventSlot<void(TCalculatedProperty*, TValue&)> OnCalculate;

private:
    TSystemProperty* Walk(TSystemProperty** lastOut) const;
};

}  // namespace tarvelo
