// Test entry point: a QApplication on the offscreen platform, the clock and the
// regional settings pinned to es_AR so every formatted text is deterministic.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "Platform/Base/FormatSettings.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    tarvelo::TFormatSettings::SetCurrent(tarvelo::TFormatSettings::Argentine());
    return RUN_ALL_TESTS();
}
