#pragma once
// While one lives, this thread's C library prints and reads numbers as the C locale
// does ('.' decimals), whatever the process's locale. For libraries that write numbers
// into files with printf (the workbook writer): under es_AR they would write "20,5",
// which no reader of those files takes.
#include <clocale>
#include <locale.h>

namespace tarvelo {

class TCNumericLocale {
public:
    TCNumericLocale() {
        c_ = newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
        if (c_) previous_ = uselocale(c_);
    }
    ~TCNumericLocale() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    TCNumericLocale(const TCNumericLocale&) = delete;
    TCNumericLocale& operator=(const TCNumericLocale&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t previous_ = nullptr;
};

}  // namespace tarvelo
