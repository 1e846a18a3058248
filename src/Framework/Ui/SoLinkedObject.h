#pragma once
// Linked-object controls: TsoLinkedObject and TsoLinkedObjectBag edit a reference as
// the text that names the referred object, in an edit with an ellipsis button and
// suggestions, or in a drop-down list. They only show texts and raise events; the
// binding fills Items with the candidates' texts and runs the lookups.
#include <QStringList>
#include <memory>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/UuidItems.h"
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

enum TsoLinkedObjectMode { lemComboEdit, lemComboList };
enum TsoLinkedObjectBagMode { bemComboEdit, bemComboList };

// The two controls differ in their modes' names and in the Enter key.
class TsoLinkedControl : public TsoProperty, public ICandidateControl {
    Q_OBJECT
public:
    ~TsoLinkedControl() override;
    QString Text() const;
    // Edit: the text. List: the item equal to the text is selected, none when no item is.
    void SetText(const QString& text);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    // The items as a string list that TUuidItems can fill.
    IStringList* ItemsList() { return itemsList_.get(); }
    void SelectAll();

    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    void SetTabStop(bool tabStop) override;

    // A linked-object property: its candidate's text, or the referred object's text
    // when no candidates were loaded. A bag: the text of the bag's object.
    void RefreshFromProperty() override;
    // ICandidateControl: the edit already suggests while typing; Up and Down drop the
    // list unless the control is read-only.
    void SetSuggestWhileTyping() override;

    bool IsListMode() const { return listMode_; }
    TSuggestEdit* SuggestEdit() const { return qobject_cast<TSuggestEdit*>(Editor()); }
    TDropDownList* List() const { return qobject_cast<TDropDownList*>(Editor()); }

    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnButtonClick;

protected:
    TsoLinkedControl(bool isBag, QWidget* parent);
    void ChangeListMode(bool listMode);

private:
    class TItemsList;
    void CreateEditor();
    bool KeyHook(QKeyEvent* e, QString& text);
    bool isBag_;
    bool listMode_ = false;
    bool readOnly_ = false;
    bool tabStop_ = true;
    std::unique_ptr<IStringList> itemsList_;
};

class TsoLinkedObject : public TsoLinkedControl {
    Q_OBJECT
public:
    explicit TsoLinkedObject(QWidget* parent = nullptr) : TsoLinkedControl(false, parent) {}
    TsoLinkedObjectMode EditMode() const { return IsListMode() ? lemComboList : lemComboEdit; }
    void SetEditMode(TsoLinkedObjectMode mode) { ChangeListMode(mode == lemComboList); }
};

class TsoLinkedObjectBag : public TsoLinkedControl {
    Q_OBJECT
public:
    explicit TsoLinkedObjectBag(QWidget* parent = nullptr) : TsoLinkedControl(true, parent) {}
    TsoLinkedObjectBagMode EditMode() const { return IsListMode() ? bemComboList : bemComboEdit; }
    void SetEditMode(TsoLinkedObjectBagMode mode) { ChangeListMode(mode == bemComboList); }
};

}  // namespace tarvelo
