/*
 * Builds the form for the mass concept process and keeps its check list in step with the process
 * object. Button clicks and ticks by the operator go to the object, which holds the real state and
 * calls back through IEmpleadosListados when the list must be redrawn. Row i of the widget stands
 * for element i of Listado(), and both directions depend on that match. The filling_ flag
 * separates the form's own updates from those of the operator.
 */
#include "Payroll/Calculation/ConceptoPersonalMasivoFrame.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Framework/Ui/SoLinkedObject.h"

namespace tarvelo {

// The object must not be null, since its texts are read before the body runs. The frame keeps a
// plain pointer to it and never deletes it, so the object has to outlive the frame's use of it.
TConceptoPersonalMasivoFrame::TConceptoPersonalMasivoFrame(TConceptoPersonalMasivo* object)
    : TPayrollEditFrame(object->Textos().frameName, 427, 270), object_(object) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // The height is tied to the contents: the lower field ends at 35 + 21 = 56, and the title (27)
    // and button row (20) take the bottom 47, starting at 58. Making either taller without raising
    // 105 would cover the field.
    pnlTop->setFixedHeight(105);
    Add<TsoLinkedObject>(pnlTop, QStringLiteral("CONCEPTO"), QRect(16, 8, 400, 21), QStringLiteral("&Concepto:"));
    Add<TsoLinkedObject>(pnlTop, QStringLiteral("EMPRESA"), QRect(16, 35, 400, 21), QStringLiteral("&Empresa:"));
    auto* topLayout = new QVBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    // The stretch takes the free space above and pushes title and buttons to the bottom; the two
    // fields are placed by fixed coordinates outside this layout.
    topLayout->addStretch(1);
    pnlTitle = new QLabel(pnlTop);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(27);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setFrameShape(QFrame::Panel);
    pnlTitle->setFrameShadow(QFrame::Raised);
    pnlTitle->setAutoFillBackground(true);
    pnlTitle->setBackgroundRole(QPalette::ToolTipBase);
    pnlTitle->setForegroundRole(QPalette::ToolTipText);
    topLayout->addWidget(pnlTitle);
    Panel1 = new QWidget(pnlTop);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(20);  // its buttons are 20 high: none is cut
    topLayout->addWidget(Panel1);
    // One row per button, pairing the member to fill with the object's method to call. Lefts are
    // 77 apart for a width of 75, which leaves a gap of 2.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        int left;
        void (TConceptoPersonalMasivo::*click)();
    } buttons[] = {
        {&btnTodos, "btnTodos", "&Todos", 7, &TConceptoPersonalMasivo::btnTodosClick},
        {&btnNinguno, "btnNinguno", "&Ninguno", 84, &TConceptoPersonalMasivo::btnNingunoClick},
        {&btnInvertir, "btnInvertir", "&Invertir", 161, &TConceptoPersonalMasivo::btnInvertirClick},
        {&btnDias, "btnDias", "&Dias", 238, &TConceptoPersonalMasivo::btnDiasClick},
        {&btnHoras, "btnHoras", "&Horas", 315, &TConceptoPersonalMasivo::btnHorasClick},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), Panel1);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(b.left, 0, 75, 20);
        // Copied because the table is local to the constructor, while the click handler runs long
        // after it is gone.
        const auto click = b.click;
        connect(button, &QPushButton::clicked, this, [this, click] { (object_->*click)(); });
        *b.button = button;
    }
    layout->addWidget(pnlTop);

    lstPersonal = new QListWidget(this);
    lstPersonal->setObjectName(QStringLiteral("lstPersonal"));
    lstPersonal->setUniformItemSizes(true);
    auto* listLayout = new QVBoxLayout();
    listLayout->setContentsMargins(3, 3, 3, 3);
    listLayout->addWidget(lstPersonal);
    layout->addLayout(listLayout, 1);
    // The signal also fires when code changes an item, so changes made during a refill are ignored
    // here.
    connect(lstPersonal, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_) object_->SetMarcado(lstPersonal->row(item), item->checkState() == Qt::Checked);
    });
    // the list first in the tab order, then the top panel
    setTabOrder(lstPersonal, pnlTop);
}

// With an unchanged row count the existing items are updated in place; otherwise the list is
// rebuilt. The flag is essential: setting the text of a new, still unticked item would otherwise
// reach SetMarcado and clear the employee's tick before it is read below.
void TConceptoPersonalMasivoFrame::ListadoCambiado() {
    filling_ = true;
    const std::vector<TEmpleadoListado>& listado = object_->Listado();
    const bool same = lstPersonal->count() == static_cast<int>(listado.size());
    if (!same) lstPersonal->clear();
    for (int i = 0; i < static_cast<int>(listado.size()); ++i) {
        // An item constructed with the list as parent appends itself and belongs to the list, so
        // creating them in order keeps row i equal to element i.
        QListWidgetItem* item = same ? lstPersonal->item(i) : new QListWidgetItem(lstPersonal);
        if (item->text() != listado[i].texto) item->setText(listado[i].texto);
        if (!same) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setSizeHint(QSize(0, 13));
        }
        item->setCheckState(listado[i].marcado ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void TConceptoPersonalMasivoFrame::SetListadoHabilitado(bool enabled) { lstPersonal->setEnabled(enabled); }

void TConceptoPersonalMasivoFrame::SetTitulo(const QString& text) { pnlTitle->setText(text); }

// Returns null when the object is not a mass concept process.
QObject* CreateConceptoPersonalMasivoFrame(TSystemObject* object) {
    auto* masivo = dynamic_cast<TConceptoPersonalMasivo*>(object);
    return masivo ? new TConceptoPersonalMasivoFrame(masivo) : nullptr;
}

}  // namespace tarvelo
