#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Framework/Core/Settings.h"
#include "Shell/Startup.h"
#include "support/QtPrinters.h"

using namespace tarvelo;

namespace {
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath("datos").toUtf8());
        previousExe = TAppEnvironment::Instance().ExecutablePath();
        TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
    }
    void TearDown() override {
        TAppEnvironment::Instance().SetArguments({});
        TAppEnvironment::Instance().SetExecutablePath(previousExe);
    }
    void WriteIni(const QByteArray& text) {
        QFile f(dir.filePath("tarvelo.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
    QString previousExe;
};
}  // namespace

TEST_F(Startup, DatabaseNameResolution) {
    const QString fallback = dir.filePath("datos/Tarvelo/BASE.FDB");
    EXPECT_EQ(DefaultDatabaseFile(), fallback);
    const struct {
        const char* ini;  // nullptr: no settings file
        QStringList args;
        const char* server;
        QString path;
    } cases[] = {
        {nullptr, {"-D=/otra/BASE.FDB"}, "", fallback},  // "D" only counts with a settings file
        {"DB=\n", {}, "", fallback},
        {"DB=\n", {"D=/otra/BASE.FDB"}, "", "/otra/BASE.FDB"},
        {"SERVER= central \nDB= /datos/BASE.FDB \n", {}, "central", "/datos/BASE.FDB"},
        {"SERVER=central\nDB=/datos/BASE.FDB\n", {"/d=/x.fdb", "-D=/y.fdb"}, "central", "/y.fdb"},
        {"db=/minusculas.fdb\n", {}, "", "/minusculas.fdb"},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath("tarvelo.INI"));
        if (c.ini) WriteIni(c.ini);
        TAppEnvironment::Instance().SetArguments(c.args);
        const TStartupSettings s = ReadStartupSettings();
        EXPECT_EQ(s.server, c.server) << (c.ini ? c.ini : "(sin archivo)");
        EXPECT_EQ(s.databasePath, c.path) << (c.ini ? c.ini : "(sin archivo)");
    }
}

TEST(StartupText, FourLinesOfTheConnectionFailure) {
    const QStringList lines = kStartupErrorText.split('\r');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Se ha producido un error grave y el sistema no se puede iniciar.");
    EXPECT_EQ(lines[1], "No se pudo conectar con la fuente de datos del sistema.");
}
