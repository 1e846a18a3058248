#pragma once
// A label that behaves like a link: blue and underlined under a pointing hand; a
// click opens its URL (or its caption when the URL is blank); the font takes the
// active colour while the left button is held; a "Copy" item copies the caption.
#include <QColor>
#include <QLabel>
#include <functional>

class QMenu;

namespace tarvelo {

class TUrlLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString URL READ Url WRITE SetUrl)
    Q_PROPERTY(QColor ActiveColor READ ActiveColor WRITE SetActiveColor)
public:
    explicit TUrlLabel(QWidget* parent = nullptr);

    QString Url() const { return url_; }
    void SetUrl(const QString& url) { url_ = url; }
    QColor ActiveColor() const { return activeColor_; }
    void SetActiveColor(const QColor& colour) { activeColor_ = colour; }
    QColor FontColor() const;
    QMenu* PopupMenu() const { return popup_; }

    // What a click opens: the trimmed URL, else the trimmed caption; empty for none.
    QString Target() const;
    void Click();
    void Copy();
    // How a target is opened (the desktop's handler); tests replace it.
    static std::function<void(const QString&)>& Opener();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetFontColor(const QColor& colour);
    QString url_;
    QColor activeColor_;
    QColor savedColour_;
    bool pressed_ = false;
    QMenu* popup_;
};

}  // namespace tarvelo
