#pragma once
// The image control: one JPEG picture shown scaled, with a bar of buttons to view it,
// open it from a file, paste it, remove it or take it from a camera or scanner.
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>

#include "Framework/Ui/ImageCapture.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

enum TsoImageMode { simOpenOrCapture, simOpenOnly, simNoControls };

enum TImageButton {
    ibView,
    ibOpen,
    ibPaste,
    ibClear,
    ibCaptureStart,
    ibCaptureOk,
    ibCaptureCancel,
    ibCaptureSource,
    kImageButtonCount
};

struct TImageButtonState {
    bool enabled = false;
    bool visible = false;
};

struct TImageButtonStates {
    std::array<TImageButtonState, kImageButtonCount> buttons;
    bool barVisible = false;
};

// Which buttons the operator may use (UpdateButtons).
TImageButtonStates ImageButtonStates(TsoImageMode mode, bool readOnly, bool capturing, bool hasDevice);

extern const QString kCaptureStartError;  // "No se ha podido inicializar el dispositivo..."

// A JPEG picture kept as its bytes: loading a JPEG keeps them as they are; pictures of
// other kinds are compressed at the given quality.
class TJpegImage {
public:
    bool IsEmpty() const { return bytes_.isEmpty(); }
    const QByteArray& Bytes() const { return bytes_; }
    void LoadFromBytes(const QByteArray& bytes);
    void CompressFrom(const QImage& image);
    void Clear();
    QImage Decode() const;
    int CompressionQuality = 100;
    std::function<void()> OnChange;

private:
    void Changed();
    QByteArray bytes_;
};

// The picture, scaled into its rectangle.
class TPictureView : public QWidget {
    Q_OBJECT
public:
    explicit TPictureView(QWidget* parent = nullptr);
    QImage Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    bool Stretched = true;
    bool ProportionalStretch = true;
    QRect PictureRect() const;  // where the picture is drawn

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage picture_;
};

class TsoImage : public TsoProperty {
    Q_OBJECT
public:
    explicit TsoImage(QWidget* parent = nullptr);
    ~TsoImage() override;

    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool Capturing() const { return capturing_; }
    TsoImageMode EditMode() const { return mode_; }
    void SetEditMode(TsoImageMode mode);
    TJpegImage& Jpeg() { return jpeg_; }
    bool Stretched() const { return picture_->Stretched; }
    void SetStretched(bool stretched);
    bool ProportionalStretch() const { return picture_->ProportionalStretch; }
    void SetProportionalStretch(bool proportional);
    // The user replaced the picture (open, paste, clear, capture).
    TNotifyEvent OnChange;

    void ViewPicture();
    void OpenPicture();
    // The work of OpenPicture once a file is chosen; false (with a message) when the
    // file cannot be read as a picture. A JPEG file's bytes are kept unchanged.
    bool LoadPictureFile(const QString& path);
    void PastePicture();
    void ClearPicture();
    void StartCapture();
    void GrabFrame();
    void AcceptCapture();
    void CancelCapture();
    void SelectCaptureSource();
    // The full-screen window of ViewPicture, not shown yet.
    QDialog* CreateViewWindow();

    // Asked once per run; SetCaptureBackend makes the next control ask again.
    static bool HasCaptureDevice();
    static void ForgetCaptureDevice();

    QToolButton* Button(TImageButton button) const { return buttons_[button]; }
    QWidget* ButtonBar() const { return bar_; }
    TPictureView* PictureView() const { return picture_; }
    QTimer* CaptureTimer() const { return timer_; }

    void RefreshFromProperty() override;

private:
    void UpdateButtons();
    void ShowPicture();
    void StopCapture();
    TJpegImage jpeg_;
    QWidget* bar_ = nullptr;
    TPictureView* picture_ = nullptr;
    std::array<QToolButton*, kImageButtonCount> buttons_{};
    TsoImageMode mode_ = simOpenOrCapture;
    bool readOnly_ = false;
    bool capturing_ = false;
    bool showing_ = false;
    bool grabbed_ = false;  // a frame of the running capture is shown
    std::unique_ptr<IImageCapture> capture_;
    QTimer* timer_ = nullptr;
};

}  // namespace tarvelo
