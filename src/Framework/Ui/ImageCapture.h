#pragma once
// Pictures from a camera or scanner for the image control. The control only sees
// this interface; the program's backend uses Qt Multimedia when the build has it
// (TARVELO_HAVE_CAMERA) and answers "no device" otherwise. Frames go straight from
// the device to the control: the operator's clipboard is never used.
#include <QImage>
#include <memory>

class QWidget;

namespace tarvelo {

class IImageCapture {
public:
    virtual ~IImageCapture() = default;
    // Connects to the device and starts the live picture; false when it cannot.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // The latest frame; null while none has arrived.
    virtual QImage CurrentFrame() = 0;
    // Lets the operator choose the device (camera or scanner).
    virtual void ShowSourceDialog(QWidget* parent) = 0;
};

class ICaptureBackend {
public:
    virtual ~ICaptureBackend() = default;
    virtual bool HasDevice() = 0;
    virtual std::unique_ptr<IImageCapture> CreateCapture() = 0;
};

// The backend in use; never null. SetCaptureBackend(nullptr) restores the default.
ICaptureBackend& CaptureBackend();
void SetCaptureBackend(ICaptureBackend* backend);
// Whether the build can reach cameras at all.
bool CameraSupportBuilt();

}  // namespace tarvelo
