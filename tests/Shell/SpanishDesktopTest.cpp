// ctest-labels: data ui
// The program speaks Spanish and writes Argentine dates whatever the machine's language:
// started under LANG=C.UTF-8 as the program starts, its month names, its save dialog's
// dates, Qt's own texts and the fields' hints; in "Alta de Usuarios" the password field's
// hint in the status bar.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Ui/SoProperty.h"
#include "Shell/DesktopWalk.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace spanish_desktop {

QString ShellProbePath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/ShellProbe"); }

TEST(SpanishDesktop, AProgramStartedUnderAnotherLanguageShowsSpanishAndArgentineDates) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recibos.pdf"));
    ASSERT_TRUE(WriteFileBytes(path, "%PDF"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 12, 18), QTime(9, 5)), QFileDevice::FileModificationTime));
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(ShellProbePath(), {QStringLiteral("spanish"), dir.path(), QStringLiteral("recibos.pdf")});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QChar('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("MES diciembre 18 dic"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("LISTA 18/12/2024 09:05"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("QT Cancelar"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PISTA Contraseña"))) << lines.join('\n').toStdString();
}

class SpanishHints : public TDesktopWalk {};

// The hints come from the fields' captions: those named after a column in English or
// without its 'ñ' read in Spanish.
TEST_F(SpanishHints, ThePasswordFieldOfAltaDeUsuariosHintsInSpanish) {
    const TSystemObjectClass* users = FindSystemObjectClass(QStringLiteral("TUsuarios"));
    ASSERT_NE(users, nullptr);
    TfrmCreateObject* form = OpenRecordWindow(*users);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Alta de Usuarios"));
    auto* password = form->findChild<TsoProperty*>(QStringLiteral("edtPASSWORD"));
    ASSERT_NE(password, nullptr);
    ActivateForm(form);
    password->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(password->Hint(), QStringLiteral("Contraseña"));
    auto* status = form->findChild<QLabel*>(QStringLiteral("pnlStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Contraseña"));
    Close({form});

    const struct {
        const char* className;
        const char* property;
        const char* hint;
    } fields[] = {{"TUsuarios", "PASSWORD", "Contraseña"},
                  {"TEmailConfig", "CONTRASENIA", "Contraseña"},
                  {"TEmailDestinatario", "EMAIL_ADDRESS", "Email"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.property);
        const TSystemObjectClass* cls = FindSystemObjectClass(QString::fromLatin1(f.className));
        ASSERT_NE(cls, nullptr);
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        EXPECT_EQ(object->PropertyByName(QString::fromLatin1(f.property))->GetLabelText(), QString::fromUtf8(f.hint));
    }
}

}  // namespace spanish_desktop
