// Test entry point: a QApplication on the offscreen platform with a 1366 x 768 screen,
// the regional settings es_AR and the program's font, as the program sets them.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Core/Settings.h"
#include "Framework/Ui/ProgramFont.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/Translations.h"
#include "support/DesktopScreen.h"

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // the screen's file lives as long as the tests (and the processes they start)
    QTemporaryDir screen;
    qputenv("QT_QPA_PLATFORM", tarvelo::test::DesktopScreenPlatform(qgetenv("QT_QPA_PLATFORM"), screen.path()));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // what the program does at start; the formats themselves are es_AR from the first
    // use, whatever LANG says (ctest runs the controls' and exports' tests under two)
    tarvelo::UseArgentineLocale();
    // Qt's own dialogs in Spanish, as the program shows them
    tarvelo::InstallQtTranslations();
    // Settings file and logs of tests that set no folder of their own go to a
    // throw-away folder, never next to the test executable.
    QTemporaryDir home;
    tarvelo::TAppEnvironment::Instance().SetExecutablePath(home.filePath(QStringLiteral("tarvelo")));
    // the program's font, so no measured width depends on the machine's fonts
    tarvelo::UseProgramFont();
    return RUN_ALL_TESTS();
}
