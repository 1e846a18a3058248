/*
 * Turns the typed properties of a business object into bound column values and back, with one
 * handler per property kind picked from a table indexed by kind. A save builds a TRowWrite, and
 * each handler's Insert or Update adds its column to it as a pair: an item that names the column
 * and can show its value as text, and the parameter that is bound. BoundValue and DecimalValue
 * make those parameters, while Load goes the other way and sets a property and its old value from
 * a data set row. The same handlers also supply column domains and upgrades for table generation,
 * grid cells, column totals and the checks made before a save. The built-in handlers keep no state
 * of their own; the state here is the handler table with its installed replacements and the
 * per-thread row storage.
 */
#include "Framework/Data/PropertyPersistence.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Core/Value.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/TableGeneration.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// ======================================================================= row write

namespace {

// Storage of the rows being written on this thread, kept for the next rows: a save
// writes thousands of rows of a few dozen columns, and nested saves (list items) each
// hold their own while the owner's waits.
struct TRowStorage {
    // Stacks of emptied vectors that still have their capacity; the one given back last is taken
    // first.
    std::vector<std::vector<TRowWrite::TItem>> items;
    std::vector<std::vector<TFbValue>> params;
};
// One per thread, so taking and giving back need no lock.
thread_local TRowStorage t_rowStorage;
// Vectors kept in each stack; with more rows than this nested at once, the surplus is simply
// freed.
constexpr std::size_t kKeptRowStorage = 8;

// The vector comes back empty but with the capacity of an earlier row, because GiveBackStorage
// cleared it before keeping it. With nothing kept, a new vector without capacity is returned.
template <class T>
std::vector<T> TakeStorage(std::vector<std::vector<T>>& kept) {
    if (kept.empty()) return {};
    std::vector<T> v = std::move(kept.back());
    kept.pop_back();
    return v;
}

// Clearing destroys the elements, so no row's values or pointers outlive it, but leaves the
// capacity.
template <class T>
void GiveBackStorage(std::vector<std::vector<T>>& kept, std::vector<T>& v) {
    v.clear();
    // A vector that never allocated is not worth a place. One that is not kept stays with the
    // caller and is freed by its destructor.
    if (kept.size() < kKeptRowStorage && v.capacity() > 0) kept.push_back(std::move(v));
}

}  // namespace

// The first parameter is reserved for the key, so item i has its value in params[i + 1]. Every Add
// method pushes exactly one item and one parameter to keep the two in step.
TRowWrite::TRowWrite(TSystemObject& object, TSystemData& data)
    : object(object), data(data), items(TakeStorage(t_rowStorage.items)), params(TakeStorage(t_rowStorage.params)) {
    params.emplace_back();  // the key's place
}

// Runs on errors and exceptions as well, so a row that was abandoned halfway still returns its
// storage.
TRowWrite::~TRowWrite() {
    GiveBackStorage(t_rowStorage.items, items);
    GiveBackStorage(t_rowStorage.params, params);
}

// The item keeps a pointer to the property for its shown text, so the property must outlive this
// row write.
void TRowWrite::Add(const QString& column, TFbValue value, const TSystemProperty& shownAs) {
    TItem& item = items.emplace_back();
    // The addresses are compared, not the texts: the property's own name can be pointed to without
    // a copy, while another string may be a temporary and is copied into texts. Items hold
    // pointers into texts, so its elements must not move when it grows.
    item.name = &column == &shownAs.Name.Text() ? &column : &texts.emplace_back(column);
    params.push_back(std::move(value));
    item.shownAs = &shownAs;
}

// For values whose shown text differs from what the property would write itself, such as a blob
// shown as a parameter name. Both strings are copied, so the caller may pass temporaries.
void TRowWrite::AddShown(const QString& column, TFbValue value, const QString& shown) {
    TItem& item = items.emplace_back();
    item.name = &texts.emplace_back(column);
    params.push_back(std::move(value));
    item.shown = &texts.emplace_back(shown);
}

// Writes a change to the column rather than its new value, so that the sum starts from what the
// row holds.
void TRowWrite::AddIncrement(const QString& column, double difference) {
    TItem& item = items.emplace_back();
    item.name = &texts.emplace_back(column);
    const TFbValue& value = params.emplace_back(DecimalValue(difference));
    item.increment = true;
    item.difference = difference;
    // The number of decimals of the bound difference: 2.5 is bound as 25 with scale -1 and gives
    // 1, a whole number gives 0. A difference bound as a double has no scale and gets 1000, above
    // the 12 decimals DecimalValue can produce.
    item.shape = value.type == TFbValue::Integer ? -value.scale : 1000;
}

// The increment is tested first because it has neither a property nor a text. A difference of -3
// reads as the column name followed by + (-3); the parentheses keep the sign apart from the plus.
QString TRowWrite::TItem::ShownValue() const {
    if (increment) return SqlQuotedName(Column()) + QStringLiteral(" + (") + SqlFloat(difference) + QChar(')');
    if (shownAs) return shownAs->GetSqlValue();
    return shown ? *shown : QString();
}

// The first message is kept, since later failures are often consequences of it; failed stays set
// once raised.
void TRowWrite::Fail(const QString& message) {
    if (!failed) error = message;
    failed = true;
}

// ======================================================================= base handler

void TPropertyPersistence::CreateExtras(TTableGenerator&, TSystemProperty&, int) {}

// By default a column that already exists is left as it is.
void TPropertyPersistence::UpgradeExistingColumn(TTableGenerator&, TSystemProperty&, int, const TColumnInfo&) {}

// An empty domain means the property has no column, so there is nothing to add. Handlers of stored
// kinds need only override the domain, the commit choice and the fill literal.
void TPropertyPersistence::UpgradeMissingColumn(TTableGenerator& generator, TSystemProperty& property, int) {
    const QString domain = ColumnDomain(property);
    if (domain.isEmpty()) return;
    generator.AddColumn(property, domain, CommitsColumnAtOnce(property), DefaultFillLiteral(property));
}

QString TPropertyPersistence::DefaultFillLiteral(const TSystemProperty&) const { return QString(); }

bool TPropertyPersistence::CommitsColumnAtOnce(const TSystemProperty&) const { return false; }

// Nothing owned by default, which counts as success and lets the deletion go on.
bool TPropertyPersistence::DeleteOwned(TSystemProperty&, TSystemData&) { return true; }

void TPropertyPersistence::FillGridCell(TSystemProperty&, TSystemProperty&, IStringGrid&, int, bool, bool) {}

// False means the property takes no part in totals; the output value is then left untouched.
bool TPropertyPersistence::SumValue(const TSystemProperty&, double&) const { return false; }

bool TPropertyPersistence::HasRequiredValue(const TSystemProperty&) const { return true; }

// An empty text means the value can be stored; UnstorableValueError relies on this.
QString TPropertyPersistence::UnstorableReason(const TSystemProperty&) const { return QString(); }

// ======================================================================= helpers

QString TextDomain(const QString& name, int size) {
    // Only these exact sizes have a domain of their own. A size of 30 falls through to
    // DM_VARCHAR_0150, and one of 151 gets DM_VARCHAR_2000.
    switch (size) {
        case 1: return QStringLiteral("DM_CHAR");
        case 10: return QStringLiteral("DM_CODE");
        case 13: return QStringLiteral("DM_CUIT");
        case 16: return QStringLiteral("DM_CODIGO_POSTAL");
        case 20: return QStringLiteral("DM_TELEFONO");
        case 22: return QStringLiteral("DM_UUID");
        case 50: return QStringLiteral("DM_DESCRIPTION");
        case 100:
            return name == QLatin1String("EMAIL") ? QStringLiteral("DM_EMAILS") : QStringLiteral("DM_VARCHAR_0100");
        default: break;
    }
    // texts declared wider than 150 characters get a column that holds them whole
    return size > 150 ? QStringLiteral("DM_VARCHAR_2000") : QStringLiteral("DM_VARCHAR_0150");
}

// Lists each offending character once, in order of first appearance, for the operator's message:
// "a€b€" gives "€". The test is on UTF-16 units, and 0xFF itself is still accepted.
QString CharactersOutsideLatin1(const QString& text) {
    QString outside;
    for (QChar c : text)
        if (c.unicode() > 0xFF && !outside.contains(c)) outside += c;
    return outside;
}

namespace {

QString LineBreaksAsSlashes(QString text) {
    // The pair has to go first; otherwise one Windows line break would turn into two slashes.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    text.replace(QChar('\n'), QStringLiteral(" / "));
    text.replace(QChar('\r'), QStringLiteral(" / "));
    return text;
}

// What a NUMERIC column of a precision and scale holds: every number of at most
// precision digits once rounded to the scale.
bool FitsNumeric(double value, int precision, int scale) {
    // well inside the column's range (a tenth of its largest number) it fits once rounded,
    // whatever its digits: only a number near the limit needs its exact decimal form
    static constexpr double kPowers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // For NUMERIC(15,4) the integer part has 11 digits, so everything below 1e10 in magnitude is
    // accepted here. The checks before it keep the index inside kPowers.
    if (precision >= scale && precision - scale < 19 && std::fabs(value) < kPowers[precision - scale] / 10) return true;
    qint64 scaled = 0;
    if (!SqlScaledValue(value, scale, scaled)) return false;
    qint64 limit = 1;
    for (int i = 0; i < precision; ++i) limit *= 10;
    // For 15 digits the limit is 10^15: 99999999999.9999 scales to 999999999999999 and fits, one
    // unit more does not. The limit itself fits in 64 bits for precisions up to 18.
    return scaled > -limit && scaled < limit;
}

QString OutOfRange(const QString& largest) {
    return QStringLiteral("tiene un valor que la base de datos no admite (el mayor es ") + largest +
           QStringLiteral(" y el menor, su negativo)");
}

// Days are counted from 30/12/1899, so earlier dates are negative. The first limit is inclusive
// and the second exclusive, which admits every time of day on 31/12/9999.
constexpr double kFirstStorableDay = -693593;     // 01/01/0001
constexpr double kPastLastStorableDay = 2958466;  // 01/01/10000

// Total hours (24 per whole day), at least two digits, a colon and the minutes.
QString HoursText(TDateTime value) {
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(value, h, n, s, ms);
    // The whole days count as hours: 1.5 gives 24 + 12 and reads "36:00". Seconds are cut off, not
    // rounded.
    const qint64 hours = static_cast<qint64>(std::trunc(value)) * 24 + h;
    return QStringLiteral("%1").arg(hours, 2, 10, QChar('0')) + QChar(':') +
           QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

}  // namespace

// The text of a property in a grid cell, empty for null and for a property that is not a basic
// one. The casts by kind rely on Kind agreeing with the property's class.
QString ScalarGridText(const TSystemProperty& property) {
    const auto* b = dynamic_cast<const TBasicProperty*>(&property);
    if (!b || b->IsNull()) return QString();
    switch (property.Kind) {
        case pkInteger: return FormatFloat(QStringLiteral(",0"), static_cast<double>(b->GetAsInteger()));
        case pkString: return b->GetAsString();
        case pkDouble:
        case pkAutoIncremental:
            return FormatFloat(static_cast<const TDoubleProperty*>(b)->GetDisplayFormat(), b->GetAsFloat());
        case pkBoolean: return b->GetAsBoolean() ? QStringLiteral("SI") : QStringLiteral("NO");
        case pkDate:
            // Zero stands for "no date" and leaves the cell blank instead of showing day zero; the
            // date-time and time kinds do the same.
            return b->GetAsDate() == 0 ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), b->GetAsDate());
        case pkDateTime:
            return b->GetAsDateTime() == 0 ? QString()
                                           : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), b->GetAsDateTime());
        case pkMemo: return LineBreaksAsSlashes(b->GetAsString());
        case pkSet:
            // Shows captions instead of the stored codes; a set kind held by another class falls
            // back to its raw text.
            if (const auto* set = dynamic_cast<const TSetProperty*>(b)) return set->GetCaptionsText();
            return b->GetAsString();
        case pkStringCode:
            if (const auto* code = dynamic_cast<const TStringCodeProperty*>(b)) return code->GetValueCaption();
            return b->GetAsString();
        case pkTime: return b->GetAsDateTime() == 0 ? QString() : HoursText(b->GetAsDateTime());
        case pkColor: return FormatFloat(QStringLiteral("0"), static_cast<double>(b->GetAsInteger()));
        default: return QString();
    }
}

// Makes an integer with a decimal scale, so that 12.5 travels as 125 with scale -1 rather than as
// a binary fraction. Zero, NaN and infinities all become 0, so a non-finite number has to be
// rejected beforehand, as UnstorableReason does.
TFbValue DecimalValue(double value) {
    // SqlFloat's text read as digits, without making the text: a whole number below 1e15
    // is itself; otherwise the same conversions (15 significant digits, at most 12
    // decimals, trailing zeros dropped) straight into a buffer
    if (!std::isfinite(value) || value == 0) return TFbValue::FromInteger(0);
    // This also keeps the casts to 64-bit integers further down in range.
    if (std::fabs(value) >= 1e15) return TFbValue::FromDouble(value);  // written with an exponent
    if (value == std::trunc(value)) return TFbValue::FromInteger(static_cast<qint64>(value));
    // An amount of at most four decimals: when the double nearest to n / 10^s is the value
    // and n has at most 15 digits, the 15 significant digits SqlFloat writes are n's
    // (a decimal of 15 digits comes back whole from its nearest double); the smallest
    // such s is the literal's scale
    static constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4};
    // For 1234.56, one decimal gives 12346 / 10, which is not the value; two give 123456 / 100,
    // which is, so the result is 123456 with scale -2.
    for (int s = 1; s <= 4; ++s) {
        const double scaled = std::nearbyint(value * kScales[s]);
        // More decimals only make the number larger, so the remaining scales cannot qualify
        // either.
        if (std::fabs(scaled) >= 1e15) break;
        if (scaled / kScales[s] != value) continue;
        TFbValue v = TFbValue::FromInteger(static_cast<qint64>(scaled));
        v.scale = -s;
        return v;
    }
    // The text keeps 15 significant digits and at most 12 decimals: its decimals follow
    // from the power of ten below the value (a carry into the next power only adds zeros
    // that are dropped), and its digits are the exact binary value rounded there, half to
    // even, as the conversion to text rounds it.
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    const double a = std::fabs(value);
    // Below 100 the limit of 12 decimals rules, as two digits before the point and 12 after stay
    // within 15.
    int decimals = 12;
    if (a >= 100) {
        int power = 2;
        while (power < 14 && a >= kPowers[power + 1]) ++power;
        // From 100 on the 15 digits rule: 1234.56789 has power 3 and keeps 11 decimals, and a
        // 15-digit integer part keeps none.
        decimals = 14 - power;
    }
    int exponent = 0;
    const double fraction = std::frexp(a, &exponent);
    // A double has 53 significant bits, so this conversion is exact and the arithmetic from here
    // on is in integers.
    const auto mantissa = static_cast<quint64>(std::ldexp(fraction, 53));  // a = mantissa * 2^(exponent - 53)
    const int shift = 53 - exponent;                                       // at least 3: a is below 2^50
    // The mantissa is below 2^53 and 10^12 below 2^40, so the product stays below 2^93 and needs
    // the 128-bit type.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * static_cast<quint64>(kPowers[decimals]);
    quint64 digits = 0;
    // Skipping large shifts also avoids shifting by the width of the type or more. A value such as
    // 1e-20 has shift 119, keeps zero digits and ends as 0.
    if (shift < 100) {  // a product below 2^93 shifted further is less than half
        const unsigned __int128 one = 1;
        digits = static_cast<quint64>(scaled >> shift);
        const unsigned __int128 rest = scaled & ((one << shift) - 1);
        const unsigned __int128 half = one << (shift - 1);
        // An exact tie goes to the even digit: 2^-13 is 0.0001220703125, which scales to
        // 122070312.5 and stays at 122070312.
        if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
    }
    // When digits is 0 the loop runs until no decimals are left, so a value rounded away becomes a
    // plain 0 with scale 0.
    while (decimals > 0 && digits % 10 == 0) {  // trailing zeros are not written
        digits /= 10;
        --decimals;
    }
    // The digits were worked out from the absolute value, so the sign is put back here.
    TFbValue v = TFbValue::FromInteger(value < 0 ? -static_cast<qint64>(digits) : static_cast<qint64>(digits));
    v.scale = -decimals;
    return v;
}

namespace {

// The kind-specific getters' reading of a value (GetAsInteger, GetAsFloat): a number
// only from a numeric value, else 0.
bool NumericValue(const TValue& v) {
    // Text and date-times are not numeric here, so a number property holding one of them is bound
    // as 0.
    return v.Type() == TValueType::Integer || v.Type() == TValueType::Double || v.Type() == TValueType::Boolean;
}

}  // namespace

// Makes the parameter for a property by its kind. A default TFbValue is SQL NULL, and it is what a
// null value yields, except for sets and booleans, which are bound as text even then.
TFbValue BoundValue(const TBasicProperty& b) {
    // the value read once (each getter reads it again, event included), then typed as the getters type it
    const TValue value = b.GetValue();
    const bool null = value.IsNull();
    TFbValue v;
    switch (b.Kind) {
        case pkInteger:
        case pkColor: return null ? v : TFbValue::FromInteger(NumericValue(value) ? value.AsInteger() : 0);
        case pkString: {
            if (null) return v;
            const QString text = value.AsString();
            // Text longer than the declared size is cut to it: with size 10, a text of 12
            // characters loses its last two. Size 0 means no limit.
            return TFbValue::FromText(b.Size() != 0 && text.size() > b.Size() ? text.left(b.Size()) : text);
        }
        case pkMemo: return null ? v : TFbValue::FromBlobText(value.AsString());
        case pkSet: return TFbValue::FromText(value.AsString());
        case pkStringCode: return null ? v : TFbValue::FromText(value.AsString());
        case pkDouble:
        case pkAutoIncremental: return null ? v : DecimalValue(NumericValue(value) ? value.AsDouble() : 0);
        case pkBoolean: return TFbValue::FromText(value.AsBoolean() ? QStringLiteral("T") : QStringLiteral("F"));
        case pkDate:
            // Day zero means "no date" and is stored as NULL, matching the blank cell in
            // ScalarGridText; the date-time and time kinds below treat zero alike.
            if (null || b.GetAsDate() == 0) return v;
            v.type = TFbValue::Date;
            v.number = b.GetAsDate();
            return v;
        case pkDateTime:
            if (null || b.GetAsDateTime() == 0) return v;
            v.type = TFbValue::Timestamp;
            v.number = b.GetAsDateTime();
            return v;
        case pkTime: {
            if (null || b.GetAsDateTime() == 0) return v;
            // the literal writes whole seconds
            int h = 0, n = 0, sec = 0, ms = 0;
            DecodeTime(b.GetAsDateTime(), h, n, sec, ms);
            v.type = TFbValue::Time;
            v.number = EncodeTime(h, n, sec, 0);
            return v;
        }
        default: return v;
    }
}

namespace {

// ======================================================================= scalar kinds

class TScalarPersistence : public TPropertyPersistence {
public:
    // Shared with the auto-number handler, which inherits it. Dates and date-times use the same
    // domain; they differ in how BoundValue types the parameter.
    QString ColumnDomain(const TSystemProperty& p) const override {
        switch (p.Kind) {
            case pkInteger:
            case pkColor: return QStringLiteral("DM_INTEGER");
            case pkString: return TextDomain(p.Name, static_cast<const TBasicProperty&>(p).Size());
            case pkDouble: return QStringLiteral("DM_MONEY");
            case pkBoolean: return QStringLiteral("DM_LOGIC");
            case pkDate:
            case pkDateTime: return QStringLiteral("DM_DATETIME");
            case pkMemo: return QStringLiteral("DM_MEMO");
            case pkSet: return QStringLiteral("DM_SET");
            case pkStringCode: return QStringLiteral("DM_CHAR");
            case pkTime: return QStringLiteral("DM_TIME");
            case pkAutoIncremental: return QStringLiteral("DM_RECEIPT_NUMBER");
            default: return QString();
        }
    }

    void UpgradeExistingColumn(TTableGenerator& generator, TSystemProperty& p, int,
                               const TColumnInfo& column) override {
        // 14 is the fixed-width text type and 37 the varying one.
        const bool isText = column.fieldType == 14 || column.fieldType == 37;
        if (p.Kind == pkString) {
            const int size = static_cast<TBasicProperty&>(p).Size();
            // Text columns are only ever widened: a declared size of 60 over a column of 50 moves
            // it to DM_VARCHAR_0150, while a column already wide enough keeps its domain.
            if (isText && column.characterLength < size) {
                generator.ChangeColumnDomain(p.Name, TextDomain(p.Name, size));
                // a fixed-width column's values keep their padding in a varying one
                if (column.fieldType == 14) generator.TrimTrailingBlanks(p.Name);
            }
        } else if (p.Kind == pkMemo) {
            // Once converted the column is no longer a text type, so later upgrades leave it
            // alone.
            if (isText) generator.ConvertColumnToMemo(p.Name);
        }
    }

    // True for the kinds to which DefaultFillLiteral can give a literal, and for auto-numbers;
    // memos and sets are left out of both.
    bool CommitsColumnAtOnce(const TSystemProperty& p) const override {
        switch (p.Kind) {
            case pkInteger:
            case pkString:
            case pkDouble:
            case pkBoolean:
            case pkDate:
            case pkDateTime:
            case pkStringCode:
            case pkTime:
            case pkColor:
            case pkAutoIncremental: return true;
            default: return false;
        }
    }

    // The SQL literal of the declared default, for filling a column that is being added. A null or
    // empty default gives no literal.
    QString DefaultFillLiteral(const TSystemProperty& p) const override {
        const auto& b = static_cast<const TBasicProperty&>(p);
        const TValue& d = b.DefaultValue();
        if (d.IsNull() || (d.IsText() && d.AsString().isEmpty())) return QString();
        switch (p.Kind) {
            case pkInteger:
            case pkColor: return SqlFloat(static_cast<double>(d.AsInteger()));
            case pkString: return SqlQuoted(d.AsString());
            case pkDouble: return SqlFloat(d.AsDouble());
            // The blank after the literal lies outside the quotes, so the value is still a single
            // letter.
            case pkBoolean: return d.AsBoolean() ? QStringLiteral("'T' ") : QStringLiteral("'F' ");
            case pkDate: return SqlDate(DateOf(d.AsDateTime()));
            case pkDateTime: return SqlDateTime(d.AsDateTime());
            // The column is one character wide, so only the first character of the default is
            // used.
            case pkStringCode: return SqlQuoted(d.AsString().left(1));
            case pkTime: return SqlTime(d.AsDateTime());
            default: return QString();
        }
    }

    // Reads one field as the type its kind holds and makes it both the current and the old value.
    void Load(TSystemProperty& p, TSystemDataSet& row, int column) override {
        auto& b = static_cast<TBasicProperty&>(p);
        const bool null = row.FieldIsNull(column);
        TValue v;
        switch (p.Kind) {
            case pkInteger:
            case pkColor:
                if (!null) v = TValue(row.FieldAsInteger(column));
                break;
            case pkString:
            case pkMemo:
            case pkStringCode:
                if (!null) v = TValue(row.FieldAsString(column));
                break;
            // Unlike the other text kinds, a set is read even when the field is null, so it gets a
            // text and not a null value.
            case pkSet: v = TValue(row.FieldAsString(column)); break;
            case pkDouble:
            case pkAutoIncremental:
                if (!null) v = TValue(row.FieldAsFloat(column));
                break;
            // A null field loads as false, as does every text other than "T".
            case pkBoolean: v = TValue(!null && row.FieldAsString(column) == QLatin1String("T")); break;
            case pkDate:
            case pkDateTime:
            case pkTime:
                if (!null) v = TValue::FromDateTime(row.FieldAsDateTime(column));
                break;
            default: break;
        }
        b.SetOldValue(TValue());  // what the property held before is not kept
        b.SetRawValue(v);
        // With the old value equal to the loaded one, the differences that Update computes start
        // from what the row held when it was read.
        b.SetOldValue(v);
    }

    void Insert(TSystemProperty& p, TRowWrite& write) override {
        auto& b = static_cast<TBasicProperty&>(p);
        if (p.Kind == pkMemo) {
            // shown as a parameter: a literal could pass the statement size limit
            if (b.IsNull())
                write.AddShown(p.Name, TFbValue(), QStringLiteral("NULL"));
            else
                write.AddShown(p.Name, TFbValue::FromBlobText(b.GetAsString()), QChar(':') + p.Name);
            return;
        }
        // Passing the property's own name lets Add point to it instead of copying it.
        write.Add(p.Name, BoundValue(b), b);
    }

    void Update(TSystemProperty& p, TRowWrite& write) override {
        auto& b = static_cast<TBasicProperty&>(p);
        if (p.Kind == pkMemo) {
            Insert(p, write);
            return;
        }
        // Kind is tested before the cast, which is only valid for that kind. A null value is not
        // an increment; it falls through to the plain write and stores NULL.
        if (!b.IsNull() && p.Kind == pkInteger && static_cast<TIntegerProperty&>(p).Incremental()) {
            // With 10 loaded and 7 now, the row write gets -3.
            const qint64 difference = b.GetAsInteger() - b.GetOldAsInteger();
            write.AddIncrement(p.Name, static_cast<double>(difference));
            return;
        }
        if (!b.IsNull() && p.Kind == pkDouble && static_cast<TDoubleProperty&>(p).Incremental()) {
            const TValue old = b.GetOldValue();
            const bool noOld = old.IsNull() || (old.IsText() && old.AsString().isEmpty());
            // Without an old value the whole amount counts as the difference, as if the column had
            // started at zero.
            const double difference = noOld ? b.GetAsFloat() : b.GetAsFloat() - b.GetOldAsFloat();
            write.AddIncrement(p.Name, difference);
            return;
        }
        write.Add(p.Name, BoundValue(b), b);
    }

    void FillGridCell(TSystemProperty& layout, TSystemProperty& source, IStringGrid& grid, int row, bool shown,
                      bool classFillsGrid) override {
        // The layout property decides the column and the source property gives the value; a
        // negative index means the property has no column in this grid.
        if (layout.ColumnIndex() < 0) return;
        if (shown)
            grid.SetCell(layout.ColumnIndex(), row, ScalarGridText(source));
        else if (classFillsGrid)
            grid.SetCell(layout.ColumnIndex(), row, source.GetDisplayText());
    }

    // Times add up as fractions of a day, so 0.75 and 0.75 give 1.5. Codes, colours, booleans and
    // dates are not totalled.
    bool SumValue(const TSystemProperty& p, double& value) const override {
        switch (p.Kind) {
            case pkInteger:
            case pkDouble:
            case pkTime:
            case pkAutoIncremental: value = static_cast<const TBasicProperty&>(p).GetValue().AsDouble(); return true;
            default: return false;
        }
    }

    bool HasRequiredValue(const TSystemProperty& p) const override {
        const auto& b = static_cast<const TBasicProperty&>(p);
        if (b.IsNull()) return false;
        // A string of blanks counts as missing. For the other kinds only null does, so a zero or a
        // false is a given value.
        if (p.Kind == pkString && b.GetAsString().trimmed().isEmpty()) return false;
        return true;
    }

    // The returned phrase continues the sentence that UnstorableValueError starts after the
    // field's caption, so it begins with the verb and has no full stop. A null value can always be
    // stored here; whether one is required is the business of HasRequiredValue.
    QString UnstorableReason(const TSystemProperty& p) const override {
        const auto& b = static_cast<const TBasicProperty&>(p);
        const TValue v = b.GetValue();
        if (v.IsNull()) return QString();
        // These two types hold a double inside, so they are the ones that can be NaN or infinite.
        const bool number = v.Type() == TValueType::Double || v.Type() == TValueType::DateTime;
        switch (p.Kind) {
            case pkString:
            case pkMemo:
            case pkSet:
            case pkStringCode: {
                const QString outside = CharactersOutsideLatin1(v.AsString());
                if (outside.isEmpty()) return QString();
                return QStringLiteral("tiene caracteres que la base de datos no admite (") + outside + QChar(')');
            }
            case pkInteger:
            case pkColor: {
                if (number && !std::isfinite(v.AsDouble())) return QStringLiteral("no tiene un número válido");
                // an integer column holds 32 bits; a double is stored rounded
                const double d = number || v.Type() == TValueType::Integer ? v.AsDouble() : 0;
                // The bounds lie half a unit outside the 32-bit range to allow for the rounding:
                // 2147483647.4 still fits, 2147483647.5 does not.
                if (d >= 2147483647.5 || d < -2147483648.5) return OutOfRange(QStringLiteral("2.147.483.647"));
                return QString();
            }
            case pkDouble:
            case pkAutoIncremental: {
                const bool numeric = NumericValue(v);
                // Text counts as 0, and so does a date-time in the range check below, because
                // BoundValue binds both as 0.
                const double d = number || numeric ? v.AsDouble() : 0;
                if (number && !std::isfinite(d)) return QStringLiteral("no tiene un número válido");
                // NUMERIC(15,4) for amounts, NUMERIC(12,0) for numbers drawn from a sequence
                const bool amount = p.Kind == pkDouble;
                if (!FitsNumeric(numeric ? d : 0, amount ? 15 : 12, amount ? 4 : 0))
                    return OutOfRange(amount ? QStringLiteral("99.999.999.999,9999")
                                             : QStringLiteral("999.999.999.999"));
                return QString();
            }
            case pkDate:
            case pkDateTime:
            case pkTime: {
                if (number && !std::isfinite(v.AsDouble())) return QStringLiteral("no tiene una fecha válida");
                const double day = b.GetAsDateTime();
                // A time is exempt because BoundValue stores only its time of day, whatever day it
                // carries.
                if (p.Kind != pkTime && (day < kFirstStorableDay || day >= kPastLastStorableDay))
                    return QStringLiteral(
                        "tiene una fecha fuera del rango que admite la base de datos (del año 1 al "
                        "9999)");
                return QString();
            }
            default: return QString();
        }
    }
};

// ======================================================================= auto-numbers

class TAutoNumberPersistence : public TScalarPersistence {
public:
    // The inherited width and memo rules concern text columns, so only the numbering is looked
    // after here.
    void UpgradeExistingColumn(TTableGenerator& generator, TSystemProperty& p, int, const TColumnInfo&) override {
        generator.MaintainNumbering(static_cast<TAutoIncrementalProperty&>(p));
    }

    // The column is added first, then its numbering is maintained, so both upgrade paths end in
    // the same step.
    void UpgradeMissingColumn(TTableGenerator& generator, TSystemProperty& p, int index) override {
        TScalarPersistence::UpgradeMissingColumn(generator, p, index);
        generator.MaintainNumbering(static_cast<TAutoIncrementalProperty&>(p));
    }

    // The declared start is not a drawn number, so existing rows must not be filled with it.
    QString DefaultFillLiteral(const TSystemProperty&) const override { return QString(); }

    void Load(TSystemProperty& p, TSystemDataSet& row, int column) override {
        auto& a = static_cast<TAutoIncrementalProperty&>(p);
        TScalarPersistence::Load(p, row, column);
        // -1 marks a row loaded without a number.
        a.LastNumber = a.Value().IsNull() ? -1 : a.Value().AsDouble();
    }

    // Drawing belongs to the insert alone; the inherited Update writes the number the object
    // already has.
    void Insert(TSystemProperty& p, TRowWrite& write) override {
        auto& a = static_cast<TAutoIncrementalProperty&>(p);
        // a value still the declared start is no number (numbers are drawn from start + 1):
        // an item made without InitNewObject, as a run's generated slips, is numbered here too
        if (DrawsNumberOnInsert(a)) a.AssignNextNumber(&write.data);  // raises when no number can be drawn
        // This has to follow the draw, since BoundValue reads the value that the draw sets. If the
        // draw raises, the column is not added.
        write.Add(p.Name, BoundValue(a), a);
    }
};

// ======================================================================= blobs

class TBinaryPersistence : public TPropertyPersistence {
public:
    QString ColumnDomain(const TSystemProperty& p) const override {
        return p.Kind == pkImage ? QStringLiteral("DM_IMAGE") : QStringLiteral("DM_BINARY");
    }

    void Load(TSystemProperty& p, TSystemDataSet&, int) override {
        // read on first access (TBinaryProperty::GetStream)
        auto& b = static_cast<TBinaryProperty&>(p);
        // Both contents are dropped and the property marked as not loaded; otherwise an object
        // loaded again for another row would keep the bytes of the previous one.
        b.Content.clear();
        b.OldContent.clear();
        b.SetLoaded(false);
    }

    // Writes what Content holds at this moment, without the read on first access. An empty content
    // is stored as NULL, not as an empty blob.
    void Insert(TSystemProperty& p, TRowWrite& write) override {
        auto& b = static_cast<TBinaryProperty&>(p);
        if (b.Content.isEmpty())
            write.AddShown(p.Name, TFbValue(), QStringLiteral("NULL"));
        else
            write.AddShown(p.Name, TFbValue::FromBlobBytes(b.Content), QChar(':') + p.Name);
    }

    void Update(TSystemProperty& p, TRowWrite& write) override { Insert(p, write); }
};

// ======================================================================= calculated

class TCalculatedPersistence : public TPropertyPersistence {
public:
    // No column exists, so loading and writing have nothing to do.
    QString ColumnDomain(const TSystemProperty&) const override { return QString(); }
    void Load(TSystemProperty&, TSystemDataSet&, int) override {}
    void Insert(TSystemProperty&, TRowWrite&) override {}
    void Update(TSystemProperty&, TRowWrite&) override {}
    // A computed result must not make its object look changed.
    bool IsModified(const TSystemProperty&) const override { return false; }

    void FillGridCell(TSystemProperty& layout, TSystemProperty& source, IStringGrid& grid, int row, bool shown,
                      bool) override {
        if (layout.ColumnIndex() < 0 || !shown) return;
        auto& c = static_cast<TCalculatedProperty&>(source);
        const int kind = c.ResultKind;
        // The kinds formatted below; the rest show the property's own display text.
        if (kind != 0 && kind != 2 && kind != 4 && kind != 5 && kind != 8) {
            grid.SetCell(layout.ColumnIndex(), row, c.GetDisplayText());
            return;
        }
        const TValue v = c.GetValue();
        QString text;
        if (!v.IsNull()) {
            switch (kind) {
                case 8: text = QString::number(v.AsInteger()); break;
                case 4:
                    // Zero means "no date" and leaves the text empty; the small margin absorbs
                    // rounding in a computed value.
                    if (v.AsDouble() > 1e-8)
                        text = FormatDateTime(TFormatSettings::Current().shortDateFormat, v.AsDouble());
                    break;
                case 5:
                    if (v.AsDouble() > 1e-8) text = TValue::FromDateTime(v.AsDouble()).AsString();
                    break;
                case 0: text = FormatFloat(c.GetDisplayFormat(), static_cast<double>(v.AsInteger())); break;
                // Only kind 2 gets here, as the others were handled above.
                default: text = FormatFloat(c.GetDisplayFormat(), v.AsDouble()); break;
            }
        }
        // Written even when the text is empty, so a null result clears what the cell showed
        // before.
        grid.SetCell(layout.ColumnIndex(), row, text);
    }

    bool SumValue(const TSystemProperty& p, double& value) const override {
        const auto& c = static_cast<const TCalculatedProperty&>(p);
        // Kind 7 is totalled as a number although FillGridCell shows it through its display text.
        if (c.ResultKind != 0 && c.ResultKind != 2 && c.ResultKind != 7) return false;
        value = c.GetValue().AsDouble();
        return true;
    }
};

// ======================================================================= references and lists
// Stand-ins until the object-graph units register their own handlers: a reference
// keeps a UUID column written from its SQL value; a list has no column.

class TReferencePersistence : public TPropertyPersistence {
public:
    QString ColumnDomain(const TSystemProperty&) const override { return QStringLiteral("DM_UUID"); }
    void Load(TSystemProperty&, TSystemDataSet&, int) override {}
    void Insert(TSystemProperty& p, TRowWrite& write) override {
        const QString shown = SqlValue(p);
        // The SQL value is a quoted literal, while the parameter needs the bare text: the outer
        // quotes are cut off and doubled ones made single, so 'A''B' is bound as A'B. The literal
        // itself stays as the shown text.
        const QString uuid = shown == QLatin1String("NULL")
                                 ? QString()
                                 : shown.mid(1, shown.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        write.AddShown(p.Name, shown == QLatin1String("NULL") ? TFbValue() : TFbValue::FromText(uuid), shown);
    }
    void Update(TSystemProperty& p, TRowWrite& write) override { Insert(p, write); }
    // Uses the same reading as Insert, so a required reference is missing exactly when NULL would
    // be written.
    bool HasRequiredValue(const TSystemProperty& p) const override { return SqlValue(p) != QLatin1String("NULL"); }

private:
    // An empty SQL value and an empty literal both count as NULL.
    static QString SqlValue(const TSystemProperty& p) {
        const QString v = p.GetSqlValue();
        return v.isEmpty() || v == QLatin1String("''") ? QStringLiteral("NULL") : v;
    }
};

class TListPersistence : public TPropertyPersistence {
public:
    QString ColumnDomain(const TSystemProperty&) const override { return QString(); }
    void Load(TSystemProperty&, TSystemDataSet&, int) override {}
    void Insert(TSystemProperty&, TRowWrite&) override {}
    void Update(TSystemProperty&, TRowWrite&) override {}
};

// The built-in handlers live as long as the program; a kind's handler is found by one
// load from a table with no guard to pass (a save asks once per property, twice).
constinit TScalarPersistence g_scalar;
// The kinds share a handler where one class covers them all; this is possible because the handlers
// hold no data.
constinit TAutoNumberPersistence g_autoNumber;
constinit TBinaryPersistence g_binary;
constinit TCalculatedPersistence g_calculated;
constinit TReferencePersistence g_reference;
constinit TListPersistence g_list;

// The handlers installed in place of the built-in ones, kept alive while installed.
std::array<std::shared_ptr<TPropertyPersistence>, kPropertyKinds> g_installed;

}  // namespace

namespace persistence_detail {
// The position is the numeric value of TSystemPropertyKind, so the order must follow that
// enumeration, and a kind added without an entry would get a null pointer. Constant initialization
// makes the table usable before the dynamic initializers of other units run.
constinit TPropertyPersistence* g_handlers[kPropertyKinds] = {
    &g_scalar, &g_scalar,    &g_scalar,    &g_scalar, &g_scalar,     &g_scalar,     &g_scalar,
    &g_scalar, &g_reference, &g_reference, &g_list,   &g_list,       &g_reference,  &g_scalar,
    &g_scalar, &g_binary,    &g_binary,    &g_scalar, &g_autoNumber, &g_calculated,
};
// A handler that has no column, loads nothing and writes nothing.
constinit TPropertyPersistence* g_none = &g_list;
}  // namespace persistence_detail

// Installs a handler for a kind and returns the one it replaces; passing that one back in restores
// it. There is no lock, so this has to happen while no other thread uses the table.
std::shared_ptr<TPropertyPersistence> RegisterPropertyPersistence(TSystemPropertyKind kind,
                                                                  std::shared_ptr<TPropertyPersistence> handler) {
    // A kind outside the table or an empty handler changes nothing and gives null.
    if (kind >= kPropertyKinds || !handler) return nullptr;
    TPropertyPersistence*& slot = persistence_detail::g_handlers[kind];
    // a built-in handler is handed back without an owner (it is never freed)
    std::shared_ptr<TPropertyPersistence> previous =
        g_installed[kind] ? std::move(g_installed[kind])
                          : std::shared_ptr<TPropertyPersistence>(std::shared_ptr<TPropertyPersistence>(), slot);
    // The slot is set before the move below, which leaves handler empty. The old handler stays
    // alive through previous until the caller lets go of it.
    slot = handler.get();
    g_installed[kind] = std::move(handler);
    return previous;
}

// Goes through the properties in order and stops at the first value the database cannot hold; an
// empty result means that all can be stored. It has to run before the row is written, because
// BoundValue would quietly turn a NaN into 0 and cut long texts.
QString UnstorableValueError(const TSystemObject& object) {
    const int count = object.PropertyCount();
    for (int k = 0; k < count; ++k) {
        const TSystemProperty* p = object.PropertyByIndex(k);
        TPropertyPersistence& handler = PropertyPersistence(p->Kind);
        // most properties are plain values: their check is called directly
        const QString reason =
            &handler == &g_scalar ? g_scalar.TScalarPersistence::UnstorableReason(*p) : handler.UnstorableReason(*p);
        if (reason.isEmpty()) continue;
        // An object without a caption is named by its class, so the operator's message always
        // names something.
        const QString caption = object.Caption.isEmpty() ? object.ClassName() : object.Caption;
        return QStringLiteral("No se puede guardar ") + caption + QStringLiteral(": el campo ") + p->GetCaption() +
               QChar(' ') + reason + QChar('.');
    }
    return QString();
}

}  // namespace tarvelo
