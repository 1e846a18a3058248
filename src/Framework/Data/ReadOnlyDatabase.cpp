/*
 * Keeps one attachment to a database that is read through read-only transactions. Attachment()
 * compares the open login with the settings on each call, and closes and opens again when they
 * differ, so callers ask for it each time instead of keeping the reference.
 */
#include "Framework/Data/ReadOnlyDatabase.h"

#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

TReadOnlyDatabase::TReadOnlyDatabase(TReadOnlyDatabaseLogin login) : login_(std::move(login)) {}

TReadOnlyDatabase::~TReadOnlyDatabase() { Detach(); }

TFbConnectionParams TReadOnlyDatabase::Params() const {
    TFbConnectionParams params;
    if (login_.databaseClause) params.database = ReadSetting(QString::fromLatin1(login_.databaseClause));
    if (params.database.isEmpty()) params.database = login_.defaultDatabase;
    if (login_.userClause) params.user = ReadSetting(QString::fromLatin1(login_.userClause));
    if (params.user.isEmpty()) params.user = login_.defaultUser;
    return params;
}

TFbAttachment& TReadOnlyDatabase::Attachment() {
    if (IsCurrent()) return *attachment_;
    TFbConnectionParams params = Params();
    Detach();
    if (params.database.isEmpty()) throw TFbError(QStringLiteral("No se indicó la base de datos."));
    params.password = ReadDatabasePassword(login_.passwordVariable, login_.passwordFileClause);
    // Attach raises on failure, and then attachment_, database_ and user_ stay empty, so the next
    // call tries again. The two names are recorded after it because IsCurrent compares them with
    // the settings.
    attachment_ = TFbAttachment::Attach(params);
    database_ = params.database;
    user_ = params.user;
    return *attachment_;
}

std::unique_ptr<TFbTransaction> TReadOnlyDatabase::StartTransaction() {
    auto transaction = std::make_unique<TFbTransaction>(Attachment(), TFbAccess::ReadOnly);
    transaction->Start();
    return transaction;
}

bool TReadOnlyDatabase::IsAttached() const { return attachment_ && attachment_->IsAttached(); }

bool TReadOnlyDatabase::IsCurrent() const {
    if (!IsAttached()) return false;
    // The settings are read afresh here, which is how a changed clause is noticed.
    const TFbConnectionParams params = Params();
    return database_ == params.database && user_ == params.user;
}

void TReadOnlyDatabase::Detach() {
    if (attachment_) attachment_->Detach();
    attachment_.reset();
    database_.clear();
    user_.clear();
}

}  // namespace tarvelo
