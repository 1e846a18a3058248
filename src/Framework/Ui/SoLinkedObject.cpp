/*
 * Edits a reference by its text, in either a suggesting edit or a drop-down list, and can swap one
 * for the other at run time. CreateEditor builds the editor for the current mode and hands it to
 * the base class. The accessors then ask which of the two is present and act on it, so text and
 * items live in the editor and are lost with it unless they are copied first. Keys pass through
 * KeyHook to the event handlers before the editor uses them, and RefreshFromProperty fills the
 * text from the property in Tag.
 */
#include "Framework/Ui/SoLinkedObject.h"

#include <QCompleter>

namespace tarvelo {

// The control's items seen as a plain string list, whatever the editor.
class TsoLinkedControl::TItemsList : public IStringList {
public:
    explicit TItemsList(TsoLinkedControl* owner) : owner_(owner) {}
    int Count() const override { return static_cast<int>(owner_->Items().size()); }
    QString At(int index) const override { return owner_->Items().value(index); }
    void Append(const QString& text) override {
        if (auto* suggest = owner_->SuggestEdit()) {
            suggest->AppendItem(text);
        } else if (auto* list = owner_->List()) {
            // A combo box that was empty selects its first added item by itself; putting the index
            // back keeps "nothing selected" (-1) while candidates are being loaded.
            const int current = list->currentIndex();
            list->addItem(text);
            list->setCurrentIndex(current);
        }
    }
    void Clear() override { owner_->SetItems({}); }

private:
    TsoLinkedControl* owner_;
};

TsoLinkedControl::TsoLinkedControl(bool isBag, QWidget* parent)
    : TsoProperty(parent), isBag_(isBag), itemsList_(std::make_unique<TItemsList>(this)) {
    CreateEditor();
    ArrangeControls();
}

TsoLinkedControl::~TsoLinkedControl() {
    // The property outlives its frame: its candidate list must not write into the
    // items of a control that is gone.
    auto release = [this](TUuidItems& items) {
        // A list that has meanwhile been pointed at some other string list is left alone. The
        // members are destroyed after this body, so itemsList_ still exists for the comparison.
        if (items.Strings() == itemsList_.get()) items.SetStrings(nullptr);
    };
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(Tag())) release(link->Items);
    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(Tag())) release(bag->Items);
}

void TsoLinkedControl::CreateEditor() {
    auto hook = [this](QKeyEvent* e, QString& t) { return KeyHook(e, t); };
    QWidget* editor = nullptr;
    if (listMode_) {
        auto* list = new TDropDownList();
        list->KeyHook = hook;
        list->SetReadOnly(readOnly_);
        // currentIndexChanged also fires when code moves the selection, as SetText and SetItems
        // do, so a bag reports those changes too. activated fires just for a choice made by the
        // user.
        if (isBag_) {
            connect(list, &QComboBox::currentIndexChanged, this, [this] {
                if (OnChange) OnChange(this);
            });
        } else {
            connect(list, &QComboBox::activated, this, [this] {
                if (OnChange) OnChange(this);
            });
        }
        editor = list;
    } else {
        auto* edit = new TSuggestEdit();
        edit->SetButtonWidth(16);
        edit->Button()->setAutoRaise(false);
        edit->KeyHook = hook;
        edit->setReadOnly(readOnly_);
        edit->UpDownDropsList = isBag_ || !readOnly_;
        edit->OnButtonClick = [this] {
            if (OnButtonClick) OnButtonClick(this);
        };
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (OnChange) OnChange(this);
        });
        editor = edit;
    }
    editor->setFocusPolicy(TabFocusPolicy(tabStop_));
    // The first editor starts 150 wide; a later one takes over the width of the editor it
    // replaces, which is still in place until SetEditor runs.
    editor->resize(Editor() ? Editor()->width() : 150, 21);
    SetEditor(editor);
}

void TsoLinkedControl::ChangeListMode(bool listMode) {
    if (listMode == listMode_) return;
    // Both are read before CreateEditor replaces the editor that holds them. Items go back before
    // the text because a list can select only a text it already contains; a text that is no item
    // ends as no selection.
    const QStringList items = Items();
    const QString text = Text();
    listMode_ = listMode;
    CreateEditor();
    SetItems(items);
    SetText(text);
    ArrangeControls();
}

bool TsoLinkedControl::KeyHook(QKeyEvent* e, QString& text) {
    int key = e->key();
    // The handler gets a local copy of the key and swallows it by setting it to 0; the keypad flag
    // is masked out so keypad keys look like the ordinary ones.
    if (OnKeyDown) OnKeyDown(this, key, e->modifiers() & ~Qt::KeypadModifier);
    if (key == 0) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The lookup by text listens to Enter as a key press, raised from the key
        // down with a copy of the character: a handler that swallows it does not
        // change the key.
        if (!isBag_ && OnKeyPress) {
            QChar copy(13);
            OnKeyPress(this, copy);
        }
        return false;
    }
    return RaiseKeyPress(e, text, OnKeyPress);
}

QString TsoLinkedControl::Text() const {
    if (auto* list = List()) return list->currentIndex() < 0 ? QString() : list->currentText();
    return SuggestEdit()->text();
}

void TsoLinkedControl::SetText(const QString& text) {
    if (auto* list = List())
        list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    else
        ShowValueText(SuggestEdit(), text);
}

QStringList TsoLinkedControl::Items() const {
    if (auto* list = List()) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    }
    return SuggestEdit()->Items();
}

void TsoLinkedControl::SetItems(const QStringList& items) {
    if (auto* list = List()) {
        // The selection is kept by text, not by position: with B selected in A, B, the new items
        // B, C move the index from 1 to 0, and items without B leave it at -1.
        const QString text = Text();
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        SuggestEdit()->SetItems(items);
    }
}

void TsoLinkedControl::SelectAll() {
    if (auto* edit = SuggestEdit()) edit->selectAll();
}

void TsoLinkedControl::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (auto* list = List()) list->SetReadOnly(readOnly);
    if (auto* edit = SuggestEdit()) {
        edit->setReadOnly(readOnly);
        // A read-only reference does not drop its suggestions on Up and Down.
        if (!isBag_) edit->UpDownDropsList = !readOnly;
    }
}

bool TsoLinkedControl::GetTabStop() const { return tabStop_; }

void TsoLinkedControl::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    Editor()->setFocusPolicy(TabFocusPolicy(tabStop));
}

void TsoLinkedControl::RefreshFromProperty() {
    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(Tag())) {
        SetText(bag->GetObjectText());
        return;
    }
    auto* link = dynamic_cast<TLinkedObjectProperty*>(Tag());
    if (!link) return;
    if (link->Items.Count() == 0) {
        SetText(link->GetDisplayText());
        return;
    }
    SetText(link->Items.TextAt(link->Items.IndexOfUuid(link->GetLinkedUuid())));
}

void TsoLinkedControl::SetSuggestWhileTyping() {
    if (auto* edit = SuggestEdit()) {
        edit->Completer()->setCompletionMode(QCompleter::PopupCompletion);
        // For a bag this is true even when it is read-only. In list mode there is no edit and the
        // call does nothing.
        edit->UpDownDropsList = isBag_ || !readOnly_;
    }
}

}  // namespace tarvelo
