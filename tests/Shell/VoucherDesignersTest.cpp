// Every voucher class the payroll module's design entries name is registered by the
// program's start, so that a designer can make it from its name.
#include <gtest/gtest.h>

#include "Shell/PayrollModule.h"
#include "Shell/Startup.h"
#include "Vouchers/ComprobantesDisenio.h"

using namespace tarvelo;

TEST(VoucherDesigners, EachDesignEntryNamesARegisteredVoucherClass) {
    RegisterProgramClasses();
    ASSERT_EQ(TdmTarvelo::Designers().size(), 21);
    for (const TdmTarvelo::TDesigner& d : TdmTarvelo::Designers()) {
        SCOPED_TRACE(d.method);
        EXPECT_NE(FindComprobanteClass(QString::fromLatin1(d.voucherClass)), nullptr);
    }
}
