/*
 * Shows one agenda task with its attachments and history, and lets the operator mark it seen or
 * complete it. The constructor builds the panels for all modes once; LoadContents then fills them
 * through TAgendaCompletion, and ShowMode leaves visible only what the mode needs. The mode is
 * read from the completion object each time, because loading can turn a completion into a plain
 * view. Saving collects the fields, hands them over, and then closes the window, keeps it open
 * with an error, or shows the reloaded history.
 */
#include "Collaboration/Agenda/CompletadoTareaAgendaWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Collaboration/Agenda/AgendaTipos.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/ProgramFont.h"
#include "Framework/Ui/StyleManager.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {

// Builds a framed group of radio buttons and hands the group back through `group`, which belongs
// to the panel. There must be at least one item, since the first is checked at the end.
QWidget* RadioPanel(QWidget* parent, const char* panelName, const char* groupName, const QStringList& items,
                    QButtonGroup*& group) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* box = new QGroupBox(panel);
    box->setObjectName(QString::fromLatin1(groupName));
    auto* boxLayout = new QVBoxLayout(box);
    group = new QButtonGroup(panel);
    for (int k = 0; k < items.size(); ++k) {
        auto* radio = new QRadioButton(items[k], box);
        // The button's id is its place in `items`. BtSaveClick reads these ids, so reordering the
        // texts changes what gets saved.
        group->addButton(radio, k);
        boxLayout->addWidget(radio);
    }
    // The first choice is the default: leave the task unseen in one panel, create a follow-up in
    // the other.
    group->button(0)->setChecked(true);
    layout->addWidget(box);
    return panel;
}

QLineEdit* ReadOnlyField(QFormLayout* form, QWidget* parent, const char* name, const QString& caption) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    form->addRow(caption, edit);
    return edit;
}

}  // namespace

// Only builds the widgets; nothing is read from the database until LoadContents runs.
TfrmCompletadoTareaAgenda::TfrmCompletadoTareaAgenda(const QString& taskUuid, const QString& openedFor,
                                                     TAgendaWindowMode mode, QWidget* parent)
    : TfrmDB(parent), completion_(std::make_unique<TAgendaCompletion>(taskUuid, openedFor, mode)) {
    setObjectName(QStringLiteral("frmCompletadoTareaAgenda"));
    setProperty("HelpContext", 1000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    commands_ = AddSaveDiscardCommands(this, layout);
    commands_.cancel->setText(QStringLiteral("Cancelar"));
    commands_.cancel->setToolTip(QStringLiteral("Cancelar (Esc)"));
    connect(commands_.save, &QAction::triggered, this, [this] { BtSaveClick(); });
    connect(commands_.cancel, &QAction::triggered, this, [this] { BtCancelClick(); });

    pnlViewTask_ =
        RadioPanel(this, "pnlViewTask", "grpViewTask",
                   {QStringLiteral("Dejar la tarea sin marcar como vista"),
                    QString::fromUtf8("Marca la tarea como vista (marcar esta opción y pulsar guardar o F10)")},
                   viewGroup_);
    layout->addWidget(pnlViewTask_);

    pnlDoTask_ = RadioPanel(this, "pnlDoTask", "grpDoTask",
                            {QStringLiteral("Crear una nueva tarea para continuar la gestión"),
                             QStringLiteral("Cerrar la gestión de la tarea (dandola por finalizada)")},
                            doGroup_);
    auto* doRow = new QWidget(pnlDoTask_);
    auto* doLayout = new QHBoxLayout(doRow);
    doLayout->setContentsMargins(0, 0, 0, 0);
    // The fields that only a follow-up needs share this one widget, so they can be hidden together
    // while the note beside them stays.
    pnlDoTaskLeft_ = new QWidget(doRow);
    pnlDoTaskLeft_->setObjectName(QStringLiteral("pnlDoTaskLeft"));
    auto* left = new QFormLayout(pnlDoTaskLeft_);
    edtFECHA_ = new QDateEdit(pnlDoTaskLeft_);
    edtFECHA_->setObjectName(QStringLiteral("edtFECHA"));
    edtFECHA_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtFECHA_->setCalendarPopup(true);
    left->addRow(QStringLiteral("&Fecha:"), edtFECHA_);
    edtHORA_ = new QTimeEdit(pnlDoTaskLeft_);
    edtHORA_->setObjectName(QStringLiteral("edtHORA"));
    edtHORA_->setDisplayFormat(QStringLiteral("HH:mm"));
    left->addRow(QStringLiteral("&Hora:"), edtHORA_);
    edtTITULO_ = new QLineEdit(pnlDoTaskLeft_);
    edtTITULO_->setObjectName(QStringLiteral("edtTITULO"));
    // Qt applies this limit to text set from code too, so a longer title copied from the current
    // entry is cut to 50 characters.
    edtTITULO_->setMaxLength(50);
    left->addRow(QString::fromUtf8("Título:"), edtTITULO_);
    edtUSUARIO_ = new QComboBox(pnlDoTaskLeft_);
    edtUSUARIO_->setObjectName(QStringLiteral("edtUSUARIO"));
    left->addRow(QStringLiteral("Usuario:"), edtUSUARIO_);
    doLayout->addWidget(pnlDoTaskLeft_);
    auto* noteBox = new QWidget(doRow);
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->addWidget(new QLabel(QStringLiteral("&Nota:"), noteBox));
    edtNOTA_ = new QPlainTextEdit(noteBox);
    edtNOTA_->setObjectName(QStringLiteral("edtNOTA"));
    noteLayout->addWidget(edtNOTA_);
    doLayout->addWidget(noteBox, 1);
    pnlDoTask_->layout()->addWidget(doRow);
    layout->addWidget(pnlDoTask_);
    // closing the matter needs no date, time, title or user; the note stays
    connect(doGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // The signal comes for the button switched off as well as the one switched on; only the
        // latter decides. The default was checked before this connection, which fits, as the
        // fields start out visible.
        if (checked) pnlDoTaskLeft_->setVisible(id == 0);
    });

    pnlHeader_ = new QWidget(this);
    pnlHeader_->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader_->setFixedHeight(120);
    auto* header = new QHBoxLayout(pnlHeader_);
    auto* fields = new QFormLayout();
    ReadOnlyField(fields, pnlHeader_, "edTipo", QStringLiteral("Tipo:"));
    ReadOnlyField(fields, pnlHeader_, "edInteresado", QStringLiteral("Empleado:"));
    // The object names here do not match the content: edTelefono shows Legajo and edDireccion
    // shows Email. LoadContents finds the fields by these names.
    ReadOnlyField(fields, pnlHeader_, "edTelefono", QStringLiteral("Legajo:"));
    ReadOnlyField(fields, pnlHeader_, "edDireccion", QStringLiteral("Email:"));
    header->addLayout(fields, 1);
    grdAdjuntos_ = new QTableWidget(pnlHeader_);
    grdAdjuntos_->setObjectName(QStringLiteral("grdAdjuntos"));
    grdAdjuntos_->setColumnCount(3);
    // Columns 1 and 2 carry the attachment's class name and key, which OpenSelectedAttachment
    // reads back from the selected row.
    grdAdjuntos_->setColumnHidden(1, true);
    grdAdjuntos_->setColumnHidden(2, true);
    grdAdjuntos_->setHorizontalHeaderLabels({QStringLiteral("Adjuntos"), QString(), QString()});
    grdAdjuntos_->horizontalHeader()->setStretchLastSection(false);
    grdAdjuntos_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdAdjuntos_->verticalHeader()->hide();
    grdAdjuntos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAdjuntos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    KeepHeadersPlain(grdAdjuntos_);
    const QFont small = ScaledFont(grdAdjuntos_->font(), 0.85);
    grdAdjuntos_->setFont(small);
    header->addWidget(grdAdjuntos_, 1);
    // The button is a child of the grid and in no layout, so LayoutHeader has to place it by hand.
    btVerAdjunto_ = new QToolButton(grdAdjuntos_);
    btVerAdjunto_->setObjectName(QStringLiteral("btVerAdjunto"));
    btVerAdjunto_->setToolTip(QStringLiteral("Ver Adjunto"));
    btVerAdjunto_->setIcon(Glyph(QStringLiteral("VIEW")));
    connect(btVerAdjunto_, &QToolButton::clicked, this, [this] { OpenSelectedAttachment(); });
    connect(grdAdjuntos_, &QTableWidget::cellDoubleClicked, this, [this] { OpenSelectedAttachment(); });
    pnlHeader_->installEventFilter(this);
    layout->addWidget(pnlHeader_);

    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    historyHolder_ = new QWidget();
    // The scroll area takes ownership of the holder. It is not set to resize it, so ShowHistory
    // must give the holder its size.
    scrollBox_->setWidget(historyHolder_);
    layout->addWidget(scrollBox_, 1);
}

// The completion object is a member and outlives this body, so the entries still exist while their
// frames are destroyed.
TfrmCompletadoTareaAgenda::~TfrmCompletadoTareaAgenda() {
    // the entries' frames live in the scroll box: let it go first
    delete scrollBox_;
}

QLineEdit* TfrmCompletadoTareaAgenda::HeaderField(const char* name) const {
    return pnlHeader_->findChild<QLineEdit*>(QString::fromLatin1(name));
}

namespace {

// Created, loaded, captioned and docked as a closable tab without a picture.
TfrmCompletadoTareaAgenda* OpenDocked(const QString& taskUuid, const QString& userUuid, TAgendaWindowMode mode,
                                      const QString& caption) {
    auto* window = new TfrmCompletadoTareaAgenda(taskUuid, userUuid, mode);
    // The task object exists only after this call, and the title on the next line needs it.
    window->LoadContents();
    window->setWindowTitle(caption + window->Completion().Task()->GetDisplayText());
    DockForm(window, -1, true, false);
    return window;
}

}  // namespace

TfrmCompletadoTareaAgenda* TfrmCompletadoTareaAgenda::OpenTaskView(const QString& taskUuid, const QString& userUuid) {
    return OpenDocked(taskUuid, userUuid, TAgendaWindowMode::View, QStringLiteral("Visualización de Tarea "));
}

// Has the same caption as the plain view; the difference is the mode, which shows the seen choice
// and enables saving.
TfrmCompletadoTareaAgenda* TfrmCompletadoTareaAgenda::OpenTaskSeenView(const QString& taskUuid,
                                                                       const QString& userUuid) {
    return OpenDocked(taskUuid, userUuid, TAgendaWindowMode::Seen, QStringLiteral("Visualización de Tarea "));
}

TfrmCompletadoTareaAgenda* TfrmCompletadoTareaAgenda::OpenTaskCompletion(const QString& taskUuid,
                                                                         const QString& userUuid) {
    return OpenDocked(taskUuid, userUuid, TAgendaWindowMode::Completion, QStringLiteral("Completado de Tarea "));
}

// Load comes first because it fills everything read below and may change the mode. ShowMode
// follows once the fields are set, and load errors are reported together in one box at the end.
void TfrmCompletadoTareaAgenda::LoadContents() {
    completion_->Load();
    ShowHistory();
    // attachments: one row more than there are, at least two
    const auto& attachments = completion_->Attachments();
    // The grid's header is not one of its rows, hence the one taken off again: no attachments give
    // max(1, 2) - 1 = 1 blank row, one gives 1, three give 3.
    grdAdjuntos_->setRowCount(std::max<int>(static_cast<int>(attachments.size()) + 1, 2) - 1);
    for (int r = 0; r < static_cast<int>(attachments.size()); ++r) {
        grdAdjuntos_->setItem(r, 0, new QTableWidgetItem(attachments[r].titulo));
        grdAdjuntos_->setItem(r, 1, new QTableWidgetItem(attachments[r].className));
        grdAdjuntos_->setItem(r, 2, new QTableWidgetItem(attachments[r].objectUuid));
    }
    edtUSUARIO_->clear();
    int chosen = -1;
    for (const TAgendaUser& u : completion_->Users()) {
        // The count before adding is the index the user is about to get: for the third user it is
        // 2.
        if (u.uuid == completion_->OpenedFor()) chosen = edtUSUARIO_->count();
        edtUSUARIO_->addItem(u.nombre, u.uuid);
    }
    // If the user the task was opened for is not in the list, -1 leaves the box without a
    // selection, and saving then passes an empty user.
    edtUSUARIO_->setCurrentIndex(chosen);
    TAgendaTarea* task = completion_->Task();
    if (TSystemObject* tipo = task->GetTipo())
        HeaderField("edTipo")->setText(tipo->BasicProperty(QStringLiteral("DESCRIPCION"))->GetAsString());
    // An empty link, or one to an object of another class, leaves the three employee fields blank.
    if (auto* employee = dynamic_cast<TPersonal*>(task->GetInteresado())) {
        HeaderField("edInteresado")->setText(employee->GetNombre()->GetAsString());
        HeaderField("edDireccion")->setText(employee->GetEmail()->GetAsString());
        HeaderField("edTelefono")->setText(employee->GetLegajo()->GetDisplayText());
    }
    // The follow-up starts from the present date and time and the title of the entry being closed.
    // A completion that fell back to viewing skips this.
    if (completion_->Mode() == TAgendaWindowMode::Completion && completion_->Current()) {
        const TDateTime now = TClock::Now();
        edtFECHA_->setDate(ToQDate(now));
        edtHORA_->setTime(ToQTime(TimeOf(now)));
        edtTITULO_->setText(completion_->Current()->GetTitulo());
    }
    ShowMode();
    if (!completion_->LoadErrors().isEmpty()) ErrorMessage(completion_->LoadErrors().join(QChar('\r')));
}

// Stacks the entries' frames from top to bottom in the order of the history. It can run again
// after a reload, because it first takes out the frames still in the holder.
void TfrmCompletadoTareaAgenda::ShowHistory() {
    for (QWidget* child : historyHolder_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Frames are detached, not deleted, as they are obtained from the entries. The list of
        // children was made before the loop, so detaching does not disturb it.
        child->setParent(nullptr);
    }
    int height = 0;
    const auto& history = completion_->History();
    const int width = scrollBox_->viewport()->width();
    for (size_t k = 0; k < history.size(); ++k) {
        TAgendaNovedad* entry = history[k].get();
        auto* frame = qobject_cast<QWidget*>(entry->GetFrame());
        if (!frame) continue;
        frame->setParent(historyHolder_);
        frame->move(0, height);
        // Frames are widened to the viewport but never narrowed: a 640 wide frame becomes 800 in a
        // viewport of 800 and stays 640 in one of 500, where the area scrolls sideways.
        if (frame->width() < width) frame->resize(width, frame->height());
        ShowData(*entry);
        if (QWidget* separator = frame->findChild<QWidget*>(QStringLiteral("Separador"))) {
            // The line was placed for the frame's first size and must follow the new width. It is
            // hidden under the last entry: of three, the first two keep theirs.
            separator->setGeometry(0, frame->height() - 3, frame->width(), 3);
            separator->setVisible(k + 1 < history.size());
        }
        // Qt hides a widget when its parent changes, so it has to be shown explicitly.
        frame->show();
        // Frames 132 high would sit at 0, 132 and 264, giving a total of 396 for three.
        height += frame->height();
    }
    // QRect's right() is the last column inside the rectangle, so 1 is added to get a width.
    historyHolder_->resize(std::max(width, historyHolder_->childrenRect().right() + 1), height);
}

// In View mode both choice panels are hidden and saving is disabled. It must run after anything
// that can change the mode.
void TfrmCompletadoTareaAgenda::ShowMode() {
    const TAgendaWindowMode mode = completion_->Mode();
    pnlViewTask_->setVisible(mode == TAgendaWindowMode::Seen);
    pnlDoTask_->setVisible(mode == TAgendaWindowMode::Completion);
    commands_.save->setEnabled(mode != TAgendaWindowMode::View);
}

void TfrmCompletadoTareaAgenda::showEvent(QShowEvent* event) {
    TfrmDB::showEvent(event);
    // The first focus is set once only, so showing the window again does not move the operator's
    // cursor.
    if (focused_) return;
    focused_ = true;
    switch (completion_->Mode()) {
        case TAgendaWindowMode::View: PostFocusControl(scrollBox_); break;
        case TAgendaWindowMode::Seen: PostFocusControl(viewGroup_->button(0)); break;
        case TAgendaWindowMode::Completion: PostFocusControl(doGroup_->button(0)); break;
    }
}

void TfrmCompletadoTareaAgenda::resizeEvent(QResizeEvent* event) {
    TfrmDB::resizeEvent(event);
    LayoutHeader();
}

bool TfrmCompletadoTareaAgenda::eventFilter(QObject* watched, QEvent* event) {
    // a double click anywhere on the header opens the selected attachment too
    if (watched == pnlHeader_ && event->type() == QEvent::MouseButtonDblClick) {
        OpenSelectedAttachment();
        // True ends the handling of this event here.
        return true;
    }
    return TfrmDB::eventFilter(watched, event);
}

// The size is settled before the position is worked out from it: in a grid 300 wide a button 24
// wide goes to 274, leaving 2 at the right.
void TfrmCompletadoTareaAgenda::LayoutHeader() {
    // the button sits at the grid's top right corner
    btVerAdjunto_->adjustSize();
    btVerAdjunto_->move(grdAdjuntos_->width() - btVerAdjunto_->width() - 2, 2);
    btVerAdjunto_->raise();
}

void TfrmCompletadoTareaAgenda::OpenSelectedAttachment() {
    const int row = grdAdjuntos_->currentRow();
    if (row < 0) return;
    QTableWidgetItem* cls = grdAdjuntos_->item(row, 1);
    QTableWidgetItem* key = grdAdjuntos_->item(row, 2);
    // The blank row has no items, and a class name unknown to this program cannot be opened; in
    // both cases nothing happens.
    if (!cls || cls->text().trimmed().isEmpty() || !FindSystemObjectClass(cls->text().trimmed())) return;
    Shell().OpenView(cls->text().trimmed(), key ? key->text().trimmed() : QString(), 0);
}

// Hands the operator's choices to the completion object and acts on the result. The window itself
// writes nothing to the database.
void TfrmCompletadoTareaAgenda::BtSaveClick() {
    QString error;
    TAgendaSaveResult result = TAgendaSaveResult::NothingToWrite;
    switch (completion_->Mode()) {
        case TAgendaWindowMode::View: return;
        case TAgendaWindowMode::Seen: result = completion_->SaveSeen(viewGroup_->checkedId() == 1, error); break;
        case TAgendaWindowMode::Completion: {
            TAgendaCompletion::TFollowUp next;
            next.fecha = FromQDate(edtFECHA_->date());
            next.hora = FromQTime(edtHORA_->time());
            next.titulo = edtTITULO_->text();
            next.nota = edtNOTA_->toPlainText();
            // An empty user stands for no selection, and SaveCompletion then keeps the follow-up's
            // default recipient.
            next.chosenUser = edtUSUARIO_->currentIndex() >= 0 ? edtUSUARIO_->currentData().toString() : QString();
            result = completion_->SaveCompletion(doGroup_->checkedId() == 1, next, error);
            break;
        }
    }
    switch (result) {
        case TAgendaSaveResult::Saved:
            // Both saving modes announce the recipients' table, so views that listen for it can
            // refresh before this window goes.
            BroadcastTableChanged(QStringLiteral("AGENDA_DESTINATARIOS"));
            close();
            return;
        case TAgendaSaveResult::NothingToWrite: close(); return;
        case TAgendaSaveResult::AlreadyCompleted:
            ErrorMessage(error);
            // SaveCompletion has already reloaded the chain, so the old frames must be replaced.
            // The mode may have become View, which ShowMode turns into hidden choices and a
            // disabled save.
            ShowHistory();
            ShowMode();
            return;
        case TAgendaSaveResult::Failed:
            // the window stays, with what the operator typed
            ErrorMessage(error);
            return;
    }
}

// Nothing has to be undone, since the closing of the current entry exists only in memory until it
// is saved.
void TfrmCompletadoTareaAgenda::BtCancelClick() { close(); }

}  // namespace tarvelo
