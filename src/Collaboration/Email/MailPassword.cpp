/*
 * Encrypts the mail server password for storage and recovers it, using XChaCha20-Poly1305 from
 * libsodium and a key kept in a file of its own. The stored text is a prefix followed by the
 * Base64 of nonce, ciphertext and tag. Server and user are bound in as associated data, so a
 * password opens only with the same pair it was sealed for. Sealing creates the key file when
 * there is none, while opening never does. Sealing throws on failure; opening answers false with
 * an error text.
 */
#include "Collaboration/Email/MailPassword.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sodium.h>
#include <stdexcept>

#include "Framework/Core/Settings.h"

namespace tarvelo {

const QString kMailKeyFileClause = QStringLiteral("MAILKEYFILE");

namespace {

// Marks a sealed value; anything without it is taken as clear text. If it changed, values already
// stored would be handed out as passwords in their sealed form.
const QString kPrefix = QStringLiteral("$xc1$");
const QString kWhat = QStringLiteral("clave de las contraseñas de mail");

void InitSodium() {
    // sodium_init answers 1 when the library is already initialised, so repeated calls are fine
    // and only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("No se pudo iniciar la biblioteca de cifrado.");
}

QByteArray AssociatedData(const QString& servidor, const QString& usuario) {
    // The zero byte keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would
    // give the same bytes.
    return servidor.toUtf8() + '\0' + usuario.toUtf8();
}

void Wipe(QByteArray& bytes) {
    // sodium_memzero is not optimised away as a plain fill might be. The array must not be shared:
    // data() would detach it and the zeros would land in the new copy.
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

QString ResolvedKeyPath() {
    QString path = MailKeyFilePath();
    // A relative path counts from the program's folder, so it does not depend on the current
    // directory.
    if (QFileInfo(path).isRelative())
        path = QDir(TAppEnvironment::Instance().ExecutableFolder()).absoluteFilePath(path);
    return path;
}

// The key, or false with the error naming the file.
bool ReadKey(QByteArray& key, QString& error) {
    QString line;
    if (!ReadSecretFileLine(MailKeyFilePath(), kWhat, line, error)) return false;
    key = QByteArray::fromBase64(line.toLatin1());
    line.fill(QChar(' '));
    // fromBase64 skips invalid characters by default, so a damaged line shows up here, as a key
    // that is not 32 bytes long.
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) {
        Wipe(key);
        error = QStringLiteral("El archivo de ") + kWhat + QChar(' ') + ResolvedKeyPath() +
                QStringLiteral(" no contiene una clave válida.");
        return false;
    }
    return true;
}

// A new key file, readable and writable by its owner only.
void CreateKeyFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly fails if the file already exists, so an existing key is never overwritten; losing it
    // would make every password sealed with it unreadable. The permissions are given at creation,
    // not afterwards.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error((QStringLiteral("No se pudo crear el archivo de ") + kWhat + QChar(' ') + path +
                                  QStringLiteral(": ") + file.errorString())
                                     .toStdString());
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, '\0');
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QByteArray text = key.toBase64() + '\n';
    const bool written = file.write(text) == text.size() && file.flush();
    Wipe(key);
    Wipe(text);
    file.close();
    if (!written) {
        // A partial file left behind would count as existing at the next sealing, and ReadKey
        // would then refuse it each time.
        QFile::remove(path);
        throw std::runtime_error(
            (QStringLiteral("No se pudo escribir el archivo de ") + kWhat + QChar(' ') + path).toStdString());
    }
}

}  // namespace

QString MailKeyFilePath() {
    const QString clause = ReadSetting(kMailKeyFileClause);
    if (!clause.isEmpty()) return clause;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tarvelo/mail.key"));
}

bool IsSealedMailPassword(const QString& stored) { return stored.startsWith(kPrefix); }

QString SealMailPassword(const QString& clear, const QString& servidor, const QString& usuario) {
    InitSodium();
    const QString path = ResolvedKeyPath();
    if (!QFileInfo::exists(path)) CreateKeyFile(path);
    QByteArray key;
    QString error;
    if (!ReadKey(key, error)) throw std::runtime_error(error.toStdString());
    QByteArray plain = clear.toUtf8();
    const QByteArray ad = AssociatedData(servidor, usuario);
    // Room for nonce, ciphertext and tag: a password of 8 bytes takes 24 + 8 + 16 = 48, which is
    // 64 Base64 characters after the prefix.
    QByteArray sealed(
        crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key. A fresh random one is drawn each time and stored in
    // front, so the same password seals to a different text each time.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
        reinterpret_cast<const unsigned char*>(plain.constData()), static_cast<unsigned long long>(plain.size()),
        reinterpret_cast<const unsigned char*>(ad.constData()), static_cast<unsigned long long>(ad.size()), nullptr,
        nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    Wipe(plain);
    Wipe(key);
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

bool OpenMailPassword(const QString& stored, const QString& servidor, const QString& usuario, QString& clear,
                      QString& error) {
    clear.clear();
    // A value stored in clear is returned as it is, with no need for the key file.
    if (!IsSealedMailPassword(stored)) {
        clear = stored;
        return true;
    }
    try {
        InitSodium();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    QByteArray key;
    if (!ReadKey(key, error)) return false;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const QByteArray ad = AssociatedData(servidor, usuario);
    const qsizetype overhead = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // A sealed value of 48 bytes leaves 48 - 40 = 8 for the password. One shorter than 40 gives an
    // empty buffer here, and the size test below then keeps decrypt from reading past its end.
    QByteArray plain(std::max<qsizetype>(sealed.size() - overhead, 0), '\0');
    unsigned long long length = 0;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const bool ok =
        sealed.size() >= overhead &&
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
            nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES),
            reinterpret_cast<const unsigned char*>(ad.constData()), static_cast<unsigned long long>(ad.size()), nonce,
            reinterpret_cast<const unsigned char*>(key.constData())) == 0;
    Wipe(key);
    // Decryption fails alike for a wrong key, another server or user, or a changed byte, so the
    // message has to name several causes.
    if (!ok) {
        Wipe(plain);
        error = QStringLiteral("La contraseña del servidor de mail no se puede recuperar con la clave del archivo ") +
                ResolvedKeyPath() +
                QStringLiteral(
                    " o fue guardada para otro servidor o usuario: ingrésela nuevamente en la "
                    "Configuración de Envío de Mails.");
        return false;
    }
    // Only the byte buffer is wiped here; the clear text handed back is the caller's to wipe.
    clear = QString::fromUtf8(plain.constData(), static_cast<qsizetype>(length));
    Wipe(plain);
    return true;
}

}  // namespace tarvelo
