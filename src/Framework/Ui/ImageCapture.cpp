/*
 * Delivers still pictures from a camera through Qt Multimedia, or reports that there is no device
 * when the build lacks it. A capture session feeds a video sink, whose signal keeps the latest
 * frame for CurrentFrame to return. Callers reach all this through CaptureBackend(), which answers
 * the default backend until another is installed.
 */
#include "Framework/Ui/ImageCapture.h"

#ifdef TARVELO_HAVE_CAMERA
#include <QCamera>
#include <QCameraDevice>
#include <QInputDialog>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace tarvelo {

namespace {

#ifdef TARVELO_HAVE_CAMERA
class TQtCameraCapture : public IImageCapture {
public:
    TQtCameraCapture() {
        session_.setVideoSink(&sink_);
        // The sink is both sender and context, so the connection ends with it and the lambda
        // cannot outlive the capture object that holds the sink.
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_,
                         [this](const QVideoFrame& frame) { last_ = frame.toImage(); });
    }
    ~TQtCameraCapture() override { Stop(); }

    bool Start() override {
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        if (devices.isEmpty()) return false;
        QCameraDevice device = QMediaDevices::defaultVideoInput();
        // The device picked in ShowSourceDialog wins while it is still connected; otherwise the
        // system's default stays.
        for (const QCameraDevice& d : devices)
            if (d.id() == chosen_) device = d;
        return StartOn(device);
    }

    void Stop() override {
        if (camera_) camera_->stop();
        // The session lets go of the camera before reset() destroys it.
        session_.setCamera(nullptr);
        camera_.reset();
    }

    QImage CurrentFrame() override { return last_; }

    void ShowSourceDialog(QWidget* parent) override {
        const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
        if (devices.isEmpty()) return;
        QStringList names;
        for (const QCameraDevice& d : devices) names << d.description();
        bool ok = false;
        const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Fuente de captura"),
                                                     QStringLiteral("Cámara o scanner:"), names, 0, false, &ok);
        if (!ok) return;
        // The list shows descriptions only, so of two devices with the same description the first
        // is taken.
        const int index = names.indexOf(chosen);
        if (index < 0) return;
        // Kept by id rather than by position, so a later Start finds the device again even when
        // the list has changed.
        chosen_ = devices[index].id();
        Stop();
        StartOn(devices[index]);
    }

private:
    bool StartOn(const QCameraDevice& device) {
        camera_ = std::make_unique<QCamera>(device);
        session_.setCamera(camera_.get());
        camera_->start();
        // Only an error already known right after start() makes this false.
        return camera_->error() == QCamera::NoError;
    }

    QMediaCaptureSession session_;
    QVideoSink sink_;
    std::unique_ptr<QCamera> camera_;
    QByteArray chosen_;
    QImage last_;
};

class TQtCaptureBackend : public ICaptureBackend {
public:
    bool HasDevice() override { return !QMediaDevices::videoInputs().isEmpty(); }
    std::unique_ptr<IImageCapture> CreateCapture() override { return std::make_unique<TQtCameraCapture>(); }
};
#else
class TQtCaptureBackend : public ICaptureBackend {
public:
    bool HasDevice() override { return false; }
    std::unique_ptr<IImageCapture> CreateCapture() override { return nullptr; }
};
#endif

TQtCaptureBackend g_defaultBackend;
ICaptureBackend* g_backend = &g_defaultBackend;

}  // namespace

ICaptureBackend& CaptureBackend() { return *g_backend; }

// The pointer is not owned: an installed backend must outlive its use or be replaced with nullptr
// first.
void SetCaptureBackend(ICaptureBackend* backend) { g_backend = backend ? backend : &g_defaultBackend; }

bool CameraSupportBuilt() {
#ifdef TARVELO_HAVE_CAMERA
    return true;
#else
    return false;
#endif
}

}  // namespace tarvelo
