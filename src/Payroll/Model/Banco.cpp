/*
 * Defines the bank record and seeds the known banks. DeclareProperties fixes the property order
 * that the getters read by position and ties a bank to its list of branches. UpgradeData acts only
 * on a store below version 2: it registers the permission task, then saves one row per entry of
 * kSeededBanks under the key from SeededKey, all within a single seeding call that stops at the
 * first failure.
 */
#include "Payroll/Model/Banco.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {

// One entry of the seed table. The number gives both the NUMERO value and the row's key, so two
// entries with the same number would share a key.
struct TSeededBank {
    int numero;
    // Read with QString::fromUtf8, so a name with accents must be stored as UTF-8.
    const char* descripcion;
};

// In ascending order of number; the names as the banking system lists them.
const TSeededBank kSeededBanks[] = {
    {5, "ABN AMRO BANK N.V."},
    {7, "BANCO DE GALICIA Y BS AS SA"},
    {11, "BANCO DE LA NACION ARGENTINA"},
    {14, "BANCO DE LA PROV DE BS AS"},
    {15, "STANDARD BANK"},
    {16, "CITIBANK NA"},
    {17, "BBVA BANCO FRANCES SA"},
    {18, "THE BANK OF TOKYO-MITSUBISHI"},
    {20, "BANCO DE LA PROV DE CORDOBA"},
    {27, "BANCO SUPERVIELLE SA"},
    {29, "BANCO DE LA CIUDAD DE BS AS"},
    {34, "BANCO PATAGONIA SA"},
    {44, "BANCO HIPOTECARIO SA"},
    {45, "BANCO DE SAN JUAN SA"},
    {46, "BANCO DO BRASIL SA"},
    {60, "BANCO DEL TUCUMAN SA"},
    {65, "BANCO MUNICIPAL DE ROSARIO"},
    {72, "SANTANDER RIO"},
    {79, "BANCO REGIONAL DE CUYO SA"},
    {83, "BANCO DEL CHUBUT SA"},
    {86, "BANCO DE SANTA CRUZ SA"},
    {93, "BANCO DE LA PAMPA SOC. ECON."},
    {94, "BANCO DE CORRIENTES SA"},
    {97, "BANCO PCIA DEL NEUQUEN SA"},
    {147, "BANCO B.I. CREDITANSTALT SA"},
    {150, "HSBC BANK ARGENTINA SA"},
    {165, "JPMORGAN CHASE BANK"},
    {191, "CREDICOOP"},
    {198, "BANCO DE VALORES SA"},
    {247, "BANCO ROELA SA"},
    {254, "BANCO MARIVA SA"},
    {259, "BANCO ITAU BUEN AYRE SA"},
    {262, "BANK OF AMERICA NAT. ASSOC"},
    {265, "BANCA NAZIONALE DEL LAVORO SA"},
    {266, "BNP PARIBAS"},
    {268, "BANCO PCIA TIERRA DEL FUEGO"},
    {269, "BANCO DE LA REP. DEL URUGUAY"},
    {277, "BANCO SAENZ SA"},
    {281, "BANCO MERIDIAN SA"},
    {285, "BANCO MACRO BANSUD SA"},
    {293, "BANCO MERCURIO SA"},
    {294, "ING BANK NV"},
    {295, "AMERICAN EXPRESS BANK LTD. SA"},
    {297, "BANCO SUPERVIELLE"},
    {299, "BANCO COMAFI SOCIEDAD ANONIMA"},
    {300, "BANCO DE INVERSION Y COM EXT"},
    {301, "BANCO PIANO SA"},
    {303, "BANCO FINANSUR SA"},
    {305, "BANCO JULIO SA"},
    {306, "BANCO PRIVADO DE INVERSION SA"},
    {309, "NUEVO BANCO DE LA RIOJA"},
    {310, "BANCO DEL SOL SA"},
    {311, "NUEVO BANCO DEL CHACO SA"},
    {312, "MBA BANCO DE INVERSIONES SA"},
    {315, "BANCO DE FORMOSA SA"},
    {319, "BANCO CMF SA"},
    {321, "BANCO DE SANTIAGO DEL ESTERO"},
    {322, "NUEVO BANCO INDUSTRIAL DE AZUL"},
    {325, "DEUSCHE BANK SA"},
    {330, "NUEVO BANCO DE SANTA FE"},
    {331, "BANCO CETELEM ARGENTINA SA"},
    {332, "BANCO DE SERV FINANCIEROS SA"},
    {335, "BANCO COFIDIS SA"},
    {336, "BANCO BRADESCO ARGENTINA SA"},
    {338, "BANCO DE SERV Y TRANSACC SA"},
    {339, "RCI BANQUE"},
    {340, "BACS BANCO DE CREDITO Y SECUR"},
    {341, "BMV BANCO MASVENTAS"},
    {386, "NUEVO BANCO DE ENTRE RIOS"},
    {387, "NUEVO BANCO SUQUIA SA"},
    {388, "NUEVO BANCO BISEL SA"},
    {389, "BANCO COLUMBIA SA"},
};

}  // namespace

void TBanco::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Banco");
    TableName = QStringLiteral("BANCOS");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    CanChangeFilter = false;
    // NUMERO, DESCRIPCION, SUCURSALES and ESTADO take positions 0 to 3 in this order; the getters
    // below depend on it.
    AddIntegerProperty(QStringLiteral("NUMERO"))->SetRequired(true);
    AddStringProperty(QStringLiteral("DESCRIPCION"), 50)->SetRequired(true);
    // BANCO is the link property that TBancoSucursal declares back to its bank; renaming it there
    // means renaming it here.
    AddEmbededListProperty(QStringLiteral("SUCURSALES"), QStringLiteral("BANCO"), TBancoSucursal::StaticClass());
    AddEstadoProperty(*this, QStringLiteral("Activa"), QStringLiteral("Borrada"));
    AddCodeSearches(*this, QStringLiteral("NUMERO"), QStringLiteral("DESCRIPCION"));
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    // The property is looked up by name and dereferenced at once, so DESCRIPCION must be declared
    // before this line.
    general->AddContainsParam(*PropertyByName(QStringLiteral("DESCRIPCION")), QStringLiteral("&Descripción:"), false);
    Filters().Select(0);
}

void TBanco::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // -1 (no version yet) and 0 are both below the threshold.
    if (storedVersion >= 2) return;
    // Runs before and outside the seeding call, so it does not depend on the rows being saved.
    RegistrarTareaDePermiso(9002, QStringLiteral("BANCOS"), 9002, QStringLiteral("Banco"));
    SeedInOneTransaction([](TSystemData& data) {
        TSeededRows seeded(StaticClass(), data);
        for (const TSeededBank& bank : kSeededBanks) {
            // For an entry numbered 7 the key is BANK_7 and NUMERO is 7; branches and state are
            // not set here.
            const bool saved = seeded.Save(SeededKey(bank.numero), [&](TSystemObject& row) {
                row.BasicProperty(QStringLiteral("NUMERO"))->SetAsInteger(bank.numero);
                row.BasicProperty(QStringLiteral("DESCRIPCION"))->SetAsString(QString::fromUtf8(bank.descripcion));
            });
            // Gives up at the first failed row and reports false to SeedInOneTransaction; the
            // banks after it are not tried.
            if (!saved) return false;
        }
        return true;
    });
}

// QString::number adds no padding, so 5 gives BANK_5 and 147 gives BANK_147. Another format would
// give the seeded banks keys that differ from those already stored.
QString TBanco::SeededKey(int numero) { return QStringLiteral("BANK_") + QString::number(numero); }

TIntegerProperty* TBanco::GetNumero() const { return DeclaredProperty<TIntegerProperty>(*this, 0); }
TBasicProperty* TBanco::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TEmbededListProperty* TBanco::GetSucursales() const { return DeclaredProperty<TEmbededListProperty>(*this, 2); }
TStringCodeProperty* TBanco::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 3); }

}  // namespace tarvelo
