/*
 * Builds the chat window and links three parties: the store, which reads and writes the database,
 * the presence service, which supplies statuses and carries notices, and the room panels, which
 * report back through callbacks. Reload fills the grid when a posted refresh event arrives;
 * RefreshClick, NewUser and DeleteUser post that event rather than touch the rows themselves. An
 * outgoing message is stored first, then logged in its room, then announced to the partner. An
 * incoming notice is checked against the store before its text reaches a room. The presence
 * service may be absent: contacts then show as "D" and messages are still stored.
 */
#include "Collaboration/Chat/ChatForm.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "Collaboration/Chat/ChatRoomForm.h"
#include "Collaboration/Presence/OnlineSystem.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {

// The circle spans 2.5 to 13.5 on both axes (2.5 + 11), which centres it at 8 in the 16-pixel
// square. The pixmap is cleared first because a new QPixmap holds undefined pixels.
QIcon Dot(const QColor& fill) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(fill.darker(150));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

// Time of day alone, for lines logged while a room is open; history lines carry the date too,
// through ChatTimeText. The clock is the data manager's, the one the store stamps messages with.
QString NowText(TSystemDataManager& manager) { return FormatDateTime(QStringLiteral("hh:nn:ss"), manager.GetNow()); }

// The action belongs to owner and goes with it. An empty hint is not set, which leaves Qt to
// derive the tooltip from the text.
QAction* AddAction(QWidget* owner, const QString& text, const QString& hint, const QString& name) {
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    if (!hint.isEmpty()) action->setToolTip(hint);
    return action;
}

}  // namespace

// The comparison is exact, so a lower-case or padded letter falls through to the null icon, which
// leaves a cell without a picture.
QIcon ChatStatusIcon(const QString& letter) {
    if (letter == QLatin1String("O")) return Dot(QColor(0, 170, 0));
    // Both letters draw the same grey dot, so the icon cannot tell them apart; the grid keeps the
    // letter itself in the hidden ColLetter.
    if (letter == QLatin1String("D") || letter == QLatin1String("H")) return Dot(QColor(160, 160, 160));
    if (letter == QLatin1String("B")) return Dot(QColor(210, 0, 0));
    if (letter == QLatin1String("I")) return Dot(QColor(230, 180, 0));
    return QIcon();
}

// Draws a closed envelope. The outline's right edge lies at x = 14 (1 + 13), so the two flap lines
// start in its top corners and meet at (8, 8).
QIcon ChatUnreadIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 128));
    painter.setBrush(QColor(255, 255, 200));
    painter.drawRect(1, 3, 13, 9);
    painter.drawLine(1, 3, 8, 8);
    painter.drawLine(14, 3, 8, 8);
    return QIcon(pixmap);
}

TfrmChat::TfrmChat(TSystemDataManager& manager, const QString& userUuid, TOnlineSystem* online, QWidget* parent)
    : TfrmDB(parent), store_(manager, userUuid), online_(online) {
    setObjectName(QStringLiteral("frmChat"));
    setWindowTitle(QStringLiteral("Chat del Sistema"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    refresh_ = AddAction(this, QStringLiteral("Actualizar"), QStringLiteral("Actualizar (F5)"),
                         QStringLiteral("btnActualizar"));
    // With this context F5 and Esc work while the focus is anywhere inside the form. That depends
    // on the actions being added to the form itself, as the addAction calls below do.
    refresh_->setShortcut(Qt::Key_F5);
    refresh_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    exit_ = AddAction(this, QStringLiteral("Salir"), QStringLiteral("Salir (Esc)"), QStringLiteral("btnSalir"));
    exit_->setShortcut(Qt::Key_Escape);
    exit_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refresh_);
    addAction(exit_);
    connect(refresh_, &QAction::triggered, this, &TfrmChat::RefreshClick);
    connect(exit_, &QAction::triggered, this, &QWidget::close);

    // the menu "Edición", merged into the main window's while docked
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = menu_->addMenu(QStringLiteral("Edición"));
    QMenu* user = edit->addMenu(QStringLiteral("Usuario"));
    QMenu* group = edit->addMenu(QStringLiteral("Grupo"));
    openChat_ =
        AddAction(this, QStringLiteral("Abrir Chat Individual"), QString(), QStringLiteral("mnuIniciarChatUsuario"));
    newUser_ = AddAction(this, QStringLiteral("Nuevo Usuario"), QString(), QStringLiteral("mnuNuevoUsuario"));
    deleteUser_ = AddAction(this, QStringLiteral("Eliminar Usuario"), QString(), QStringLiteral("mnuEliminarUsuario"));
    user->addAction(QStringLiteral("Iniciar Chat"), this, &TfrmChat::OpenSelectedChat);
    user->addAction(QStringLiteral("Nuevo"), this, &TfrmChat::NewUser);
    user->addAction(QStringLiteral("Eliminar"), this, &TfrmChat::DeleteUser);
    // group chat stays inert
    for (const char* text : {"Iniciar Chat", "Nuevo", "Editar", "Eliminar"}) group->addAction(QString::fromUtf8(text));
    QAction* menuRefresh = edit->addAction(QStringLiteral("&Actualizar"));
    menuRefresh->setShortcut(Qt::Key_F5);
    menuRefresh->setShortcutContext(Qt::WidgetShortcut);  // the toolbar's F5 does the work
    connect(menuRefresh, &QAction::triggered, this, &TfrmChat::RefreshClick);
    QAction* menuExit = edit->addAction(QStringLiteral("Salir"));
    menuExit->setShortcut(Qt::Key_Escape);
    menuExit->setShortcutContext(Qt::WidgetShortcut);
    connect(menuExit, &QAction::triggered, this, &QWidget::close);
    menu_->hide();
    layout->addWidget(menu_);
    connect(openChat_, &QAction::triggered, this, &TfrmChat::OpenSelectedChat);
    connect(newUser_, &QAction::triggered, this, &TfrmChat::NewUser);
    connect(deleteUser_, &QAction::triggered, this, &TfrmChat::DeleteUser);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addAction(refresh_);
    toolBar_->addAction(exit_);
    layout->addWidget(toolBar_);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    auto* label = new QLabel(QStringLiteral("Mi &Estado:"), top);
    status_ = new QComboBox(top);
    status_->setObjectName(QStringLiteral("cbMiEstado"));
    status_->setToolTip(QStringLiteral(
        "Estado publicado que verá el resto de los usuarios. En estado OCUPADO no recibo notificaciones."));
    // The order of these three entries must match the statuses table in StatusChange, which turns
    // the combo index into a status by position.
    status_->addItem(ChatStatusIcon(QStringLiteral("O")), QStringLiteral("En Línea"));
    status_->addItem(ChatStatusIcon(QStringLiteral("B")), QStringLiteral("Ocupado"));
    status_->addItem(ChatStatusIcon(QStringLiteral("D")), QStringLiteral("Desconectado"));
    status_->setCurrentIndex(0);
    label->setBuddy(status_);
    topLayout->addWidget(label);
    topLayout->addWidget(status_);
    topLayout->addStretch(1);
    layout->addWidget(top);
    // Connected only after the entries and the index are set, so filling the combo does not call
    // StatusChange and publish a status.
    connect(status_, &QComboBox::currentIndexChanged, this, &TfrmChat::StatusChange);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    left_ = new QWidget(splitter_);
    left_->setObjectName(QStringLiteral("pnlLeft"));
    auto* leftLayout = new QVBoxLayout(left_);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* userBar = new QToolBar(left_);
    userBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    userBar->addAction(openChat_);
    userBar->addAction(newUser_);
    userBar->addAction(deleteUser_);
    leftLayout->addWidget(userBar);
    // the users' side never hides a button of its bar
    left_->setMinimumWidth(userBar->sizeHint().width());
    // Row 0 is the title "Usuarios" and contacts start at row 1. There are two rows from the
    // start, so row 1 exists even when the list is empty.
    grid_ = new QTableWidget(2, ColumnCount, left_);
    grid_->setObjectName(QStringLiteral("grdUsers"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setIconSize(QSize(16, 16));
    // The columns from ColUuid on are the row's data: the handlers read the partner's UUID back
    // from the hidden cell.
    for (int c = ColUuid; c < ColumnCount; ++c) grid_->setColumnHidden(c, true);
    grid_->setItem(0, ColName, new QTableWidgetItem(QStringLiteral("Usuarios")));
    for (int c = 0; c < ColumnCount; ++c) {
        if (!grid_->item(0, c)) grid_->setItem(0, c, new QTableWidgetItem());
        // Enabled without the selectable flag: the title row cannot be selected like a contact.
        // Handlers still test for a row below 1, since the current cell may be there or nowhere.
        grid_->item(0, c)->setFlags(Qt::ItemIsEnabled);
        grid_->item(0, c)->setBackground(palette().button());
    }
    EmptyRow(1);
    leftLayout->addWidget(grid_, 1);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row > 0) OpenSelectedChat();
    });

    // group chat: present and hidden
    groups_ = new QWidget(left_);
    groups_->setObjectName(QStringLiteral("pnlGroups"));
    auto* groupLayout = new QVBoxLayout(groups_);
    auto* groupBar = new QToolBar(groups_);
    for (const char* text : {"Abrir Chat Grupal", "Nuevo Grupo", "Editar Grupo", "Eliminar Grupo"})
        groupBar->addAction(QString::fromUtf8(text));
    groupLayout->addWidget(groupBar);
    auto* groupGrid = new QTableWidget(2, 3, groups_);
    groupGrid->setObjectName(QStringLiteral("grdGroups"));
    groupGrid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Grupos")));
    groupLayout->addWidget(groupGrid);
    groups_->hide();
    leftLayout->addWidget(groups_);

    chats_ = new QWidget(splitter_);
    chats_->setObjectName(QStringLiteral("Chats"));
    auto* chatsLayout = new QHBoxLayout(chats_);
    chatsLayout->setContentsMargins(0, 0, 0, 0);
    chatsLayout->setSpacing(2);
    // The stretch stays the last item and pushes the rooms to the left. OpenSelectedChat counts on
    // it when it inserts a new room at count() - 1.
    chatsLayout->addStretch(1);
    splitter_->addWidget(left_);
    splitter_->addWidget(chats_);
    // Only the conversation side has a stretch factor, so it takes the extra width when the window
    // grows.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({200, 500});
    layout->addWidget(splitter_, 1);
    SetColumnWidths();

    // The first Reload runs from the event loop, after the constructor has returned, so no contact
    // query runs during construction.
    PostRefresh();
}

TfrmChat::~TfrmChat() {
    // Docked rooms are children of chats_ and go with it. A floating room was reparented to null,
    // so it must be deleted here or it would outlive the form that its callbacks capture.
    for (const QPointer<TfrmChatRoom>& room : rooms_)
        if (room && room->IsFloating()) delete room.data();  // a floating panel has no parent here
}

// One window per session: an open one is activated instead of a second being built. Returns null
// when there is no global data manager, so callers must check the result.
TfrmChat* TfrmChat::Open() {
    if (auto* open = FindDockedForm<TfrmChat>()) {
        ActivateForm(open);
        return open;
    }
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) return nullptr;
    auto* form = new TfrmChat(*manager, manager->OperatorUuid, TOnlineSystem::Instance());
    DockForm(form, -1, true, false);
    return form;
}

// Lists the live rooms in the order they were opened, which CloseRoom uses to pick a neighbour. A
// QPointer whose room has been destroyed reads as null and is skipped.
QList<TfrmChatRoom*> TfrmChat::Rooms() const {
    QList<TfrmChatRoom*> list;
    for (const QPointer<TfrmChatRoom>& room : rooms_)
        if (room) list << room.data();
    return list;
}

// Both sides are trimmed because UUIDs can arrive padded; a plain comparison could then miss the
// open room and lead to a second one for the same partner.
TfrmChatRoom* TfrmChat::RoomOf(const QString& partnerUuid) const {
    for (TfrmChatRoom* room : Rooms())
        if (room->PartnerUuid().trimmed() == partnerUuid.trimmed()) return room;
    return nullptr;
}

// Qt takes ownership of the posted event and deletes it after delivery, so it must be allocated
// with new.
void TfrmChat::PostRefresh() { QCoreApplication::postEvent(this, new TOnlineRefreshEvent()); }

// Handles the two custom event numbers here and passes the rest to the base class. Because they
// are posted, the work runs in this object's thread and not inside the poster's call.
bool TfrmChat::event(QEvent* event) {
    if (event->type() == static_cast<QEvent::Type>(WM_SYSTEM_ONLINE_REFRESH)) {
        Reload();
        return true;
    }
    if (event->type() == static_cast<QEvent::Type>(WM_SYSTEM_CHAT_MESSAGE)) {
        // The cast is unchecked: an event posted under this number must be a TChatMessageEvent.
        auto* message = static_cast<TChatMessageEvent*>(event);
        ShowIncoming(message->Sender, message->Text);
        return true;
    }
    return TfrmDB::event(event);
}

void TfrmChat::resizeEvent(QResizeEvent* event) {
    TfrmDB::resizeEvent(event);
    SetColumnWidths();
}

// The name column takes what the two 18-pixel icon columns leave, less 2 spare pixels: a viewport
// of 200 gives 200 - 38 = 162. It never drops below 20, however narrow the pane.
void TfrmChat::SetColumnWidths() {
    const int width = grid_->viewport()->width();
    grid_->setColumnWidth(ColStatusIcon, 18);
    grid_->setColumnWidth(ColName, qMax(20, width - 38));
    grid_->setColumnWidth(ColUnreadIcon, 18);
}

// Puts a fresh item in every column, and setItem deletes the old one. This clears stale text and
// icons, and lets Reload use item() on the row without null checks.
void TfrmChat::EmptyRow(int row) {
    for (int c = 0; c < ColumnCount; ++c) grid_->setItem(row, c, new QTableWidgetItem());
}

void TfrmChat::Reload() {
    std::vector<TChatContact> contacts;
    store_.Contacts(contacts);  // a failed query has shown its box; the grid keeps what was read
    const int keep = grid_->currentRow();
    // One title row plus at least one more: no contacts give 2 rows, three contacts give 4. The
    // spare blank row has an empty UUID, which the open and delete handlers ignore.
    grid_->setRowCount(static_cast<int>(qMax<size_t>(contacts.size(), 1)) + 1);
    if (contacts.empty()) EmptyRow(1);
    for (size_t i = 0; i < contacts.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const TChatContact& c = contacts[i];
        // "D" stands when there is no presence service or when it does not know the contact.
        QString letter = QStringLiteral("D");
        if (online_) {
            if (const auto user = online_->FindUser(c.uuid)) letter = user->StatusLetter();
        }
        EmptyRow(row);
        grid_->item(row, ColName)->setText(c.name);
        grid_->item(row, ColUuid)->setText(c.uuid);
        grid_->item(row, ColLetter)->setText(letter);
        grid_->item(row, ColUnread)->setText(c.unread ? QStringLiteral("N") : QString());
        grid_->item(row, ColStatusIcon)->setIcon(ChatStatusIcon(letter));
        if (c.unread) grid_->item(row, ColUnreadIcon)->setIcon(ChatUnreadIcon());
    }
    if (keep > 0 && keep < grid_->rowCount()) grid_->selectRow(keep);
    grid_->viewport()->update();
}

// The service is asked to refresh before the event is posted, so the later Reload reads statuses
// after that request.
void TfrmChat::RefreshClick() {
    if (online_) online_->RefreshUsers();
    PostRefresh();
}

// Without a service the choice has no effect beyond the combo. The index selects by position, so 1
// ("Ocupado") gives Busy; an index outside 0 to 2, such as -1 for no selection, gives None.
void TfrmChat::StatusChange(int index) {
    if (!online_) return;
    static const EstadoOnline statuses[] = {EstadoOnline::Online, EstadoOnline::Busy, EstadoOnline::Disconnected};
    online_->SetStatus(index >= 0 && index < 3 ? statuses[index] : EstadoOnline::None);
}

// Opens the conversation of the current row. A partner who already has a room gets that room back
// with its log as it stands; history is read only when the room is created.
void TfrmChat::OpenSelectedChat() {
    const int row = grid_->currentRow();
    if (row < 1) return;
    const QString partner = grid_->item(row, ColUuid) ? grid_->item(row, ColUuid)->text().trimmed() : QString();
    if (partner.isEmpty()) return;
    TfrmChatRoom* room = RoomOf(partner);
    if (!room) {
        room = new TfrmChatRoom(chats_);
        room->SetPartner(partner, grid_->item(row, ColName)->text());
        auto* box = static_cast<QHBoxLayout*>(chats_->layout());
        // Inserted just before the trailing stretch: with two rooms docked count() is 3, so the
        // new one goes in at index 2, to the right of both.
        box->insertWidget(box->count() - 1, room);  // side by side, left to right
        room->show();
        room->OnClose = [this](TfrmChatRoom* r) { CloseRoom(r); };
        room->OnSend = [this](TfrmChatRoom* r) { Send(r); };
        room->OnActivate = [this](TfrmChatRoom* r) { ActivateRoom(r); };
        std::vector<TChatHistoryLine> lines;
        store_.History(partner, room->Caption(), lines);
        // Each message takes two log lines, header and text, in the colour of its side.
        for (const TChatHistoryLine& line : lines) {
            const QColor colour = line.own ? TfrmChatRoom::kOwnColour : TfrmChatRoom::kPartnerColour;
            room->AddLine(line.header, colour);
            room->AddLine(line.text, colour);
        }
        rooms_ << room;
    }
    // Must follow History. That query takes messages older than seven days only while they are
    // unread, so marking them first would keep them out of the log.
    store_.MarkRead(partner);
    // The row's own marks are cleared in place, without a full Reload.
    if (auto* item = grid_->item(row, ColUnread)) item->setText(QString());
    if (auto* item = grid_->item(row, ColUnreadIcon)) item->setIcon(QIcon());
    ActivateRoom(room);
}

// Repaints the caption of every live room, so exactly the given one ends up active; raising it
// matters for a floating panel. A null room is ignored.
void TfrmChat::ActivateRoom(TfrmChatRoom* room) {
    if (!room) return;
    for (TfrmChatRoom* r : Rooms()) r->SetActiveCaption(r == room);
    room->raise();
    PostFocusControl(room->Input());
}

void TfrmChat::RoomClosed(TfrmChatRoom* room) { rooms_.removeAll(room); }

// Called through the panel's OnClose, while its close button is still handling the click.
void TfrmChat::CloseRoom(TfrmChatRoom* room) {
    const QList<TfrmChatRoom*> open = Rooms();
    const int at = static_cast<int>(open.indexOf(room));
    // Only closing the active room moves the activation, to the room opened before it, or to the
    // next if it was the first. With A, B and C open, closing C activates B, and closing A
    // activates B too.
    if (room->IsActiveRoom() && open.size() > 1 && at >= 0) ActivateRoom(at == 0 ? open[1] : open[at - 1]);
    RoomClosed(room);
    room->hide();
    // Deletion waits for the event loop, because the click that led here is still being delivered
    // by a button inside this panel.
    room->deleteLater();
}

// Runs for the button and for Enter. After a failed save the typed text stays in the input, so the
// user can try again.
void TfrmChat::Send(TfrmChatRoom* room) {
    const QString text = room->Input()->toPlainText();
    QString error;
    // nothing shown or sent unless the message is stored
    if (!store_.Send(room->PartnerUuid(), text, error)) {
        ErrorMessage(QStringLiteral("No se pudo enviar el mensaje.\r") + error);
        return;
    }
    room->AddLine(QStringLiteral("Yo (") + NowText(store_.Manager()) + QStringLiteral("):"), TfrmChatRoom::kOwnColour);
    room->AddLine(text, TfrmChatRoom::kOwnColour);
    // Announced after the save because the receiving window looks the message up in the database.
    // Without a service the partner finds it as unread in the contact list.
    if (online_) online_->SendChatMessage(room->PartnerUuid(), text);
    room->Input()->clear();
    room->Input()->setFocus();
}

// The room gets the text read from the database, not the one the notice carried. When no stored
// row matches, neither the rooms nor the grid change.
void TfrmChat::ShowIncoming(const QString& sender, const QString& text) {
    // the notice only says where to look: the database tells whether it was written
    const std::optional<QString> stored = store_.TakeNotice(sender, text);
    if (!stored) return;
    for (TfrmChatRoom* room : Rooms()) {
        if (room->PartnerUuid().trimmed() != sender.trimmed()) continue;
        room->AddLine(room->Caption() + u' ' + NowText(store_.Manager()) + u':', TfrmChatRoom::kPartnerColour);
        room->AddLine(*stored, TfrmChatRoom::kPartnerColour);
    }
    // Needed even when no room is open: the refresh shows the unread mark, and adds a row for a
    // sender who is not a contact. The message stays unread until OpenSelectedChat marks it.
    PostRefresh();
}

// The search picks the user and leaves the choice in chosen; a false result ends here with nothing
// stored.
void TfrmChat::NewUser() {
    auto chosen = SystemObjectFactory().Create<TUsuarios>();
    // the users that may log in (the user table has no roles of its own)
    if (!chosen->ExecuteSearch(QStringLiteral(" HABILITADO = ") + SqlBoolean(true) + u' ',
                               QStringLiteral("Selección del Nuevo Usuario")))
        return;
    QString error;
    switch (store_.AddContact(chosen->Uuid, error)) {
        case TChatAddResult::AlreadyActive:
            InfoMessage(QStringLiteral("El usuario indicado ya estaba activado."));
            break;
        case TChatAddResult::Failed: ErrorMessage(QStringLiteral("No se pudo agregar el contacto.\r") + error); break;
        case TChatAddResult::Added: break;
    }
    PostRefresh();
}

// The title row, no selection and the blank row all end here, the last one through its empty UUID.
void TfrmChat::DeleteUser() {
    const int row = grid_->currentRow();
    if (row < 1 || !grid_->item(row, ColUuid)) return;
    const QString contact = grid_->item(row, ColUuid)->text().trimmed();
    if (contact.isEmpty()) return;
    const QString name = grid_->item(row, ColName)->text();
    if (!ConfirmMessage(QStringLiteral("¿Está seguro de querer eliminar a ") + name + u'?', true)) return;
    // A removed contact who still has unread messages stays in the grid, since the contacts query
    // also lists unread senders. An open room with that contact is not closed.
    store_.RemoveContact(contact);
    PostRefresh();
}

}  // namespace tarvelo
