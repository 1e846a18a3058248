// The place of a window restored from maximised: the rule for a work area and the frame
// a window manager draws (the figures of a 1366 x 768 desktop under a window manager
// whose restored frame is 1 pixel at the sides, 20 above and 5 below), and windows of
// the offscreen platform restored with the size they were mapped with.
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QVBoxLayout>

#include "Framework/Ui/NormalGeometry.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/WindowHelpers.h"
#include "UiTestSupport.h"
#include "support/DesktopScreen.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const QRect kDesktop(0, 0, 1366, 768);
const QMargins kRestoredFrame(1, 20, 1, 5);

QRect FrameOf(const QRect& client, const QMargins& frame) { return client.marginsAdded(frame); }

TEST(NormalGeometry, ARestoredWindowsFrameIsFittedInsideTheWorkArea) {
    const QRect panelBelow(0, 0, 1366, 740);  // a panel of 28 pixels at the bottom
    const QRect panelLeft(48, 0, 1318, 768);
    struct TCase {
        const char* name;
        QRect area;
        QMargins frame;
        QRect client;  // what the window manager restored
        QSize minimum;
        QRect fitted;
    };
    const TCase cases[] = {
        // the main window, mapped as large as the work area: its status bar went below the screen
        {"main window", kDesktop, kRestoredFrame, QRect(1, 20, 1366, 768), {}, QRect(1, 20, 1364, 743)},
        // a preview, mapped with the maximised frame (no borders): 2 wider, 25 taller
        {"preview", kDesktop, kRestoredFrame, QRect(0, 19, 1366, 749), {}, QRect(1, 20, 1364, 743)},
        {"fits: kept", kDesktop, kRestoredFrame, QRect(16, 35, 1329, 703), {}, QRect(16, 35, 1329, 703)},
        {"past the right: moved in", kDesktop, kRestoredFrame, QRect(900, 90, 600, 400), {}, QRect(765, 90, 600, 400)},
        {"title bar above: moved down", kDesktop, kRestoredFrame, QRect(9, 0, 600, 400), {}, QRect(9, 20, 600, 400)},
        {"a panel below", panelBelow, kRestoredFrame, QRect(1, 20, 1366, 768), {}, QRect(1, 20, 1364, 715)},
        {"a panel at the left", panelLeft, kRestoredFrame, QRect(1, 20, 1366, 768), {}, QRect(49, 20, 1316, 743)},
        {"no frame known", kDesktop, QMargins(), QRect(-4, -4, 1400, 800), {}, kDesktop},
        // larger than the room even at its least size: the title bar stays on the screen
        {"least size too large", kDesktop, kRestoredFrame, QRect(1, 20, 1366, 768), QSize(1400, 500),
         QRect(1, 20, 1400, 743)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TNormalGeometry rule(c.area, c.frame);
        const QRect fitted = rule.Fitted(c.client, c.minimum);
        EXPECT_EQ(fitted, c.fitted);
        if (c.minimum.isEmpty()) {
            EXPECT_TRUE(c.area.contains(FrameOf(fitted, c.frame)));
            EXPECT_TRUE(rule.Fits(fitted));
        }
        EXPECT_EQ(rule.Fits(c.client), c.client == c.fitted);
    }
    const TNormalGeometry rule(kDesktop, kRestoredFrame);
    EXPECT_EQ(rule.Filling(), QRect(1, 20, 1364, 743));
    EXPECT_EQ(FrameOf(rule.Filling(), kRestoredFrame), kDesktop);
}

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Any window the operator maximises and restores, and one the program opens maximised:
// back inside the work area with its frame, whatever size the window manager restores.
TEST(NormalGeometry, WindowsRestoredFromMaximisedKeepTheirFrameOnTheScreen) {
    KeepRestoredWindowsInWorkArea();
    QWidget byOperator;
    byOperator.setWindowTitle(QStringLiteral("maximizada por el operador"));
    byOperator.setGeometry(100, 100, 400, 300);
    byOperator.show();
    QApplication::processEvents();
    byOperator.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(RestoreFault(&byOperator).toStdString(), "");
    const QMargins frame = FrameMarginsOf(&byOperator);
    EXPECT_GT(frame.top(), 0) << "the platform draws a frame";
    EXPECT_EQ(byOperator.frameGeometry(), WorkArea());

    QDialog byProgram;
    byProgram.setWindowTitle(QStringLiteral("maximizada por el programa"));
    MaximizeInWorkArea(&byProgram);
    EXPECT_EQ(RestoreFault(&byProgram).toStdString(), "");
    // restored to what the program mapped it with: its frame filling the work area
    byProgram.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(RestoreFault(&byProgram, byProgram.geometry()).toStdString(), "");

    // once restored, the operator's moves are his: nothing pulls the window back later
    QTest::qWait(1100);
    byOperator.move(WorkArea().right() - 100, 300);
    QApplication::processEvents();
    EXPECT_EQ(byOperator.x(), WorkArea().right() - 100);
}

// The picture's window of an image control opens maximised and is restored inside too.
TEST(NormalGeometry, ThePictureWindowIsRestoredInsideTheWorkArea) {
    THostWindow host;
    auto* image = new TsoImage(&host);
    host.ShowActive();
    std::unique_ptr<QDialog> window(image->CreateViewWindow());
    EXPECT_EQ(RestoreFault(window.get()).toStdString(), "");
}

}  // namespace
