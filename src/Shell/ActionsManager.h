#pragma once
// The holder of everything the modules offer the desktop: menu entries, toolbar
// buttons and one shared pair of image lists (16 and 32 pixels) into which every
// module picture is copied once. After login it builds the main menu, the toolbar (as
// the user's quick access orders it) and the task bar's images; a click hands the
// action back to its module. It is also the shell the framework reaches: docking,
// activating and removing windows by posted messages, and the other services.
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/Pictures.h"

class QAction;
class QMainWindow;
class QMenuBar;
class QTabBar;
class QToolBar;

namespace tarvelo {

class TSystemDataManager;

struct TSystemAction {
    QString module;  // the module's class name in lower case
    QString caption;
    int imageIndex = -1;  // shared index
    QString path;
    int tag = 0;  // the module's action index
    int shortcut = 0;
};

struct TSystemToolbarItem {
    QString module;
    QString group;
    QString hint;
    int imageIndex = -1;
    int tag = 0;
    QString caption;
    QString eventKey;  // what the user's quick-access rows store
};

struct TSystemImage {
    TSystemModuleItem* module = nullptr;
    int moduleIndex = -1;
    int sharedIndex = -1;
};

class TSystemActionsManager : public QObject, public IActionsManager, public IShellServices {
    Q_OBJECT
public:
    // Installs itself as the program's actions manager and shell until destroyed.
    TSystemActionsManager();
    ~TSystemActionsManager() override;

    void Clear();

    // ---- IActionsManager
    void AddAction(const QString& caption, const QString& path, TSystemModule* module, int imageIndex, int actionIndex,
                   int shortcut) override;
    void AddToolbarItem(const QString& caption, const QString& hint, const QString& key, int actionIndex,
                        TSystemModule* module, int imageIndex, const QString& toolbarName) override;
    int GetImageIndex(TSystemModule* module, int moduleImageIndex) override;
    int RegisterModuleImage(TSystemModule* module, int moduleImageIndex);

    int ActionCount() const { return static_cast<int>(actions_.size()); }
    const TSystemAction* ActionAt(int index) const;
    int ToolbarItemCount() const { return static_cast<int>(toolbar_.size()); }
    const TSystemToolbarItem* ToolbarItemAt(int index) const;
    int ImageCount() const { return images16_.size(); }
    QPixmap Image16(int index) const { return images16_.value(index); }
    QPixmap Image32(int index) const { return images32_.value(index); }
    // Styles 2 and 3 give the generic windows' bars the 32-pixel pictures; nothing in
    // the program selects them.
    int ToolbarStyle() const override { return toolbarStyle_; }
    void SetToolbarStyle(int style) { toolbarStyle_ = style; }
    int DialogToolbarStyle = 0;

    // ---- the desktop, once after login
    void BuildMenu(QMainWindow* window);
    // Reads the user's quick-access rows (none without a user) and fills the window's
    // toolbar groups; the rows' events in order, or every button without rows.
    void BuildToolbar(QMainWindow* window, const QString& userUuid);
    void SetTaskBarImages(QTabBar* taskBar);
    // The events of the user's active quick-access rows, in their order.
    static QStringList QuickAccessEvents(const QString& userUuid);
    // Runs a menu entry or button: acquires its module and executes its action.
    void Dispatch(const QString& module, int tag, int imageIndex);

    // ---- IShellServices
    void PostSystemMessage(int message, qintptr wParam, qintptr lParam) override;
    void PostObjectMessage(int message, qintptr wParam, QObject* object) override;
    void DockForm(QObject* form, int imageIndex, bool closable, bool background) override;
    void ActivateForm(QObject* form) override;
    void UndockForm(QObject* form) override;
    QList<QObject*> DockedForms() const override;
    QObject* FindDockedForm(const char* className) const override;
    void ShowObjectProgress(QObject* frame, const QString& message, int percent) override;
    bool Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                const QString& caption) override;

private:
    std::vector<TSystemAction> actions_;
    std::vector<TSystemToolbarItem> toolbar_;
    std::vector<TSystemImage> cache_;
    QList<QPixmap> images16_, images32_;
    int toolbarStyle_ = 0;
};

}  // namespace tarvelo
