// Stored e-mails (one To and a 100 KB PDF each) loaded by key and sent through the
// settings row (password recovered, MIME written, CRAM-MD5) to a sink server on
// 127.0.0.1, against the floor of libcurl sending the bytes the sink recorded, one
// connection per message, with the same login.
#include <QFile>
#include <QRandomGenerator>
#include <curl/curl.h>

#include "Collaboration/Email/Email.h"
#include "Collaboration/Email/EmailClasses.h"
#include "Collaboration/Email/EmailSending.h"
#include "Framework/Core/ObjectLists.h"
#include "PersistenceBench.h"
#include "Platform/Base/HeapPages.h"
#include "support/SmtpTestServer.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// These two are written to the settings row, given to the sink's script and used by RawSend, so
// the three logins agree. The accented letter makes the password non-ASCII, so it reaches libcurl
// as UTF-8 bytes.
const QString kUser = QStringLiteral("liquidaciones@example.com");
const QString kPassword = QStringLiteral("Clave de medición");

// Upload cursor for ReadRaw. The bytes are borrowed, so the array has to outlive the transfer, and
// sent stays between 0 and its size.
struct TRaw {
    const QByteArray* data;
    qsizetype sent = 0;
};

// libcurl calls this for the next piece of the upload. It copies what fits and advances the
// cursor; once nothing is left it returns 0, which libcurl takes as the end of the message. With
// 100 bytes left and room for 64, the calls return 64, 36 and 0.
size_t ReadRaw(char* buffer, size_t size, size_t count, void* user) {
    auto* r = static_cast<TRaw*>(user);
    const qsizetype n = std::min(static_cast<qsizetype>(size * count), r->data->size() - r->sent);
    std::memcpy(buffer, r->data->constData() + r->sent, static_cast<size_t>(n));
    r->sent += n;
    return static_cast<size_t>(n);
}

// One connection per message, the same login and envelope.
bool RawSend(int port, const QByteArray& data) {
    // A fresh handle for each message keeps libcurl from reusing the previous connection.
    CURL* c = curl_easy_init();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
    const QByteArray user = kUser.toUtf8(), password = kPassword.toUtf8();
    curl_slist* rcpt = curl_slist_append(nullptr, "<empleado@example.com>");
    TRaw raw{&data};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=CRAM-MD5");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<origen@example.com>");
    // libcurl keeps the pointer to this list instead of copying it, so the list is freed only
    // after the transfer and the cleanup.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // Upload mode is what makes libcurl send a mail body, which it then pulls through ReadRaw.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadRaw);
    curl_easy_setopt(c, CURLOPT_READDATA, &raw);
    const bool ok = curl_easy_perform(c) == CURLE_OK;
    curl_easy_cleanup(c);
    curl_slist_free_all(rcpt);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int count = IsSmoke(argc, argv) ? 5 : 200;
    TBenchDatabase db;
    const QString folder = QFileInfo(TAppEnvironment::Instance().ExecutablePath()).absolutePath();
    {
        // Opening with WriteOnly truncates the file, so the key file path becomes its only
        // content. The enclosing braces close it, and so flush it, before the settings are used.
        QFile ini(TAppEnvironment::Instance().SettingsFilePath());
        ini.open(QIODevice::WriteOnly);
        ini.write(("MAILKEYFILE=" + folder + "/mail.key\n").toUtf8());
    }
    RegisterEmailClasses();
    for (const TSystemObjectClass* cls : {&TEmail::StaticClass(), &TEmailDestinatario::StaticClass(),
                                          &TEmailAdjunto::StaticClass(), &TEmailConfig::StaticClass()})
        UpdateClassStructure(*cls, -1);
    db.manager->RunDelayedQueries();

    test::TSmtpScript script;
    script.user = kUser;
    script.password = kPassword;
    test::TSmtpTestServer sink(script);
    {
        // The sink is created first because its port goes into the server address saved here. The
        // row has to be stored before the timed sends, which are given only the e-mail.
        auto config = TEmailConfig::Load();
        config->GetServidor()->SetAsString(QStringLiteral("127.0.0.1:") + QString::number(sink.Port()));
        config->GetUsuario()->SetAsString(kUser);
        config->SetNewPassword(kPassword);
        config->GetEmailOrigen()->SetAsString(QStringLiteral("origen@example.com"));
        config->GetNombre()->SetAsString(QStringLiteral("Liquidaciones"));
        if (!config->SaveObject()) {
            std::fprintf(stderr, "no se guardó la configuración\n");
            return 1;
        }
    }
    QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n");
    // The fixed seed yields the same bytes on every run. Nine header bytes are followed by random
    // ones up to 102,400, and every message attaches this same content.
    QRandomGenerator random(11);
    while (pdf.size() < 100 * 1024) pdf += static_cast<char>(random.bounded(256));
    QStringList keys;
    for (int n = 0; n < count; ++n) {
        auto email = SystemObjectFactory().Create<TEmail>();
        // The accents and the ñ put non-ASCII text in the subject, so encoding such a header is
        // part of the measured work.
        email->GetAsunto()->SetAsString(QStringLiteral("Recibo de sueldo %1, señor Núñez").arg(n));
        email->GetCuerpo()->SetAsString(QStringLiteral("Adjunto el recibo de sueldo del mes.\r\nSaludos."));
        auto* to = static_cast<TEmailDestinatario*>(email->GetDestinatarios()->AddNew());
        to->GetNombre()->SetAsString(QStringLiteral("Empleado %1").arg(n));
        to->GetEmailAddress()->SetAsString(QStringLiteral("empleado@example.com"));
        auto* file = static_cast<TEmailAdjunto*>(email->GetAdjuntos()->AddNew());
        file->GetNombre()->SetAsString(QStringLiteral("recibo_%1.pdf").arg(n));
        file->GetArchivo()->SetContent(pdf);
        if (!email->SaveObject()) {
            std::fprintf(stderr, "no se guardó el mail %d\n", n);
            return 1;
        }
        keys << email->Uuid;
    }

    double load = 0, send = 0;
    for (const QString& key : keys) {
        QElapsedTimer timer;
        timer.start();
        auto email = SystemObjectFactory().Create<TEmail>(nullptr, key);
        // The count and the stream are requested while the load clock runs, so that whatever they
        // fetch is charged to load and not to send.
        email->GetAdjuntos()->GetCount();
        static_cast<TEmailAdjunto*>(email->GetAdjuntos()->GetItem(0))->GetArchivo()->GetStream();
        load += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        if (!EnviarEmailPorSmtp(*email)) return 1;
        send += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    // Waiting for the sink to go idle comes before reading its messages, so that the last one is
    // counted too.
    sink.WaitIdle();
    const QList<test::TSmtpReceived> messages = sink.Messages();
    // The floor must resend as many messages as were measured, so a different number ends the run.
    // The check also guarantees that messages[0] exists for the printout.
    if (messages.size() != count) {
        std::fprintf(stderr, "el servidor recibió %d mensajes\n", static_cast<int>(messages.size()));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The loop walks the list taken before the floor began, so what the sink records from these
    // sends does not lengthen it.
    for (const test::TSmtpReceived& m : messages)
        if (!RawSend(sink.Port(), m.data)) return 1;
    sink.WaitIdle();
    const double raw = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("messages: %d of %lld bytes\n", count, static_cast<long long>(messages[0].data.size()));
    Print("load ms", load);
    Print("send ms", send);
    Print("raw curl ms", raw);
    // All three are totals over the whole run. With 100 ms of load, 300 ms of send and 200 ms raw,
    // the ratio is 2.
    Print("send vs raw curl ratio", (load + send) / raw);
    return 0;
}
