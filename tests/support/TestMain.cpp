// Test entry point: a QApplication on the offscreen platform, the clock and the
// regional settings pinned to es_AR so every formatted text is deterministic.
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Core/Settings.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Translations.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    tarvelo::TFormatSettings::SetCurrent(tarvelo::TFormatSettings::Argentine());
    // Qt's own dialogs in Spanish, as the program shows them
    tarvelo::InstallQtTranslations();
    // Settings file and logs of tests that set no folder of their own go to a
    // throw-away folder, never next to the test executable.
    QTemporaryDir home;
    tarvelo::TAppEnvironment::Instance().SetExecutablePath(home.filePath(QStringLiteral("tarvelo")));
    return RUN_ALL_TESTS();
}
