#pragma once
// A database through the program's start with the printer roles registered, three
// printers in place of CUPS (the system's default current at start-up) and helpers to
// read the roles and assignments back.
#include <QString>
#include <QStringList>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Security/SecurityFixture.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Vouchers/ImpresoraDelEquipo.h"
#include "Vouchers/ImpresoraDelSistema.h"
#include "Vouchers/ImpresorasDelEquipo.h"
#include "Vouchers/PrinterRoleFrames.h"
#include "Vouchers/PrinterRoles.h"
#include "support/FixedPrinters.h"

namespace tarvelo::test {

inline const QString kPrnStartup = QStringLiteral("Epson_LX300");
inline const QString kPrnLaser = QStringLiteral("HP_LaserJet");
inline const QString kPrnMatrix = QStringLiteral("Oki_ML320");

class TPrinterRolesTest : public TSecurityTest {
protected:
    TPrinterRolesTest() {
        RegisterPrinterRoleClasses();
        RegisterPrinterRoleFrames();
        printers.queues = {{kPrnStartup, true, false}, {kPrnLaser, false, false}, {kPrnMatrix, false, false}};
        printers.Install();
    }

    // The administrator logged in: every change is stamped with a session.
    void StartAndLogIn() {
        StartWithAdminPassword(QStringLiteral("clave-admin"));
        LoginAs(QStringLiteral("A"), QStringLiteral("clave-admin"));
    }
    QString Version(const char* cls) {
        return db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                         QString::fromLatin1(cls) + QChar('\''));
    }
    QStringList RoleKeys() { return db.Column("SELECT TRIM(UUID) FROM CONFIGURACION_PRN_SYS ORDER BY UUID"); }
    // The active workstation row of `computer`; empty when none.
    QString Workstation(const QString& computer) {
        return db
            .Scalar(QStringLiteral("SELECT UUID FROM CONFIGURACION_PRN_EQP WHERE ESTADO='A' AND COMPUTADORA_NOMBRE=") +
                    SqlQuoted(computer))
            .trimmed();
    }
    // Stores `printer` as the assignment of `role` on `computer`, through the objects.
    void Assign(const QString& computer, const QString& role, const QString& printer) {
        auto workstation = SystemObjectFactory().Create<TImpresorasDelEquipo>(nullptr, Workstation(computer));
        ASSERT_FALSE(workstation->IsNew);
        TEmbededListProperty* list = workstation->GetImpresoras();
        bool found = false;
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* item = static_cast<TImpresoraDelEquipo*>(list->GetItem(i));
            if (item->GetImpresora()->GetLinkedUuid().trimmed() != role) continue;
            item->GetAsignada()->SetAsString(printer);
            found = true;
        }
        ASSERT_TRUE(found) << role.toStdString();
        // as the edit window saves
        bool cancel = false;
        workstation->BeforeSave(cancel);
        ASSERT_FALSE(cancel);
        ASSERT_TRUE(workstation->SaveObject());
    }

    TFixedPrinters printers;
};

}  // namespace tarvelo::test
