#pragma once
// TfrmChatRoom: one conversation inside the chat window: a caption with close and
// restore buttons, the read-only log, the input (150 characters, one line) and "Enviar".
// Docked it is 220 pixels wide at the left of the conversation area; restored it floats
// as a tool window that stays on top.
#include <QColor>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;
class QFrame;

namespace tarvelo {

// The input: no line breaks, at most 150 characters; Enter presses "Enviar".
class TChatInput : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TChatInput(QWidget* parent = nullptr);
    static constexpr int kMaxLength = 150;
    std::function<void()> OnEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void Clip();
};

class TfrmChatRoom : public QWidget {
    Q_OBJECT
public:
    static const QColor kOwnColour;      // blue
    static const QColor kPartnerColour;  // maroon
    static constexpr int kDockedWidth = 220;

    explicit TfrmChatRoom(QWidget* conversationArea);

    QString PartnerUuid() const { return partner_; }
    void SetPartner(const QString& uuid, const QString& caption);
    QString Caption() const;

    // A new line at the end of the log, as plain text in the colour, scrolled into view.
    void AddLine(const QString& text, const QColor& colour);
    QString LogText() const;

    bool IsActiveRoom() const { return active_; }
    void SetActiveCaption(bool active);
    bool IsFloating() const { return floating_; }
    void ToggleFloating();  // the restore button

    QTextEdit* ChatLog() const { return log_; }
    TChatInput* Input() const { return input_; }
    QPushButton* SendButton() const { return send_; }
    QToolButton* CloseButton() const { return close_; }
    QToolButton* RestoreButton() const { return restore_; }

    std::function<void(TfrmChatRoom*)> OnSend;      // "Enviar"
    std::function<void(TfrmChatRoom*)> OnActivate;  // caption, log or input entered, window activated
    std::function<void(TfrmChatRoom*)> OnClose;     // the close button, before the panel goes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* area_;
    QString partner_;
    QFrame* title_;
    QLabel* caption_;
    QToolButton* close_;
    QToolButton* restore_;
    QTextEdit* log_;
    TChatInput* input_;
    QPushButton* send_;
    bool active_ = false;
    bool floating_ = false;
};

}  // namespace tarvelo
