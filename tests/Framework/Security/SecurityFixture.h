#pragma once
// A fresh database that has been through the program's start (the structure check
// with the security classes registered), with helpers to add users, give them
// profiles and tasks, and log in.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/Login.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Security/Users.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

// Hashes at the lowest cost for as long as it lives: the checks are the same, the
// time is not. The interactive cost is proved by the tests that set it back.
class TCheapHashes {
public:
    TCheapHashes() : saved_(PasswordHashCost()) { SetPasswordHashCost({1, 8192}); }
    ~TCheapHashes() { SetPasswordHashCost(saved_); }

private:
    TPasswordHashCost saved_;
};

class TSecurityTest : public ::testing::Test {
protected:
    TSecurityTest() {
        RegisterSecurityClasses();
        RegisterSecurityFrames();
        SystemObjectFactory().Version = 8;
        qunsetenv(kAdminPasswordVariable);
    }
    ~TSecurityTest() override { qunsetenv(kAdminPasswordVariable); }

    // One program start: the structure check with its class hooks.
    void Start() {
        SystemObjectFactory().FullCheck = false;
        TAppEnvironment::Instance().Reset();
        SystemModuleManager().CheckDatabaseStructure(false);
    }
    // A start that gives 'ADMIN' its initial password.
    void StartWithAdminPassword(const QString& password) {
        qputenv(kAdminPasswordVariable, password.toUtf8());
        Start();
    }

    // A user written by plain SQL; an empty password leaves it NULL.
    void AddUser(const QString& uuid, const QString& name, const QString& code, const QString& password,
                 bool enabled = true, const QString& estado = QStringLiteral("A")) {
        db.Exec(QStringLiteral("INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, PASSWORD, HABILITADO, ESTADO) VALUES (") +
                SqlQuoted(uuid) + QChar(',') + SqlQuoted(name) + QChar(',') + SqlQuoted(code) + QChar(',') +
                (password.isNull() ? QStringLiteral("NULL") : SqlQuoted(HashPassword(password))) + QChar(',') +
                SqlBoolean(enabled) + QChar(',') + SqlQuoted(estado) + QChar(')'));
    }
    void AddProfile(const QString& uuid, const QString& name, const QString& estado = QStringLiteral("A")) {
        db.Exec(QStringLiteral("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES (") + SqlQuoted(uuid) +
                QChar(',') + SqlQuoted(name) + QChar(',') + SqlQuoted(estado) + QChar(')'));
    }
    void GiveProfile(const QString& user, const QString& profile, const QString& estado = QStringLiteral("A")) {
        db.Exec(QStringLiteral("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES (") +
                SqlQuoted(user) + QChar(',') + SqlQuoted(profile) + QChar(',') + SqlQuoted(estado) + QChar(')'));
    }
    void GiveTask(const QString& profile, const QString& task, const QString& estado = QStringLiteral("A")) {
        db.Exec(QStringLiteral("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES (") +
                SqlQuoted(profile) + QChar(',') + SqlQuoted(task) + QChar(',') + SqlQuoted(estado) + QChar(')'));
    }
    // A successful login on the program's data manager; fails the test otherwise.
    void LoginAs(const QString& code, const QString& password) {
        TUserLogin login(&db.Manager());
        QString typed = password;
        ASSERT_EQ(login.Attempt(code, typed), TLoginResult::LoggedIn) << code.toStdString();
    }
    QString StoredPassword(const QString& uuid) {
        return db.Scalar(QStringLiteral("SELECT PASSWORD FROM USUARIOS WHERE UUID=") + SqlQuoted(uuid));
    }

    TCheapHashes cheap;
    TRecordingShell shell;
    TTestDatabase db;
};

}  // namespace tarvelo::test
