/*
 * Hashes and verifies passwords with libsodium's Argon2id and holds the helpers that normalise and
 * wipe texts. Hashing and verifying both pass through HashInput, so the two sides always see the
 * same upper-case UTF-8 bytes. The cost is a shared setting under a lock; it applies to new
 * hashes, while a stored hash is verified at the cost written inside it.
 */
#include "Framework/Security/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>
#include <mutex>
#include <stdexcept>

namespace tarvelo {

namespace {

const QString kHashPrefix = QStringLiteral("$argon2id$");

void EnsureSodium() {
    // Initialised once, even with several threads. A negative result is kept too, so every later
    // call throws again.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("No se pudo iniciar la biblioteca de cifrado de contraseñas.");
}

// The bytes that are hashed; the caller wipes them.
QByteArray HashInput(const QString& clear) { return UpperAsDatabase(clear).toUtf8(); }

void Wipe(QByteArray& bytes) {
    // Unlike a plain fill, sodium_memzero is not dropped by the optimiser when the buffer is not
    // read afterwards.
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

std::mutex g_costLock;
TPasswordHashCost g_cost = InteractivePasswordHashCost();

// The hash of `size` bytes at `cost`; false when there is no memory for it.
bool MakeHash(const char* input, size_t size, const TPasswordHashCost& cost, char (&out)[crypto_pwhash_STRBYTES]) {
    return crypto_pwhash_str_alg(out, input, static_cast<unsigned long long>(size), cost.passes, cost.memory,
                                 crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// A hash of random bytes at the current cost: what an unknown code is checked
// against, so that it costs what a known one does.
QByteArray HashOfNothing() {
    static std::mutex lock;
    static QByteArray hash;
    static TPasswordHashCost made{0, 0};
    // The cost is read before `lock` is taken, so the two mutexes are never held together.
    const TPasswordHashCost cost = PasswordHashCost();
    std::lock_guard<std::mutex> guard(lock);
    if (hash.isEmpty() || made.passes != cost.passes || made.memory != cost.memory) {
        EnsureSodium();
        unsigned char random[32];
        randombytes_buf(random, sizeof random);
        char out[crypto_pwhash_STRBYTES];
        const bool ok = MakeHash(reinterpret_cast<const char*>(random), sizeof random, cost, out);
        sodium_memzero(random, sizeof random);
        if (!ok) throw std::runtime_error("No hay memoria suficiente para verificar contraseñas.");
        // Stored only after success, hash and cost together, so a failed attempt leaves the
        // earlier pair intact.
        hash = QByteArray(out);
        made = cost;
    }
    return hash;
}

bool VerifyBytes(const QByteArray& hash, const QString& clear) {
    QByteArray input = HashInput(clear);
    const bool match = crypto_pwhash_str_verify(hash.constData(), input.constData(),
                                                static_cast<unsigned long long>(input.size())) == 0;
    Wipe(input);
    return match;
}

}  // namespace

QString UpperAsDatabase(const QString& text) {
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar upper = c.toUpper();
        // Keeps a character whose capital lies outside the single-byte range: "ÿ" (U+00FF) would
        // become U+0178 and stays as it is, while "ñ" becomes "Ñ". Stored hashes depend on this
        // mapping, so changing it would make passwords with affected characters fail.
        result[i] = (c.unicode() <= 0xFF && upper.unicode() > 0xFF) ? c : upper;
    }
    return result;
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith(kHashPrefix); }

TPasswordHashCost InteractivePasswordHashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

TPasswordHashCost PasswordHashCost() {
    std::lock_guard<std::mutex> guard(g_costLock);
    return g_cost;
}

void SetPasswordHashCost(const TPasswordHashCost& cost) {
    std::lock_guard<std::mutex> guard(g_costLock);
    g_cost = cost;
}

// Each call draws a new salt, so hashing one password twice gives different texts; compare through
// VerifyPassword, not by equality. Throws std::runtime_error when libsodium cannot start or memory
// runs out.
QString HashPassword(const QString& clear) {
    EnsureSodium();
    QByteArray input = HashInput(clear);
    char out[crypto_pwhash_STRBYTES];
    const bool ok = MakeHash(input.constData(), static_cast<size_t>(input.size()), PasswordHashCost(), out);
    Wipe(input);
    if (!ok) throw std::runtime_error("No hay memoria suficiente para cifrar la contraseña.");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& clear, const QString& stored) {
    EnsureSodium();
    // An empty or foreign value can never match, but a full verification is still spent on it, so
    // the answer takes about as long as for a real hash.
    if (!IsPasswordHash(stored)) {
        VerifyAgainstNothing(clear);
        return false;
    }
    return VerifyBytes(stored.toLatin1(), clear);
}

QString RandomFiller(int length) {
    static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    EnsureSodium();
    QString filler;
    filler.reserve(length);
    // The array holds 36 symbols and a closing zero; subtracting 1 gives indexes 0 to 35 and
    // leaves the zero out.
    for (int i = 0; i < length; ++i) filler += QChar(QLatin1Char(kSymbols[randombytes_uniform(sizeof kSymbols - 1)]));
    return filler;
}

void VerifyAgainstNothing(const QString& clear) { (void)VerifyBytes(HashOfNothing(), clear); }

void WipeText(QString& text) {
    if (text.isEmpty()) return;
    // Zeroes only this holder's buffer: if another QString shares the text, detaching makes a copy
    // and the other keeps its characters. Callers must drop other holders first.
    text.detach();
    text.fill(QChar(0));
    text.clear();
}

}  // namespace tarvelo
