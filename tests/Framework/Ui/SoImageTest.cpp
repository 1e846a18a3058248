// The image control: its buttons by mode and state, JPEG values (a JPEG file keeps
// its bytes), paste, clear, and capture from a camera through the capture interface.
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/SoImage.h"
#include "RecordingDialogs.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Checks the image control through its public calls: loading files, pasting, clearing, viewing and
// capturing, with each result read from the stored JPEG bytes, the picture on show and the button
// states. Pictures are drawn and encoded in memory, and their differing sizes and qualities tell
// which one the control holds. For captures, TFakeBackend takes the place of the camera backend
// while it lives and hands out TFakeCapture objects that give a fixed frame, refuse to connect or
// throw. It has to be declared before the control, so that the control is destroyed while the
// backend is still installed.
QImage Sample(int w = 64, int h = 48) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    QPainter p(&img);
    p.fillRect(8, 8, w / 2, h / 2, QColor(240, 200, 40));
    return img;
}

// Encodes into a byte array through a buffer, with no file involved. The tests pass qualities
// below 100, so bytes that the control had encoded again at 100 would not equal these.
QByteArray JpegBytes(const QImage& img, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(img);
    return bytes;
}

// The first quantization table of a JPEG: all ones is quality 100.
QList<int> FirstQuantTable(const QByteArray& jpeg) {
    // FF DB is the JPEG marker that opens a quantization table. Without one the list stays empty,
    // which no comparison with 64 ones can match.
    const int at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    QList<int> values;
    if (at < 0) return values;
    // The five bytes skipped are the marker (2), the segment length (2) and one byte with
    // precision and table number. The values are read as unsigned, or those above 127 would turn
    // negative. The data must hold all 64 bytes after that point.
    for (int i = 0; i < 64; ++i) values << static_cast<unsigned char>(jpeg[at + 5 + i]);
    return values;
}

// A camera that hands out a fixed frame, or fails as told.
class TFakeCapture : public IImageCapture {
public:
    TFakeCapture(bool connects, bool throws, QImage frame) : connects_(connects), throws_(throws), frame_(frame) {}
    bool Start() override {
        // Throwing comes before the connect result, so a capture told to do both throws.
        if (throws_) throw std::runtime_error("driver");
        return connects_;
    }
    void Stop() override { ++stops; }
    QImage CurrentFrame() override { return frame_; }
    void ShowSourceDialog(QWidget*) override { ++sourceDialogs; }
    int stops = 0, sourceDialogs = 0;

private:
    bool connects_, throws_;
    QImage frame_;
};

class TFakeBackend : public ICaptureBackend {
public:
    TFakeBackend() {
        // From here on captures come from this object. ForgetCaptureDevice follows the switch so
        // that what TsoImage knew of the earlier device does not carry over; the destructor
        // repeats the pair for the tests that come after.
        SetCaptureBackend(this);
        TsoImage::ForgetCaptureDevice();
    }
    ~TFakeBackend() override {
        // Must happen before this object is gone, or the global backend pointer would outlive it.
        SetCaptureBackend(nullptr);
        TsoImage::ForgetCaptureDevice();
    }
    bool HasDevice() override { return hasDevice; }
    std::unique_ptr<IImageCapture> CreateCapture() override {
        auto c = std::make_unique<TFakeCapture>(connects, throwsOnce, frame);
        // The flag was copied into the capture just made and is then dropped, so one start fails
        // and the next one runs.
        throwsOnce = false;
        // Kept without ownership: the caller owns the capture, and this pointer is good only as
        // long as the caller keeps it.
        last = c.get();
        return c;
    }
    bool hasDevice = true, connects = true, throwsOnce = false;
    // 32 by 32 differs from the 64 by 48 of the default sample, so the size alone tells a captured
    // frame from the stored picture.
    QImage frame = Sample(32, 32);
    TFakeCapture* last = nullptr;
};

// Reads the buttons by index, so the result is in the order of TImageButton, the same order as the
// bar.
std::vector<bool> Enabled(const TsoImage& c) {
    std::vector<bool> out;
    for (int i = 0; i < kImageButtonCount; ++i) out.push_back(c.Button(TImageButton(i))->isEnabled());
    return out;
}

}  // namespace

TEST(ImageButtons, StatesByModeReadOnlyAndCapture) {
    struct Case {
        TsoImageMode mode;
        bool readOnly, capturing, device;
        const char* enabled;  // view open paste clear start ok cancel source
        const char* visible;
        bool bar;
    };
    // Each row changes little from the first: no device turns off only the start button, capturing
    // leaves only the last three on, and read-only leaves only the view button. The last two rows
    // show that enabled and visible are separate, as hidden buttons keep their enabled state.
    const Case cases[] = {
        {simOpenOrCapture, false, false, true, "11111000", "11111111", true},
        {simOpenOrCapture, false, false, false, "11110000", "11111111", true},
        {simOpenOrCapture, false, true, true, "00000111", "11111111", true},
        {simOpenOrCapture, true, false, true, "10000000", "11111111", true},
        {simOpenOnly, false, false, true, "11111000", "11110000", true},
        {simNoControls, false, false, true, "11111000", "10000000", false},
    };
    for (const Case& c : cases) {
        // The states come from a plain function of four values, so the table needs no control and
        // no camera.
        const TImageButtonStates s = ImageButtonStates(c.mode, c.readOnly, c.capturing, c.device);
        QString enabled, visible;
        for (const auto& b : s.buttons) {
            enabled += b.enabled ? '1' : '0';
            visible += b.visible ? '1' : '0';
        }
        EXPECT_EQ(enabled, QString::fromLatin1(c.enabled)) << int(c.mode) << c.readOnly << c.capturing << c.device;
        EXPECT_EQ(visible, QString::fromLatin1(c.visible)) << int(c.mode);
        EXPECT_EQ(s.barVisible, c.bar);
    }
}

TEST(SoImage, BarLayoutAndCaptureOnlyWithACamera) {
    TsoImage c;
    EXPECT_EQ(c.LabelLayout(), llTop);
    // Capture starts only where a camera exists (and the build reaches cameras).
    const bool camera = CaptureBackend().HasDevice();
    EXPECT_EQ(TsoImage::HasCaptureDevice(), camera);
    if (!CameraSupportBuilt()) {
        EXPECT_FALSE(camera);
    }
    EXPECT_EQ(Enabled(c), std::vector<bool>({true, true, true, true, camera, false, false, false}));
    for (int i = 0; i < kImageButtonCount; ++i) {
        // The buttons stand side by side without gaps, 23 apart: the fifth, index 4, starts at x =
        // 92.
        EXPECT_EQ(c.Button(TImageButton(i))->geometry(), QRect(i * 23, 0, 23, 22));
        EXPECT_FALSE(c.Button(TImageButton(i))->toolTip().isEmpty());
    }
    EXPECT_EQ(c.Button(ibCaptureStart)->toolTip(), QStringLiteral("Comenzar captura de imagen de camara o scanner"));
    EXPECT_EQ(c.ButtonBar()->height(), 25);
    // Tried only without a camera, where the call must do nothing; with one it would open the real
    // device.
    if (!camera) {
        c.StartCapture();
        EXPECT_FALSE(c.Capturing());
    }

    c.SetEditMode(simNoControls);
    EXPECT_TRUE(c.ButtonBar()->isHidden());
    c.SetEditMode(simOpenOnly);
    EXPECT_FALSE(c.ButtonBar()->isHidden());
    EXPECT_TRUE(c.Button(ibCaptureStart)->isHidden());
    EXPECT_FALSE(c.Button(ibClear)->isHidden());
    c.SetReadOnly(true);
    // Read-only also switches off the buttons that the mode leaves visible, apart from the view
    // button.
    EXPECT_EQ(Enabled(c), std::vector<bool>({true, false, false, false, false, false, false, false}));
}

TEST(SoImage, JpegFileKeepsItsBytesAnyCaseOfExtension) {
    QTemporaryDir dir;
    // At quality 40 a decode and a new encode at 100 would give other bytes, so equality below
    // proves that the file was taken as it is.
    const QByteArray original = JpegBytes(Sample(), 40);
    for (const QString& name : {QStringLiteral("foto.jpg"), QStringLiteral("FOTO.JPEG"), QStringLiteral("Foto.JpEg")}) {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
        // Closing flushes the bytes to disk before the control reads the same path.
        f.close();
        TsoImage c;
        int changes = 0;
        c.OnChange = [&](QObject* s) { changes += s == &c; };
        ASSERT_TRUE(c.LoadPictureFile(path));
        EXPECT_EQ(c.Jpeg().Bytes(), original) << name.toStdString();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(c.PictureView()->Picture().size(), QSize(64, 48));
        EXPECT_TRUE(c.Button(ibView)->isEnabled());
    }
}

TEST(SoImage, OtherPicturesBecomeJpegOfQuality100) {
    QTemporaryDir dir;
    for (const char* format : {"BMP", "PNG"}) {
        const QString path = dir.filePath(QStringLiteral("imagen.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(Sample().save(path, format));
        TsoImage c;
        ASSERT_TRUE(c.LoadPictureFile(path));
        const QByteArray jpeg = c.Jpeg().Bytes();
        // FF D8 is the marker that starts every JPEG.
        ASSERT_TRUE(jpeg.startsWith(QByteArray("\xFF\xD8", 2))) << format;
        const QList<int> table = FirstQuantTable(jpeg);
        ASSERT_EQ(table.size(), 64);
        // A table of ones divides by 1, the finest step there is, which is how quality 100 shows
        // in the data.
        EXPECT_EQ(table, QList<int>(64, 1)) << format;
        EXPECT_EQ(c.Jpeg().Decode().size(), QSize(64, 48));
    }
}

TEST(SoImage, UnreadableFilesSayWhyAndChangeNothing) {
    TRecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("no_es.jpg"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the content is text, so the load has to fail on the content and
    // not on the extension.
    f.write("esto no es una imagen");
    f.close();
    TsoImage c;
    const QByteArray before = JpegBytes(Sample(), 80);
    c.Jpeg().LoadFromBytes(before);
    int changes = 0;
    // Attached after the first picture is in, so only the failed loads could raise the count.
    c.OnChange = [&](QObject*) { ++changes; };
    EXPECT_FALSE(c.LoadPictureFile(fake));
    EXPECT_FALSE(c.LoadPictureFile(dir.filePath(QStringLiteral("falta.bmp"))));
    EXPECT_EQ(c.Jpeg().Bytes(), before);
    EXPECT_EQ(changes, 0);
    // One message for the unreadable file and one for the missing file.
    EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST(SoImage, PasteTakesABitmapAndIgnoresText) {
    TsoImage c;
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    QApplication::clipboard()->setText(QStringLiteral("solo texto"));
    // With only text on the clipboard the paste leaves the value alone and raises no change.
    c.PastePicture();
    EXPECT_TRUE(c.Jpeg().IsEmpty());
    EXPECT_EQ(changes, 0);
    QApplication::clipboard()->setImage(Sample(40, 30));
    c.PastePicture();
    EXPECT_FALSE(c.Jpeg().IsEmpty());
    EXPECT_EQ(c.Jpeg().Decode().size(), QSize(40, 30));
    EXPECT_EQ(changes, 1);
}

TEST(SoImage, ClearOnlyWhenThereIsAPicture) {
    TsoImage c;
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    // There is nothing to clear yet, so no change may be reported.
    c.ClearPicture();
    EXPECT_EQ(changes, 0);
    // The bytes go straight into the value, not through the control's own load, and the view
    // button must still follow. The handler is attached during this call and the clear below, so
    // the final count of 1 means that just one of the two raises OnChange.
    c.Jpeg().LoadFromBytes(JpegBytes(Sample(), 90));
    EXPECT_TRUE(c.Button(ibView)->isEnabled());
    c.ClearPicture();
    EXPECT_TRUE(c.Jpeg().IsEmpty());
    EXPECT_TRUE(c.PictureView()->Picture().isNull());
    EXPECT_FALSE(c.Button(ibView)->isEnabled());
    EXPECT_EQ(changes, 1);
}

TEST(SoImage, ViewWindowShowsThePictureAtItsSize) {
    TsoImage c;
    c.Jpeg().LoadFromBytes(JpegBytes(Sample(120, 90), 90));
    // The window is returned without being run, so its parts can be inspected; the smart pointer
    // deletes it.
    std::unique_ptr<QDialog> window(c.CreateViewWindow());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    auto* close = window->findChild<QToolButton*>(QStringLiteral("btnClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Cerrar"));
    EXPECT_EQ(close->pos(), QPoint(0, 0));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("pnlTop"))->height(), 26);
    auto* image = window->findChild<QLabel*>(QStringLiteral("imgPicture"));
    ASSERT_NE(image, nullptr);
    // The window is maximized but the label keeps the picture's 120 by 90, so the picture is not
    // stretched to fit.
    EXPECT_EQ(image->size(), QSize(120, 90));
}

TEST(SoImage, CaptureShowsFramesAndAcceptsTheLastOneWithoutTheClipboard) {
    TFakeBackend backend;
    TsoImage c;
    EXPECT_TRUE(c.Button(ibCaptureStart)->isEnabled());
    const QByteArray before = JpegBytes(Sample(), 90);
    c.Jpeg().LoadFromBytes(before);
    // A text left on the clipboard shows whether the capture passes its frame through there: it
    // must still be in place after accepting.
    QApplication::clipboard()->setText(QStringLiteral("lo del operador"));
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };

    c.StartCapture();
    ASSERT_TRUE(c.Capturing());
    ASSERT_NE(c.CaptureTimer(), nullptr);
    // In milliseconds, so four frames a second.
    EXPECT_EQ(c.CaptureTimer()->interval(), 250);
    EXPECT_TRUE(c.CaptureTimer()->isActive());
    EXPECT_EQ(Enabled(c), std::vector<bool>({false, false, false, false, false, true, true, true}));
    // Takes a frame at once, without waiting for the timer.
    c.GrabFrame();
    EXPECT_EQ(c.PictureView()->Picture().size(), QSize(32, 32));
    c.SelectCaptureSource();
    // Read while the capture still runs, because last points to an object that the control owns.
    EXPECT_EQ(backend.last->sourceDialogs, 1);

    c.AcceptCapture();
    EXPECT_FALSE(c.Capturing());
    // The timer exists only during a capture, so a pointer fetched earlier must not be used after
    // this point.
    EXPECT_EQ(c.CaptureTimer(), nullptr);
    EXPECT_EQ(c.Jpeg().Decode().size(), QSize(32, 32));
    // The accepted frame is encoded like other non-JPEG pictures, at quality 100.
    EXPECT_EQ(FirstQuantTable(c.Jpeg().Bytes()), QList<int>(64, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("lo del operador"));
    EXPECT_EQ(Enabled(c), std::vector<bool>({true, true, true, true, true, false, false, false}));
}

TEST(SoImage, CancelledCaptureKeepsThePicture) {
    TFakeBackend backend;
    TsoImage c;
    const QByteArray before = JpegBytes(Sample(), 90);
    c.Jpeg().LoadFromBytes(before);
    int changes = 0;
    c.OnChange = [&](QObject*) { ++changes; };
    c.StartCapture();
    c.GrabFrame();
    // A grabbed frame is only on display. Cancelling puts the stored 64 by 48 picture back, with
    // its bytes untouched and no change raised.
    c.CancelCapture();
    EXPECT_FALSE(c.Capturing());
    EXPECT_EQ(c.Jpeg().Bytes(), before);
    EXPECT_EQ(c.PictureView()->Picture().size(), QSize(64, 48));
    EXPECT_EQ(changes, 0);
    // Accepting before any frame arrived keeps the picture as it was.
    c.StartCapture();
    c.AcceptCapture();
    EXPECT_EQ(c.Jpeg().Bytes(), before);
}

TEST(SoImage, FailedCaptureStarts) {
    TFakeBackend backend;
    TRecordingDialogs dialogs;
    TsoImage c;
    // Two kinds of failure follow: a start that returns false ends quietly, while one that throws
    // shows a single error message.
    backend.connects = false;
    c.StartCapture();
    EXPECT_FALSE(c.Capturing());
    EXPECT_TRUE(dialogs.errors.isEmpty());

    backend.connects = true;
    backend.throwsOnce = true;
    c.StartCapture();
    EXPECT_FALSE(c.Capturing());
    EXPECT_EQ(dialogs.errors, QStringList({kCaptureStartError}));
    // The next start runs normally.
    c.StartCapture();
    EXPECT_TRUE(c.Capturing());
    c.CancelCapture();
}

TEST(SoImage, RefreshFromAnImageProperty) {
    TBinaryProperty photo(nullptr);
    photo.Kind = pkImage;
    const QByteArray bytes = JpegBytes(Sample(20, 10), 75);
    photo.SetContent(bytes);
    TsoImage c;
    c.SetTag(&photo);
    // The property was not given the control, so the refresh is called by hand after each new
    // content.
    c.RefreshFromProperty();
    EXPECT_EQ(c.Jpeg().Bytes(), bytes);
    EXPECT_EQ(c.PictureView()->Picture().size(), QSize(20, 10));
    // Empty content must empty the control as well, not leave the earlier picture standing.
    photo.SetContent(QByteArray());
    c.RefreshFromProperty();
    EXPECT_TRUE(c.Jpeg().IsEmpty());
}
