#pragma once
// Users and profiles: who may log in with which code and password, the named groups
// of permission tasks they hold, and the permission checks.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSystemDataManager;
class TLinkedListProperty;

extern const QString kAdminUser;     // "ADMIN"
extern const QString kAdminProfile;  // "ADMINS"
// The refusal of user and profile administration to anyone outside 'ADMINS'.
extern const QString kAdminsOnlyMessage;
// The initial administrator password: the environment variable, else the file the
// settings clause names.
extern const char* const kAdminPasswordVariable;    // "TARVELO_ADMIN_PASSWORD"
extern const char* const kAdminPasswordFileClause;  // "ADMINPASSWORDFILE"

class TPerfilesDeUsuarios : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPerfilesDeUsuarios, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
    void CustomSave(bool& handled, TSystemData* data) override;
    void BeforeCreate(bool& cancel, TSystemObject* source) override;
    void CanEditObject(bool& deny, bool& silent) override;
    void CanDeleteObject(bool& deny, bool& silent) override;
};

class TUsuarios : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TUsuarios, TSystemObject)
public:
    ~TUsuarios() override;
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
    // Every start: stored clear texts of earlier versions become hashes, and 'ADMIN'
    // without a password gets the installation's initial one.
    void ClassStartHook() override;
    void AfterShowData() override;
    void CustomSave(bool& handled, TSystemData* data) override;
    void AfterCommit() override;
    void BeforeCreate(bool& cancel, TSystemObject* source) override;
    void BeforeView(bool& allow) override;
    void CanEditObject(bool& deny, bool& silent) override;
    void CanDeleteObject(bool& deny, bool& silent) override;

    // The password typed in the edit frame: its hash replaces the stored one when the
    // object is saved; an empty text keeps the stored one. Never stored in clear.
    void SetNewPassword(const QString& clear);
    bool HasNewPassword() const { return !newPassword_.isEmpty(); }

    TLinkedListProperty* Perfiles() const;
    int ProfileCount();
    TSystemObject* ProfileAt(int index);

private:
    QString newPassword_;
};

// A user holds a task through an active link to an active profile that holds the
// task through an active link.
bool UserHoldsTask(const QString& userUuid, const QString& taskUuid, TSystemDataManager* manager = nullptr);
// The same for the task whose identifier is `number`, the number a guarded contextual
// action names.
bool UserHoldsTaskNumber(const QString& userUuid, int number, TSystemDataManager* manager = nullptr);
// The logged-in user may do what task `number` guards: a member of 'ADMINS' or a holder
// of the task. False with nobody logged in.
bool OperatorMayDoTask(int number);
// A user holds a profile through an active link, and the profile is active.
bool UserHoldsProfile(const QString& userUuid, const QString& profileUuid, TSystemDataManager* manager = nullptr);
// The logged-in user of the program's data manager holds 'ADMINS'.
bool OperatorIsAdministrator();

// The installation's initial password of 'ADMIN'. False with the reason in `problem`
// when none is configured or its file may not be used.
bool ReadInitialAdminPassword(QString& password, QString& problem);

}  // namespace tarvelo
