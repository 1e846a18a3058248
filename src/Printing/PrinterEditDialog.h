#pragma once
// The dialog that edits one entry of the printer table, built at run time.
#include <QDialog>
#include <array>

#include "Printing/PrinterTable.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tarvelo {

class TPrinterEditDialog : public QDialog {
    Q_OBJECT
public:
    // `currentEscapes`: what "Custom" fills the escape edits with (the job's own).
    TPrinterEditDialog(const TQmPrn& entry, const TEscapes& currentEscapes, QWidget* parent = nullptr);

    TQmPrn Edited() const;  // what the fields hold now
    bool Advanced() const { return advanced_; }
    QPushButton* AdvancedButton() const { return advancedButton_; }
    QComboBox* FastModel() const { return fastModel_; }
    QLineEdit* EscapeEdit(int escape) const { return escapeEdits_[escape]; }

    void ToggleAdvanced();        // "&Avanzado >>" / "<< Est&andar"
    void ChooseModel(int index);  // as the operator picking a model in the list

private:
    TEscapes currentEscapes_;
    bool advanced_ = false;
    QPushButton* advancedButton_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* winModel_ = nullptr;
    QComboBox* fastModel_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* marginTop_ = nullptr;
    QLineEdit* marginBottom_ = nullptr;
    QRadioButton* fast_ = nullptr;
    QRadioButton* windows_ = nullptr;
    QWidget* escapePanel_ = nullptr;
    std::array<QLineEdit*, kEscapeCount> escapeEdits_{};
};

}  // namespace tarvelo
