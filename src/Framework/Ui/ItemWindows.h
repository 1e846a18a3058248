#pragma once
// The creation, update and view windows that the edit frames open on one object in
// list-item (lookup) mode: modal, the object's frame in the window's "pnlFrame", and
// Guardar closing the window with result 1 instead of saving (the caller saves).
// The shell may install windows of its own through SetObjectItemWindows; until it
// does, the small dialogs of this unit serve.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QToolBar;
class QToolButton;
class QAction;
class QAbstractButton;

namespace tarvelo {

class TSystemObject;

enum class TItemWindowKind { Create, Update, View };

struct TItemWindowRequest {
    TItemWindowKind kind = TItemWindowKind::Create;
    TSystemObject* object = nullptr;  // its frame is placed in the window
    // Runs once the frame is in the window, before it shows: preparing the object and
    // ShowData. The window sets up its buttons afterwards.
    std::function<void()> prepare;
    bool contextualToolbar = true;  // the object's actions of the window's mode (4, 8, 2)
    bool massLoadEnabled = true;    // a lookup caller turns "Carga Masiva" off
    bool massLoadDown = false;      // in: the button starts down; out: its state at closing
};

class IObjectItemWindows {
public:
    virtual ~IObjectItemWindows() = default;
    // Shows the window modally: 1 when the operator confirmed (Guardar, which validates
    // the object first in the creation and update windows), 0 otherwise. The window
    // never saves; the object's frame is taken out of it before it goes.
    virtual int ShowItemWindow(TItemWindowRequest& request) = 0;
};

IObjectItemWindows& ObjectItemWindows();
void SetObjectItemWindows(IObjectItemWindows* windows);  // nullptr restores the dialogs below

// "Alta de ", "Modificación de " or "Visualización de " followed by the class caption; a
// create window's caption alone when it already names the window's work.
QString ItemWindowCaption(TItemWindowKind kind, const TSystemObject& object);
// The action modes a window of the kind offers (create 4, update 8, view 2).
int ItemWindowActionMode(TItemWindowKind kind);

// The dialog that stands for the shell's windows in list-item mode.
class TItemDialog : public QDialog {
    Q_OBJECT
public:
    TItemDialog(TItemWindowRequest& request, QWidget* parent = nullptr);
    ~TItemDialog() override;

    QWidget* FramePanel() const { return pnlFrame_; }
    QToolButton* MassLoadButton() const { return btMassLoad_; }
    QAction* MassLoadMenuEntry() const { return mnuCargaMasiva_; }
    QToolBar* Toolbar() const { return toolbar_; }
    QAbstractButton* SaveButton() const;
    QAbstractButton* CancelButton() const;
    // Adds the object's actions of the window's mode, one button each.
    void BuildContextualToolbar();
    void SetActionsEnabled(bool enabled);
    // Guardar: validates (creation and update) and closes with 1.
    void Save();

    void done(int result) override;

protected:
    // Enter in a field moves on to the next field, as Tab does: a half-filled item
    // is accepted only by its button.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void DetachFrame();
    TItemWindowRequest& request_;
    QWidget* pnlFrame_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QToolButton* btMassLoad_ = nullptr;
    QAction* mnuCargaMasiva_ = nullptr;
    QWidget* buttons_ = nullptr;
    QProgressBar* pbStatus_ = nullptr;
    QLabel* lbStatus_ = nullptr;
    QPointer<QWidget> frame_;
    QWidget* frameParent_ = nullptr;
};

class TItemDialogs : public IObjectItemWindows {
public:
    int ShowItemWindow(TItemWindowRequest& request) override;
};

}  // namespace tarvelo
