/*
 * Shows a web page in an application-modal dialog, types a number into it and turns the page's
 * frame into certificate data. ShowModal runs a local event loop; showing the window triggers
 * FormShow, which starts the load, and the first page that completes has the CUIT typed through
 * synthetic key events. Saving reads the frame's bytes by script, passes them to the certificate
 * parser and closes with 1 only when every value was found. The flags completo_, avisado_ and
 * typing_ tie the load, the time limit and the typing together, and are reset at each showing.
 */
#include "Statutory/Registry/CargaDeInformacionFiscalAfipWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>
#include <unistd.h>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Platform/Base/ThisComputer.h"

namespace tarvelo {

// The same limit bounds three separate waits, each counted from its own start: the first load, the
// probing for keys and the reading of the frame.
int TFrmCargaDeInformacionFiscalDeAfip::TiempoLimiteMs = 30000;
// 2,097,152 bytes. The script compares it with the declared and the received length, and LeerMarco
// again with the decoded bytes.
qint64 TFrmCargaDeInformacionFiscalDeAfip::TamanoLimite = 2 * 1024 * 1024;

namespace {

const QString kRuta = QStringLiteral("/padron-puc-constancia-internet/ConsultaConstanciaAction.do");
const QString kHostPorOmision = QStringLiteral("https://seti.afip.gob.ar");

// The browser's sandbox cannot start for root; only then it goes.
void PrepararNavegador() {
    // The web engine takes this variable from the environment when it starts, so it must be set
    // before the first view exists. A value already present is left as it is.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Finds the frame named "miBody" depth first (cross-origin frames are passed over) and
// reads its document again from the browser's cache, never from the network; the
// answer waits in a variable of this script's own world.
QString GuionLectura(qint64 limite) {
    // Both %1 marks receive the limit. The variable stays null until the fetch settles, which is
    // how the polling in LeerMarco tells "not yet" from an answer. A missing content-length counts
    // as 0, so the second size check on the real bytes is needed. The bytes become characters in
    // blocks of 32768, because apply with one argument per byte of a large page would exceed the
    // engine's argument limit; btoa then makes plain text that survives the trip to C++.
    return QStringLiteral(R"JS(
(function () {
  window.__constancia = null;
  function buscar(w) {
    for (var i = 0; i < w.frames.length; i++) {
      try {
        var f = w.frames[i];
        if (String(f.name).toLowerCase() === 'mibody') return f;
        var r = buscar(f);
        if (r) return r;
      } catch (e) {}
    }
    return null;
  }
  var marco = buscar(window);
  if (!marco) { window.__constancia = { estado: 'sin marco' }; return; }
  var tipo = '';
  marco.fetch(marco.location.href, { cache: 'only-if-cached', mode: 'same-origin' }).then(function (r) {
    if (!r.ok) throw new Error('estado ' + r.status);
    tipo = r.headers.get('content-type') || '';
    var largo = Number(r.headers.get('content-length') || 0);
    if (largo > %1) return null;
    return r.arrayBuffer();
  }).then(function (b) {
    if (b === null || b.byteLength > %1) { window.__constancia = { estado: 'grande' }; return; }
    var u = new Uint8Array(b), s = '';
    for (var i = 0; i < u.length; i += 32768) s += String.fromCharCode.apply(null, u.subarray(i, i + 32768));
    window.__constancia = { estado: 'ok', tipo: tipo, datos: btoa(s) };
  }).catch(function (e) { window.__constancia = { estado: 'error' }; });
})();
)JS")
        .arg(limite);
}

}  // namespace

TFrmCargaDeInformacionFiscalDeAfip::TFrmCargaDeInformacionFiscalDeAfip(QWidget* parent) : TfrmBase(parent) {
    // Has to come before the QWebEngineView below is created.
    PrepararNavegador();
    setAttribute(Qt::WA_DeleteOnClose, false);  // the action frees it
    setObjectName(QStringLiteral("FrmCargaDeInformacionFiscalDeAfip"));
    setWindowTitle(QStringLiteral("Carga de Información Fiscal de AFIP"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const TSaveDiscardCommands commands = AddSaveDiscardCommands(this, layout);
    commands.toolBar->setObjectName(QStringLiteral("DefaultToolbar"));
    commands.save->setObjectName(QStringLiteral("btSave"));
    commands.cancel->setObjectName(QStringLiteral("btCancel"));
    connect(commands.save, &QAction::triggered, this, [this] { btSaveClick(); });
    connect(commands.cancel, &QAction::triggered, this, [this] { btCancelClick(); });

    web_ = new QWebEngineView(this);
    web_->setObjectName(QStringLiteral("web"));
    layout->addWidget(web_, 1);
    connect(web_, &QWebEngineView::loadFinished, this, [this](bool ok) { webDocumentComplete(ok); });

    limite_ = new QTimer(this);
    limite_->setSingleShot(true);
    // The message does not stop the load: a document that completes later still sets completo_,
    // and can then be saved. Once avisado_ is set, a failed load is not reported a second time.
    connect(limite_, &QTimer::timeout, this, [this] {
        if (completo_ || avisado_) return;
        avisado_ = true;
        ErrorMessage(kConstanciaNoLeida);
    });

    // The heights of menu and tool bar are added so that the page keeps its 455 pixels. The
    // centring below uses rect(), so it must follow the resize.
    resize(690, 455 + commands.menu->sizeHint().height() + commands.toolBar->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrmCargaDeInformacionFiscalDeAfip::~TFrmCargaDeInformacionFiscalDeAfip() = default;

QUrl TFrmCargaDeInformacionFiscalDeAfip::Endpoint(QString* error) {
    QString setting = ReadSetting(QStringLiteral("AFIPHOST"));
    if (setting.isEmpty()) setting = kHostPorOmision;
    const QUrl host(setting, QUrl::StrictMode);
    const QString scheme = host.scheme().toLower();
    const bool local = IsThisComputer(host.host());
    const bool sound = host.isValid() && !host.host().isEmpty() && host.userInfo().isEmpty() &&
                       (host.path().isEmpty() || host.path() == QLatin1String("/")) && !host.hasQuery() &&
                       !host.hasFragment() &&
                       (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && local));
    if (!sound) {
        if (error)
            *error =
                QStringLiteral("La dirección de AFIP del valor AFIPHOST no es válida (https://servidor): ") + setting;
        return QUrl();
    }
    // Built anew from the checked parts, so nothing else of the setting gets into the address. A
    // port of -1, meaning none was given, leaves the scheme's default.
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host.host());
    url.setPort(host.port());
    url.setPath(kRuta);
    return url;
}

// The loop lives on this stack frame, so loop_ points to it only while it runs and closeEvent ends
// it. With result_ at 0 beforehand, closing by the title bar counts as discarding.
int TFrmCargaDeInformacionFiscalDeAfip::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    result_ = 0;
    QEventLoop loop;
    loop_ = &loop;
    show();
    loop.exec();
    loop_ = nullptr;
    return result_;
}

void TFrmCargaDeInformacionFiscalDeAfip::showEvent(QShowEvent* event) {
    TfrmBase::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; they must not reload the page under the operator.
    if (!event->spontaneous()) FormShow();
}

// Both commands and the title bar's button end here. The timer is stopped so that no time-out
// message appears after the window is gone.
void TFrmCargaDeInformacionFiscalDeAfip::closeEvent(QCloseEvent* event) {
    event->accept();  // never docked: nothing to undock
    limite_->stop();
    if (loop_) loop_->quit();
}

void TFrmCargaDeInformacionFiscalDeAfip::Terminar(int result) {
    // Must be set before close(), which lets ShowModal's loop end and return this value.
    result_ = result;
    close();
}

void TFrmCargaDeInformacionFiscalDeAfip::FormShow() {
    typing_ = true;
    completo_ = false;
    avisado_ = false;
    QString error;
    const QUrl url = Endpoint(&error);
    // Nothing is loaded, but the window stays open; completo_ remains false, so saving only gives
    // the not-read message.
    if (url.isEmpty()) {
        avisado_ = true;
        ErrorMessage(error);
        return;
    }
    limite_->start(TiempoLimiteMs);
    // once the window is on screen: a load started while it is being shown can be lost
    QTimer::singleShot(0, this, [this, url] { web_->load(url); });
}

// Runs for each finished load, also those the operator causes. The CUIT is typed only after the
// first success, and a later failure leaves completo_ true.
void TFrmCargaDeInformacionFiscalDeAfip::webDocumentComplete(bool ok) {
    if (!ok) {
        // the first page did not come (refused certificate, no answer): told once
        if (!completo_ && !avisado_) {
            avisado_ = true;
            limite_->stop();
            ErrorMessage(kConstanciaNoLeida);
        }
        return;
    }
    completo_ = true;
    limite_->stop();
    if (!typing_) return;
    typing_ = false;
    // "20-12345678-9" is typed as "20123456789". With no more than one character left there is
    // nothing worth typing, and the page is left to the operator.
    QString digits = Cuit;
    digits.remove(QChar('-'));
    if (digits.size() <= 1) return;
    // The page takes keys only some time after it completed: a Shift press, which types
    // nothing, is sent until the page sees one; then the CUIT and Tab.
    web_->setFocus(Qt::OtherFocusReason);
    QWebEnginePage* page = web_->page();
    const quint32 world = QWebEngineScript::ApplicationWorld;
    // The listener and the later query must use the same script world, since variables of one
    // world are not seen in another. Listening in the capture phase sees the key before the
    // handlers of the page's elements.
    page->runJavaScript(
        QStringLiteral("window.__tecla = false;"
                       "document.addEventListener('keydown', function () { window.__tecla = true; }, true);"),
        world);
    auto* probe = new QTimer(this);
    // Shared, because the script's answers arrive after this method has returned. Several may be
    // under way at once; the first true one sets typed, and the others then do nothing, so the
    // CUIT goes in once.
    auto typed = std::make_shared<bool>(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(probe, &QTimer::timeout, this, [this, probe, page, world, typed, clock, digits] {
        if (*typed || clock->elapsed() > TiempoLimiteMs) {
            probe->stop();
            probe->deleteLater();  // the operator types it then
            return;
        }
        SendKey(Qt::Key_Shift, QString(), Qt::ShiftModifier);
        page->runJavaScript(QStringLiteral("window.__tecla === true"), world,
                            [this, probe, typed, digits](const QVariant& seen) {
                                if (*typed || !seen.toBool()) return;
                                *typed = true;
                                probe->stop();
                                probe->deleteLater();
                                for (QChar c : digits) SendKeyStroke(c);
                                SendKey(Qt::Key_Tab, QStringLiteral("\t"));
                            });
    });
    probe->start(50);
}

void TFrmCargaDeInformacionFiscalDeAfip::SendKeyStroke(QChar c) {
    // Qt's key codes for digits run on from Key_0, and those of ASCII letters equal the capital's
    // character code: '7' gives Key_7, 'a' gives Key_A, while the text keeps the character as
    // given.
    const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : static_cast<int>(c.toUpper().unicode());
    SendKey(key, QString(c));
}

void TFrmCargaDeInformacionFiscalDeAfip::SendKey(int key, const QString& text, Qt::KeyboardModifiers pressed) {
    // only the page gets the keys, whatever else holds the focus
    QWidget* page = web_->focusProxy() ? web_->focusProxy() : web_;
    // sendEvent delivers at once, so the events may live on the stack and the keystrokes keep
    // their order.
    QKeyEvent press(QEvent::KeyPress, key, pressed, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(page, &press);
    QApplication::sendEvent(page, &release);
}

// Makes an asynchronous answer look synchronous: it starts the script, then asks for its variable
// every 50 ms inside a nested event loop until an answer comes or the deadline ends the loop.
bool TFrmCargaDeInformacionFiscalDeAfip::LeerMarco(QByteArray& bytes, QByteArray& contentType) {
    QWebEnginePage* page = web_->page();
    const quint32 world = QWebEngineScript::ApplicationWorld;
    page->runJavaScript(GuionLectura(TamanoLimite), world);
    // the script's answers may come after this returns: they find the state, not the stack
    struct TEspera {
        QVariantMap answer;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    const auto state = std::make_shared<TEspera>();
    QEventLoop wait;
    state->loop = &wait;
    QTimer poll;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(&poll, &QTimer::timeout, &wait, [page, world, state] {
        page->runJavaScript(QStringLiteral("window.__constancia"), world, [state](const QVariant& v) {
            if (state->done || !v.isValid() || v.isNull()) return;
            state->answer = v.toMap();
            state->done = true;
            if (state->loop) state->loop->quit();
        });
    });
    poll.start(50);
    deadline.start(TiempoLimiteMs);
    wait.exec();
    // The loop dies with this call; a late answer must find a null pointer here and not call quit
    // on it.
    state->loop = nullptr;
    poll.stop();
    // Covers the deadline as well as the script's own answers for no frame, too large and fetch
    // error.
    if (!state->done || state->answer.value(QStringLiteral("estado")).toString() != QLatin1String("ok")) {
        state->done = true;  // a late answer changes nothing
        return false;
    }
    bytes = QByteArray::fromBase64(state->answer.value(QStringLiteral("datos")).toString().toLatin1());
    contentType = state->answer.value(QStringLiteral("tipo")).toString().toLatin1();
    return bytes.size() <= TamanoLimite;
}

// The public Cuit and Constancia change only after a complete read. On failure the window stays
// open, so the operator can go on with the query and save again.
void TFrmCargaDeInformacionFiscalDeAfip::btSaveClick() {
    QByteArray bytes, contentType;
    // completo_ is tested first, so no script runs before a document has completed.
    if (!completo_ || !LeerMarco(bytes, contentType)) {
        ErrorMessage(kConstanciaNoLeida);
        return;
    }
    const TConstanciaAfip read = CortarConstancia(LineasDePagina(bytes, contentType));
    if (!read.leida) {
        ErrorMessage(kConstanciaNoLeida);
        return;
    }
    Constancia = read;
    Cuit = read.cuit;
    Terminar(1);
}

void TFrmCargaDeInformacionFiscalDeAfip::btCancelClick() { Terminar(0); }

}  // namespace tarvelo
