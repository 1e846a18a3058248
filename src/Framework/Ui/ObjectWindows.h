#pragma once
// The windows that show one business object through its edit frame: creation, update
// and view, docked as tabs of the work area or shown modally for a list editor that
// keeps the object. They decide the object's life on screen: the class really shown,
// the class's refusals, the contextual bar, the status line, the save with its
// recovery copy, the table broadcast and the question before unsaved data is lost.
#include <QEvent>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/ItemWindows.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace tarvelo {

extern const QString kCloseUnsavedQuestion;
extern const QString kInvalidContextualSender;
extern const QString kSaveErrorText;  // "Ocurrió en error durante la grabación."

// The message a view window posts itself to run a contextual action once the click
// has returned.
constexpr int kRunPostedActionEvent = 1025;
class TPostedActionEvent : public QEvent {
public:
    TPostedActionEvent(QWidget* window, int index)
        : QEvent(static_cast<QEvent::Type>(kRunPostedActionEvent)), Window(window), Index(index) {}
    QPointer<QWidget> Window;
    int Index;
};

// The folder of the recovery copies (the user's data folder, "Brisol", owner only)
// and the copy of a window kind ("BrisolNew.tmp", "BrisolUpd.tmp").
QString RecoverySnapshotFile(TItemWindowKind kind);

class TfrmObjectWindow : public TfrmDB {
    Q_OBJECT
public:
    TfrmObjectWindow(TItemWindowKind kind, QWidget* parent = nullptr);
    ~TfrmObjectWindow() override;

    TItemWindowKind Kind() const { return kind_; }
    TSystemObject* Object() const { return object_; }
    bool IsModal() const { return modal_; }
    bool Accepted() const { return accepted_; }

    // Shows the given object (caption, operation mode, status handler); the window owns
    // it only when `owned`.
    void SetObject(TSystemObject* object, bool owned);
    void SetActionsEnabled(bool enabled);
    bool ActionsEnabled() const;
    void BuildContextualToolbar();
    // The status line for the control (its bound property's label text, red while the
    // property has a validation message).
    void ShowControlStatus(QObject* control);
    // A contextual command: `sender` must be a tool button or a menu item whose tag
    // (property "Tag") is the action's index. Raises kInvalidContextualSender otherwise.
    void ContextualButtonClick(QObject* sender);
    // Guardar (F10): create and update windows; the view window has none.
    virtual void btSaveClick() {}
    // Descartar or Cerrar (Esc): closes a docked window, gives Cancel to a modal one.
    void btCancelClick();

    // The object's frame into pnlFrame, and out of it again.
    void AttachFrame();
    void DetachFrame();
    // Modal: shows the window until it closes; 1 when the operator confirmed.
    int ExecModal();

    bool CanClose() override;
    void TableChanged(const QString& tableName) override;
    void ForceClose() override;

    // ---- controls
    QToolBar* DefaultToolbar = nullptr;
    QToolBar* ContextualToolBar = nullptr;
    QAction* SaveAction = nullptr;          // "Guardar" (create, update)
    QAction* CancelAction = nullptr;        // "Descartar", or "Cerrar" in the view window
    QToolButton* MassLoadButton = nullptr;  // create window only
    QAction* MassLoadMenuItem = nullptr;
    QWidget* pnlFrame = nullptr;  // holds the edit frame
    QLabel* pnlStatus = nullptr;  // the status line of the create and update windows
    QStatusBar* StatusBar = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbStatus = nullptr;
    QList<QPixmap> Contextual16, Contextual32;  // the contextual actions' pictures, in button order

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

    void FocusFirstControl();
    void Release();  // the window goes without questions (a refusal while opening)
    // The save of the create and update windows; steps after the guards.
    void Save(bool massLoadAllowed);
    // Mass load: the next object in the same window; false when the class refused.
    virtual bool PrepareNextObject() { return false; }
    void FreeObject();
    // The actions manager's tool-bar style on a bar and its buttons.
    void ApplyToolbarStyle(QToolBar* bar);
    bool LargeToolbars() const;

    TItemWindowKind kind_;
    int toolbarStyle_ = 0;
    QWidget* controlBar_ = nullptr;
    TSystemObject* object_ = nullptr;
    bool ownsObject_ = false;
    bool modal_ = false;
    bool accepted_ = false;
    bool saving_ = false;
    bool closingAfterSave_ = false;
    bool lastCloseAnswer_ = false;
    bool askOnClose_ = false;
    bool closed_ = false;
    int modalResult_ = 0;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> frame_;
    QMenuBar* menu_ = nullptr;
    std::function<void()> modalDone_;
};

class TfrmCreateObject : public TfrmObjectWindow {
    Q_OBJECT
public:
    explicit TfrmCreateObject(QWidget* parent = nullptr);
    // Docked: the window's own object (freed when it closes). Modal: the accepted,
    // unsaved object, which the caller then owns, or none. The window may be gone
    // when this returns none.
    TSystemObject* Open(const TSystemObjectClass& cls, bool modal, std::function<void(TSystemObject*)> onCreated,
                        int imageIndex, TSystemObject* source, int tag);
    void btSaveClick() override;
    const TSystemObjectClass* ObjectClass() const { return class_; }

protected:
    bool PrepareNextObject() override;

private:
    const TSystemObjectClass* class_ = nullptr;
};

class TfrmUpdateObject : public TfrmObjectWindow {
    Q_OBJECT
public:
    explicit TfrmUpdateObject(QWidget* parent = nullptr);
    // False when the class refused (the window is then released).
    bool Open(const TSystemObjectClass& cls, const QString& key, int tag);
    void btSaveClick() override;
};

class TfrmViewObject : public TfrmObjectWindow {
    Q_OBJECT
public:
    explicit TfrmViewObject(QWidget* parent = nullptr);
    bool Open(const TSystemObjectClass& cls, const QString& key, int tag);
};

// The class a window really shows for a requested class: `CreateClass` once, the
// chains of `UpdateClass` and `ViewClass` to their end (stopping at a class already
// met). Reuse goes by the requested class and key.
const TSystemObjectClass& ReplacementClass(const TSystemObjectClass& cls, TItemWindowKind kind);

// The list editors' modal windows: the shell installs one of these with
// SetObjectItemWindows.
class TObjectItemWindows : public IObjectItemWindows {
public:
    int ShowItemWindow(TItemWindowRequest& request) override;
};

// The docked window of the kind showing (requested class, key); none when there is none.
TfrmObjectWindow* FindObjectWindow(TItemWindowKind kind, const TSystemObjectClass& cls, const QString& key);

}  // namespace tarvelo
