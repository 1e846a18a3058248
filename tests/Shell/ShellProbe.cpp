// A small program for the tests that need real processes: the single running copy
// ("single"), the main window closed by SIGTERM ("term") and SIGTERM while the login
// window is shown, the main window built but hidden as at start-up ("login"); and the
// whole program on a real database ("program login|early|desktop|edit FOLDER DATABASE"); a
// program started as the support menu starts one ("child PROGRAM FOLDER"); an attach and
// detach made with an EINTR left in errno by an earlier call ("errno DATABASE"); the
// program's language and formats on any desktop ("spanish FOLDER FILE"). It
// prints RUNNING once it is ready, RAISED when a later copy asks it forward, CLOSED when
// its window closed, REFUSED or ACCEPTED when the login ended; the program prints each
// box as "ERROR text" or "QUESTION text", SAVED after the edit's save, ENDED with the
// main routine's code, and DETACHED after the detach.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/LoginWindow.h"
#include "Framework/Security/UserSession.h"
#include "Framework/Ui/FileDialogs.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Payroll/Model/CodeTables.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Shell/MainWindow.h"
#include "Shell/SupportModule.h"
#include "Shell/SingleInstance.h"
#include "Shell/Startup.h"

namespace {
void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
// The boxes the program shows, written out; questions are answered No (the default).
class TProbeDialogs : public tarvelo::IDialogs {
public:
    std::function<void(const QString&)> OnError;
    bool ConfirmMessage(const QString& text, bool) override {
        Say(("QUESTION " + text).toUtf8().constData());
        return false;
    }
    void InfoMessage(const QString& text) override { Say(("INFO " + text).toUtf8().constData()); }
    void ErrorMessage(const QString& text) override {
        Say(("ERROR " + text).toUtf8().constData());
        if (OnError) OnError(text);
    }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void ShowModalProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
};

// "login": a modal window waits as the login window does; "desktop" and "edit": the
// administrator logs in at once, with a session row as a real login opens it.
class TProbeLogin : public tarvelo::IProgramLogin {
public:
    explicit TProbeLogin(bool wait) : wait_(wait) {}
    QString VersionText() override { return QStringLiteral("1.0"); }
    bool Execute() override {
        if (wait_) {
            QDialog dialog;
            QTimer::singleShot(0, &dialog, [] { Say("RUNNING"); });
            const bool accepted = dialog.exec() == QDialog::Accepted;
            Say("LOGIN CLOSED");
            return accepted;
        }
        tarvelo::TSystemDataManager* m = tarvelo::TSystemDataManager::Global();
        m->OperatorUuid = QStringLiteral("ADMIN");
        m->OperatorLogin = QStringLiteral("A");
        m->SessionUuid = QStringLiteral("SESIONPROBE00000000001");
        tarvelo::TDataScope data(nullptr, 0, m);
        return data && tarvelo::OpenUserSession(*data) && data->Commit();
    }

private:
    bool wait_;
};

// What a program started as the program starts shows on a desktop of any language: the
// month names, the date of `file` in the save dialog's list of `folder`, a text of Qt's
// own dialogs and the hint of the password field of the users' window.
int SpanishProbe(const char* folder, const char* file) {
    tarvelo::PrepareProgramApplication();
    Say(("MES " + QLocale().monthName(12) + " " + QLocale().toString(QDate(2024, 12, 18), QStringLiteral("d MMM")))
            .toUtf8()
            .constData());
    QFileDialog dialog;
    tarvelo::PrepareFileDialog(dialog);
    dialog.setDirectory(QString::fromLocal8Bit(folder));
    auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
    const QString path = QString::fromLocal8Bit(folder) + QChar('/') + QString::fromLocal8Bit(file);
    QString date;
    for (int i = 0; i < 500 && date.isEmpty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        date = dialog.proxyModel()
                   ->mapFromSource(files->index(path, tarvelo::TFileListTexts::kDateColumn))
                   .data()
                   .toString();
    }
    Say(("LISTA " + date).toUtf8().constData());
    Say(("QT " + dialog.labelText(QFileDialog::Reject)).toUtf8().constData());
    tarvelo::RegisterProgramClasses();
    tarvelo::TSystemObjectPtr user =
        tarvelo::SystemObjectFactory().CreateObject(*tarvelo::FindSystemObjectClass(QStringLiteral("TUsuarios")));
    Say(("PISTA " + user->PropertyByName(QStringLiteral("PASSWORD"))->GetLabelText()).toUtf8().constData());
    return 0;
}

int RunProgramProbe(const QString& mode, const QString& folder, const QString& database) {
    tarvelo::TAppEnvironment::Instance().SetExecutablePath(folder + QStringLiteral("/tarvelo"));
    tarvelo::TAppEnvironment::Instance().SetArguments({QStringLiteral("D=") + database});
    TProbeDialogs dialogs;
    tarvelo::SetDialogs(&dialogs);
    tarvelo::CloseMainWindowOnTermination();
    tarvelo::TProgramHooks hooks;
    hooks.executablePath = folder + QStringLiteral("/tarvelo");
    hooks.presenceListenAddress = QStringLiteral("127.0.0.1");
    hooks.createLogin = [mode] {
        // "early": SIGTERM arrives and is read while the start-up has no window up yet (as
        // when a step of the start processes events)
        if (mode == QLatin1String("early")) {
            ::kill(::getpid(), SIGTERM);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        }
        return std::make_unique<TProbeLogin>(mode == QLatin1String("login") || mode == QLatin1String("early"));
    };
    hooks.step = [mode, &dialogs](const QString& step) {
        if (step != QLatin1String("loop")) return;
        QTimer::singleShot(0, qApp, [mode, &dialogs] {
            if (mode == QLatin1String("edit")) {
                // a new sector typed and not saved; when the close is refused, the
                // operator saves it
                tarvelo::TSystemObject* sector = tarvelo::ModuleWindows()->CreateObject(
                    nullptr, tarvelo::TSector::StaticClass(), 0, nullptr, false, nullptr, 0);
                sector->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Depósito"));
                dialogs.OnError = [](const QString&) {
                    QTimer::singleShot(0, qApp, [] {
                        for (QWidget* w : QApplication::allWidgets())
                            if (auto* window = qobject_cast<tarvelo::TfrmCreateObject*>(w)) {
                                window->btSaveClick();
                                Say("SAVED");
                            }
                    });
                };
            }
            Say("RUNNING");
        });
    };
    const int code = tarvelo::RunProgram(hooks);
    Say(("ENDED " + QString::number(code)).toUtf8().constData());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // as the program's own main: before any thread exists
    tarvelo::BlockTerminationSignals();
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "single";
    if (std::strcmp(mode, "single") == 0) {
        tarvelo::TSingleInstance instance;
        if (!instance.Register(QCoreApplication::applicationFilePath())) return 0;
        instance.OnRaise = [] { Say("RAISED"); };
        Say("RUNNING");
        return QApplication::exec();
    }
    if (std::strcmp(mode, "term") == 0) {
        tarvelo::TfrmPrincipal window;
        tarvelo::CloseMainWindowOnTermination();
        QObject::connect(&window, &tarvelo::TfrmPrincipal::Closed, &app, &QCoreApplication::quit);
        window.show();
        Say("RUNNING");
        QApplication::exec();
        Say("CLOSED");
        return 0;
    }
    if (std::strcmp(mode, "login") == 0) {
        tarvelo::TfrmPrincipal window;
        tarvelo::CloseMainWindowOnTermination();
        tarvelo::TfrmLogin login;
        // ready once the login's own loop runs
        QTimer::singleShot(0, &login, [] { Say("RUNNING"); });
        Say(login.Execute() ? "ACCEPTED" : "REFUSED");
        return 0;
    }
    if (std::strcmp(mode, "child") == 0 && argc == 4) {
        tarvelo::CloseMainWindowOnTermination();
        tarvelo::TdmSupport::StartProgram()(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        Say("RUNNING");
        return QApplication::exec();
    }
    if (std::strcmp(mode, "errno") == 0 && argc == 3) {
        tarvelo::TFbConnectionParams params;
        params.database = QString::fromLocal8Bit(argv[2]);
        params.user = QStringLiteral("SYSDBA");
        errno = EINTR;
        std::unique_ptr<tarvelo::TFbAttachment> attachment = tarvelo::TFbAttachment::Attach(params);
        Say("ATTACHED");
        errno = EINTR;
        attachment->Detach();
        Say("DETACHED");
        return 0;
    }
    if (std::strcmp(mode, "spanish") == 0 && argc == 4) return SpanishProbe(argv[2], argv[3]);
    if (std::strcmp(mode, "program") == 0 && argc == 5)
        return RunProgramProbe(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               QString::fromLocal8Bit(argv[4]));
    return 2;
}
