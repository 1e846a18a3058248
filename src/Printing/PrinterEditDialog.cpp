/*
 * Lets the operator edit a copy of one printer entry in a dialog laid out at fixed pixel
 * positions. The constructor fills the fields from the entry and Edited reads them back into a new
 * one, so the caller's entry stays as it was until the caller stores the result. The escape edits
 * sit in a panel to the right of the visible area, which ToggleAdvanced uncovers by widening the
 * window. Model and escapes are linked both ways: ChooseModel fills the edits, and typing in one
 * of them turns the model into "Custom".
 */
#include "Printing/PrinterEditDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Platform/Print/Printers.h"

namespace tarvelo {

namespace {

constexpr int kWidth = 311;  // the general panel: fields end at 303
constexpr int kHeight = 283;
constexpr int kTopPanel = 35;
constexpr int kEscapeWidth = 249;
// One pixel more than the escape panel: the window grows from 311 to 561, and the panel ends at
// 560.
constexpr int kWiden = 250;

// Labels and object names follow the order of TEscape, because one index picks the label, the
// name, the edit and the entry's escape. A missing string would leave a null pointer at the end.
const char* const kEscapeLabels[kEscapeCount] = {
    "Normal:",        "Negrita:",       "Doble ancho ON:", "Doble ancho OFF:", "Italica:",        "Subrayado ON:",
    "Subrayado OFF:", "Comprimido ON:", "Comprimido OFF:", "Configuracion:",   "Inicializacion:", "Longitud de hoja:"};
const char* const kEscapeNames[kEscapeCount] = {"ePRNNormal",  "ePRNBold",    "ePRNWideON",   "ePRNWideOFF",
                                                "ePRNItalics", "ePRNULineON", "ePRNULineOFF", "ePRNCompON",
                                                "ePRNCompOFF", "ePRNSetup",   "ePRNReset",    "ePRNSelLength"};

QLabel* Label(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Works for any widget that can be built from a parent alone. The height comes from the widget's
// style, the rest from the caller.
template <class T>
T* Field(QWidget* parent, int left, int top, int width) {
    auto* field = new T(parent);
    field->setGeometry(left, top, width, field->sizeHint().height());
    return field;
}

// Blank text, "12a" or a number too large for int reads as 0; "-3" is accepted as -3.
int ReadNumber(const QLineEdit* edit) {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Moves the window sideways only. On a screen from 0 to 1919 the centre is 959, so a window 561
// wide goes to 959 - 280 = 679.
void CentreHorizontally(QWidget* window) {
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center().x() - window->width() / 2, window->y());
}

}  // namespace

TPrinterEditDialog::TPrinterEditDialog(const TQmPrn& entry, const TEscapes& currentEscapes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      currentEscapes_(currentEscapes) {
    setWindowTitle(QStringLiteral("Editando una impresora"));
    setFixedSize(kWidth, kHeight);

    auto* top = new QWidget(this);
    top->setGeometry(0, 0, kWidth, kTopPanel);
    auto* ok = new QPushButton(QStringLiteral("OK"), top);
    ok->setGeometry(5, 5, 75, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), top);
    cancel->setGeometry(85, 5, 75, 25);
    advancedButton_ = new QPushButton(QStringLiteral("&Avanzado >>"), top);
    // Measured from the narrow width, so the button stays in place when the window widens.
    advancedButton_->setGeometry(kWidth - 5 - 90, 5, 90, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(advancedButton_, &QPushButton::clicked, this, &TPrinterEditDialog::ToggleAdvanced);

    auto* general = new QWidget(this);
    general->setGeometry(0, kTopPanel + 1, kWidth, kHeight - kTopPanel - 1);
    Label(general, QStringLiteral("Nombre:"), 8, 10);
    name_ = Field<QLineEdit>(general, 103, 6, 200);
    name_->setText(entry.Name);
    Label(general, QStringLiteral("Modelo (Windows):"), 8, 35);
    winModel_ = Field<QComboBox>(general, 103, 31, 200);
    winModel_->setEditable(true);
    winModel_->addItems(Printers().Names());
    // In an editable box this sets the text even when the list lacks it, so an entry keeps the
    // name of a printer that is not installed here.
    winModel_->setCurrentText(entry.WinModel);
    Label(general, QStringLiteral("Modelo (Rápido):"), 8, 60);
    fastModel_ = Field<QComboBox>(general, 103, 56, 200);
    fastModel_->setObjectName(QStringLiteral("FastModel"));
    fastModel_->setEditable(true);
    fastModel_->addItems(ModelNames());
    fastModel_->setCurrentText(entry.FastModel);
    // activated comes from the operator's choice and not from setCurrentText, so loading an entry
    // leaves its stored escapes alone.
    connect(fastModel_, qOverload<int>(&QComboBox::activated), this, &TPrinterEditDialog::ChooseModel);
    Label(general, QStringLiteral("Puerto (Rápido):"), 8, 85);
    port_ = Field<QLineEdit>(general, 103, 81, 200);
    port_->setText(entry.FastPort);
    Label(general, QStringLiteral("Margen superior:"), 8, 110);
    marginTop_ = Field<QLineEdit>(general, 103, 106, 200);
    marginTop_->setText(QString::number(entry.MarginTop));
    Label(general, QStringLiteral("Margen inferior:"), 8, 135);
    marginBottom_ = Field<QLineEdit>(general, 103, 131, 200);
    marginBottom_->setText(QString::number(entry.MarginBottom));
    auto* mode = new QGroupBox(QStringLiteral("Modo por omisión"), general);
    mode->setGeometry(8, 156, 295, 60);
    auto* modeLayout = new QVBoxLayout(mode);
    // Both buttons share a parent, so checking one unchecks the other and Edited needs to ask only
    // one of them.
    fast_ = new QRadioButton(QStringLiteral("Rápido"), mode);
    windows_ = new QRadioButton(QStringLiteral("Windows"), mode);
    modeLayout->addWidget(fast_);
    modeLayout->addWidget(windows_);
    (entry.Mode ? windows_ : fast_)->setChecked(true);

    escapePanel_ = new QWidget(this);
    // Placed just beyond the right edge of the narrow window.
    escapePanel_->setGeometry(kWidth, 0, kEscapeWidth, kHeight);
    for (int e = 0; e < kEscapeCount; ++e) {
        Label(escapePanel_, QString::fromUtf8(kEscapeLabels[e]), 8, 10 + 20 * e);
        QLineEdit* edit = Field<QLineEdit>(escapePanel_, 103, 6 + 20 * e, 136);
        // Rows are 20 pixels apart, and the style's own height could make them overlap. The last
        // edit runs from 226 to 245, within the window's 283.
        edit->setFixedHeight(19);
        edit->setObjectName(QString::fromLatin1(kEscapeNames[e]));
        edit->setText(entry.Escapes[e]);
        // Only the operator's typing makes the model a custom one.
        connect(edit, &QLineEdit::textEdited, this, [this] { fastModel_->setCurrentText(QStringLiteral("Custom")); });
        escapeEdits_[e] = edit;
    }
    // An explicit hide keeps the panel hidden when the dialog itself is shown.
    escapePanel_->hide();
    name_->setFocus();
}

void TPrinterEditDialog::ToggleAdvanced() {
    advanced_ = !advanced_;
    escapePanel_->setVisible(advanced_);
    advancedButton_->setText(advanced_ ? QStringLiteral("<< Est&andar") : QStringLiteral("&Avanzado >>"));
    // The size is fixed, so it has to be set anew at each toggle: 311 to 561 and back.
    setFixedSize(width() + (advanced_ ? kWiden : -kWiden), height());
    CentreHorizontally(this);
}

void TPrinterEditDialog::ChooseModel(int index) {
    const QString name = fastModel_->itemText(index);
    TModelo model;
    // The box is editable, so its list can hold a name that no model has; the escapes then stay as
    // they are.
    if (!ModelByName(name, &model)) return;
    const TEscapes escapes = model == Custom ? currentEscapes_ : BuiltInEscapes(model);
    // setText does not emit textEdited, so filling the edits does not switch the model to
    // "Custom".
    for (int e = 0; e < kEscapeCount; ++e) escapeEdits_[e]->setText(escapes[e]);
    // Needed when the method is called directly; after a choice in the list the index is already
    // current.
    fastModel_->setCurrentIndex(index);
}

// Takes the texts as typed, with no trimming or checking of names and escapes; unreadable margins
// become 0. Mode is true for Windows and false for fast mode.
TQmPrn TPrinterEditDialog::Edited() const {
    TQmPrn edited;
    edited.Name = name_->text();
    edited.WinModel = winModel_->currentText();
    edited.FastModel = fastModel_->currentText();
    edited.FastPort = port_->text();
    edited.MarginTop = ReadNumber(marginTop_);
    edited.MarginBottom = ReadNumber(marginBottom_);
    edited.Mode = windows_->isChecked();
    for (int e = 0; e < kEscapeCount; ++e) edited.Escapes[e] = escapeEdits_[e]->text();
    return edited;
}

}  // namespace tarvelo
