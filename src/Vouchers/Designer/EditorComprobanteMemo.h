#pragma once
// The memo editor: the text of a multi-line free text, one line of the memo per segment
// of the item's TEXT (segments separated by '|', as the voucher prints them).
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace tarvelo {

class TEditorComprobanteMemo : public QDialog {
    Q_OBJECT
public:
    explicit TEditorComprobanteMemo(QWidget* parent = nullptr);

    // Empties the memo and shows one line per segment of Text.
    void SetText(const QString& Text);
    // The memo's lines joined by '|'; empty for an empty memo.
    QString GetText() const;

    QPlainTextEdit* Memo() const { return memo_; }
    QPushButton* BtnAceptar() const { return aceptar_; }
    QPushButton* BtnCancelar() const { return cancelar_; }

    // Shows the editor modally on Text; true, with Text replaced by the edited text,
    // when it closed with "&Aceptar".
    static bool Edit(QWidget* parent, QString& Text);

private:
    QPlainTextEdit* memo_;
    QPushButton* aceptar_;
    QPushButton* cancelar_;
};

}  // namespace tarvelo
