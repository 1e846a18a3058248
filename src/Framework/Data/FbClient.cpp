#include "Framework/Data/FbClient.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace tarvelo {

using namespace Firebird;

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetIso8859_1 = 21;
constexpr int kFbDateOfDayZero = 15018;  // 1899-12-30 counted from 1858-11-17
constexpr double kFbTimeUnitsPerDay = 864000000.0;
constexpr unsigned kBlobChunk = 32768;

IMaster* Master() {
    static IMaster* master = fb_get_master_interface();
    return master;
}

// The formatted text and the status codes of a failed call.
TFbError ToError(const FbException& e) {
    char buffer[2048];
    Master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    std::vector<long> codes, osErrors;
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds) codes.push_back(static_cast<long>(v[1]));
        if (kind == isc_arg_unix) osErrors.push_back(static_cast<long>(v[1]));
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    return TFbError(QString::fromLatin1(buffer).trimmed(), std::move(codes), std::move(osErrors));
}

// One status object per call site; disposed when it goes out of scope.
class TStatus {
public:
    TStatus() : status_(Master()->getStatus()), wrapper_(status_) {}
    ~TStatus() { status_->dispose(); }
    ThrowStatusWrapper* Get() { return &wrapper_; }

private:
    IStatus* status_;
    ThrowStatusWrapper wrapper_;
};

template <class F>
auto Guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const FbException& e) {
        throw ToError(e);
    }
}

std::string ToStd(const QString& text) { return text.toLatin1().toStdString(); }

// Firebird unloads the embedded engine a minute after the process's last attachment to
// it ends. An attach that meets that unload half-way gets "connection shutdown", and so
// does every later attach while the engine, shut down but still in memory, stays loaded.
// Once a local database is opened, the process keeps one instance of each provider until
// Firebird's own shutdown (at exit), so the engine is never unloaded under a later attach.
std::vector<IPluginBase*>& KeptProviders() {
    static auto* kept = new std::vector<IPluginBase*>();  // reachable until the process ends
    return *kept;
}

// Firebird's shutdown waits until every provider instance is released.
int ReleaseKeptProviders(const int, const int, void*) {
    IPluginManager* plugins = Master()->getPluginManager();
    for (IPluginBase* provider : KeptProviders()) plugins->releasePlugin(provider);
    KeptProviders().clear();
    return 0;
}

void KeepProvidersLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status = {};
        if (fb_shutdown_callback(status, ReleaseKeptProviders, fb_shut_preproviders, nullptr) != 0) return;
        IFirebirdConf* conf = Master()->getConfigManager()->getFirebirdConf();
        if (!conf) return;
        try {
            TStatus st;
            IPluginSet* set = Master()->getPluginManager()->getPlugins(st.Get(), IPluginManager::TYPE_PROVIDER,
                                                                       conf->asString(conf->getKey("Providers")), conf);
            try {
                while (IPluginBase* provider = set->getPlugin(st.Get())) {
                    KeptProviders().push_back(provider);
                    set->next(st.Get());
                }
            } catch (const FbException&) {
                // the attach itself reports what is wrong with a provider
            }
            set->release();
        } catch (const FbException&) {
        }
        conf->release();
    });
}

void KeepProvidersLoadedFor(const QString& database) {
    if (!IsRemoteDatabaseName(database)) KeepProvidersLoaded();
}

// The engine opens its shared files (lock table, monitoring area) on attach and detach, and
// retries that open while errno reads EINTR, whatever the call returned: an EINTR left in
// errno by an earlier interrupted call of the same thread makes it spin for ever.
void ClearStaleErrno() { errno = 0; }

// The library asks before its shutdown; a signal's shutdown is refused, any other let go.
int RefuseShutdownOnSignal(const int reason, const int, void*) { return reason == fb_shutrsn_signal ? 1 : 0; }

}  // namespace

void RefuseSignalShutdown() {
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, RefuseShutdownOnSignal, fb_shut_confirmation, nullptr);
    });
}

// ======================================================================= errors

const QString kFbConflictoDeActualizacion = QStringLiteral(
    "Otro usuario modificó estos mismos datos, o los está modificando ahora, desde otra computadora. "
    "Sus cambios no se guardaron: cierre la ventana, vuelva a abrir el registro para ver los datos actuales "
    "y repita sus cambios.");
const QString kFbBaseEnUso = QStringLiteral(
    "La base de datos está abierta por otro programa en esta computadora (otra copia del sistema o el servidor "
    "Firebird). Cierre ese programa, o conéctese a la base a través del servidor (SERVER en el archivo de "
    "configuración), e intente nuevamente.");
const QString kFbDiscoLleno = QStringLiteral(
    "No queda espacio en el disco de la base de datos (o el archivo llegó al tamaño máximo permitido). "
    "Lo último que hizo no se guardó: libere espacio en ese disco e intente nuevamente.");
const QString kFbBaseNoExiste = QStringLiteral(
    "No existe el archivo de la base de datos. Revise la ruta indicada (DB en el archivo de configuración, "
    "o la base que se pasó al programa).");
const QString kFbNoEsBase = QStringLiteral(
    "El archivo indicado no es una base de datos del sistema, o está dañado. Revise la ruta indicada; si es "
    "la correcta, restaure la base desde su último backup.");
const QString kFbBaseDaniada = QStringLiteral(
    "La base de datos está dañada o incompleta: el motor no pudo leer una parte del archivo. Restaure la base "
    "desde su último backup.");
const QString kFbBaseSinPermiso = QStringLiteral(
    "No tiene permiso para abrir el archivo de la base de datos. Pida al administrador de la computadora "
    "acceso de lectura y escritura a ese archivo y a su carpeta.");

namespace {
QString FbAdvice(const std::vector<long>& codes, const std::vector<long>& osErrors) {
    const auto has = [](const std::vector<long>& list, long code) {
        return std::find(list.begin(), list.end(), code) != list.end();
    };
    if (has(osErrors, ENOSPC) || has(osErrors, EDQUOT) || has(osErrors, EFBIG)) return kFbDiscoLleno;
    if (has(codes, isc_already_opened)) return kFbBaseEnUso;
    if (has(codes, isc_update_conflict) || has(codes, isc_deadlock) || has(codes, isc_lock_conflict) ||
        has(codes, isc_lock_timeout))
        return kFbConflictoDeActualizacion;
    // a page that could not be read, or read as something else (junk may look like an
    // encrypted page: the program never encrypts); a read past the file's end (a file cut
    // short) comes without a system error
    const bool shortRead = has(codes, isc_io_error) && osErrors.empty() && !has(codes, isc_io_open_err) &&
                           !has(codes, isc_io_create_err) && !has(codes, isc_io_write_err);
    if (has(codes, isc_db_corrupt) || has(codes, isc_io_read_err) || has(codes, isc_bug_check) ||
        has(codes, isc_no_crypt_plugin) || has(codes, isc_decrypt_error) || shortRead)
        return kFbBaseDaniada;
    return QString();
}
}  // namespace

TFbError::TFbError(const QString& message, std::vector<long> codes, std::vector<long> osErrors)
    : std::runtime_error(message.toStdString()),
      advice_(FbAdvice(codes, osErrors)),
      codes_(std::move(codes)),
      osErrors_(std::move(osErrors)) {
    message_ = advice_.isEmpty() ? message : advice_ + QChar('\r') + message;
}

QString TFbError::AttachAdvice() const {
    // a file that cannot be opened as a database reads as a damaged one: it is said as below
    if (!advice_.isEmpty() && advice_ != kFbBaseDaniada) return advice_;
    const auto os = [this](long e) { return std::find(osErrors_.begin(), osErrors_.end(), e) != osErrors_.end(); };
    // a file the engine cannot read as one (a folder, a file shorter than a database's
    // header) is no database either
    const bool unreadable =
        HasCode(isc_io_error) && !HasCode(isc_io_open_err) && (HasCode(isc_io_read_err) || osErrors_.empty());
    if (HasCode(isc_bad_db_format) || unreadable) return kFbNoEsBase;
    if (HasCode(isc_io_error) && os(ENOENT)) return kFbBaseNoExiste;
    if (HasCode(isc_io_error) && (os(EACCES) || os(EPERM))) return kFbBaseSinPermiso;
    return advice_;
}

bool TFbError::HasCode(long code) const {
    for (long c : codes_)
        if (c == code) return true;
    return false;
}

bool TFbError::IsUpdateConflict() const {
    return HasCode(isc_update_conflict) || (HasCode(isc_deadlock) && !IsLockTimeout());
}

bool TFbError::IsLockTimeout() const { return HasCode(isc_lock_timeout); }

// ======================================================================= dates

int ToFbDate(TDateTime value) { return static_cast<int>(DateOf(value)) + kFbDateOfDayZero; }

unsigned ToFbTime(TDateTime value) {
    // whole milliseconds, as the literal texts write them (and as they are read back)
    constexpr double kMsPerDay = kFbTimeUnitsPerDay / 10;
    double ms = std::round(TimeOf(value) * kMsPerDay);
    if (ms >= kMsPerDay) ms = kMsPerDay - 1;
    return static_cast<unsigned>(ms) * 10;
}

TDateTime FromFbDate(int date) { return static_cast<double>(date - kFbDateOfDayZero); }

TDateTime FromFbTime(unsigned time) {
    // to whole milliseconds, the resolution the program writes and shows
    return std::round(time / 10.0) / 86400000.0;
}

TDateTime FromFbTimestamp(int date, unsigned time) {
    // before 30/12/1899 the day number is negative and the time counts away from zero
    const TDateTime day = FromFbDate(date);
    return day < 0 ? day - FromFbTime(time) : day + FromFbTime(time);
}

bool IsRemoteDatabaseName(const QString& name) {
    const QString n = name.trimmed();
    if (n.startsWith(QLatin1String("inet"), Qt::CaseInsensitive) && n.contains(QLatin1String("://"))) return true;
    if (n.startsWith(QLatin1String("wnet://"), Qt::CaseInsensitive)) return true;
    if (n.startsWith(QLatin1String("\\\\"))) return true;
    const int colon = n.indexOf(QChar(':'));
    // "C:\x.fdb" is a drive letter, not a host
    return colon > 1;
}

// ======================================================================= attachment

struct TFbAttachment::Impl {
    IProvider* provider = nullptr;
    IAttachment* attachment = nullptr;

    ~Impl() {
        if (provider) provider->release();
    }
};

TFbAttachment::TFbAttachment() : impl_(std::make_unique<Impl>()) {}

TFbAttachment::~TFbAttachment() { Detach(); }

namespace {
IXpbBuilder* BuildDpb(ThrowStatusWrapper* st, const TFbConnectionParams& p) {
    IXpbBuilder* dpb = Master()->getUtilInterface()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    if (!p.user.isEmpty()) dpb->insertString(st, isc_dpb_user_name, ToStd(p.user).c_str());
    if (!p.password.isEmpty()) dpb->insertString(st, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(st, isc_dpb_lc_ctype, ToStd(p.charset).c_str());
    dpb->insertInt(st, isc_dpb_sql_dialect, p.dialect);
    return dpb;
}
}  // namespace

namespace {
// Attaches to or creates the database the parameters name; the builder is freed in
// every case.
void OpenDatabase(IProvider* provider, IAttachment*& attachment, const TFbConnectionParams& params, bool create,
                  bool forcedWrites) {
    TStatus st;
    IXpbBuilder* dpb = BuildDpb(st.Get(), params);
    try {
        const QByteArray name = params.database.toLocal8Bit();
        KeepProvidersLoadedFor(params.database);
        ClearStaleErrno();
        if (create) {
            dpb->insertString(st.Get(), isc_dpb_set_db_charset, ToStd(params.charset).c_str());
            dpb->insertInt(st.Get(), isc_dpb_force_write, forcedWrites ? 1 : 0);
            attachment = provider->createDatabase(st.Get(), name.constData(), dpb->getBufferLength(st.Get()),
                                                  dpb->getBuffer(st.Get()));
        } else {
            attachment = provider->attachDatabase(st.Get(), name.constData(), dpb->getBufferLength(st.Get()),
                                                  dpb->getBuffer(st.Get()));
        }
    } catch (...) {
        dpb->dispose();
        throw;
    }
    dpb->dispose();
}
}  // namespace

std::unique_ptr<TFbAttachment> TFbAttachment::Attach(const TFbConnectionParams& params) {
    std::unique_ptr<TFbAttachment> a(new TFbAttachment());
    Guarded([&] {
        a->impl_->provider = Master()->getDispatcher();
        OpenDatabase(a->impl_->provider, a->impl_->attachment, params, false, false);
        return 0;
    });
    return a;
}

std::unique_ptr<TFbAttachment> TFbAttachment::CreateDatabase(const TFbConnectionParams& params, bool forcedWrites) {
    std::unique_ptr<TFbAttachment> a(new TFbAttachment());
    Guarded([&] {
        a->impl_->provider = Master()->getDispatcher();
        OpenDatabase(a->impl_->provider, a->impl_->attachment, params, true, forcedWrites);
        return 0;
    });
    return a;
}

void TFbAttachment::Detach() {
    if (!impl_ || !impl_->attachment) return;
    try {
        TStatus st;
        ClearStaleErrno();
        impl_->attachment->detach(st.Get());
        impl_->attachment = nullptr;
    } catch (const FbException&) {
        // the connection may be gone already; drop our reference anyway
        impl_->attachment->release();
        impl_->attachment = nullptr;
    }
}

void TFbAttachment::Drop() {
    if (!impl_->attachment) return;
    Guarded([&] {
        TStatus st;
        ClearStaleErrno();
        impl_->attachment->dropDatabase(st.Get());
        impl_->attachment = nullptr;
        return 0;
    });
}

bool TFbAttachment::IsAttached() const { return impl_ && impl_->attachment; }

QByteArray TFbAttachment::Encode(const QString& text) const { return text.toLatin1(); }

QString TFbAttachment::Decode(const char* data, int length, unsigned charSet) const {
    if (charSet == kCharsetUtf8 || charSet == kCharsetUnicodeFss) return QString::fromUtf8(data, length);
    return QString::fromLatin1(data, length);
}

// ======================================================================= transaction

struct TFbTransaction::Impl {
    ITransaction* transaction = nullptr;
};

TFbTransaction::TFbTransaction(TFbAttachment& attachment, TFbAccess access)
    : attachment_(attachment), access_(access), impl_(std::make_unique<Impl>()) {}

TFbTransaction::~TFbTransaction() {
    if (!impl_->transaction) return;
    try {
        TStatus st;
        impl_->transaction->rollback(st.Get());
    } catch (const FbException&) {
        impl_->transaction->release();
    }
    impl_->transaction = nullptr;
}

void TFbTransaction::Start() {
    if (impl_->transaction) return;
    Guarded([&] {
        TStatus st;
        IXpbBuilder* tpb = Master()->getUtilInterface()->getXpbBuilder(st.Get(), IXpbBuilder::TPB, nullptr, 0);
        try {
            tpb->insertTag(st.Get(), access_ == TFbAccess::ReadOnly ? isc_tpb_read : isc_tpb_write);
            tpb->insertTag(st.Get(), isc_tpb_read_committed);
            tpb->insertTag(st.Get(), isc_tpb_rec_version);
            tpb->insertTag(st.Get(), isc_tpb_wait);
            tpb->insertInt(st.Get(), isc_tpb_lock_timeout, kLockTimeoutSeconds);
            impl_->transaction = attachment_.impl()->attachment->startTransaction(
                st.Get(), tpb->getBufferLength(st.Get()), tpb->getBuffer(st.Get()));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
        return 0;
    });
}

void TFbTransaction::Commit() {
    if (!impl_->transaction) return;
    Guarded([&] {
        TStatus st;
        impl_->transaction->commit(st.Get());
        impl_->transaction = nullptr;
        return 0;
    });
}

void TFbTransaction::Rollback() {
    if (!impl_->transaction) return;
    try {
        TStatus st;
        impl_->transaction->rollback(st.Get());
        impl_->transaction = nullptr;
    } catch (const FbException& e) {
        // a transaction whose connection died cannot be ended; forget it
        impl_->transaction->release();
        impl_->transaction = nullptr;
        throw ToError(e);
    }
}

bool TFbTransaction::IsActive() const { return impl_->transaction != nullptr; }

// ======================================================================= statement

// The statement's own view of its messages (named, so that the statement's Impl may hold them).
namespace fbmessage {

// How one parameter travels in the input message we describe. `type` 0: not described by
// us (the server's own description, for a NULL met before any value).
struct TInSlot {
    unsigned type = 0;    // without the nullable bit
    int subType = 0;      // blobs: 1 text, 0 bytes
    unsigned length = 0;  // VARYING: the most bytes the slot takes
    unsigned charSet = 0;
    int scale = 0;
    unsigned offset = 0, nullOffset = 0, size = 0;  // size: the data's bytes in the message
};

// A column of the output message, taken once at prepare (the metadata's calls are virtual).
struct TOutColumn {
    unsigned type = 0;  // without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0, nullOffset = 0, length = 0;
};

// The engine takes a VARYING parameter of at most this many bytes; longer texts are
// described for their one execution.
constexpr unsigned kMaxVaryingLength = 32765;

}  // namespace fbmessage

using fbmessage::kMaxVaryingLength;
using fbmessage::TInSlot;
using fbmessage::TOutColumn;

struct TFbStatement::Impl {
    IStatement* statement = nullptr;
    IMessageMetadata* input = nullptr;
    IMessageMetadata* output = nullptr;
    unsigned inputCount = 0;
    unsigned outputCount = 0;
    bool hasCursor = false;

    // Input: the server's type of each parameter and the character set a text for it travels in.
    std::vector<unsigned> serverTypes;
    std::vector<unsigned> textCharSets;
    std::vector<bool> exactNumeric;  // INTEGER, NUMERIC, DECIMAL
    std::vector<int> serverScales;
    // The input message last described, kept (with its buffer) while the values fit it.
    IMessageMetadata* inMeta = nullptr;
    std::vector<TInSlot> inSlots;
    std::vector<TInSlot> wanted;  // what this execution's values ask for (kept for its storage)
    std::vector<unsigned char> inBuffer;
    // Output: the columns, the text columns among them (by index) and the row buffers.
    std::vector<TOutColumn> outColumns;
    std::vector<unsigned> textColumns;
    unsigned outLength = 0;
    std::vector<unsigned char> outBuffer, previousRow;
    bool running = false;  // a row handler that runs this statement again gets buffers of its own

    void ForgetInput() {
        if (inMeta) inMeta->release();
        inMeta = nullptr;
        inSlots.clear();
        inBuffer.clear();
    }

    void Release() {
        ForgetInput();
        if (input) input->release();
        if (output) output->release();
        input = output = nullptr;
        if (statement) {
            try {
                TStatus st;
                statement->free(st.Get());
            } catch (const FbException&) {
                statement->release();
            }
            statement = nullptr;
        }
        inputCount = outputCount = 0;
        hasCursor = false;
        serverTypes.clear();
        textCharSets.clear();
        exactNumeric.clear();
        serverScales.clear();
        outColumns.clear();
        textColumns.clear();
        outLength = 0;
    }
};

TFbStatement::TFbStatement(TFbAttachment& attachment) : attachment_(attachment), impl_(std::make_unique<Impl>()) {}

TFbStatement::~TFbStatement() { Free(); }

void TFbStatement::Free() {
    impl_->Release();
    columns_.clear();
}

bool TFbStatement::IsPrepared() const { return impl_->statement != nullptr; }

int TFbStatement::ParameterCount() const { return static_cast<int>(impl_->inputCount); }

bool TFbStatement::HasCursor() const { return impl_->hasCursor; }

void TFbStatement::Prepare(TFbTransaction& transaction, const QString& sql) {
    Free();
    const QByteArray text = attachment_.Encode(sql);
    Guarded([&] {
        TStatus st;
        Impl& s = *impl_;
        s.statement =
            attachment_.impl()->attachment->prepare(st.Get(), transaction.impl()->transaction, text.size(),
                                                    text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        s.hasCursor = (s.statement->getFlags(st.Get()) & IStatement::FLAG_HAS_CURSOR) != 0;
        s.input = s.statement->getInputMetadata(st.Get());
        s.output = s.statement->getOutputMetadata(st.Get());
        s.inputCount = s.input->getCount(st.Get());
        s.outputCount = s.output->getCount(st.Get());
        for (unsigned i = 0; i < s.inputCount; ++i) {
            const unsigned type = s.input->getType(st.Get(), i) & ~1u;
            unsigned cs = kCharsetIso8859_1;
            if (type == SQL_TEXT || type == SQL_VARYING) cs = s.input->getCharSet(st.Get(), i);
            if (cs == kCharsetUtf8 || cs == kCharsetUnicodeFss) cs = kCharsetIso8859_1;
            s.serverTypes.push_back(type);
            s.textCharSets.push_back(cs);
            s.exactNumeric.push_back(type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64);
            s.serverScales.push_back(s.input->getScale(st.Get(), i));
        }
        for (unsigned i = 0; i < s.outputCount; ++i) {
            columns_ << QString::fromUtf8(s.output->getAlias(st.Get(), i)).trimmed();
            TOutColumn c;
            c.type = s.output->getType(st.Get(), i) & ~1u;
            c.subType = s.output->getSubType(st.Get(), i);
            c.scale = s.output->getScale(st.Get(), i);
            c.charSet = s.output->getCharSet(st.Get(), i);
            c.offset = s.output->getOffset(st.Get(), i);
            c.nullOffset = s.output->getNullOffset(st.Get(), i);
            c.length = s.output->getLength(st.Get(), i);
            s.outColumns.push_back(c);
            if (c.type == SQL_TEXT || c.type == SQL_VARYING) s.textColumns.push_back(i);
        }
        s.outLength = s.outputCount > 0 ? s.output->getMessageLength(st.Get()) : 0;
        return 0;
    });
}

namespace {

IBlob* OpenBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra, ISC_QUAD* id) {
    return att->openBlob(st, tra, id, 0, nullptr);
}

QByteArray ReadBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra, ISC_QUAD* id) {
    QByteArray result;
    IBlob* blob = OpenBlob(st, att, tra, id);
    try {
        char buffer[kBlobChunk];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(st, sizeof buffer, buffer, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                result.append(buffer, static_cast<int>(got));
            else
                break;
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return result;
}

ISC_QUAD WriteBlob(ThrowStatusWrapper* st, IAttachment* att, ITransaction* tra, const QByteArray& bytes) {
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(st, tra, &id, 0, nullptr);
    try {
        for (qsizetype pos = 0; pos < bytes.size(); pos += kBlobChunk) {
            const unsigned len = static_cast<unsigned>(std::min<qsizetype>(kBlobChunk, bytes.size() - pos));
            blob->putSegment(st, len, bytes.constData() + pos);
        }
        blob->close(st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// A field of an output message as a value.
TFbValue ReadField(ThrowStatusWrapper* st, TFbAttachment& a, ITransaction* tra, const TOutColumn& c,
                   const unsigned char* buf) {
    TFbValue v;
    if (*reinterpret_cast<const short*>(buf + c.nullOffset)) return v;
    const unsigned char* p = buf + c.offset;
    switch (c.type) {
        case SQL_TEXT: {
            int n = static_cast<int>(c.length);
            while (n > 0 && p[n - 1] == ' ') --n;  // CHAR values come blank-padded
            v.type = TFbValue::Text;
            v.fixedChar = true;
            v.text = a.Decode(reinterpret_cast<const char*>(p), n, c.charSet);
            break;
        }
        case SQL_VARYING: {
            const unsigned short len = *reinterpret_cast<const unsigned short*>(p);
            v.type = TFbValue::Text;
            v.text = a.Decode(reinterpret_cast<const char*>(p + 2), len, c.charSet);
            break;
        }
        case SQL_SHORT:
            v.type = TFbValue::Integer;
            v.integer = *reinterpret_cast<const ISC_SHORT*>(p);
            v.scale = c.scale;
            break;
        case SQL_LONG:
            v.type = TFbValue::Integer;
            v.integer = *reinterpret_cast<const ISC_LONG*>(p);
            v.scale = c.scale;
            break;
        case SQL_INT64:
            v.type = TFbValue::Integer;
            v.integer = *reinterpret_cast<const ISC_INT64*>(p);
            v.scale = c.scale;
            break;
        case SQL_FLOAT:
            v.type = TFbValue::Double;
            v.number = *reinterpret_cast<const float*>(p);
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            v.type = TFbValue::Double;
            v.number = *reinterpret_cast<const double*>(p);
            break;
        case SQL_TIMESTAMP: {
            const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
            v.type = TFbValue::Timestamp;
            v.number = FromFbTimestamp(ts->timestamp_date, ts->timestamp_time);
            break;
        }
        case SQL_TYPE_DATE:
            v.type = TFbValue::Date;
            v.number = FromFbDate(*reinterpret_cast<const ISC_DATE*>(p));
            break;
        case SQL_TYPE_TIME:
            v.type = TFbValue::Time;
            v.number = FromFbTime(*reinterpret_cast<const ISC_TIME*>(p));
            break;
        case SQL_BOOLEAN:
            v.type = TFbValue::Boolean;
            v.integer = *p ? 1 : 0;
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            const QByteArray bytes = ReadBlob(st, a.impl()->attachment, tra, &id);
            if (c.subType == 1) {
                v.type = TFbValue::Text;
                v.text = a.Decode(bytes.constData(), static_cast<int>(bytes.size()), c.charSet);
            } else {
                v.type = TFbValue::Bytes;
                v.bytes = bytes;
            }
            break;
        }
        default: break;  // arrays and unknown kinds read as NULL
    }
    return v;
}

// The bytes a value's text takes in the message: Encode's, one per UTF-16 unit.
qsizetype EncodedSize(const TFbValue& v) { return v.type == TFbValue::Text ? v.text.size() : v.bytes.size(); }

// Writes what TFbAttachment::Encode gives (ISO 8859-1, '?' for what it lacks) without the copy.
void EncodeInto(const TFbValue& v, unsigned char* dst) {
    if (v.type != TFbValue::Text) {
        std::memcpy(dst, v.bytes.constData(), static_cast<size_t>(v.bytes.size()));
        return;
    }
    const char16_t* src = reinterpret_cast<const char16_t*>(v.text.utf16());
    for (qsizetype i = 0, n = v.text.size(); i < n; ++i)
        dst[i] = src[i] > 0xff ? '?' : static_cast<unsigned char>(src[i]);
}

// How the value travels: its own type (the server converts to the column's). A NULL
// fits whatever slot it meets, so it is left undescribed (type 0).
TInSlot WantedSlot(const TFbValue& v, unsigned serverType, unsigned textCharSet) {
    TInSlot s;
    if (v.IsNull()) return s;
    const bool text = v.type == TFbValue::Text || v.type == TFbValue::Bytes;
    if (v.blob || (serverType == SQL_BLOB && text)) {
        s.type = SQL_BLOB;
        s.subType = v.type == TFbValue::Text ? 1 : 0;
        s.length = sizeof(ISC_QUAD);
        s.charSet = v.type == TFbValue::Text ? kCharsetIso8859_1 : kCharsetNone;
        return s;
    }
    switch (v.type) {
        case TFbValue::Text:
        case TFbValue::Bytes:
            s.type = SQL_VARYING;
            s.length = std::max<unsigned>(1, static_cast<unsigned>(std::min<qsizetype>(EncodedSize(v), 0x7fffffff)));
            s.charSet = v.type == TFbValue::Bytes ? kCharsetOctets : textCharSet;
            break;
        case TFbValue::Integer:
            s.type = SQL_INT64;
            s.length = sizeof(ISC_INT64);
            s.scale = v.scale;
            break;
        case TFbValue::Double:
            s.type = SQL_DOUBLE;
            s.length = sizeof(double);
            break;
        case TFbValue::Date:
            s.type = SQL_TYPE_DATE;
            s.length = sizeof(ISC_DATE);
            break;
        case TFbValue::Time:
            s.type = SQL_TYPE_TIME;
            s.length = sizeof(ISC_TIME);
            break;
        case TFbValue::Timestamp:
            s.type = SQL_TIMESTAMP;
            s.length = sizeof(ISC_TIMESTAMP);
            break;
        case TFbValue::Boolean:
            s.type = SQL_BOOLEAN;
            s.length = 1;
            break;
        case TFbValue::Null: break;
    }
    return s;
}

// Whether a scaled integer can be written with more decimals (`finer` <= its scale) and
// stay a 64-bit integer: the same number, digits for digits.
bool Rescales(qint64 integer, int scale, int finer) {
    if (finer > scale) return false;
    qint64 limit = std::numeric_limits<qint64>::max();
    for (int d = scale - finer; d > 0; --d) {
        if (limit < 10) return integer == 0;
        limit /= 10;
    }
    return integer >= -limit && integer <= limit;
}

qint64 Rescaled(qint64 integer, int scale, int finer) {
    for (int d = scale - finer; d > 0; --d) integer *= 10;
    return integer;
}

// What the engine makes of a scaled integer for a parameter of fewer decimals (`coarser` >
// scale): the digits past them dropped, the first dropped one rounding half away from zero.
qint64 RoundedToScale(qint64 integer, int scale, int coarser) {
    qint64 fraction = 0;
    for (int d = coarser - scale; d > 0; --d) {
        if (d == 1) fraction = integer % 10;
        integer /= 10;
    }
    if (fraction > 4)
        ++integer;
    else if (fraction < -4)
        --integer;
    return integer;
}

// An amount for a NUMERIC or BIGINT parameter travels at the parameter's own scale when it
// can: the engine then takes it as it is instead of converting every value of every row.
// Fewer decimals are written exactly (when they stay in 64 bits); more decimals are rounded
// as the engine rounds them. Other exact numerics (INTEGER, SMALLINT) only take the exact form.
void AtServerScale(TInSlot& wanted, const TFbValue& v, unsigned serverType, int serverScale) {
    if (wanted.type != SQL_INT64 || wanted.scale == serverScale) return;
    if (wanted.scale > serverScale) {
        if (Rescales(v.integer, wanted.scale, serverScale)) wanted.scale = serverScale;
    } else if (serverType == SQL_INT64) {
        wanted.scale = serverScale;
    }
}

// A kept slot takes the wanted one when it is the same kind; a VARYING when it is long enough.
// An amount for an exact numeric (INTEGER, NUMERIC: the engine scales it in integers, so
// 1.5 and 1.50 store alike) also fits a slot with more decimals when it stays in 64 bits;
// for any other parameter (a double, a text) the scale must match, as 1.5 and 1.50 differ there.
bool Fits(const TInSlot& kept, const TInSlot& wanted, const TFbValue& v, bool exactNumeric) {
    if (wanted.type == 0) return true;
    if (kept.type != wanted.type || kept.charSet != wanted.charSet || kept.subType != wanted.subType) return false;
    if (kept.scale != wanted.scale)
        return kept.type == SQL_INT64 && exactNumeric && Rescales(v.integer, v.scale, kept.scale);
    return kept.type == SQL_VARYING ? wanted.length <= kept.length : kept.length == wanted.length;
}

// The message for the slots, on the server's description; each slot learns its place.
IMessageMetadata* DescribeInput(ThrowStatusWrapper* st, IMessageMetadata* serverMeta,
                                const std::vector<unsigned>& serverTypes, std::vector<TInSlot>& slotList) {
    IMetadataBuilder* builder = serverMeta->getBuilder(st);
    IMessageMetadata* meta = nullptr;
    try {
        for (unsigned i = 0; i < slotList.size(); ++i) {
            const TInSlot& s = slotList[i];
            switch (s.type) {
                case 0: builder->setType(st, i, serverTypes[i] | 1u); break;
                case SQL_BLOB:
                    builder->setType(st, i, SQL_BLOB | 1u);
                    builder->setSubType(st, i, s.subType);
                    builder->setLength(st, i, s.length);
                    builder->setCharSet(st, i, s.charSet);
                    break;
                case SQL_VARYING:
                    builder->setType(st, i, SQL_VARYING | 1u);
                    builder->setLength(st, i, s.length);
                    builder->setCharSet(st, i, s.charSet);
                    builder->setScale(st, i, 0);
                    break;
                case SQL_INT64:
                case SQL_DOUBLE:
                    builder->setType(st, i, s.type | 1u);
                    builder->setLength(st, i, s.length);
                    builder->setScale(st, i, s.scale);
                    break;
                default:
                    builder->setType(st, i, s.type | 1u);
                    builder->setLength(st, i, s.length);
                    break;
            }
        }
        meta = builder->getMetadata(st);
    } catch (...) {
        builder->release();
        throw;
    }
    builder->release();
    try {
        for (unsigned i = 0; i < slotList.size(); ++i) {
            TInSlot& s = slotList[i];
            s.offset = meta->getOffset(st, i);
            s.nullOffset = meta->getNullOffset(st, i);
            const unsigned type = meta->getType(st, i) & ~1u;
            s.size = meta->getLength(st, i) + (type == SQL_VARYING ? 2u : 0u);
        }
    } catch (...) {
        meta->release();
        throw;
    }
    return meta;
}

// Writes every value into the message; what a value does not use is zero, as in a fresh
// message, so the bytes depend only on the values and the slots.
void FillInput(ThrowStatusWrapper* st, TFbAttachment& a, ITransaction* tra, const std::vector<TInSlot>& slotList,
               const std::vector<TFbValue>& params, unsigned char* buf) {
    static const TFbValue empty;
    for (unsigned i = 0; i < slotList.size(); ++i) {
        const TInSlot& s = slotList[i];
        const TFbValue& v = i < params.size() ? params[i] : empty;
        short* nullFlag = reinterpret_cast<short*>(buf + s.nullOffset);
        unsigned char* p = buf + s.offset;
        if (v.IsNull()) {
            *nullFlag = -1;
            std::memset(p, 0, s.size);
            continue;
        }
        *nullFlag = 0;
        switch (s.type) {
            case SQL_BLOB: {
                const ISC_QUAD id =
                    WriteBlob(st, a.impl()->attachment, tra, v.type == TFbValue::Text ? a.Encode(v.text) : v.bytes);
                std::memcpy(p, &id, sizeof id);
                break;
            }
            case SQL_VARYING: {
                const unsigned short len = static_cast<unsigned short>(EncodedSize(v));
                std::memcpy(p, &len, sizeof len);
                EncodeInto(v, p + 2);
                std::memset(p + 2 + len, 0, s.size - 2u - len);
                break;
            }
            case SQL_INT64: {
                const ISC_INT64 i = v.scale == s.scale  ? v.integer
                                    : v.scale > s.scale ? Rescaled(v.integer, v.scale, s.scale)
                                                        : RoundedToScale(v.integer, v.scale, s.scale);
                std::memcpy(p, &i, sizeof i);
                break;
            }
            case SQL_DOUBLE: std::memcpy(p, &v.number, sizeof(double)); break;
            case SQL_TYPE_DATE: {
                const ISC_DATE d = ToFbDate(v.number);
                std::memcpy(p, &d, sizeof d);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME t = ToFbTime(v.number);
                std::memcpy(p, &t, sizeof t);
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                ts.timestamp_date = ToFbDate(v.number);
                ts.timestamp_time = ToFbTime(v.number);
                std::memcpy(p, &ts, sizeof ts);
                break;
            }
            case SQL_BOOLEAN: *p = v.integer ? 1 : 0; break;
            default: break;
        }
    }
}

struct TOwnedMeta {
    IMessageMetadata* meta = nullptr;
    ~TOwnedMeta() {
        if (meta) meta->release();
    }
};

}  // namespace

qint64 TFbStatement::Execute(TFbTransaction& transaction, const std::vector<TFbValue>& params,
                             std::vector<TFbRow>* rows) {
    return Run(transaction, params, rows, nullptr);
}

qint64 TFbStatement::Execute(TFbTransaction& transaction, const std::vector<TFbValue>& params,
                             const std::function<void(TFbRow&)>& onRow) {
    return Run(transaction, params, nullptr, &onRow);
}

qint64 TFbStatement::Run(TFbTransaction& transaction, const std::vector<TFbValue>& params, std::vector<TFbRow>* rows,
                         const std::function<void(TFbRow&)>* onRow) {
    if (!impl_->statement) throw TFbError(QStringLiteral("La sentencia no está preparada"));
    if (!transaction.IsActive()) transaction.Start();
    Impl& s = *impl_;
    // Buffers of our own while an outer run of this statement still reads its rows.
    const bool nested = s.running;
    std::vector<unsigned char> ownIn, ownOut, ownPrevious;
    std::vector<unsigned char>& out = nested ? ownOut : s.outBuffer;
    std::vector<unsigned char>& previous = nested ? ownPrevious : s.previousRow;
    s.running = true;
    struct TRunning {
        Impl& s;
        bool nested;
        ~TRunning() {
            if (!nested) s.running = false;
        }
    } running{s, nested};
    return Guarded([&]() -> qint64 {
        TStatus st;
        ITransaction* tra = transaction.impl()->transaction;

        // The input message: the kept description while every value fits it; else described
        // again, each VARYING as long as the longest text met so far, so that a statement run
        // row after row soon stops describing.
        IMessageMetadata* inMeta = nullptr;
        void* inBuffer = nullptr;
        TOwnedMeta once;
        if (s.inputCount > 0) {
            std::vector<TInSlot> ownWanted;
            std::vector<TInSlot>& wanted = nested ? ownWanted : s.wanted;
            wanted.assign(s.inputCount, TInSlot{});
            bool fits = s.inMeta != nullptr && !nested;
            bool keep = !nested;
            static const TFbValue empty;
            auto value = [&](unsigned i) -> const TFbValue& { return i < params.size() ? params[i] : empty; };
            for (unsigned i = 0; i < s.inputCount; ++i) {
                wanted[i] = WantedSlot(value(i), s.serverTypes[i], s.textCharSets[i]);
                if (s.exactNumeric[i]) AtServerScale(wanted[i], value(i), s.serverTypes[i], s.serverScales[i]);
                if (wanted[i].type == SQL_VARYING && wanted[i].length > kMaxVaryingLength) keep = false;
                if (fits && !Fits(s.inSlots[i], wanted[i], value(i), s.exactNumeric[i])) fits = false;
            }
            if (!fits && keep) {
                for (unsigned i = 0; i < s.inputCount && !s.inSlots.empty(); ++i) {
                    const TInSlot& kept = s.inSlots[i];
                    TInSlot& w = wanted[i];
                    if (w.type == 0)
                        w = kept;
                    else if (w.type == SQL_VARYING && kept.type == SQL_VARYING && kept.charSet == w.charSet)
                        w.length = std::max(w.length, kept.length);
                    else if (w.type == SQL_INT64 && kept.type == SQL_INT64 && s.exactNumeric[i] &&
                             Rescales(value(i).integer, value(i).scale, kept.scale))
                        w.scale = kept.scale;  // the most decimals met so far
                }
                IMessageMetadata* meta = DescribeInput(st.Get(), s.input, s.serverTypes, wanted);
                s.ForgetInput();
                s.inMeta = meta;
                s.inSlots.swap(wanted);
                s.inBuffer.assign(s.inMeta->getMessageLength(st.Get()), 0);
            }
            if (keep) {
                FillInput(st.Get(), attachment_, tra, s.inSlots, params, s.inBuffer.data());
                inMeta = s.inMeta;
                inBuffer = s.inBuffer.data();
            } else {
                once.meta = DescribeInput(st.Get(), s.input, s.serverTypes, wanted);
                ownIn.assign(once.meta->getMessageLength(st.Get()), 0);
                FillInput(st.Get(), attachment_, tra, wanted, params, ownIn.data());
                inMeta = once.meta;
                inBuffer = ownIn.data();
            }
        }
        IMessageMetadata* outMeta = s.outputCount > 0 ? s.output : nullptr;
        out.resize(s.outLength);
        previous.clear();

        TFbRow streamed;  // the one row handed to onRow, again and again
        // A text column whose bytes repeat those of the row before keeps that row's text:
        // the rows of a list carry their owner's key, their state and such again and again,
        // and each copy would be one more block kept by whatever reads the row.
        const bool compareTexts = onRow && !s.textColumns.empty();
        auto repeats = [&](const TOutColumn& c) {
            if (previous.empty()) return false;
            const short null = *reinterpret_cast<const short*>(out.data() + c.nullOffset);
            if (null != *reinterpret_cast<const short*>(previous.data() + c.nullOffset)) return false;
            if (null) return true;
            unsigned length = c.length;
            if (c.type == SQL_VARYING) {
                const unsigned short used = *reinterpret_cast<const unsigned short*>(out.data() + c.offset);
                if (used != *reinterpret_cast<const unsigned short*>(previous.data() + c.offset)) return false;
                length = 2u + used;
            }
            return std::memcmp(out.data() + c.offset, previous.data() + c.offset, length) == 0;
        };
        auto readRow = [&] {
            if (onRow) {
                streamed.resize(s.outputCount);
                size_t t = 0;
                for (unsigned i = 0; i < s.outputCount; ++i) {
                    const TOutColumn& c = s.outColumns[i];
                    if (compareTexts && t < s.textColumns.size() && s.textColumns[t] == i) {
                        ++t;
                        if (repeats(c)) continue;
                    }
                    streamed[i] = ReadField(st.Get(), attachment_, tra, c, out.data());
                }
                (*onRow)(streamed);
                if (compareTexts) previous = out;
                return;
            }
            TFbRow row;
            row.reserve(s.outputCount);
            for (unsigned i = 0; i < s.outputCount; ++i)
                row.push_back(ReadField(st.Get(), attachment_, tra, s.outColumns[i], out.data()));
            rows->push_back(std::move(row));
        };

        if (s.hasCursor) {
            IResultSet* cursor = s.statement->openCursor(st.Get(), tra, inMeta, inBuffer, outMeta, 0);
            try {
                while (cursor->fetchNext(st.Get(), out.data()) == IStatus::RESULT_OK)
                    if (rows || onRow) readRow();
                cursor->close(st.Get());
            } catch (...) {
                cursor->release();
                throw;
            }
            return 0;
        }
        s.statement->execute(st.Get(), tra, inMeta, inBuffer, outMeta, outMeta ? out.data() : nullptr);
        if (outMeta && (rows || onRow)) readRow();
        return static_cast<qint64>(s.statement->getAffectedRecords(st.Get()));
    });
}

// ======================================================================= services

namespace {

// "host:path" gives "host:service_mgr" and the path on the server; a local file the
// in-process engine's manager and the file itself.
void ServiceNames(const QString& database, QByteArray& service, QByteArray& path) {
    const QString name = database.trimmed();
    if (IsRemoteDatabaseName(name) && !name.startsWith(QLatin1String("\\\\")) && !name.contains(QLatin1String("://"))) {
        const int colon = name.indexOf(QChar(':'));
        service = (name.left(colon) + QStringLiteral(":service_mgr")).toLocal8Bit();
        path = name.mid(colon + 1).toLocal8Bit();
        return;
    }
    service = QByteArrayLiteral("service_mgr");
    path = name.toLocal8Bit();
}

class TServiceGuard {
public:
    ~TServiceGuard() {
        if (service) {
            try {
                TStatus st;
                service->detach(st.Get());
            } catch (const FbException&) {
                service->release();
            }
        }
        if (provider) provider->release();
    }
    IProvider* provider = nullptr;
    IService* service = nullptr;
};

class TXpbGuard {
public:
    explicit TXpbGuard(IXpbBuilder* b) : builder(b) {}
    ~TXpbGuard() { builder->dispose(); }
    IXpbBuilder* builder;
};

}  // namespace

void FbServiceBackup(const TFbBackupRequest& request) {
    QByteArray serviceName, databasePath;
    ServiceNames(request.login.database, serviceName, databasePath);
    const bool toSink = request.backupFile.isEmpty();
    Guarded([&] {
        TStatus st;
        IUtil* util = Master()->getUtilInterface();
        TServiceGuard guard;
        KeepProvidersLoadedFor(request.login.database);
        guard.provider = Master()->getDispatcher();
        {
            TXpbGuard attach(util->getXpbBuilder(st.Get(), IXpbBuilder::SPB_ATTACH, nullptr, 0));
            if (!request.login.user.isEmpty())
                attach.builder->insertString(st.Get(), isc_spb_user_name, ToStd(request.login.user).c_str());
            if (!request.login.password.isEmpty())
                attach.builder->insertString(st.Get(), isc_spb_password, request.login.password.toUtf8().constData());
            guard.service = guard.provider->attachServiceManager(st.Get(), serviceName.constData(),
                                                                 attach.builder->getBufferLength(st.Get()),
                                                                 attach.builder->getBuffer(st.Get()));
        }
        {
            TXpbGuard start(util->getXpbBuilder(st.Get(), IXpbBuilder::SPB_START, nullptr, 0));
            start.builder->insertTag(st.Get(), isc_action_svc_backup);
            start.builder->insertString(st.Get(), isc_spb_dbname, databasePath.constData());
            const QByteArray file = toSink ? QByteArrayLiteral("stdout") : request.backupFile.toLocal8Bit();
            start.builder->insertString(st.Get(), isc_spb_bkp_file, file.constData());
            guard.service->start(st.Get(), start.builder->getBufferLength(st.Get()),
                                 start.builder->getBuffer(st.Get()));
        }
        // Read until the service ends: the engine reports a failed backup here.
        const unsigned char item = toSink ? isc_info_svc_to_eof : isc_info_svc_line;
        std::vector<unsigned char> buffer(65000);
        for (;;) {
            guard.service->query(st.Get(), 0, nullptr, 1, &item, static_cast<unsigned>(buffer.size()), buffer.data());
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            bool more = false, data = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_to_eof || tag == isc_info_svc_line) {
                    if (end - p < 2) throw TFbError(QStringLiteral("Respuesta inválida del servicio de backup."));
                    const unsigned length = p[0] | (p[1] << 8);
                    p += 2;
                    if (length > static_cast<unsigned>(end - p))
                        throw TFbError(QStringLiteral("Respuesta inválida del servicio de backup."));
                    if (length > 0) {
                        data = true;
                        if (toSink && request.sink) request.sink(reinterpret_cast<const char*>(p), length);
                    }
                    p += length;
                } else if (tag == isc_info_truncated || tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
                    more = true;
                } else {
                    throw TFbError(QStringLiteral("Respuesta inválida del servicio de backup."));
                }
            }
            if (!data && !more) break;
        }
        return 0;
    });
}

}  // namespace tarvelo
