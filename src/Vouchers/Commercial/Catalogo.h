#pragma once
// Declaring a commercial voucher's catalogue in order: one call per item, each hidden
// until a stored layout shows it; a column belongs to the band declared last. A number's
// kind (amount, quantity, price, rate) keeps it from ever being printed in part.
#include "Vouchers/Comprobante.h"

namespace tarvelo {

class TCatalogo {
public:
    explicit TCatalogo(TComprobante& voucher) : v_(voucher) {}
    // A one-line variable.
    void Variable(const QString& key, int width, const QString& caption, TAlignment a = TAlignment::Left,
                  TNumeroItem numero = TNumeroItem::Ninguno) {
        v_.AddItem(tiVariable, key, a, width, caption)->Numero = numero;
    }
    void Derecha(const QString& key, int width, const QString& caption, TNumeroItem numero = TNumeroItem::Ninguno) {
        Variable(key, width, caption, TAlignment::Right, numero);
    }
    // A multi-line variable of `lines` lines and `width` columns.
    void Memo(const QString& key, int width, const QString& caption, int lines = 1) {
        if (lines == 1)
            v_.AddItem(tiVariableMemo, key, TAlignment::Left, width, caption);
        else
            v_.AddVariableMemo(key, caption, lines, width);
    }
    TComprobanteItem* Banda(const QString& key, const QString& caption) {
        band_ = key;
        return v_.AddItem(tiDetail, key, TAlignment::Left, 0, caption);
    }
    void Columna(const QString& key, int width, const QString& caption, TAlignment a = TAlignment::Left) {
        v_.AddDetailColumn(tiDetailColumn, key, a, width, band_, caption);
    }
    // A right-aligned column of numbers.
    void ColumnaNumero(const QString& key, int width, const QString& caption, TNumeroItem numero) {
        v_.AddDetailColumn(tiDetailColumn, key, TAlignment::Right, width, band_, caption)->Numero = numero;
    }

private:
    TComprobante& v_;
    QString band_;
};

}  // namespace tarvelo
