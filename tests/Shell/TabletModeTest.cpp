// ctest-labels: ui
// Tablet mode: the task bar grows and takes a larger font; nothing else changes.
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Framework/Core/Settings.h"
#include "Shell/MainWindow.h"

using namespace tarvelo;

TEST(TabletMode, TheTaskBarGrowsOnlyWithTheSetting) {
    QTemporaryDir dir;
    const QString saved = TAppEnvironment::Instance().ExecutablePath();
    TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
    // The plain case runs too, so a bar that was large in both settings would fail.
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        QFile ini(dir.filePath("tarvelo.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(tablet ? "TABLET=T\n" : "TABLET=F\n");
        ini.close();
        // Comes after the file is closed and before the window is built, so that the window meets
        // this round's setting and not the last one's.
        TAppEnvironment::Instance().Reset();
        TfrmPrincipal window;
        const QFont before = window.TaskBar()->font();
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        // Comparing with the flag checks both ways: 33 with the setting, some other height without
        // it. The point size below works alike.
        EXPECT_EQ(window.TaskBar()->minimumHeight() == 33, tablet);
        if (tablet) {
            EXPECT_EQ(window.TaskBar()->font().family(), "Tahoma");
        }
        EXPECT_EQ(window.TaskBar()->font().pointSize() == 14, tablet);
        if (!tablet) {
            EXPECT_EQ(window.TaskBar()->font(), before);
        }
        EXPECT_EQ(window.menuBar()->font(), QApplication::font(window.menuBar()));  // nothing else changes
    }
    // The environment outlives this test and the folder does not, so the path is put back.
    TAppEnvironment::Instance().SetExecutablePath(saved);
}
