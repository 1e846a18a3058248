// ctest-labels: data
// The registry window against pages served on 127.0.0.1: the CUIT typed into the
// page, "Guardar" copying the certificate into a company or an employee, "Descartar",
// and every page that cannot be read told in Spanish with nothing copied.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/ReferenceTablesSupport.h"
#include "Statutory/Registry/CaCargarDatosFiscalesAfip.h"
#include "Statutory/Registry/ConstanciaPaginas.h"
#include "Statutory/Registry/CargaDeInformacionFiscalAfipWindow.h"
#include "Statutory/Registry/HttpTestServer.h"
#include "support/SmtpTestServer.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using TForm = TFrmCargaDeInformacionFiscalDeAfip;

const QByteArray kRuta = "/padron-puc-constancia-internet/ConsultaConstanciaAction.do";

// The agency's query page: the CUIT field has the focus; the certificate in a frame.
QByteArray PaginaConsulta(const QByteArray& frame = "<iframe name=\"miBody\" src=\"/constancia.html\"></iframe>") {
    // The two inputs come in this order because Tab from "cuit" must land on "siguiente";
    // EsperarTipeo takes that focus as the sign that the typing has ended. A case passes its own
    // frame to rename it or to load something else in it.
    return "<html><body><form><input id=\"cuit\" autofocus><input id=\"siguiente\"></form>" + frame + "</body></html>";
}

// The bytes match the ISO-8859-1 charset that THttpPage declares by default. Each line gets a CR
// LF, the last one included.
QByteArray Latin1(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"; }

// Waits for a condition while the window's loop runs (a bound, not a timing).
bool Esperar(const std::function<bool()>& condition, int ms = 60000) {
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. On running out of time it answers false, which the callers here ignore: the
    // expectations that follow then judge the state they find.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A script's answer in the page.
QString Js(QWebEnginePage* page, const QString& script) {
    // runJavaScript answers later through its callback, so the event loop has to run until `done`
    // is set. The answer is turned into text, and a script that gives no value reads as an empty
    // string.
    QString answer;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        answer = v.toString();
        done = true;
    });
    Esperar([&] { return done; });
    return answer;
}

// Answers the first visible registry window, or null. A hidden one does not count, so the same
// call tells that the window has opened and, after the action, that it is gone.
TForm* Ventana() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm*>(w); form && form->isVisible()) return form;
    return nullptr;
}

void Pulsar(TForm& form, const char* name) { form.findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

class CargaDeInformacionFiscal : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterPayrollOnce();
        RunStructureCheck();
        RegisterRegistryClasses();
        // The doubled apostrophe is SQL's escape, so the stored name is O'Higgins. UUID and code
        // are the same three letters, which lets a test name the linked city by its UUID, as HAE
        // for HAEDO.
        for (auto [uuid, nombre] :
             {std::pair{"HAE", "HAEDO"}, std::pair{"OHI", "O''Higgins"}, std::pair{"VIE", "VIEJA"}})
            db.Exec(QStringLiteral("INSERT INTO CIUDADES (UUID, CODIGO, NOMBRE, ESTADO) VALUES ('%1', '%1', '%2', 'A')")
                        .arg(QString::fromLatin1(uuid), QString::fromLatin1(nombre)));
        server.SetPage(kRuta, {PaginaConsulta()});
        Sirve(TPaginaSimplificada().Lineas());
        db.WriteSettings({QStringLiteral("AFIPHOST=") + server.Origin()});
        // Both limits are static and outlive a test; tests below lower them to 3000 and 4000, so
        // they are set again before each one.
        TForm::TiempoLimiteMs = 30000;
        TForm::TamanoLimite = 2 * 1024 * 1024;
    }
    void Sirve(const QStringList& certificado) { server.SetPage("/constancia.html", {Latin1(certificado)}); }

    // Gives a new company whose name, address, postal code and city differ from the certificate's,
    // so a field that was copied can be told from one left alone. The CUIT equals that of the
    // simplified page, so a test that must see it copied from there sets another first.
    std::unique_ptr<TEmpresa> Empresa() {
        auto e = SystemObjectFactory().Create<TEmpresa>();
        e->InitNewObject();
        e->GetNombre()->SetAsString(QStringLiteral("ANTES"));
        e->GetDireccion()->SetAsString(QStringLiteral("CALLE VIEJA 1"));
        e->GetPostal()->SetAsString(QStringLiteral("9999"));
        e->GetCUIT()->SetAsString(QStringLiteral("20-12345678-6"));
        e->GetCiudad()->SetLinkedUuid(QStringLiteral("VIE"));
        return e;
    }
    // Joins the five fields the window may write, so one comparison shows both what was copied and
    // what was kept. The link's UUID is trimmed, so blanks padding it do not matter, and a cleared
    // link leaves nothing after the last bar.
    static QString Texto(TEmpresa& e) {
        return e.GetCUIT()->GetAsString() + '|' + e.GetNombre()->GetAsString() + '|' + e.GetDireccion()->GetAsString() +
               '|' + e.GetPostal()->GetAsString() + '|' + e.GetCiudad()->GetLinkedUuid().trimmed();
    }

    // Runs the action on `object`; `operador` works in the window while it is shown.
    void Ejecutar(TSystemObject& object, const std::function<void(TForm&)>& operador) {
        // Execute does not return until the modal window closes, so the operator's part must be
        // queued first and runs inside the window's own event loop. The ASSERT leaves only the
        // lambda; `ran` then stays false and the EXPECT_TRUE after Execute reports that no window
        // was seen.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TForm* form = nullptr;
            Esperar([&] { return (form = Ventana()) != nullptr; });
            ASSERT_NE(form, nullptr);
            ran = true;
            operador(*form);
            if (Ventana()) Pulsar(*Ventana(), "btCancel");  // never leave the test waiting
        });
        TCaCargarDatosFiscalesDeAFIP action;
        EXPECT_EQ(action.Execute(&object), 0);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Ventana(), nullptr) << "the window is gone";
    }
    // Waits until the page took the typed CUIT and Tab; answers the field's value and
    // the focused element.
    static QString EsperarTipeo(TForm& form) {
        QString state;
        Esperar([&] {
            // While the field does not exist yet the script answers an empty string, which does
            // not end in "|siguiente", so the wait goes on. After typing 30-71234567-1 the state
            // is "30712345671|siguiente".
            state = Js(form.Web()->page(),
                       "document.getElementById('cuit') ? document.getElementById('cuit').value + '|' + "
                       "document.activeElement.id : ''");
            return state.endsWith(QStringLiteral("|siguiente"));
        });
        return state;
    }

    THttpTestServer server;
};

TEST_F(CargaDeInformacionFiscal, TheActionIsOfferedInCreateAndUpdateWindowsOfTheCompany) {
    auto empresa = SystemObjectFactory().Create<TEmpresa>();
    TSystemObjectContextualAction* action = empresa->GetContextualAction(0);
    ASSERT_NE(dynamic_cast<TCaCargarDatosFiscalesDeAFIP*>(action), nullptr) << "registered by name";
    EXPECT_EQ(action->Caption, QStringLiteral("Copiar datos de Información Fiscal de AFIP"));
    EXPECT_EQ(action->ShortCaption, QStringLiteral("AFIP"));
    EXPECT_EQ(action->Modes, 4 | 8);
    // any other object is ignored: no window
    auto ciudad = SystemObjectFactory().Create<TCiudades>();
    EXPECT_EQ(action->Execute(ciudad.get()), 0);
    EXPECT_EQ(Ventana(), nullptr);
}

TEST_F(CargaDeInformacionFiscal, TheWindowsCaptionSizeButtonsAndBrowser) {
    TForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Carga de Información Fiscal de AFIP"));
    EXPECT_TRUE(form.windowFlags() & Qt::Dialog);
    EXPECT_EQ(form.Web()->objectName(), QStringLiteral("web"));
    form.show();
    EXPECT_EQ(form.Web()->size(), QSize(690, 455)) << "the browser fills the client area below the tool bar";
    QStringList buttons;
    for (const char* name : {"btSave", "btCancel"}) {
        auto* action = form.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        buttons << action->text() + '|' + action->toolTip() + '|' + action->shortcut().toString();
    }
    EXPECT_EQ(buttons, QStringList({"Guardar|Guardar (F10)|F10", "Descartar|Descartar (Esc)|Esc"}));
    Pulsar(form, "btCancel");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(CargaDeInformacionFiscal, TheWindowTypesTheCuitAndGuardarCopiesTheCertificateIntoTheCompany) {
    // Each case changes only the place line: "1706 HAEDO" must split into the postal code 1706 and
    // the city HAEDO, whose row gives the link HAE. An apostrophe would end an SQL text early if
    // it reached the search unescaped, so O'Higgins must still find OHI. NINGUNA has no row, and
    // the old link VIE must go rather than stay beside the new postal code.
    struct Case {
        const char* what;
        QString lugar;
        const char* expected;
    };
    const Case cases[] = {
        {"a city found by name", "1706 HAEDO", "20-12345678-6|GOMEZ JUAN CARLOS|AV RIVADAVIA 1234|1706|HAE"},
        {"a name with an apostrophe", "5000 O'Higgins", "20-12345678-6|GOMEZ JUAN CARLOS|AV RIVADAVIA 1234|5000|OHI"},
        {"an unknown city clears the link", "1234 NINGUNA", "20-12345678-6|GOMEZ JUAN CARLOS|AV RIVADAVIA 1234|1234|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPaginaSimplificada page;
        page.lugar = c.lugar;
        Sirve(page.Lineas());
        auto empresa = Empresa();
        // Differs from the certificate's 20-12345678-6, so the check on `typed` proves that the
        // company's number is sent, and the check on Texto that the certificate's number replaces
        // it.
        empresa->GetCUIT()->SetAsString(QStringLiteral("30-71234567-1"));
        QString typed;
        Ejecutar(*empresa, [&](TForm& form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Carga de Información Fiscal de AFIP"));
            EXPECT_TRUE(form.isModal());
            typed = EsperarTipeo(form);
            Pulsar(form, "btSave");
        });
        EXPECT_EQ(typed, QStringLiteral("30712345671|siguiente")) << "eleven digits, then Tab";
        EXPECT_EQ(Texto(*empresa), QString::fromUtf8(c.expected));
        EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    }
    // the certificate was read from what the browser already had: one request per page and run
    EXPECT_EQ(server.Requests().count(QStringLiteral("GET /constancia.html")), 3);
    EXPECT_EQ(server.Requests().count(QStringLiteral("GET ") + QString::fromLatin1(kRuta)), 3);
}

TEST_F(CargaDeInformacionFiscal, TheGeneralLayoutCopiesCuitAndNameAndAnEmployeeTakesCuilAndAddress) {
    // The general page holds only a CUIT and a name. Address, postal code and city come back empty
    // from it, and an empty value there must not wipe what the company already has.
    Sirve(TPaginaGeneral().Lineas());
    auto empresa = Empresa();
    Ejecutar(*empresa, [&](TForm& form) {
        EsperarTipeo(form);
        Pulsar(form, "btSave");
    });
    EXPECT_EQ(Texto(*empresa), QStringLiteral("30-71234567-1|TARVELO S.A.|CALLE VIEJA 1|9999|VIE"))
        << "the rest unchanged";

    Sirve(TPaginaSimplificada().Lineas());
    auto personal = SystemObjectFactory().Create<TPersonal>();
    personal->InitNewObject();
    personal->GetCUIL()->SetAsString(QStringLiteral("27-23456789-1"));
    // The certificate names GOMEZ JUAN CARLOS, so a name still reading PEREZ ANA afterwards shows
    // that an employee's name is left alone while CUIL and address are replaced.
    personal->GetNombre()->SetAsString(QStringLiteral("PEREZ ANA"));
    QString typed;
    Ejecutar(*personal, [&](TForm& form) {
        typed = EsperarTipeo(form);
        Pulsar(form, "btSave");
    });
    EXPECT_EQ(typed, QStringLiteral("27234567891|siguiente")) << "the employee's CUIL";
    EXPECT_EQ(personal->GetCUIL()->GetAsString(), QStringLiteral("20-12345678-6"));
    EXPECT_EQ(personal->GetDomicilio()->GetAsString(), QStringLiteral("AV RIVADAVIA 1234"));
    EXPECT_EQ(personal->GetNombre()->GetAsString(), QStringLiteral("PEREZ ANA"));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

TEST_F(CargaDeInformacionFiscal, DescartarAndAShortCuitChangeAndTypeNothing) {
    const char* const cuits[] = {"20-12345678-6", "7", ""};
    for (const char* cuit : cuits) {
        SCOPED_TRACE(cuit);
        auto empresa = Empresa();
        empresa->GetCUIT()->SetAsString(QString::fromLatin1(cuit));
        const QString before = Texto(*empresa);
        QString typed;
        Ejecutar(*empresa, [&](TForm& form) {
            // Chooses by length how to wait. With nothing typed, "siguiente" does not get the
            // focus, and EsperarTipeo would use up its whole minute.
            if (QString::fromLatin1(cuit).size() > 1) {
                typed = EsperarTipeo(form);
            } else {
                // nothing is typed into the query page
                Esperar([&] {
                    // Waits for the loaded page first, so that an empty field means that nothing
                    // was typed and not that the page was still on its way.
                    return Js(form.Web()->page(),
                              "document.getElementById('cuit') && document.readyState === 'complete' ? "
                              "'listo' : ''") == QLatin1String("listo");
                });
                typed = Js(form.Web()->page(), "document.getElementById('cuit').value + '|'");
            }
            Pulsar(form, "btCancel");
        });
        EXPECT_EQ(typed,
                  QString::fromLatin1(cuit).size() > 1 ? QStringLiteral("20123456786|siguiente") : QStringLiteral("|"));
        EXPECT_EQ(Texto(*empresa), before);
    }
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(CargaDeInformacionFiscal, APageThatCannotBeReadIsToldAndNothingIsCopied) {
    QStringList changed = TPaginaSimplificada().Lineas();
    // The dots in C.U.I.T. make the marker line impossible to find while everything else stays in
    // place, as when the agency rewords its page.
    changed[FindHtmlLine(changed, kMarcaCuit)] = QStringLiteral("<FONT face=\"Arial\" SIZE=\"2\">C.U.I.T.:</FONT>");
    QStringList large = TPaginaSimplificada().Lineas();
    // The extra line alone takes the page past the limit of 4000 that its case sets. The layout is
    // still readable, so only the size can be the reason for refusing it.
    large << QString(4000, QChar('x'));
    // the certificate as the answer of a form sent by POST: the browser keeps no copy to read again
    server.SetPage("/formulario.html",
                   {"<html><body><form method=\"post\" action=\"/constancia.html\"><input name=\"c\" "
                    "value=\"1\"></form><script>document.forms[0].submit();</script></body></html>"});
    struct Case {
        const char* what;
        QByteArray consulta;
        QStringList certificado;
        qint64 limite;
    };
    const Case cases[] = {
        {"a certificate that answers a form sent by POST",
         PaginaConsulta("<iframe name=\"miBody\" src=\"/formulario.html\"></iframe>"), TPaginaSimplificada().Lineas(),
         2 * 1024 * 1024},
        {"no frame named miBody", PaginaConsulta("<iframe name=\"otro\" src=\"/constancia.html\"></iframe>"),
         TPaginaSimplificada().Lineas(), 2 * 1024 * 1024},
        {"a page laid out otherwise", PaginaConsulta(), changed, 2 * 1024 * 1024},
        {"a certificate over the size limit", PaginaConsulta(), large, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.Clear();
        server.SetPage(kRuta, {c.consulta});
        Sirve(c.certificado);
        TForm::TamanoLimite = c.limite;
        auto empresa = Empresa();
        const QString before = Texto(*empresa);
        bool stillOpen = false;
        Ejecutar(*empresa, [&](TForm& form) {
            EsperarTipeo(form);
            // the frame shows its certificate, however it came
            Esperar([&] {
                // One case names its frame "otro", hence the fallback to the first frame. The path
                // is tested as well because in the POST case the frame first shows
                // /formulario.html and reaches the certificate only after the script submits the
                // form.
                return Js(form.Web()->page(),
                          "var f = window.frames['miBody'] || window.frames[0]; f && "
                          "f.location.pathname === '/constancia.html' && f.document.readyState === "
                          "'complete' ? 'listo' : ''") == QLatin1String("listo");
            });
            Pulsar(form, "btSave");
            stillOpen = form.isVisible();
            Pulsar(form, "btCancel");
        });
        EXPECT_TRUE(stillOpen) << "the window stays open";
        EXPECT_EQ(shell.Errors(), QStringList({kConstanciaNoLeida}));
        EXPECT_EQ(Texto(*empresa), before);
    }
    EXPECT_EQ(server.Requests().count(QStringLiteral("POST /constancia.html")), 1);
    EXPECT_EQ(server.Requests().count(QStringLiteral("GET /constancia.html")), 3) << "never asked again at Guardar";
}

TEST_F(CargaDeInformacionFiscal, APageThatNeverCompletesOrAnUntrustedCertificateIsToldAndNothingIsCopied) {
    QTemporaryDir certs;
    ASSERT_TRUE(MakeTestCertificates(certs.path()));
    THttpTestServer tls(certs.filePath(QStringLiteral("server.pem")), certs.filePath(QStringLiteral("server.key")));
    tls.SetPage(kRuta, {PaginaConsulta()});
    tls.SetPage("/constancia.html", {Latin1(TPaginaSimplificada().Lineas())});
    THttpPage hanging{PaginaConsulta()};
    // Serve then sends the headers and half the body and keeps the connection open, so the load
    // ends only by the window's own time limit.
    hanging.hang = true;
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a page that never completes",
         [&] {
             server.SetPage(kRuta, hanging);
             TForm::TiempoLimiteMs = 3000;
         }},
        {"a certificate signed by no one the system trusts", [&] { db.WriteSettings({"AFIPHOST=" + tls.Origin()}); }},
        {"plain http to another computer", [&] { db.WriteSettings({QStringLiteral("AFIPHOST=http://192.0.2.1")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.Clear();
        c.arrange();
        TAppEnvironment::Instance().Reset();
        auto empresa = Empresa();
        const QString before = Texto(*empresa);
        QStringList toldBeforeSave;
        Ejecutar(*empresa, [&](TForm& form) {
            // The failure is reported while the page loads, before any button is pressed. Guardar
            // must then add a second message, because there is still no certificate to read.
            Esperar([&] { return !shell.Errors().isEmpty(); });
            toldBeforeSave = shell.Errors();
            Pulsar(form, "btSave");
            Pulsar(form, "btCancel");
        });
        ASSERT_EQ(toldBeforeSave.size(), 1);
        EXPECT_EQ(shell.Errors().size(), 2) << "told again at Guardar";
        EXPECT_EQ(shell.Errors().last(), kConstanciaNoLeida);
        EXPECT_EQ(Texto(*empresa), before);
    }
    // Serve notes a request only after the TLS handshake, so an empty list proves that no page was
    // asked for.
    EXPECT_TRUE(tls.Requests().isEmpty()) << "no request over a refused connection";
}

TEST(CargaDeInformacionFiscalHost, TheSettingGivesTheQueryPageOnlyOverHttpsOrOnThisComputer) {
    TTestDatabase db;
    TRecordingShell shell;
    // Left the setting, right the address expected, where an empty text means refused. An empty
    // setting gives the agency's own host, a final slash is not doubled, plain http passes only
    // for this computer, and a setting with a path, a user, a query or no scheme is turned down.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "https://seti.afip.gob.ar/padron-puc-constancia-internet/ConsultaConstanciaAction.do"},
        {"https://seti.afip.gob.ar",
         "https://seti.afip.gob.ar/padron-puc-constancia-internet/ConsultaConstanciaAction.do"},
        {"https://prueba.example:8443/",
         "https://prueba.example:8443/padron-puc-constancia-internet/ConsultaConstanciaAction.do"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/padron-puc-constancia-internet/ConsultaConstanciaAction.do"},
        {"http://localhost:9", "http://localhost:9/padron-puc-constancia-internet/ConsultaConstanciaAction.do"},
        {"http://seti.afip.gob.ar", ""},
        {"ftp://127.0.0.1", ""},
        {"https://seti.afip.gob.ar/otra", ""},
        {"https://usuario@seti.afip.gob.ar", ""},
        {"https://seti.afip.gob.ar?x=1", ""},
        {"seti.afip.gob.ar", ""},
    };
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting);
        db.WriteSettings({QStringLiteral("AFIPHOST=") + QString::fromLatin1(setting)});
        TAppEnvironment::Instance().Reset();
        QString error;
        EXPECT_EQ(TForm::Endpoint(&error).toString(), QString::fromLatin1(expected));
        // An address and an error exclude each other: `error` must be empty exactly when an
        // address is expected.
        EXPECT_EQ(error.isEmpty(), *expected != '\0') << error.toStdString();
    }
}

}  // namespace
