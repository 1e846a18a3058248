/*
 * Builds the DECLARE EXTERNAL FUNCTION statements for two Firebird function libraries as one list
 * held in memory. Fb and Ib each format a statement for their library, Build calls them in
 * declaration order, and ExternalFunctions keeps the result for the life of the program. Nothing
 * is run here: the structure check looks up each name in the database and executes the
 * declarations that are missing.
 */
#include "Framework/Modules/ExternalFunctions.h"

#include <QStringList>

namespace tarvelo {

namespace {

// The entry point is passed separately because the SQL name often differs from the library's
// symbol: invl is declared with entry_point 'idNvl'. With empty parameters the blank before them
// is dropped too.
TExternalFunction Fb(const QString& name, const QString& params, const QString& result, const QString& entry) {
    return {name, QStringLiteral("declare external function ") + name +
                      (params.isEmpty() ? QString() : QChar(' ') + params) + QStringLiteral(" returns ") + result +
                      QStringLiteral(" entry_point '") + entry + QStringLiteral("' module_name 'fbudf'")};
}

// Here the symbol is derived from the name, so abs gives IB_UDF_abs. The name must keep the
// spelling of the library, since it becomes part of the entry point.
TExternalFunction Ib(const QString& name, const QString& params, const QString& result) {
    return {name, QStringLiteral("DECLARE EXTERNAL FUNCTION ") + name +
                      (params.isEmpty() ? QString() : QChar(' ') + params) + QStringLiteral(" RETURNS ") + result +
                      QStringLiteral(" ENTRY_POINT 'IB_UDF_") + name + QStringLiteral("' MODULE_NAME 'ib_udf'")};
}

std::vector<TExternalFunction> Build() {
    const QString i = QStringLiteral("int by descriptor");
    const QString n18 = QStringLiteral("numeric(18,0) by descriptor");
    const QString d = QStringLiteral("double precision by descriptor");
    const QString v = QStringLiteral("varchar(100) by descriptor");
    // Arguments passed by descriptor carry their type with them, which lets one symbol serve
    // several declarations, as idNvl does for int, numeric and double. "parameter 3" means that
    // the result comes back in the third argument; Firebird supplies that buffer, so SQL calls
    // snvl with two arguments.
    std::vector<TExternalFunction> f = {
        Fb("invl", i + ", " + i, i, "idNvl"),
        Fb("i64nvl", n18 + ", " + n18, n18, "idNvl"),
        Fb("dnvl", d + ", " + d, d, "idNvl"),
        Fb("snvl", v + ", " + v + ", " + v, "parameter 3", "sNvl"),
        Fb("inullif", i + ", " + i, i, "iNullIf"),
        Fb("dnullif", d + ", " + d, d, "dNullIf"),
        Fb("i64nullif", "numeric(18,4) by descriptor, numeric(18,4) by descriptor", "numeric(18,4) by descriptor",
           "iNullIf"),
        Fb("snullif", v + ", " + v + ", " + v, "parameter 3", "sNullIf"),
        Fb("dow", "timestamp, varchar(15)", "parameter 2", "DOW"),
        Fb("sdow", "timestamp, varchar(5)", "parameter 2", "SDOW"),
        Fb("sright", v + ", smallint, " + v, "parameter 3", "right"),
        Fb("addDay", "timestamp, int", "timestamp", "addDay"),
        Fb("addDay2", "timestamp, int, timestamp", "parameter 3", "addDay2"),
    };
    // For these the SQL name and the symbol are the same, so one name fills both places.
    for (const char* name : {"addWeek", "addMonth", "addYear", "addMilliSecond", "addSecond", "addMinute", "addHour"})
        f.push_back(Fb(name, "timestamp, int", "timestamp", name));
    f.push_back(Fb("getExactTimestamp", "timestamp", "parameter 1", "getExactTimestamp"));
    f.push_back(Fb("getExactTimestampUTC", "timestamp", "parameter 1", "getExactTimestampUTC"));
    f.push_back(Fb("isLeapYear", "timestamp", "int by value", "isLeapYear"));
    // The rounding and truncating functions need two declarations each, one for int and one for
    // numeric, over the same symbol. The SQL names must differ, as the database keeps one function
    // per name.
    f.push_back(Fb("Truncate", i + ", " + i, "parameter 2", "fbtruncate"));
    f.push_back(Fb("i64Truncate", "numeric(18) by descriptor, numeric(18) by descriptor", "parameter 2", "fbtruncate"));
    f.push_back(Fb("Round", i + ", " + i, "parameter 2", "fbround"));
    f.push_back(Fb("i64Round", "numeric(18, 4) by descriptor, numeric(18, 4) by descriptor", "parameter 2", "fbround"));
    f.push_back(Fb("dPower", d + ", " + d + ", " + d, "parameter 3", "power"));
    f.push_back(Fb("string2blob", "varchar(300) by descriptor, blob", "parameter 2", "string2blob"));

    const QString dbl = QStringLiteral("DOUBLE PRECISION");
    const QString dblv = QStringLiteral("DOUBLE PRECISION BY VALUE");
    const QString cs255 = QStringLiteral("CSTRING(255)");
    // FREE_IT makes the engine release the string that the function allocated; without it each
    // call would leave that memory behind.
    const QString cs255f = QStringLiteral("CSTRING(255) FREE_IT");
    struct TIb {
        const char* name;
        QString params, result;
    };
    // String arguments are declared for up to 255 characters, except in strlen, which takes 32767.
    // An empty params text, as for pi and rand, declares a function without arguments.
    const TIb ib[] = {
        {"abs", dbl, dblv},
        {"acos", dbl, dblv},
        {"ascii_char", "INTEGER", "CSTRING(1) FREE_IT"},
        {"ascii_val", "CHAR(1)", "INTEGER BY VALUE"},
        {"asin", dbl, dblv},
        {"atan", dbl, dblv},
        {"atan2", dbl + ", " + dbl, dblv},
        {"bin_and", "INTEGER, INTEGER", "INTEGER BY VALUE"},
        {"bin_or", "INTEGER, INTEGER", "INTEGER BY VALUE"},
        {"bin_xor", "INTEGER, INTEGER", "INTEGER BY VALUE"},
        {"ceiling", dbl, dblv},
        {"cos", dbl, dblv},
        {"cosh", dbl, dblv},
        {"cot", dbl, dblv},
        {"div", "INTEGER, INTEGER", dblv},
        {"floor", dbl, dblv},
        {"frac", dbl, dblv},
        {"ln", dbl, dblv},
        {"log", dbl + ", " + dbl, dblv},
        {"log10", dbl, dblv},
        {"lpad", cs255 + ", INTEGER, CSTRING(1)", cs255f},
        {"ltrim", cs255, cs255f},
        {"mod", "INTEGER, INTEGER", dblv},
        {"pi", "", dblv},
        {"rand", "", dblv},
        {"rpad", cs255 + ", INTEGER, CSTRING(1)", cs255f},
        {"rtrim", cs255, cs255f},
        {"sign", dbl, "INTEGER BY VALUE"},
        {"sin", dbl, dblv},
        {"sinh", dbl, dblv},
        {"sqrt", dbl, dblv},
        {"srand", "", dblv},
        {"substr", cs255 + ", SMALLINT, SMALLINT", cs255f},
        {"substrlen", cs255 + ", SMALLINT, SMALLINT", cs255f},
        {"strlen", "CSTRING(32767)", "INTEGER BY VALUE"},
        {"tan", dbl, dblv},
        {"tanh", dbl, dblv},
    };
    // Appended after the fbudf entries, which keeps the order promised in the header.
    for (const auto& x : ib) f.push_back(Ib(QString::fromLatin1(x.name), x.params, x.result));
    return f;
}

}  // namespace

const std::vector<TExternalFunction>& ExternalFunctions() {
    // Built on the first call and only once, so the returned reference stays valid and later calls
    // cost nothing.
    static const std::vector<TExternalFunction> functions = Build();
    return functions;
}

}  // namespace tarvelo
