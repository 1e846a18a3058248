/*
 * Keeps the fields of a system object: a value with its old value, a declaration (caption, size,
 * format, default) and a rarely needed block of extras such as handlers and error text. Setters of
 * declaration data go through ChangeDecl, which moves along recorded steps between shared nodes,
 * so objects declared alike end on the same node. Value setters write one storage word and then
 * call Changed, which runs the change handler, the dependants, the control and the owner, in that
 * order. Owner state steers both: steps are recorded only while osCreating is set, and Changed is
 * silent while the owner has any state. The derived kinds add formats, codes, sets, blobs and
 * formula paths, and reach stored data through ObjectStore().
 */
#include "Framework/Core/SystemProperty.h"

#include <QHash>
#include <QMutex>
#include <cmath>
#include <cstring>
#include <optional>

#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/ObjectStream.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/StreamPrimitives.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Core/TextHelpers.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {
// A memo in one line: every line break shown as " / ".
QString JoinLines(QString text) {
    // The pair has to go first: with the two steps swapped, "a\r\nb" would come out as "a\r / b".
    // A carriage return on its own is left in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    text.replace(QChar('\n'), QStringLiteral(" / "));
    return text;
}
}  // namespace

// ======================================================================= shared and rare parts

namespace {
// The declaration a property holds until something is declared. It is marked immortal so that
// MutableDecl copies it and does not write to it, and StartDecl recognises an untouched property
// by this address.
const QExplicitlySharedDataPointer<TPropertyDecl>& EmptyDecl() {
    static const QExplicitlySharedDataPointer<TPropertyDecl> empty([] {
        auto* decl = new TPropertyDecl;
        decl->immortal = true;
        return decl;
    }());
    return empty;
}

// Exactly the same value: same type and same contents (1 and 1.0 differ here).
bool Identical(const TValue& a, const TValue& b) {
    // Equals can fail to give an answer; that counts as different here. Two NULLs of one type
    // match without being compared.
    return a.Type() == b.Type() && (a.IsNull() || a.Equals(b).value_or(false));
}

// The same value bit for bit: a step is followed, and a declaration shared, only where
// it gives exactly what the object declared.
bool SameKey(const TValue& a, const TValue& b) { return a.SameBits(b); }

// One empty handler per signature, so that the event getters can return a reference even when the
// property has no extras block.
template <class Slot>
const Slot& EmptySlot() {
    static const Slot empty;
    return empty;
}
}  // namespace

// The address is looked up once and kept, so later calls need neither the map nor the lock.
const QString& TPropertyName::Empty() {
    static const QString* empty = &Intern(QString());
    return *empty;
}

// Gives equal texts one and the same QString, whichever thread asks, and the reference stays valid
// until the program ends. The thread's own map is tried first; on a miss the shared map is
// searched under the mutex and the answer remembered for this thread.
const QString& TPropertyName::Intern(const QString& text) {
    // never freed: names outlive every object, even those destroyed while the program ends
    static QMutex* mutex = new QMutex;
    static auto* names = new QHash<QString, const QString*>;
    // every object names its properties: the names this thread has met, without the lock
    thread_local QHash<QString, const QString*> known;
    if (const auto at = known.constFind(text); at != known.constEnd()) return **at;
    QMutexLocker lock(mutex);
    // operator[] adds a null pointer for a text not met before, and the reference lets the next
    // line fill that entry without a second lookup.
    const QString*& slot = (*names)[text];
    if (!slot) slot = new QString(text);
    known.insert(text, slot);
    return *slot;
}

namespace {
// Spare declaration blocks of this thread; plain storage, so declarations dropped while
// the program ends still find it.
constexpr size_t kSpareDeclBlocks = 256;
// Used as a stack: the entries below spareDeclCount are free blocks, the rest are stale.
thread_local void* spareDecls[kSpareDeclBlocks];
thread_local size_t spareDeclCount = 0;
}  // namespace

// Reuses a spare block of this thread where there is one. The size test keeps a block of another
// size from being mixed with the spares, and operator delete makes the same test.
void* TPropertyDecl::operator new(size_t size) {
    if (size == sizeof(TPropertyDecl) && spareDeclCount > 0) return spareDecls[--spareDeclCount];
    return ::operator new(size);
}

// Keeps up to 256 blocks per thread and gives the rest back to the heap. A block joins the spares
// of the thread that drops it, which need not be the one that allocated it.
void TPropertyDecl::operator delete(void* block, size_t size) {
    if (size == sizeof(TPropertyDecl) && spareDeclCount < kSpareDeclBlocks) {
        spareDecls[spareDeclCount++] = block;
        return;
    }
    ::operator delete(block);
}

// One change the class's first object made to a node while declaring the property.
struct TDeclStep {
    // A TDeclField: which part of the declaration changed, or dfWhole when StartDecl recorded a
    // complete declaration.
    quint8 field;
    // The value the change was made with; another object follows the step only with the same bits.
    // Left NULL for dfWhole, where the target is compared in full.
    TValue key;
    // The declaration after the change. The step holds a reference, so the node lasts at least as
    // long as the step leading to it.
    QExplicitlySharedDataPointer<TPropertyDecl> target;
};

// Copies the declared contents only. next, node and immortal stay at their initial values, so the
// copy starts outside the shared nodes; a copied next would have two declarations deleting the
// same step. A field added to the declaration has to be added here and in SameAs.
TPropertyDecl::TPropertyDecl(const TPropertyDecl& o)
    : QSharedData(o),
      caption(o.caption),
      label(o.label),
      dependants(o.dependants),
      defaultValue(o.defaultValue),
      size(o.size),
      formatCode(o.formatCode),
      columnIndex(o.columnIndex),
      incremental(o.incremental),
      flag(o.flag) {}

// Deleting the step releases its target, which may delete that node's own step in turn, and so on
// down the chain.
TPropertyDecl::~TPropertyDecl() { delete next.load(std::memory_order_acquire); }

// Compares what was declared and leaves out next, node and immortal, which only say how the block
// is shared. A field missing here would let ShareDecl or StartDecl put a property on a declaration
// that differs from its own. The plain numbers come first because they are the cheapest to tell
// apart.
bool TPropertyDecl::SameAs(const TPropertyDecl& o) const {
    return size == o.size && formatCode == o.formatCode && columnIndex == o.columnIndex &&
           incremental == o.incremental && flag == o.flag && SameKey(defaultValue, o.defaultValue) &&
           caption == o.caption && label == o.label && dependants == o.dependants;
}

// TrimExtra drops the whole block when this is true, so a field that is not tested here would be
// lost with it.
bool TPropertyExtra::IsEmpty() const {
    return !control && oldValue.IsNull() && errorMessage.isEmpty() && !onValidate && !onChange && !onRefresh &&
           !onGetDisplayText && !onIsModified && !onGetValue && !onGetOldValue;
}

// ======================================================================= TSystemProperty

TSystemProperty::TSystemProperty(TSystemObject* owner) : owner_(owner), decl_(EmptyDecl().data()) {}

TSystemProperty::~TSystemProperty() = default;

// Copy on write: an immortal or shared declaration is replaced by a private copy, while one held
// by this property alone is changed in place. A reference taken from the declaration before the
// call may point at the old block afterwards.
TPropertyDecl& TSystemProperty::MutableDecl() {
    // a node is shared through its class's steps even when one property holds it
    if (decl_->immortal || decl_->ref.loadRelaxed() != 1) decl_.Reset(new TPropertyDecl(*decl_));
    return *decl_;
}

namespace {
// The step out of `from`: recorded while the property's owner is being declared and
// none is there yet (the class's first object takes it first).
TDeclStep* StepFrom(TPropertyDecl& from, bool record, quint8 field, const TValue& key, const TPropertyDecl& changed) {
    // The acquire pairs with the release in the exchange below: a thread that sees the step also
    // sees its key and target complete.
    TDeclStep* step = from.next.load(std::memory_order_acquire);
    if (step || !record) return step;
    auto* made = new TDeclStep{field, key, QExplicitlySharedDataPointer<TPropertyDecl>(new TPropertyDecl(changed))};
    // Set before the exchange publishes the step, because other threads read these flags without a
    // lock.
    made->target->node = made->target->immortal = true;
    TDeclStep* none = nullptr;
    // A node has room for one step. When the exchange fails it puts the step already there into
    // `none`, so the last return hands out the winner's step and not null. The caller must still
    // compare its field and key.
    if (from.next.compare_exchange_strong(none, made, std::memory_order_acq_rel)) return made;
    delete made;  // another thread's object took it first
    return none;
}
}  // namespace

// Applies one declaration change, on shared nodes where it can. Say a class's first object sets
// size 30 on a node: a step (dfSize, 30) to a new node is recorded, and the next object that sets
// 30 there just moves to that node. An object that sets 40 finds a step that does not match and
// gets a private copy, which its later changes are then written to.
void TSystemProperty::ChangeDecl(TDeclField field, const TValue& key, void (*apply)(TPropertyDecl&, const TValue&)) {
    if (TPropertyDecl* from = decl_.get(); from->node) {
        TDeclStep* step = from->next.load(std::memory_order_acquire);
        // Restricted to creation so that a change made later in one object's life does not take up
        // the node's single step.
        if (!step && owner_ && owner_->HasState(osCreating)) {
            TPropertyDecl changed(*from);
            apply(changed, key);
            step = StepFrom(*from, true, field, key, changed);
        }
        // Tested even when the step was asked for just now, since StepFrom may return one that
        // another thread recorded for a different change.
        if (step && step->field == field && SameKey(step->key, key)) {
            decl_.Reset(step->target.data());
            return;
        }
    }
    // Reached with a private declaration, and with a node that has no step or whose step leads
    // elsewhere.
    apply(MutableDecl(), key);
}

// Puts a property on the node its class starts from. An untouched property simply takes the node.
// If the constructor has already declared something, as the code property does with its size of 1,
// a dfWhole step leads from the node to a shared copy of those contents. When there is no such
// step, or its target differs, the property keeps the declaration it has.
void TSystemProperty::StartDecl(const QExplicitlySharedDataPointer<TPropertyDecl>& node) {
    if (decl_.get() == EmptyDecl().data()) {
        decl_.Reset(node.data());
        return;
    }
    // what the constructor declared (a code's size): one step, compared whole
    TDeclStep* step = StepFrom(*node, owner_ && owner_->HasState(osCreating), dfWhole, TValue(), *decl_);
    // The key of a whole step is NULL and tells nothing, so the complete contents decide.
    if (step && step->field == dfWhole && step->target->SameAs(*decl_)) decl_.Reset(step->target.data());
}

TPropertyExtra& TSystemProperty::Extra() { return decl_.MakeExtra(); }

// Called after a write that may have emptied a field, so that a block whose last field was cleared
// does not stay allocated. References obtained from Extra() or from the event getters may be
// invalid after it.
void TSystemProperty::TrimExtra() {
    if (ExtraIfAny() && ExtraIfAny()->IsEmpty()) decl_.DropExtra();
}

// Binds or, with null, unbinds a control. It neither paints nor fills the control; ApplyColors and
// RefreshControl do that.
void TSystemProperty::SetControl(IPropertyControl* control) {
    // Without this test, clearing a control that was never set would build an extras block only to
    // drop it again.
    if (!control && !ExtraIfAny()) return;
    Extra().control = control;
    TrimExtra();
}

// The first property to come with an empty slot leaves its declaration there. Later ones with
// equal contents switch to that block and let their own go; one that differs keeps its own and
// leaves the slot as it is.
void TSystemProperty::ShareDecl(QExplicitlySharedDataPointer<TPropertyDecl>& slot) {
    if (!slot)
        slot = QExplicitlySharedDataPointer<TPropertyDecl>(decl_.get());
    else if (slot.data() != decl_.get() && slot->SameAs(*decl_))
        decl_.Reset(slot.data());
}

const QString& TSystemProperty::ErrorMessage() const {
    static const QString none;
    return ExtraIfAny() ? ExtraIfAny()->errorMessage : none;
}

// Changes the text alone. SetErrorMessage is the one that also updates the colours and the label
// of a bound control.
void TSystemProperty::SetErrorText(const QString& text) {
    if (text.isEmpty() && !ExtraIfAny()) return;
    Extra().errorMessage = text;
    TrimExtra();
}

// Refers to the handler in the extras or, without extras, to a shared empty slot, so callers can
// test the result before calling it. The reference must not be kept across a setter, which may
// drop the block. The other event getters work the same way.
const TEventSlot<void(TSystemProperty*, bool&)>& TSystemProperty::OnValidate() const {
    return ExtraIfAny() ? ExtraIfAny()->onValidate : EmptySlot<TEventSlot<void(TSystemProperty*, bool&)>>();
}
// An empty handler removes the one that was set; TrimExtra then frees the block if nothing else is
// in it. This holds for the other event setters too.
void TSystemProperty::SetOnValidate(TEventSlot<void(TSystemProperty*, bool&)> handler) {
    Extra().onValidate = std::move(handler);
    TrimExtra();
}
const TEventSlot<void(TSystemProperty*)>& TSystemProperty::OnChange() const {
    return ExtraIfAny() ? ExtraIfAny()->onChange : EmptySlot<TEventSlot<void(TSystemProperty*)>>();
}
void TSystemProperty::SetOnChange(TEventSlot<void(TSystemProperty*)> handler) {
    Extra().onChange = std::move(handler);
    TrimExtra();
}

const TEventSlot<void(TSystemProperty*)>& TSystemProperty::OnRefresh() const {
    return ExtraIfAny() ? ExtraIfAny()->onRefresh : EmptySlot<TEventSlot<void(TSystemProperty*)>>();
}
void TSystemProperty::SetOnRefresh(TEventSlot<void(TSystemProperty*)> handler) {
    Extra().onRefresh = std::move(handler);
    TrimExtra();
}
const TEventSlot<void(const TValue&, QString&)>& TSystemProperty::OnGetDisplayText() const {
    return ExtraIfAny() ? ExtraIfAny()->onGetDisplayText : EmptySlot<TEventSlot<void(const TValue&, QString&)>>();
}
void TSystemProperty::SetOnGetDisplayText(TEventSlot<void(const TValue&, QString&)> handler) {
    Extra().onGetDisplayText = std::move(handler);
    TrimExtra();
}
const TEventSlot<bool(const TSystemProperty*)>& TSystemProperty::OnIsModified() const {
    return ExtraIfAny() ? ExtraIfAny()->onIsModified : EmptySlot<TEventSlot<bool(const TSystemProperty*)>>();
}
void TSystemProperty::SetOnIsModified(TEventSlot<bool(const TSystemProperty*)> handler) {
    Extra().onIsModified = std::move(handler);
    TrimExtra();
}

// At this level there is no value to compare, so the handler alone decides and without one the
// property counts as unmodified. Basic and binary properties combine this answer with their own
// comparison.
bool TSystemProperty::IsModified() const { return OnIsModified() ? OnIsModified()(this) : false; }

// The handler receives a NULL value because this class holds none; without a handler the text is
// empty.
QString TSystemProperty::GetDisplayText() const {
    QString text;
    DisplayTextByEvent(TValue(), text);
    return text;
}

// The result says whether a handler is set, not whether it wrote something. A handler that leaves
// the text empty therefore still replaces the standard display.
bool TSystemProperty::DisplayTextByEvent(const TValue& value, QString& text) const {
    if (!OnGetDisplayText()) return false;
    OnGetDisplayText()(value, text);
    return true;
}

// Writes nothing, and the matching read takes nothing. A kind that overrides one has to override
// the other, or whatever follows in the stream would be read from the wrong position.
void TSystemProperty::WriteToStream(QIODevice&, bool, bool, TSystemData*) {}

void TSystemProperty::ReadFromStream(QIODevice&, bool, TSystemData*) {}

// Takes over the name, kind, visibility, caption and label. Required, ReadOnly, the handlers and
// the error message itself are not copied here.
void TSystemProperty::CopyFrom(const TSystemProperty& source, bool, bool) {
    Name = source.Name;
    Kind = source.Kind;
    Visible = source.Visible;
    // The copy shows the caption and label the source shows. The same declaration
    // already does (the usual copy between objects of one class): nothing to write.
    if (!source.ErrorMessage().isEmpty() || decl_->caption != source.decl_->caption ||
        decl_->label != source.decl_->label) {
        // These are the resolved texts, so they become declared texts of the copy. A source
        // captioned "Client" with no label and the error "missing" gives the copy the label
        // "Client - missing".
        SetCaption(source.GetCaption());
        SetLabel(source.GetLabelText());
    }
}

// Called by Changed of a property that lists this one as a dependant. The refresh handler runs
// only with a control bound, and not while the owner is being created, loaded or used as a browse
// template.
void TSystemProperty::DependencyChanged() {
    if (owner_ && owner_->HasState(osCreating | osLoading | osBrowseTemplate)) return;
    if (Control() && OnRefresh()) OnRefresh()(this);
}

// Kinds not named here count as stored, so a new kind that has no stored form of its own must be
// added to the list.
bool TSystemProperty::IsStored() const {
    switch (Kind) {
        case pkLinkedList:
        case pkEmbededList:
        case pkCalculated: return false;
        default: return true;
    }
}

bool TSystemProperty::OwnerHasState() const { return owner_ && owner_->HasAnyState(); }

// Tells everyone concerned about a new value: first the property's own handler, then the
// dependants, then the control and last the owner. Nothing happens while the owner has any state,
// so values can be set in bulk at such times without notices.
void TSystemProperty::Changed() {
    if (owner_ && owner_->HasAnyState()) return;
    if (const TPropertyExtra* extra = ExtraIfAny(); extra && extra->onChange) extra->onChange(this);
    if (owner_ && !Dependants().isEmpty()) {
        // a shared copy, read only: a dependant may change this declaration meanwhile
        const QStringList dependants = Dependants();
        // Dependants are told in the order they were added, and a name the owner does not know is
        // skipped.
        for (const QString& name : dependants) {
            if (TSystemProperty* p = owner_->PropertyByName(name)) p->DependencyChanged();
        }
    }
    // Asked a second time because a handler or dependant above may have put the owner into a
    // state; control and owner are then left alone.
    if (OwnerHasState()) return;
    RefreshControl();
    if (owner_) owner_->DoChange(this);
}

// Names that differ only in case count as the same dependant, so a property is not told twice
// about one change.
void TSystemProperty::AddDependant(const QString& name) {
    if (!Dependants().contains(name, Qt::CaseInsensitive))
        ChangeDecl(dfDependant, TValue(name), [](TPropertyDecl& d, const TValue& v) { d.dependants << v.AsString(); });
}

// The comparison comes first so that setting an equal value neither copies a shared declaration
// nor takes up its node's single step. The function given to ChangeDecl captures nothing, since it
// is passed as a plain pointer and may be run for a shared node; the new value reaches it through
// the key. The other declaration setters follow this pattern.
void TSystemProperty::SetColumnIndex(int column) {
    if (decl_->columnIndex != column)
        ChangeDecl(dfColumnIndex, TValue(column),
                   [](TPropertyDecl& d, const TValue& v) { d.columnIndex = static_cast<int>(v.AsInteger()); });
}

void TSystemProperty::SetCaption(const QString& caption) {
    if (decl_->caption != caption)
        ChangeDecl(dfCaption, TValue(caption), [](TPropertyDecl& d, const TValue& v) { d.caption = v.AsString(); });
}

void TSystemProperty::SetLabel(const QString& label) {
    if (decl_->label != label)
        ChangeDecl(dfLabel, TValue(label), [](TPropertyDecl& d, const TValue& v) { d.label = v.AsString(); });
}

// The declared caption or, without one, a text made from the name: one UUID prefix or suffix of
// five characters is cut and underscores become spaces. "UUID_Client_Type" gives "Client Type" and
// "Client_UUID" gives "Client". The match is case-sensitive.
QString TSystemProperty::GetCaption() const {
    if (!decl_->caption.isEmpty()) return decl_->caption;
    QString c = Name;
    if (c.startsWith(QLatin1String("UUID_")))
        c = c.mid(5);
    else if (c.endsWith(QLatin1String("_UUID")))
        c.chop(5);
    c.replace(QChar('_'), QChar(' '));
    return c;
}

// The declared label or the caption with its first letter raised, then the error text if there is
// one. A property named "unit_price" with the error "required" shows "Unit price - required".
QString TSystemProperty::GetLabelText() const {
    QString l = decl_->label.isEmpty() ? CapitalizeFirst(GetCaption()) : decl_->label;
    if (!ErrorMessage().isEmpty()) l += QStringLiteral(" - ") + ErrorMessage();
    return l;
}

// The first state that applies wins: error before read-only before required. Both colours are set
// on each call, so a control returns to black on white once no state applies.
void TSystemProperty::ApplyColors() {
    if (!Control()) return;
    quint32 bg = colors::White, fg = colors::Black;
    if (!ErrorMessage().isEmpty()) {
        bg = colors::Red;
        fg = colors::White;
    } else if (ReadOnly) {
        bg = colors::Silver;
    } else if (Required) {
        bg = colors::Yellow;
        fg = colors::Blue;
    }
    Control()->SetControlColor(bg);
    Control()->SetControlFontColor(fg);
}

// The label text contains the error, so the label has to be refreshed along with the colours.
void TSystemProperty::SetErrorMessage(const QString& text) {
    SetErrorText(text);
    if (Control()) {
        ApplyColors();
        Control()->RefreshLabel();
    }
}

void TSystemProperty::SetRequired(bool flag) {
    Required = flag;
    ApplyColors();
}

// The flag is kept even with no control bound; the control calls are then skipped.
void TSystemProperty::SetReadOnly(bool flag) {
    ReadOnly = flag;
    if (Control()) Control()->SetControlReadOnly(flag);
    ApplyColors();
}

// Lasts only until the next ApplyColors, which any change of the error, required or read-only
// state brings about on a bound control.
void TSystemProperty::SetColor(quint32 rgb) {
    if (Control()) Control()->SetControlColor(rgb);
}

void TSystemProperty::SetFontColor(quint32 rgb) {
    if (Control()) Control()->SetControlFontColor(rgb);
}

// While WritingBack is set the control is not rewritten, although Changed still runs the handlers,
// the dependants and the owner's notice.
void TSystemProperty::RefreshControl() {
    if (Control() && !WritingBack) Control()->RefreshFromProperty();
}

// ======================================================================= TBasicProperty

namespace {
// A stored text in one word. Most texts are held as their own shared data, referenced
// once more, with the length in the top 16 bits and bit 0 set: no block of our own. The
// others (static or raw data, a text that does not start its block, 65,536 characters or
// more) as a QString of our own, bit 0 clear.
using TTextData = QTypedArrayData<char16_t>;
// Bit 0 is free for this mark because text blocks and QString objects both lie at even addresses.
constexpr quintptr kSharedText = 1;
constexpr int kLengthShift = 48;
// Covers the low 48 bits: the address together with the mark in bit 0.
constexpr quintptr kAddressBits = (quintptr(1) << kLengthShift) - 1;
static_assert(sizeof(quintptr) == 8, "the length takes the top bits of a 64-bit word");

// The characters start at a fixed, aligned offset behind the block's header. TextWord accepts only
// texts that begin exactly there, so the start can be worked out again and need not be stored.
char16_t* TextStart(TTextData* d) { return TTextData::dataStart(d, alignof(TTextData::AlignmentDummy)); }

// Packs a text into a word that owns one reference or one QString, and the holder must pass it to
// ReleaseTextWord exactly once. A text of 5 characters whose block lies at 0x1000 becomes
// 0x0005000000001001: length 5 on top, then the address, then the mark.
quintptr TextWord(QString text) {
    QString::DataPointer& dp = text.data_ptr();
    TTextData* d = dp.d_ptr();
    const auto address = reinterpret_cast<quintptr>(d);
    // Each test excludes something the word cannot express: no block at all, a start other than
    // the usual one, a length above 65,535, or an address that needs the top 16 bits or bit 0.
    if (d && dp.data() == TextStart(d) && dp.size < (qsizetype(1) << (64 - kLengthShift)) &&
        (address & ~kAddressBits) == 0 && (address & kSharedText) == 0) {
        d->ref();  // ours, beyond the copy that ends here
        return address | (quintptr(dp.size) << kLengthShift) | kSharedText;
    }
    return reinterpret_cast<quintptr>(new QString(std::move(text)));
}

TTextData* SharedTextData(quintptr word) { return reinterpret_cast<TTextData*>(word & kAddressBits & ~kSharedText); }
qsizetype SharedTextLength(quintptr word) { return static_cast<qsizetype>(word >> kLengthShift); }

// Gives an ordinary QString that shares the stored characters; the word stays valid and keeps its
// own reference.
QString TextOfWord(quintptr word) {
    if (!(word & kSharedText)) return *reinterpret_cast<const QString*>(word);
    TTextData* d = SharedTextData(word);
    // DataPointer takes over a reference without adding one. This call supplies the reference for
    // the returned text; without it, the end of that text would free a block the word still points
    // to.
    d->ref();
    return QString(QString::DataPointer(d, TextStart(d), SharedTextLength(word)));
}

// Looks at the stored characters without touching the reference count, so the view is good only
// until the word is released.
QStringView ViewOfWord(quintptr word) {
    if (!(word & kSharedText)) return *reinterpret_cast<const QString*>(word);
    return QStringView(TextStart(SharedTextData(word)), SharedTextLength(word));
}

// Ends the ownership TextWord created. The shared form is wrapped in a QString without a call to
// ref(), so the end of that QString drops the word's own reference.
void ReleaseTextWord(quintptr word) {
    if (!(word & kSharedText)) {
        delete reinterpret_cast<QString*>(word);
        return;
    }
    TTextData* d = SharedTextData(word);
    QString adopted(QString::DataPointer(d, TextStart(d), SharedTextLength(word)));  // lets our reference go
}
}  // namespace

// Booleans count as numbers; dates, texts and NULL do not, so the number getters answer 0 for
// those.
bool TBasicProperty::IsNumericValue(const TValue& v) {
    return v.Type() == TValueType::Integer || v.Type() == TValueType::Double || v.Type() == TValueType::Boolean;
}

// Text is the only type whose word owns memory; for the others stored_ is a plain number.
TBasicProperty::~TBasicProperty() {
    if (StoredType() == TValueType::Text) ReleaseTextWord(stored_.text_);
}

// Rebuilds a TValue from the type and the word: booleans lie in the integer as 0 or 1, dates in
// the double. This is the raw value, before any OnGetValue handler.
TValue TBasicProperty::Value() const {
    switch (StoredType()) {
        case TValueType::Null: return TValue();
        case TValueType::Integer: return TValue(stored_.int_);
        case TValueType::Boolean: return TValue(stored_.int_ != 0);
        case TValueType::Double: return TValue(stored_.double_);
        case TValueType::DateTime: return TValue::FromDateTime(stored_.double_);
        case TValueType::Text: return TValue(TextOfWord(stored_.text_));
    }
    return TValue();
}

// Strict about the type: integer 1 is not the stored double 1.0. Texts are compared through a
// view, so the stored one needs no new reference.
bool TBasicProperty::StoredIs(const TValue& value) const {
    if (value.Type() != StoredType()) return false;
    switch (StoredType()) {
        case TValueType::Null: return true;
        case TValueType::Integer:
        case TValueType::Boolean: return stored_.int_ == value.AsInteger();
        case TValueType::Double:
        case TValueType::DateTime: return stored_.double_ == value.AsDouble();
        case TValueType::Text: return ViewOfWord(stored_.text_) == value.AsString();
    }
    return false;
}

// The bare write: it neither remembers the old value nor calls Changed, which is left to the
// callers.
void TBasicProperty::Store(const TValue& value) {
    if (value.IsText()) {
        // Made before the old word is released, so if the allocation fails the property still
        // holds its previous text.
        const quintptr word = TextWord(value.AsString());
        if (StoredType() == TValueType::Text) ReleaseTextWord(stored_.text_);
        stored_.text_ = word;
        valueType_ = static_cast<quint8>(TValueType::Text);
        return;
    }
    // Has to come before the type is overwritten, because StoredType() is the only sign that the
    // word owns a text.
    if (StoredType() == TValueType::Text) ReleaseTextWord(stored_.text_);
    valueType_ = static_cast<quint8>(value.Type());
    switch (value.Type()) {
        case TValueType::Double:
        case TValueType::DateTime: stored_.double_ = value.AsDouble(); break;
        default: stored_.int_ = value.AsInteger(); break;  // NULL as 0
    }
}

// Remembers the old value at the first change after a load or accept; later changes leave it
// alone. NULL and the default need only a mark, any other value goes to the extras. With default
// 0, going from 0 to 5 sets okDefault, while going from 7 to 5 keeps 7 in the extras.
void TBasicProperty::KeepOldBeforeChange() {
    if (oldKind_ != okSame) return;
    if (StoredType() == TValueType::Null) {
        oldKind_ = okNull;
    } else if (StoredIs(DefaultValue())) {
        oldKind_ = okDefault;
    } else {
        Extra().oldValue = Value();
        oldKind_ = okKept;
    }
}

// Stores a value and keeps the old one, without a notice. okSame means that old and current value
// are one, so storing an equal value then leaves nothing to do. Otherwise the old value must be
// saved before Store overwrites it.
void TBasicProperty::SetRawValue(const TValue& value) {
    if (oldKind_ == okSame && StoredIs(value)) return;
    KeepOldBeforeChange();
    Store(value);
}

// A short way for doubles that builds no TValue for the comparison. It answers false, with nothing
// changed, when the property holds some other type, and the caller then takes the general way.
bool TBasicProperty::SetNumber(double v) {
    // a number over a number or NULL (a calculation's amounts): compared as they are
    if (StoredType() != TValueType::Double && StoredType() != TValueType::Null) return false;
    // Worked out before the word is overwritten, since the decision to call Changed at the end
    // depends on it.
    const bool same = StoredType() == TValueType::Double && stored_.double_ == v;
    // as SetRawValue: an equal number over the value it keeps as old changes nothing
    if (oldKind_ != okSame || !same) {
        KeepOldBeforeChange();
        // There is no text word to release: only a double or NULL gets past the first test.
        valueType_ = static_cast<quint8>(TValueType::Double);
        stored_.double_ = v;
    }
    if (!same) Changed();
    return true;
}

// SetValue tries SetNumber once more for a double, is refused again for the same reason and goes
// on to the general way, so the two do not call each other endlessly.
void TBasicProperty::SetAsFloat(double v) {
    if (!SetNumber(v)) SetValue(TValue(v));
}

// Changed is called when the values differ and also when they cannot be compared. IsModified
// treats that second case the other way round.
void TBasicProperty::SetValue(const TValue& value) {
    if (value.Type() == TValueType::Double && SetNumber(value.AsDouble())) return;
    const TValue previous = Value();
    SetRawValue(value);
    const auto same = previous.Equals(value);
    if (!same.has_value() || !*same) Changed();
}

// okKept is set only where a value has just been written to the extras, which is why the block is
// read here without a test. A NULL old value is marked okNull and needs no block.
TValue TBasicProperty::OldValue() const {
    switch (oldKind_) {
        case okSame: return Value();
        case okDefault: return DefaultValue();
        case okKept: return ExtraIfAny()->oldValue;
        default: return TValue();
    }
}

// Drops a kept copy, then picks the cheapest form for the new old value. With 5 stored and a
// default of 0, an old value of 5 becomes okSame, 0 becomes okDefault, and 3 is kept in the
// extras.
void TBasicProperty::SetOldValue(const TValue& given) {
    const TValue value = given;  // it may be the kept copy this clears
    if (oldKind_ == okKept) {
        Extra().oldValue = TValue();
        TrimExtra();
    }
    // Tested first so that an old value equal to the stored one is recorded as no change, even
    // when it is NULL or the default.
    if (StoredIs(value)) {
        oldKind_ = okSame;
    } else if (value.IsNull()) {
        oldKind_ = okNull;
    } else if (Identical(value, DefaultValue())) {
        oldKind_ = okDefault;
    } else {
        Extra().oldValue = value;
        oldKind_ = okKept;
    }
}

// Sets a value that counts as unmodified: the kept old value is dropped, old and current become
// one, and Changed is not called.
void TBasicProperty::LoadValue(const TValue& value) {
    if (oldKind_ == okKept) {
        Extra().oldValue = TValue();
        TrimExtra();
    }
    Store(value);
    oldKind_ = okSame;
}

// Does what LoadValue does for a double without building a TValue. The text word, if there is one,
// must be released before the type changes.
void TBasicProperty::LoadNumber(double value) {
    if (oldKind_ == okKept) {
        Extra().oldValue = TValue();
        TrimExtra();
    }
    if (StoredType() == TValueType::Text) ReleaseTextWord(stored_.text_);
    valueType_ = static_cast<quint8>(TValueType::Double);
    stored_.double_ = value;
    oldKind_ = okSame;
}

// The old value has to be copied out before ChangeDecl, because okDefault reads it from the
// declaration that is about to change. If the old value is marked as the default 0 and the default
// becomes 1, the old value is still 0. The current value is not touched.
void TBasicProperty::SetDefaultValue(const TValue& value) {
    if (Identical(DefaultValue(), value)) return;
    if (oldKind_ == okDefault) {  // the old value stays what it was
        Extra().oldValue = DefaultValue();
        oldKind_ = okKept;
    }
    ChangeDecl(dfDefault, value, [](TPropertyDecl& d, const TValue& v) { d.defaultValue = v; });
}

// Takes a snapshot of a declared property, from which the constructor below builds equal ones
// without repeating the declaration. It refuses a private declaration, and a property with extras,
// because the snapshot has no place for handlers, a control or a kept old value.
bool TBasicProperty::KeepDeclared(TDeclaredState& into) const {
    TPropertyDecl* decl = const_cast<TPropertyDecl*>(&Decl());
    if (!decl->node || !decl->immortal || ExtraIfAny()) return false;
    into.decl = decl;
    into.value = Value();
    if (into.value.IsText()) {
        // a text of its own, which every later property shares (a literal's cannot be);
        // an empty one stays as it is, NULL text or not
        const QString text = into.value.AsString();
        if (!text.isEmpty()) into.value = TValue(QString(text.constData(), text.size()));
    }
    // For numbers and dates the word is passed on bit for bit, doubles included. A text's word is
    // an owned reference and must not be duplicated that way, so it is given as 0 and the text
    // travels in `value`.
    into.bits = StoredType() == TValueType::Text ? 0 : static_cast<quint64>(stored_.int_);
    into.kind = Kind;
    into.visible = Visible;
    into.required = Required;
    into.readOnly = ReadOnly;
    into.shownInGrid = ShownInGrid;
    into.writingBack = WritingBack;
    into.alignment = Alignment;
    into.oldKind = oldKind_;
    return true;
}

// Rebuilds a property from a snapshot by plain assignment, without setters or notices. The old
// value cannot be okKept, since KeepDeclared refuses a property with extras.
TBasicProperty::TBasicProperty(TSystemObject* owner, const TDeclaredState& from, const TPropertyName& name)
    : TSystemProperty(owner, from.decl, name) {
    Kind = from.kind;
    Visible = from.visible;
    Required = from.required;
    ReadOnly = from.readOnly;
    ShownInGrid = from.shownInGrid;
    WritingBack = from.writingBack;
    Alignment = from.alignment;
    oldKind_ = static_cast<TOldKind>(from.oldKind);
    valueType_ = static_cast<quint8>(from.value.Type());
    // Each property needs a text word with a reference of its own, because each destructor
    // releases one.
    if (from.value.IsText())
        stored_.text_ = TextWord(from.value.AsString());
    else
        stored_.int_ = static_cast<qint64>(from.bits);
}

void TBasicProperty::SetSize(int size) {
    if (Size() != size)
        ChangeDecl(dfSize, TValue(size),
                   [](TPropertyDecl& d, const TValue& v) { d.size = static_cast<int>(v.AsInteger()); });
}

const TEventSlot<void(const TValue&, TValue&)>& TBasicProperty::OnGetValue() const {
    return ExtraIfAny() ? ExtraIfAny()->onGetValue : EmptySlot<TEventSlot<void(const TValue&, TValue&)>>();
}
void TBasicProperty::SetOnGetValue(TEventSlot<void(const TValue&, TValue&)> handler) {
    Extra().onGetValue = std::move(handler);
    TrimExtra();
}
const TEventSlot<void(const TValue&, TValue&)>& TBasicProperty::OnGetOldValue() const {
    return ExtraIfAny() ? ExtraIfAny()->onGetOldValue : EmptySlot<TEventSlot<void(const TValue&, TValue&)>>();
}
void TBasicProperty::SetOnGetOldValue(TEventSlot<void(const TValue&, TValue&)> handler) {
    Extra().onGetOldValue = std::move(handler);
    TrimExtra();
}

// The handler gets the stored value and a result that starts out equal to it, so a handler that
// writes nothing leaves the value as it is. The typed getters, the SQL text, the stream and
// IsModified all read through here; Value() bypasses the handler.
TValue TBasicProperty::GetValue() const {
    if (const auto& event = OnGetValue()) {
        const TValue stored = Value();
        TValue r = stored;
        event(stored, r);
        return r;
    }
    return Value();
}

TValue TBasicProperty::GetOldValue() const {
    if (const auto& event = OnGetOldValue()) {
        const TValue old = OldValue();
        TValue r = old;
        event(old, r);
        return r;
    }
    return OldValue();
}

// A text or date is not converted: it answers 0, just as NULL does.
qint64 TBasicProperty::GetAsInteger() const {
    const TValue v = GetValue();
    return IsNumericValue(v) ? v.AsInteger() : 0;
}

double TBasicProperty::GetAsFloat() const {
    const TValue v = GetValue();
    return IsNumericValue(v) ? v.AsDouble() : 0;
}

bool TBasicProperty::GetAsBoolean() const { return GetValue().AsBoolean(); }

// NULL or empty text answers a space, which CodeIndex then looks up like any other code.
QChar TBasicProperty::GetAsChar() const {
    const QString t = GetValue().AsString();
    return t.isEmpty() ? QChar(' ') : t[0];
}

namespace {
// NULL and text in none of the accepted forms give 0, which GetSqlValue writes as NULL for date
// kinds. Other types give their double value.
TDateTime ValueAsDateTime(const TValue& v) {
    if (v.IsNull()) return 0;
    if (v.IsText()) {
        // a typed date in the workstation's short format
        const QString t = v.AsString().trimmed();
        // A format has to match the whole text, so "05/03/2024" fails the first two and is read by
        // the third, as 5 March.
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
            if (dt.isValid()) return FromQDateTime(dt);
        }
        return 0;
    }
    return v.AsDouble();
}
}  // namespace

TDateTime TBasicProperty::GetAsDate() const { return DateOf(ValueAsDateTime(GetValue())); }
TDateTime TBasicProperty::GetAsDateTime() const { return ValueAsDateTime(GetValue()); }
TDateTime TBasicProperty::GetAsTime() const { return TimeOf(ValueAsDateTime(GetValue())); }

QChar TBasicProperty::GetOldAsChar() const {
    const QString t = GetOldValue().AsString();
    return t.isEmpty() ? QChar(' ') : t[0];
}

double TBasicProperty::GetOldAsFloat() const {
    const TValue v = GetOldValue();
    return IsNumericValue(v) ? v.AsDouble() : 0;
}

qint64 TBasicProperty::GetOldAsInteger() const {
    const TValue v = GetOldValue();
    return IsNumericValue(v) ? v.AsInteger() : 0;
}

// NULL against a value is a change, NULL against NULL is not. The OnIsModified handler can add a
// change but cannot take back one found here.
bool TBasicProperty::IsModified() const {
    bool modified = false;
    const TValue v = GetValue();
    const TValue o = GetOldValue();
    if (v.IsNull() != o.IsNull()) {
        modified = true;
    } else if (!v.IsNull()) {
        const auto same = v.Equals(o);
        modified = same.has_value() && !*same;  // a comparison that fails is no change
    }
    return modified || TSystemProperty::IsModified();
}

// The handler comes before the NULL test, so it can supply a text for NULL as well. Kinds without
// a branch give an empty text; doubles, codes and sets are shown by the overrides in their own
// classes.
QString TBasicProperty::GetDisplayText() const {
    const TValue v = GetValue();
    if (QString text; DisplayTextByEvent(v, text)) return text;
    if (v.IsNull()) return QString();
    switch (Kind) {
        case pkInteger:
        case pkColor: return FormatFloat(QStringLiteral(",0"), static_cast<double>(GetAsInteger()));
        case pkString: return GetAsString();
        case pkBoolean: return GetAsBoolean() ? QStringLiteral("SI") : QStringLiteral("NO");
        case pkDate: return FormatDateTime(QStringLiteral("dd/mm/yyyy"), GetAsDate());
        case pkDateTime: return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), GetAsDateTime());
        case pkMemo: return JoinLines(GetAsString());
        case pkTime: return FormatDateTime(QStringLiteral("hh:nn"), GetAsDateTime());
        case pkAutoIncremental: return FormatFloat(QStringLiteral(",0"), GetAsFloat());
        default: return QString();
    }
}

// Two rules go beyond plain NULL: a date or time of 0 is written as NULL, while sets and booleans
// are written as values even when the property is NULL. Kinds without a branch give an empty text,
// not the word NULL.
QString TBasicProperty::GetSqlValue() const {
    // the save's rules: what a condition compares with is what a save stores
    const bool null = IsNull();
    switch (Kind) {
        case pkInteger:
        case pkColor: return null ? QStringLiteral("NULL") : SqlFloat(static_cast<double>(GetAsInteger()));
        case pkString: return null ? QStringLiteral("NULL") : SqlQuoted(GetAsString(), Size());
        case pkMemo:
        case pkStringCode: return null ? QStringLiteral("NULL") : SqlQuoted(GetAsString());
        case pkSet: return SqlQuoted(GetAsString());
        case pkDouble:
        case pkAutoIncremental: return null ? QStringLiteral("NULL") : SqlFloat(GetAsFloat());
        case pkBoolean: return SqlBoolean(GetAsBoolean());
        case pkDate: return null || GetAsDate() == 0 ? QStringLiteral("NULL") : SqlDate(GetAsDate());
        case pkDateTime: return null || GetAsDateTime() == 0 ? QStringLiteral("NULL") : SqlDateTime(GetAsDateTime());
        case pkTime: return null || GetAsDateTime() == 0 ? QStringLiteral("NULL") : SqlTime(GetAsDateTime());
        default: return QString();
    }
}

// ---- object stream: a null flag (1 = NULL) and the value by kind; the same again for
// the old value when old values are written.

namespace {
// The kind, not the type of the value, decides the form, and a value that is no number is written
// as 0 under a number kind. The reader thus knows from the kind alone what follows, so each branch
// here must match its branch in ReadStreamValue.
void WriteStreamValue(QIODevice& s, TSystemPropertyKind kind, const TValue& v, bool isOld) {
    StreamWriteBool(s, v.IsNull());
    if (v.IsNull()) return;
    const bool numeric =
        v.Type() == TValueType::Integer || v.Type() == TValueType::Double || v.Type() == TValueType::Boolean;
    switch (kind) {
        case pkInteger:
        case pkColor: StreamWriteInt32(s, static_cast<std::int32_t>(numeric ? v.AsInteger() : 0)); break;
        case pkDouble:
        case pkAutoIncremental: StreamWriteDouble(s, numeric ? v.AsDouble() : 0); break;
        case pkBoolean: StreamWriteBool(s, v.AsBoolean()); break;
        // the value without its time part; the old value as it is
        case pkDate: StreamWriteDouble(s, isOld ? ValueAsDateTime(v) : DateOf(ValueAsDateTime(v))); break;
        case pkDateTime: StreamWriteDouble(s, ValueAsDateTime(v)); break;
        case pkTime: StreamWriteDouble(s, TimeOf(ValueAsDateTime(v))); break;
        case pkStringCode: {
            const QString t = v.AsString();
            StreamWriteChar(s, t.isEmpty() ? QChar(' ') : t[0]);
            break;
        }
        default: StreamWriteText(s, v.AsString()); break;  // texts, memos, sets
    }
}

// Reads one value; nullopt stands for NULL.
std::optional<TValue> ReadStreamValue(QIODevice& s, TSystemPropertyKind kind) {
    // After a true flag nothing more was written for this value, so reading on would eat into the
    // next one.
    if (StreamReadBool(s)) return std::nullopt;
    switch (kind) {
        case pkInteger:
        case pkColor: return TValue(static_cast<qint64>(StreamReadInt32(s)));
        case pkDouble:
        case pkAutoIncremental: return TValue(StreamReadDouble(s));
        case pkBoolean: return TValue(StreamReadBool(s));
        case pkDate:
        case pkTime: return TValue(StreamReadDouble(s));
        case pkDateTime: return TValue::FromDateTime(StreamReadDouble(s));
        case pkStringCode: return TValue(QString(StreamReadChar(s)));
        default: return TValue(StreamReadText(s));
    }
}
}  // namespace

// Writes what GetValue and GetOldValue answer, handlers included. The stream does not record
// whether an old value follows, so the reader must be given the same withOldValue.
void TBasicProperty::WriteToStream(QIODevice& stream, bool withOldValue, bool, TSystemData*) {
    WriteStreamValue(stream, Kind, GetValue(), false);
    if (withOldValue) WriteStreamValue(stream, Kind, GetOldValue(), true);
}

void TBasicProperty::ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData*) {
    // Both values are read before either is set, so the stream is already past this property when
    // a setter runs handlers.
    const std::optional<TValue> value = ReadStreamValue(stream, Kind);
    std::optional<TValue> old;
    if (withOldValue) old = ReadStreamValue(stream, Kind);
    // set through the typed setters, so the change bookkeeping applies
    if (!value) {
        Clear();
    } else {
        switch (Kind) {
            case pkInteger:
            case pkColor: SetAsInteger(value->AsInteger()); break;
            case pkDouble:
            case pkAutoIncremental: SetAsFloat(value->AsDouble()); break;
            case pkBoolean: SetAsBoolean(value->AsBoolean()); break;
            case pkDate: SetAsDate(value->AsDouble()); break;
            case pkDateTime: SetAsDateTime(value->AsDouble()); break;
            case pkTime: SetAsTime(value->AsDouble()); break;
            case pkStringCode: {
                const QString code = value->AsString();
                SetAsChar(code.isEmpty() ? QChar(' ') : code[0]);
                break;
            }
            default: SetAsString(value->AsString()); break;
        }
    }
    // Comes last because the setters above may record an old value of their own, which the one
    // from the stream replaces.
    if (withOldValue) SetOldValue(old ? *old : TValue());
}

// Copies what the source's GetValue answers, not its raw value. The old value is set after the
// value, since SetValue may record one itself.
void TBasicProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* b = dynamic_cast<const TBasicProperty*>(&source)) {
        SetSize(b->Size());
        SetValue(b->GetValue());
        if (withOldValue) SetOldValue(b->GetOldValue());
    }
}

// Makes a blank property of the same class for the given owner; its contents can then be taken
// over with CopyFrom. The overrides exist so that the clone keeps its derived class.
std::unique_ptr<TSystemProperty> TBasicProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TBasicProperty>(owner);
}

void TBasicProperty::Clear() { SetValue(TValue()); }

// Setting both to the default leaves a new object's property unmodified.
void TBasicProperty::InitNewValue() {
    SetValue(DefaultValue());
    SetOldValue(DefaultValue());
}

void TBasicProperty::ClearValue(bool) {
    SetValue(DefaultValue());
    ClearOldValue();
}

// Uses the raw value, not the handler's, so that the old value matches the stored word and any
// kept copy is dropped.
void TBasicProperty::AcceptChange() { SetOldValue(Value()); }

// ======================================================================= numbers

std::unique_ptr<TSystemProperty> TIntegerProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TIntegerProperty>(owner);
}

void TIntegerProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TBasicProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* i = dynamic_cast<const TIntegerProperty*>(&source)) SetIncremental(i->Incremental());
}

void TIntegerProperty::SetIncremental(bool flag) {
    if (Incremental() != flag)
        ChangeDecl(dfIncremental, TValue(flag),
                   [](TPropertyDecl& d, const TValue& v) { d.incremental = v.AsBoolean(); });
}

// Unknown codes fall back to the pattern of code 0, two decimals with thousands separators.
QString DoubleFormatOfCode(int formatCode) {
    switch (formatCode) {
        case 0: return QStringLiteral(",0.00");
        case 1: return QStringLiteral(",0 %");
        case 2: return QStringLiteral(",0.00 %");
        case 3: return QStringLiteral("$ ,0.00");
        case 4: return QStringLiteral("$ ,0.0000");
        case 5: return QStringLiteral("$ ,0.00");
        case 6: return QStringLiteral(",0");
        case 7: return QStringLiteral(",0");
        case 8: return QStringLiteral("0000-00000000");
        case 9: return QStringLiteral("0");
        case 10: return QStringLiteral(",0.000");
        case 11: return QStringLiteral(",0.0000");
        case 12: return QStringLiteral(",0.000000");
        default: return QStringLiteral(",0.00");
    }
}

// Needed because the base class has no branch for pkDouble; the pattern comes from the declared
// format code.
QString TDoubleProperty::GetDisplayText() const {
    const TValue v = GetValue();
    if (QString text; DisplayTextByEvent(v, text)) return text;
    if (v.IsNull()) return QString();
    return FormatFloat(GetDisplayFormat(), GetAsFloat());
}

void TDoubleProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TBasicProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* d = dynamic_cast<const TDoubleProperty*>(&source)) {
        SetFormatCode(d->FormatCode());
        SetIncremental(d->Incremental());
        if (d->IsNull()) Clear();
    }
}

void TDoubleProperty::SetFormatCode(int code) {
    if (FormatCode() != code)
        ChangeDecl(dfFormatCode, TValue(code),
                   [](TPropertyDecl& d, const TValue& v) { d.formatCode = static_cast<int>(v.AsInteger()); });
}

void TDoubleProperty::SetIncremental(bool flag) {
    if (Incremental() != flag)
        ChangeDecl(dfIncremental, TValue(flag),
                   [](TPropertyDecl& d, const TValue& v) { d.incremental = v.AsBoolean(); });
}

std::unique_ptr<TSystemProperty> TDoubleProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TDoubleProperty>(owner);
}

// ======================================================================= auto-numbers

TAutoIncrementalProperty::TAutoIncrementalProperty(TSystemObject* owner) : TDoubleProperty(owner) {
    // Code 9 is the plain "0" pattern, so numbers appear without thousands separators.
    SetFormatCode(9);
    Alignment = TAlignment::Right;
    ReadOnly = true;
}

// Also compares with LastNumber, which AcceptChange sets. A fresh number therefore counts as
// modified while it differs from LastNumber, even though InitNewValue made old and current value
// equal.
bool TAutoIncrementalProperty::IsModified() const { return GetAsFloat() != LastNumber || TBasicProperty::IsModified(); }

// Draws a new number when a property this one depends on changes, but only if the current number
// still equals its old value, so one that was changed since is kept. Two NULLs are tested
// separately and count as unchanged. The old value is then set again, so the next such change can
// draw a number too.
void TAutoIncrementalProperty::DependencyChanged() {
    TSystemProperty::DependencyChanged();
    const auto same = Value().Equals(OldValue());
    if (same.value_or(false) || (Value().IsNull() && OldValue().IsNull())) {
        AssignNextNumber(nullptr);
        SetOldValue(Value());
    }
}

std::unique_ptr<TSystemProperty> TAutoIncrementalProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TAutoIncrementalProperty>(owner);
}

// The default value plays no part here: the number comes from the store and at once becomes the
// old value as well.
void TAutoIncrementalProperty::InitNewValue() {
    AssignNextNumber(nullptr);
    SetOldValue(Value());
}

void TAutoIncrementalProperty::AcceptChange() {
    SetOldValue(Value());
    LastNumber = GetAsFloat();
}

// Builds the key from Key, or the owner's caption if that is empty, and the value of KeyProperty.
// Key "Invoice" and a text property holding "A" give "Invoice A". An unknown KeyProperty adds
// nothing, and the result is cut to 50 characters.
QString TAutoIncrementalProperty::GetKey() const {
    QString key = Key.isEmpty() && owner_ ? owner_->Caption : Key;
    if (owner_ && !KeyProperty.isEmpty()) {
        if (TSystemProperty* p = owner_->PropertyByName(KeyProperty)) {
            QString text;
            bool append = true;
            switch (p->Kind) {
                case pkLinkedObject:
                case pkLinkedObjectBag:
                case pkEmbededObject:
                    // references answer with their target UUID
                    text = p->GetSqlValue();
                    // The SQL form has a quote at each end; taking size - 2 characters from
                    // position 1 drops both, so 38 characters leave the 36 of a UUID.
                    if (text.startsWith(QChar('\''))) text = text.mid(1, text.size() - 2);
                    if (text == QStringLiteral("NULL")) text.clear();
                    break;
                // The cast is not checked, so pkStringCode may be used only on a
                // TStringCodeProperty.
                case pkStringCode: text = static_cast<TStringCodeProperty*>(p)->GetValueCaption(); break;
                default:
                    // A property that is not a basic one has no text to offer; the key then stays
                    // without the separating space too.
                    if (auto* b = dynamic_cast<TBasicProperty*>(p))
                        text = b->GetAsString();
                    else
                        append = false;
            }
            if (append) key += QChar(' ') + text;
        }
    }
    return key.left(50);
}

void TAutoIncrementalProperty::AssignNextNumber(TSystemData* data) { ObjectStore().AssignNextNumber(*this, data); }

// Lets a holder find out whether the property still exists: the property owns the token, so the
// weak pointer expires with it. The token is made at the first request only.
std::weak_ptr<void> TAutoIncrementalProperty::LifeToken() {
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
}

// ======================================================================= dates

void TDateProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TBasicProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* b = dynamic_cast<const TBasicProperty*>(&source); b && b->IsNull()) Clear();
}

std::unique_ptr<TSystemProperty> TDateProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TDateProperty>(owner);
}

void TDateProperty::SetFlag(bool flag) {
    if (Flag() != flag)
        ChangeDecl(dfFlag, TValue(flag), [](TPropertyDecl& d, const TValue& v) { d.flag = v.AsBoolean(); });
}

// ======================================================================= codes

TStringCodeProperty::TStringCodeProperty(TSystemObject* owner) : TBasicProperty(owner) { SetSize(1); }

// An index outside the list, such as the -1 from CodeIndex, gives a null character.
QChar TStringCodeProperty::CodeAt(int index) const {
    return index >= 0 && index < ItemCount() ? Items[index].code : QChar(0);
}

QString TStringCodeProperty::CaptionAt(int index) const {
    return index >= 0 && index < ItemCount() ? Items[index].caption : QString();
}

// An empty or NULL value is searched for as a space, so an item whose code is a space matches it.
// With duplicate codes the first item wins.
int TStringCodeProperty::CodeIndex() const {
    const QChar c = GetAsChar();
    for (int i = 0; i < ItemCount(); ++i)
        if (Items[i].code == c) return i;
    return -1;
}

// Ignores case and surrounding blanks. An unknown caption gives a space, which cannot be told
// apart from an item whose code is a space.
QChar TStringCodeProperty::CodeOfCaption(const QString& text) const {
    const QString wanted = text.trimmed().toUpper();
    for (const auto& item : Items)
        if (item.caption.trimmed().toUpper() == wanted) return item.code;
    return QChar(' ');
}

// An empty value takes the caption of the default's code. With a default of "A", a NULL value
// therefore answers the caption of "A", which is why GetDisplayText tests for NULL before it calls
// this.
QString TStringCodeProperty::GetValueCaption() const {
    QString text = GetValue().AsString();
    if (text.isEmpty()) text = DefaultValue().AsString();
    const QChar code = text.isEmpty() ? QChar(0) : text[0];
    QString caption;
    for (const auto& item : Items) {
        if (item.code == code) {
            caption = item.caption;
            break;
        }
    }
    // The result starts out as the caption found, so a handler that writes nothing keeps it. It
    // also runs when no item matched, with an empty caption.
    if (OnGetCaption) {
        QString result = caption;
        OnGetCaption(caption, result);
        caption = result;
    }
    return caption;
}

int TStringCodeProperty::MaxCaptionLength() const {
    int m = 0;
    for (const auto& item : Items) m = std::max(m, static_cast<int>(item.caption.size()));
    return m;
}

QString TStringCodeProperty::GetDisplayText() const {
    const TValue v = GetValue();
    if (QString text; DisplayTextByEvent(v, text)) return text;
    if (v.IsNull()) return QString();
    return GetValueCaption();
}

// The items and the default come first, because the base copy sets the value and may run handlers
// that ask for a caption.
void TStringCodeProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    if (const auto* s = dynamic_cast<const TStringCodeProperty*>(&source)) {
        Items = s->Items;
        SetDefaultValue(s->DefaultValue());
    }
    TBasicProperty::CopyFrom(source, withOldValue, withIdentity);
}

std::unique_ptr<TSystemProperty> TStringCodeProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TStringCodeProperty>(owner);
}

// ======================================================================= sets

TSetProperty::TSetProperty(TSystemObject* owner) : TBasicProperty(owner) { SetSize(100); }

QString TSetProperty::GetDisplayText() const {
    const TValue v = GetValue();
    if (QString text; DisplayTextByEvent(v, text)) return text;
    if (v.IsNull()) return QString();
    return GetCaptionsText();
}

// Each character of the value is a code of its own: "AB" with the captions "Red" and "Blue" gives
// "Red,Blue". Codes without a caption are left out.
QString TSetProperty::GetCaptionsText() const {
    QString result;
    for (QChar c : GetAsString()) {
        QString caption;
        bool cached = false;
        for (const auto& [code, text] : captionCache_) {
            if (code == c) {
                caption = text;
                cached = true;
                break;
            }
        }
        if (!cached) {
            caption = ObjectStore().ReadSetCaption(*this, c);
            // An empty caption is remembered too, so an unknown code is asked for only once.
            captionCache_.emplace_back(c, caption);
        }
        if (!caption.isEmpty()) result += caption + QChar(',');
    }
    if (result.endsWith(QChar(','))) result.chop(1);
    return result;
}

// Reads the items at the first call and answers from memory afterwards. Without an ItemClass
// nothing is marked as read, so the list is fetched once a class has been set.
const std::vector<TStringCodeItem>& TSetProperty::GetItems() {
    if (!itemsRead_ && ItemClass) {
        items_.clear();
        for (const auto& item : ObjectStore().ReadSetItems(*this))
            if (AcceptsItem(0, item.code)) items_.push_back(item);
        itemsRead_ = true;
    }
    return items_;
}

// Neither the item list nor the caption cache is taken over; the copy reads its own when it needs
// them.
void TSetProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TBasicProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* s = dynamic_cast<const TSetProperty*>(&source)) ItemClass = s->ItemClass;
}

std::unique_ptr<TSystemProperty> TSetProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TSetProperty>(owner);
}

// ======================================================================= binary

TBinaryProperty::TBinaryProperty(TSystemObject* owner) : TSystemProperty(owner) { Visible = false; }

// Compares the bytes as they are in memory and does not load, so asking about a blob that has not
// been read costs no trip to the store.
bool TBinaryProperty::IsModified() const { return Content != OldContent || TSystemProperty::IsModified(); }

void TBinaryProperty::WriteToStream(QIODevice& stream, bool withOldValue, bool, TSystemData* data) {
    // An unread blob must be fetched first: otherwise empty bytes would be written, and the reader
    // would take them as the loaded content.
    if (!loaded_) Load(data);
    StreamWriteBytes(stream, Content);
    // Records whether old bytes follow, so the reader relies on this flag and ignores its own
    // withOldValue argument.
    StreamWriteBool(stream, withOldValue);
    if (withOldValue) StreamWriteBytes(stream, OldContent);
}

void TBinaryProperty::ReadFromStream(QIODevice& stream, bool, TSystemData*) {
    QByteArray content = StreamReadBytes(stream);
    const bool hasOld = StreamReadBool(stream);
    QByteArray old;
    if (hasOld) old = StreamReadBytes(stream);
    Content = std::move(content);
    if (hasOld) OldContent = std::move(old);
    // Keeps a later GetStream from loading stored bytes over the ones that came from the stream.
    loaded_ = true;
}

void TBinaryProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* b = dynamic_cast<const TBinaryProperty*>(&source)) {
        Content = b->Content;
        if (withOldValue) OldContent = b->OldContent;
        // a copy of a blob not read yet reads it on demand like its source would
        loaded_ = b->loaded_;
    }
}

std::unique_ptr<TSystemProperty> TBinaryProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TBinaryProperty>(owner);
}

// Loads at the first use. The caller may write through the reference; IsModified notices this by
// comparing with OldContent, but Changed is not called.
QByteArray& TBinaryProperty::GetStream() {
    if (!loaded_) Load(nullptr);
    return Content;
}

const QByteArray& TBinaryProperty::GetOldStream() {
    if (!loaded_) Load(nullptr);
    return OldContent;
}

// Asks the store only for an object that has a table and is not new; in other cases the contents
// stay as they are.
void TBinaryProperty::Load(TSystemData* data) {
    if (owner_ && !owner_->TableName.isEmpty() && !owner_->IsNew) {
        QByteArray content;
        if (ObjectStore().LoadBinary(*this, data, content)) {
            OldContent = content;
            // The two share one buffer until either is written to, so an unchanged blob is held in
            // memory once.
            Content = OldContent;
        }
    }
    // Set even when nothing was loaded, so each access does not ask the store again.
    loaded_ = true;
}

// ======================================================================= calculated

TCalculatedProperty::TCalculatedProperty(TSystemObject* owner) : TSystemProperty(owner) { ReadOnly = true; }

bool TCalculatedProperty::IsModified() const { return TSystemProperty::IsModified(); }

// Follows the dotted formula from object to object. For "Client.City.Name" it finds Client on the
// owner, City on Client's target and Name on City's target, and returns that last property. An
// unknown name or a step without a target gives null, both as the result and in lastOut.
TSystemProperty* TCalculatedProperty::Walk(TSystemProperty** lastOut) const {
    *lastOut = nullptr;
    if (Formula.isEmpty() || !owner_) return nullptr;
    TSystemObject* current = owner_;
    QString rest = Formula;
    while (current) {
        const int dot = rest.indexOf(QChar('.'));
        if (dot < 0) {
            *lastOut = current->PropertyByName(rest);
            return *lastOut;
        }
        TSystemProperty* p = current->PropertyByName(rest.left(dot));
        if (!p) return nullptr;
        current = p->PathTarget();
        rest = rest.mid(dot + 1);
    }
    return nullptr;
}

// The value comes from the property at the end of the path, and then OnCalculate, if set, may
// replace it. An empty formula starts with an empty text, a broken path with NULL.
TValue TCalculatedProperty::GetValue() const {
    TValue value;
    if (Formula.isEmpty()) {
        value = TValue(QString());
    } else {
        TSystemProperty* last = nullptr;
        Walk(&last);
        if (last) {
            auto* basic = dynamic_cast<TBasicProperty*>(last);
            // Numbers, dates and colours keep their type so that they can be calculated with and
            // formatted later. Other kinds, and all kinds under AsText, are passed on as display
            // text.
            const bool raw = basic && (last->Kind == pkInteger || last->Kind == pkDouble || last->Kind == pkDate ||
                                       last->Kind == pkDateTime || last->Kind == pkTime || last->Kind == pkColor ||
                                       last->Kind == pkAutoIncremental);
            if (!AsText && raw)
                value = basic->GetValue();
            else
                value = TValue(last->GetDisplayText());
        }
    }
    if (OnCalculate) OnCalculate(const_cast<TCalculatedProperty*>(this), value);
    return value;
}

// Result kinds other than 0 and 2 answer 0 without calculating. The fraction is cut toward zero:
// 2.9 gives 2 and -2.9 gives -2.
qint64 TCalculatedProperty::GetAsInteger() const {
    if (ResultKind != 0 && ResultKind != 2) return 0;
    const TValue v = GetValue();
    if (v.IsNull()) return 0;
    return static_cast<qint64>(std::trunc(v.AsDouble()));
}

double TCalculatedProperty::GetAsFloat() const {
    if (ResultKind != 0 && ResultKind != 2) return 0;
    const TValue v = GetValue();
    return v.IsNull() ? 0 : v.AsDouble();
}

// Only result kinds 4 and 5 are answered with a date; the others give 0 without calculating.
TDateTime TCalculatedProperty::GetAsDate() const {
    if (ResultKind != 4 && ResultKind != 5) return 0;
    return DateOf(GetValue().AsDateTime());
}

TDateTime TCalculatedProperty::GetAsDateTime() const {
    if (ResultKind != 4 && ResultKind != 5) return 0;
    return GetValue().AsDateTime();
}

// Only the formula's path counts here, OnCalculate is not asked. The path has to end at a linked
// object, otherwise the answer is null.
TSystemProperty* TCalculatedProperty::GetLinkedProperty() const {
    if (ResultKind != 9) return nullptr;
    TSystemProperty* last = nullptr;
    Walk(&last);
    return last && last->Kind == pkLinkedObject ? last : nullptr;
}

// The codes differ from those of DoubleFormatOfCode between 10 and 19: here 10 to 12 mean two
// decimals, and 17 to 19 stand for the patterns it has under 10 to 12. Code 17, for instance,
// gives three decimals.
QString TCalculatedProperty::GetDisplayFormat() const {
    switch (FormatCode) {
        case 10:
        case 11:
        case 12: return QStringLiteral(",0.00");
        case 17: return DoubleFormatOfCode(10);
        case 18: return DoubleFormatOfCode(11);
        case 19: return DoubleFormatOfCode(12);
        default: return DoubleFormatOfCode(FormatCode);
    }
}

QString TCalculatedProperty::GetDisplayText() const {
    if (QString text; DisplayTextByEvent(TValue(), text)) return text;
    if (Formula.isEmpty() && !OnCalculate) return QString();
    const TValue v = GetValue();
    if (v.IsNull()) return QString();
    // The value is already finished display text at this point, so it must not go through the
    // number or date patterns below.
    if (AsText && !Formula.isEmpty()) return v.AsString();
    switch (ResultKind) {
        case 0: return FormatFloat(QStringLiteral(",0"), v.AsDouble());
        case 1: return v.AsString();
        // A result that is not a number shows as empty, not as 0.
        case 2: return v.IsNumeric() ? FormatFloat(GetDisplayFormat(), v.AsDouble()) : QString();
        case 3: return v.AsBoolean() ? QStringLiteral("SI") : QStringLiteral("NO");
        case 4: return FormatDateTime(QStringLiteral("dd/mm/yyyy"), v.AsDateTime());
        case 5: return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), v.AsDateTime());
        case 6: return JoinLines(v.AsString());
        case 7: return FormatDateTime(QStringLiteral("hh:nn"), v.AsDateTime());
        case 8: return FormatFloat(QStringLiteral("0"), v.AsDouble());
        default: return v.AsString();
    }
}

// OnCalculate and its refresh handler are not copied, so a copy that is computed by a handler
// needs SetOnCalculate again.
void TCalculatedProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* c = dynamic_cast<const TCalculatedProperty*>(&source)) {
        Formula = c->Formula;
        ResultKind = c->ResultKind;
        FormatCode = c->FormatCode;
        AsText = c->AsText;
    }
}

std::unique_ptr<TSystemProperty> TCalculatedProperty::CloneEmpty(TSystemObject* owner) const {
    return std::make_unique<TCalculatedProperty>(owner);
}

// Turns a dependency's change into a change of this property: DependencyChanged runs the handler,
// and Changed then refreshes the control and tells this property's own dependants. Calculated
// properties must therefore not depend on each other in a circle. The handler runs only with a
// control bound; without one the value is simply worked out at the next read.
void TCalculatedProperty::InstallRefreshHandler() {
    SetOnRefresh([](TSystemProperty* self) { self->Changed(); });
}

// Installing the refresh handler replaces one set earlier with SetOnRefresh.
void TCalculatedProperty::SetOnCalculate(std::function<void(TCalculatedProperty*, TValue&)> handler) {
    OnCalculate = std::move(handler);
    InstallRefreshHandler();
}

}  // namespace tarvelo
