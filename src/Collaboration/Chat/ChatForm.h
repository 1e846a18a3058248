#pragma once
// TfrmChat: "Chat del Sistema", docked in the work area: the user's contacts with their
// presence and unread marks, the own presence status, and one conversation panel per
// open conversation. The presence service reaches it only by posted events.
#include <QIcon>
#include <QList>
#include <QPointer>

#include "Collaboration/Chat/ChatStore.h"
#include "Framework/Ui/FormBase.h"

class QAction;
class QComboBox;
class QMenuBar;
class QSplitter;
class QTableWidget;
class QToolBar;

namespace tarvelo {

class TOnlineSystem;
class TfrmChatRoom;

class TfrmChat : public TfrmDB {
    Q_OBJECT
public:
    // Grid columns: icon, name, unread icon; then hidden: user UUID, status letter, "N".
    enum Column { ColStatusIcon, ColName, ColUnreadIcon, ColUuid, ColLetter, ColUnread, ColumnCount };

    // The data manager and user of the session and the presence service (none: offline).
    TfrmChat(TSystemDataManager& manager, const QString& userUuid, TOnlineSystem* online, QWidget* parent = nullptr);
    ~TfrmChat() override;

    // Opens the window of the program's session, or brings the open one to the front.
    static TfrmChat* Open();

    QTableWidget* Grid() const { return grid_; }
    QComboBox* StatusCombo() const { return status_; }
    QAction* RefreshAction() const { return refresh_; }
    QAction* OpenChatAction() const { return openChat_; }
    QAction* NewUserAction() const { return newUser_; }
    QAction* DeleteUserAction() const { return deleteUser_; }
    QWidget* ConversationArea() const { return chats_; }
    QWidget* GroupPanel() const { return groups_; }
    QList<TfrmChatRoom*> Rooms() const;
    TfrmChatRoom* RoomOf(const QString& partnerUuid) const;
    TChatStore& Store() { return store_; }

    // ---- handlers
    void Reload();                  // WM_SYSTEM_ONLINE_REFRESH
    void RefreshClick();            // "Actualizar"
    void StatusChange(int index);   // the own status combo
    void OpenSelectedChat();        // double click, "Abrir Chat Individual", "Iniciar Chat"
    void NewUser();                 // "Nuevo Usuario"
    void DeleteUser();              // "Eliminar Usuario"
    void Send(TfrmChatRoom* room);  // "Enviar"
    void ActivateRoom(TfrmChatRoom* room);
    void RoomClosed(TfrmChatRoom* room);
    void CloseRoom(TfrmChatRoom* room);  // the panel's close button

    void PostRefresh();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowIncoming(const QString& sender, const QString& text);
    void SetColumnWidths();
    void EmptyRow(int row);

    TChatStore store_;
    QPointer<TOnlineSystem> online_;
    QMenuBar* menu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* status_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QWidget* left_ = nullptr;
    QWidget* groups_ = nullptr;
    QWidget* chats_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* openChat_ = nullptr;
    QAction* newUser_ = nullptr;
    QAction* deleteUser_ = nullptr;
    QList<QPointer<TfrmChatRoom>> rooms_;
};

// The status icons of the grid, drawn from a status letter; null for other letters.
QIcon ChatStatusIcon(const QString& letter);
QIcon ChatUnreadIcon();

}  // namespace tarvelo
