/*
 * Shows a picture held as JPEG bytes, with a row of buttons to view, open, paste, clear or capture
 * one. jpeg_ is the stored value and picture_ only what is on screen: a change of the bytes calls
 * ShowPicture(), which decodes them into the view. During a capture a timer puts frames straight
 * into the view, so accepting compresses the last one into jpeg_ and cancelling shows the stored
 * picture again. ImageButtonStates() derives the buttons from mode, read-only state, capture state
 * and device. The control's OnChange reports changes made through its buttons, while loading from
 * the property raises none.
 */
#include "Framework/Ui/SoImage.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/FileDialogs.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/WindowHelpers.h"

namespace tarvelo {

const QString kCaptureStartError = QStringLiteral("No se ha podido inicializar el dispositivo de captura de imagenes.");

// Works from its arguments alone; each pair is enabled, then visible. With simOpenOrCapture, a
// device and no read-only, the idle control offers Open, Paste, Clear and Start; while capturing
// these are disabled and OK, Cancel and Source take over. Whether there is a picture is not looked
// at, so the View button is adjusted for that elsewhere.
TImageButtonStates ImageButtonStates(TsoImageMode mode, bool readOnly, bool capturing, bool hasDevice) {
    TImageButtonStates s;
    const bool withBar = mode == simOpenOrCapture || mode == simOpenOnly;
    const bool withCapture = mode == simOpenOrCapture;
    s.barVisible = withBar;
    s.buttons[ibView] = {!capturing, true};
    for (TImageButton b : {ibOpen, ibPaste, ibClear}) s.buttons[b] = {!readOnly && !capturing, withBar};
    s.buttons[ibCaptureStart] = {!readOnly && !capturing && hasDevice, withCapture};
    for (TImageButton b : {ibCaptureOk, ibCaptureCancel, ibCaptureSource})
        s.buttons[b] = {!readOnly && capturing && hasDevice, withCapture};
    return s;
}

// ---------------------------------------------------------------- TJpegImage

void TJpegImage::LoadFromBytes(const QByteArray& bytes) {
    // The bytes are taken without a check; Decode() gives a null image if they are no JPEG.
    bytes_ = bytes;
    Changed();
}

// The result is built in a local array, and OnChange runs in every case. A null image or a failed
// write leaves no bytes, which a caller can tell from IsEmpty().
void TJpegImage::CompressFrom(const QImage& image) {
    QByteArray bytes;
    if (!image.isNull()) {
        // JPEG has no transparency: transparent parts become white, not black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            // The inner block ends the painter before the writer reads the image it paints on.
            QPainter p(&flat);
            p.drawImage(0, 0, image);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(CompressionQuality);
        if (!writer.write(flat)) bytes.clear();
    }
    bytes_ = bytes;
    Changed();
}

void TJpegImage::Clear() {
    bytes_.clear();
    Changed();
}

QImage TJpegImage::Decode() const {
    if (bytes_.isEmpty()) return QImage();
    return QImage::fromData(bytes_, "JPEG");
}

void TJpegImage::Changed() {
    if (OnChange) OnChange();
}

// ---------------------------------------------------------------- TPictureView

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {}

void TPictureView::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

// Unstretched pictures keep their size at the top left corner, and a plain stretch fills the
// widget. A proportional one is fitted and centred: 400 x 200 in a widget of 200 x 200 becomes 200
// x 100 at (0, 50).
QRect TPictureView::PictureRect() const {
    if (picture_.isNull()) return QRect();
    if (!Stretched) return QRect(QPoint(0, 0), picture_.size());
    if (!ProportionalStretch) return rect();
    QSize s = picture_.size();
    s.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void TPictureView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(PictureRect(), picture_);
}

// ---------------------------------------------------------------- TsoImage

namespace {
struct TButtonSpec {
    const char* glyph;
    const char* hint;
};
// Row i describes button i, so the rows must follow the order of the TImageButton values; a moved
// row would give a button the icon and hint of another.
const TButtonSpec kButtons[kImageButtonCount] = {
    {"SOIMAGEVIEW", "Ver Imagen"},
    {"SOIMAGEOPEN", "Abrir imagen de archivo"},
    {"SOIMAGEPASTE", "Pegar imagen del portapapeles"},
    {"SOIMAGECLEAR", "Eliminar la imagen"},
    {"SOIMAGECAPTURESTART", "Comenzar captura de imagen de camara o scanner"},
    {"SOIMAGECAPTUREOK", "Capturar imagen actual"},
    {"SOIMAGECAPTURECANCEL", "Cancelar la captura de imagen"},
    {"SOIMAGECAPTURESOURCE", "Seleccionar fuente de captura (cámara o scanner)"},
};
constexpr int kSpeedButtonWidth = 23;
constexpr int kSpeedButtonHeight = 22;

std::optional<bool>& CachedDevice() {
    static std::optional<bool> answer;
    return answer;
}
}  // namespace

// The backend is asked once and the answer shared by all controls, so a device connected later
// goes unnoticed here until ForgetCaptureDevice() is called.
bool TsoImage::HasCaptureDevice() {
    auto& cached = CachedDevice();
    if (!cached) cached = CaptureBackend().HasDevice();
    return *cached;
}

void TsoImage::ForgetCaptureDevice() { CachedDevice().reset(); }

TsoImage::TsoImage(QWidget* parent) : TsoProperty(parent) {
    auto* panel = new QWidget();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QWidget(panel);
    bar_->setFixedHeight(25);
    layout->addWidget(bar_);
    picture_ = new TPictureView(panel);
    layout->addWidget(picture_, 1);

    const bool hasDevice = HasCaptureDevice();
    for (int i = 0; i < kImageButtonCount; ++i) {
        auto* b = new QToolButton(bar_);
        b->setIcon(Glyph(QString::fromLatin1(kButtons[i].glyph)));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QString::fromUtf8(kButtons[i].hint));
        b->setFocusPolicy(Qt::NoFocus);
        // The bar has no layout: places are fixed by index, button 3 at x = 69, so a hidden button
        // leaves its gap.
        b->setGeometry(i * kSpeedButtonWidth, 0, kSpeedButtonWidth, kSpeedButtonHeight);
        buttons_[i] = b;
    }
    connect(buttons_[ibView], &QToolButton::clicked, this, [this] { ViewPicture(); });
    connect(buttons_[ibOpen], &QToolButton::clicked, this, [this] { OpenPicture(); });
    connect(buttons_[ibPaste], &QToolButton::clicked, this, [this] { PastePicture(); });
    connect(buttons_[ibClear], &QToolButton::clicked, this, [this] { ClearPicture(); });
    connect(buttons_[ibCaptureStart], &QToolButton::clicked, this, [this] { StartCapture(); });
    connect(buttons_[ibCaptureOk], &QToolButton::clicked, this, [this] { AcceptCapture(); });
    connect(buttons_[ibCaptureCancel], &QToolButton::clicked, this, [this] { CancelCapture(); });
    connect(buttons_[ibCaptureSource], &QToolButton::clicked, this, [this] { SelectCaptureSource(); });
    buttons_[ibCaptureStart]->setEnabled(hasDevice);
    for (TImageButton b : {ibCaptureOk, ibCaptureCancel, ibCaptureSource}) buttons_[b]->setEnabled(false);

    jpeg_.OnChange = [this] { ShowPicture(); };
    panel->resize(kSpeedButtonWidth * kImageButtonCount, 160);
    SetEditor(panel);
    SetLabelLayout(llTop);
    ArrangeControls();
}

TsoImage::~TsoImage() {
    // The timer and the capture go first, and the callback is dropped so that jpeg_ cannot call
    // into a control that is being destroyed.
    StopCapture();
    jpeg_.OnChange = nullptr;
}

void TsoImage::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    UpdateButtons();
}

void TsoImage::SetEditMode(TsoImageMode mode) {
    mode_ = mode;
    UpdateButtons();
}

void TsoImage::SetStretched(bool stretched) {
    picture_->Stretched = stretched;
    picture_->update();
}

void TsoImage::SetProportionalStretch(bool proportional) {
    picture_->ProportionalStretch = proportional;
    picture_->update();
}

void TsoImage::UpdateButtons() {
    const TImageButtonStates s = ImageButtonStates(mode_, readOnly_, capturing_, HasCaptureDevice());
    bar_->setVisible(s.barVisible);
    for (int i = 0; i < kImageButtonCount; ++i) {
        buttons_[i]->setEnabled(s.buttons[i].enabled);
        buttons_[i]->setVisible(s.buttons[i].visible);
    }
}

void TsoImage::ShowPicture() {
    if (showing_) return;
    showing_ = true;
    buttons_[ibView]->setEnabled(!jpeg_.IsEmpty());
    picture_->SetPicture(jpeg_.IsEmpty() ? QImage() : jpeg_.Decode());
    showing_ = false;
}

// The control is the parent, but the caller owns the window: ViewPicture() deletes it through a
// unique_ptr, which also takes it off the parent's list of children.
QDialog* TsoImage::CreateViewWindow() {
    auto* window = new QDialog(this);
    window->setWindowTitle(Caption().isEmpty() ? QStringLiteral("Imagen") : Caption());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(window);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->setFixedHeight(26);
    auto* close = new QToolButton(top);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setIcon(Glyph(QStringLiteral("SOIMAGECLOSE")));
    close->setToolTip(QStringLiteral("Cerrar"));
    close->setGeometry(0, 0, kSpeedButtonWidth, kSpeedButtonHeight + 2);
    connect(close, &QToolButton::clicked, window, &QDialog::reject);
    layout->addWidget(top);
    auto* scroll = new QScrollArea(window);
    auto* image = new QLabel();
    image->setObjectName(QStringLiteral("imgPicture"));
    const QImage shown = picture_->Picture();
    image->setPixmap(QPixmap::fromImage(shown));
    image->setScaledContents(true);
    // Full size rather than the size of the view, so the scroll area can move over a large
    // picture.
    image->resize(shown.size());
    scroll->setWidget(image);
    layout->addWidget(scroll, 1);
    MaximizeInWorkArea(window);
    return window;
}

void TsoImage::ViewPicture() {
    if (jpeg_.IsEmpty()) return;
    std::unique_ptr<QDialog> window(CreateViewWindow());
    window->exec();
}

void TsoImage::OpenPicture() {
    // every way of changing the picture holds still while the control is read-only
    if (readOnly_) return;
    const QString path =
        AskFileToOpen(this, QStringLiteral("Abrir imagen"), QString(),
                      QStringLiteral("Imágenes (*.jpg *.jpeg *.bmp *.png *.gif);;Todos los archivos (*)"));
    if (path.isEmpty()) return;
    LoadPictureFile(path);
}

bool TsoImage::LoadPictureFile(const QString& path) {
    const QString suffix = QStringLiteral(".") + QFileInfo(path).suffix().toUpper();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorMessage(QStringLiteral("No se pudo abrir el archivo de imagen:\r") + path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The extension, upper-cased above, chooses the path, so photo.jpg and photo.JPG go the same
    // way. A JPEG is decoded only to test it; other files are recognised by their content and
    // compressed.
    if (suffix == QLatin1String(".JPG") || suffix == QLatin1String(".JPEG")) {
        // Kept as they are: no decoding and compressing again.
        if (QImage::fromData(bytes, "JPEG").isNull()) {
            ErrorMessage(QStringLiteral("El archivo no contiene una imagen JPEG válida:\r") + path);
            return false;
        }
        jpeg_.LoadFromBytes(bytes);
    } else {
        const QImage image = QImage::fromData(bytes);
        if (image.isNull()) {
            ErrorMessage(QStringLiteral("El archivo no contiene una imagen que se pueda leer:\r") + path);
            return false;
        }
        jpeg_.CompressFrom(image);
        if (jpeg_.IsEmpty()) {
            ErrorMessage(QStringLiteral("No se pudo convertir la imagen a JPEG:\r") + path);
            return false;
        }
    }
    if (OnChange) OnChange(this);
    buttons_[ibView]->setEnabled(!jpeg_.IsEmpty());
    return true;
}

void TsoImage::PastePicture() {
    if (readOnly_) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return;
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) return;
    picture_->SetPicture(image);
    // This calls ShowPicture() through jpeg_.OnChange, so the view ends up with the compressed
    // picture that is stored, not the clipboard original.
    jpeg_.CompressFrom(image);
    if (OnChange) OnChange(this);
    buttons_[ibView]->setEnabled(!jpeg_.IsEmpty());
}

void TsoImage::ClearPicture() {
    if (readOnly_) return;
    if (jpeg_.IsEmpty()) return;
    jpeg_.Clear();
    picture_->SetPicture(QImage());
    if (OnChange) OnChange(this);
    buttons_[ibView]->setEnabled(false);
}

void TsoImage::StopCapture() {
    // The timer goes before the capture, so no tick can ask a capture that is gone. Both steps
    // skip what is missing, which allows a call with nothing running; capturing_ and the buttons
    // are left to the caller.
    if (timer_) {
        timer_->stop();
        delete timer_;
        timer_ = nullptr;
    }
    if (capture_) {
        capture_->Stop();
        capture_.reset();
    }
}

void TsoImage::StartCapture() {
    if (readOnly_) return;
    StopCapture();
    try {
        capture_ = CaptureBackend().CreateCapture();
        // The backend is asked directly, not through the cached answer, and Start() runs only if
        // there is a capture object and a device. Only success sets capturing_.
        if (capture_ && CaptureBackend().HasDevice() && capture_->Start()) {
            timer_ = new QTimer(this);
            timer_->setInterval(250);
            connect(timer_, &QTimer::timeout, this, [this] { GrabFrame(); });
            timer_->start();
            grabbed_ = false;
            capturing_ = true;
            UpdateButtons();
        } else {
            // A driver that does not connect: nothing is said, nothing changes.
            capture_.reset();
        }
    } catch (...) {
        ErrorMessage(kCaptureStartError);
        capture_.reset();
        if (timer_) {
            delete timer_;
            timer_ = nullptr;
        }
        capturing_ = false;
    }
}

void TsoImage::GrabFrame() {
    if (!capture_ || !timer_) return;
    // The timer rests while a frame is fetched, so a slow device is not asked again meanwhile; the
    // next tick comes about 250 ms after the fetch ends. A null frame leaves the last one on
    // screen.
    timer_->stop();
    const QImage frame = capture_->CurrentFrame();
    if (!frame.isNull()) {
        picture_->SetPicture(frame);
        grabbed_ = true;
    }
    timer_->start();
}

void TsoImage::AcceptCapture() {
    if (!capturing_) return;
    if (timer_) timer_->stop();
    // The last frame shown; with none yet, the picture stays as it was.
    const QImage last = grabbed_ ? picture_->Picture() : QImage();
    StopCapture();
    capturing_ = false;
    if (!last.isNull()) jpeg_.CompressFrom(last);
    ShowPicture();
    UpdateButtons();
    if (OnChange) OnChange(this);
    // UpdateButtons() has just enabled the View button without looking at the picture, so an empty
    // one switches it off again.
    buttons_[ibView]->setEnabled(!jpeg_.IsEmpty());
}

void TsoImage::CancelCapture() {
    if (!capturing_) return;
    StopCapture();
    capturing_ = false;
    // The frames had replaced the picture on screen but not the bytes, so decoding these again
    // undoes the capture.
    ShowPicture();
    UpdateButtons();
}

void TsoImage::SelectCaptureSource() {
    if (capture_) capture_->ShowSourceDialog(this);
}

void TsoImage::RefreshFromProperty() {
    auto* binary = dynamic_cast<TBinaryProperty*>(Tag());
    if (!binary) return;
    const QByteArray& bytes = binary->GetStream();
    // An empty stream means no picture. Either branch redraws through jpeg_.OnChange, while the
    // control's own OnChange stays silent, so loading does not pass for an edit.
    if (bytes.isEmpty())
        jpeg_.Clear();
    else
        jpeg_.LoadFromBytes(bytes);
}

}  // namespace tarvelo
