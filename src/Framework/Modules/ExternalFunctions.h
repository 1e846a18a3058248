#pragma once
// The external functions of fbudf and ib_udf that the database declares.
#include <QString>
#include <vector>

namespace tarvelo {

struct TExternalFunction {
    QString name;
    QString declaration;  // the whole DECLARE EXTERNAL FUNCTION statement
};

// In declaration order: the 29 of fbudf, then the 37 of ib_udf.
const std::vector<TExternalFunction>& ExternalFunctions();

}  // namespace tarvelo
