#pragma once
// The edit frames of the security classes, built in code with their controls named
// after their properties, and the password field of the users' frame.
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

class TSystemObject;

// Registers the frames ("<Class>_frm") of the security classes and the audit window
// as the way the audit action shows what it found. Once.
void RegisterSecurityFrames();

// A masked field for a new password. It never shows the stored value: the binding
// finds no row for it and only colours and locks it; what is typed goes to OnChange.
class TsoNewPassword : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoNewPassword(QWidget* parent = nullptr);
    QLineEdit* LineEdit() const { return edit_; }
    bool GetReadOnly() const override { return edit_->isReadOnly(); }
    void SetReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }
    void RefreshFromProperty() override {}
    std::function<void(const QString&)> OnChange;

private:
    QLineEdit* edit_;
};

// Places property controls on a frame, caption on the left, one under the other.
class TFramePlacer {
public:
    TFramePlacer(QWidget* frame, int left, int top, int labelWidth)
        : frame_(frame), left_(left), next_(top), labelWidth_(labelWidth) {}
    template <class C>
    C* Add(const QString& name, const QString& caption, int width, int height = 21) {
        auto* c = new C(frame_);
        c->setObjectName(name);
        c->SetCaption(caption);
        c->SetLabelWidth(labelWidth_);
        c->setGeometry(left_, next_, width, height);
        c->ArrangeControls();
        next_ += height + 4;
        return c;
    }
    // A control whose caption sits above it.
    template <class C>
    C* AddTop(const QString& name, const QString& caption, int width, int height) {
        auto* c = new C(frame_);
        c->setObjectName(name);
        c->SetCaption(caption);
        c->SetLabelLayout(llTop);
        c->setGeometry(left_, next_, width, height);
        c->ArrangeControls();
        next_ += height + 4;
        return c;
    }
    void Skip(int height) { next_ += height; }
    int Next() const { return next_; }

private:
    QWidget* frame_;
    int left_;
    int next_;
    int labelWidth_;
};

// The frames, for the registration and the tests.
QWidget* CreateUsuariosFrame(TSystemObject* object);
QWidget* CreatePerfilesFrame(TSystemObject* object);
QWidget* CreateTareasFrame(TSystemObject* object);
QWidget* CreateChangeUserPasswordFrame(TSystemObject* object);
QWidget* CreateSolicitudDeSistemaFrame(TSystemObject* object);
QWidget* CreateSolicitudDeSistemaNovedadFrame(TSystemObject* object);

}  // namespace tarvelo
