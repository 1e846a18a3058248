// The edit-frame binding table: every (property kind, control class) row shows the
// value as the table says, writes the operator's edits back (an emptied control is
// NULL), and takes values written in code; the classes of the Qt stand-ins; the
// colours of required, read-only and failed properties; the writing guard.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QBuffer>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/RichText.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoMemo.h"
#include "RecordingDialogs.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// One property of every kind the binding table knows.
class TbValores : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbValores, TSystemObject)
public:
    // The names declared here are the keys for everything else: the rows of Cases() refer to them,
    // and the frames name their controls "edt" plus one of them. Renaming a property means
    // changing both.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Valores");
        TableName = QStringLiteral("B_VALORES");
        DisplayFields = QStringLiteral("TEXTO");
        AddIntegerProperty(QStringLiteral("ENTERO"));
        // The length of 20 has to reach the control: the text rows expect it as the maximum
        // length, as in "Pérez/20".
        AddStringProperty(QStringLiteral("TEXTO"), 20);
        AddDoubleProperty(QStringLiteral("IMPORTE"), 0);
        // The last argument is the format code, and it sets the decimals shown. Code 0 on IMPORTE
        // gives two, as in "1.234,50", while code 10 here gives three, so 0.125 is not cut.
        AddDoubleProperty(QStringLiteral("TASA"), 10);
        AddBooleanProperty(QStringLiteral("LOGICO"));
        AddDateProperty(QStringLiteral("FECHA"));
        AddDateTimeProperty(QStringLiteral("MOMENTO"));
        AddMemoProperty(QStringLiteral("NOTAS"));
        // Codes and texts pair up by position: A is "Alta", B is "Baja" and C is "Cambio". The tab
        // pages in Cases() follow the same order.
        AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("ABC"),
                              {QStringLiteral("Alta"), QStringLiteral("Baja"), QStringLiteral("Cambio")});
        AddTimeProperty(QStringLiteral("HORA"));
        AddImageProperty(QStringLiteral("FOTO"));
        // An integer property declared under the colour kind, so the binding picks the colour rows
        // for it and not those of a plain integer.
        auto* color = Declare<TIntegerProperty>(QStringLiteral("COLOR"), pkColor);
        color->Alignment = TAlignment::Left;
        auto* numero = Declare<TAutoIncrementalProperty>(QStringLiteral("NUMERO"), pkAutoIncremental);
        numero->ReadOnly = false;  // shown editable, so its write-back can be seen
        // With this code a plain edit shows 1234 as "1.234", and reads "1.235" back as 1235.
        numero->SetFormatCode(9);
        AddCalculatedProperty(QStringLiteral("CALC_TEXTO"), QStringLiteral("TEXTO"), 1, 0);
        AddCalculatedProperty(QStringLiteral("CALC_FECHA"), QStringLiteral("FECHA"), 4, 0);
        AddCalculatedProperty(QStringLiteral("CALC_MOMENTO"), QStringLiteral("MOMENTO"), 5, 0);
        AddCalculatedProperty(QStringLiteral("CALC_IMPORTE"), QStringLiteral("IMPORTE"), 2, 0);
        // Uses the same source as CALC_IMPORTE but asks for another result type in the third
        // argument, so 1234.5 is shown as 1234 here and as 1234.5 there.
        AddCalculatedProperty(QStringLiteral("CALC_ENTERO"), QStringLiteral("IMPORTE"), 0, 0);
        AddCalculatedProperty(QStringLiteral("CALC_COLOR"), QStringLiteral("COLOR"), 8, 0);
    }
    // Without a maker the object has no frame of its own, so a test must install one before the
    // frame is first asked for.
    QObject* CreateDefaultFrame() override { return frameMaker ? frameMaker(this) : nullptr; }
    // One maker serves every object of the class, because the factory builds the object and leaves
    // no place to pass it in. The tests set it back to null once the frame exists, since their
    // lambdas refer to locals or to the fixture.
    static inline std::function<QWidget*(TSystemObject*)> frameMaker;
    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
};

TDateTime Date(int y, int m, int d) { return EncodeDate(y, m, d); }
// A date-time counts days, with the time of day as the fraction, so the two parts can simply be
// added: 10:30 adds 0.4375 to the date.
TDateTime At(int y, int m, int d, int h, int n, int s = 0) { return EncodeDate(y, m, d) + EncodeTime(h, n, s); }
// Used in failure messages only. It writes a NULL as a word, so it can be told from an empty text.
QString Show(const TValue& v) { return v.IsNull() ? QStringLiteral("NULL") : v.AsString(); }

// Encodes a small one-colour picture in memory. JPEG is lossy, so a test should compare these
// bytes and not expect the exact colour back from the pixels.
QByteArray JpegBytes(QColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage writes to an open device, so the buffer is opened before the save.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

template <class W>
W* Ctl(QWidget* w) {
    // The cast is not checked at run time, so the class asked for must be the one the same row
    // creates in its make function.
    return static_cast<W*>(w);
}

// One edit as the operator would make it, with the value the property must hold right after. The
// steps of a row run in order on the same control, so each one starts from what the previous one
// left.
struct TEditStep {
    const char* what;
    std::function<void(QWidget*)> act;
    TValue expected;
};

// One row of the table test: the control to create, the value put in the property before binding,
// how to read the control back as text, the edits to play and the value to write from code at the
// end.
struct TBindingCase {
    const char* name;
    const char* property;
    // The class that ClassifyControl must give for the control. For a line edit it depends on how
    // make prepared it, not on its Qt class.
    TBoundClass cls;
    std::function<QWidget*(QWidget*)> make;
    TValue initial;
    // Turns what the control displays into one string, often with a second fact such as the
    // decimals or the maximum length, so a single comparison covers both.
    std::function<QString(QWidget*)> shown;
    QString expectedShown;
    std::vector<TEditStep> edits;
    // Because NULL means that the step is left out, a row cannot use it to test a NULL written
    // from code; refreshShown is not read in that case.
    TValue refreshValue;  // written in code after the binding (NULL: no refresh step)
    QString refreshShown;
};

template <class W>
std::function<QWidget*(QWidget*)> Make() {
    // The control is a child of the frame it is given, so it is deleted with the frame and the row
    // needs no cleanup for it.
    return [](QWidget* parent) { return new W(parent); };
}

// The added button is what sets a TJvComboEdit apart from a plain edit, as both are a QLineEdit
// underneath.
std::function<QWidget*(QWidget*)> ComboEdit() {
    return [](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        AddComboButton(e);
        return e;
    };
}

std::function<QWidget*(QWidget*)> CalcEdit(bool integer) {
    // The flag is captured by value, because the returned function runs long after this call has
    // ended.
    return [integer](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        MakeCalcEdit(e, integer);
        return e;
    };
}

std::function<QWidget*(QWidget*)> MaskEdit(const char* mask) {
    // Only the pointer is captured, so the mask must outlive the rows; the string literals passed
    // in Cases() do.
    return [mask](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setInputMask(QString::fromLatin1(mask));
        return e;
    };
}

std::function<QWidget*(QWidget*)> DatePicker() {
    return [](QWidget* parent) {
        auto* d = new QDateEdit(parent);
        // The calendar popup is the mark that makes ClassifyControl answer TJvDatePickerEdit where
        // a plain QDateEdit gives TJvDateEdit.
        d->setCalendarPopup(true);
        return d;
    };
}

QString LineText(QWidget* w) { return Ctl<QLineEdit>(w)->text(); }
std::function<void(QWidget*)> SetLine(const char* text) {
    // QLineEdit emits textChanged for setText, but textEdited only for typing, so the rows using
    // this need a binding that follows textChanged. The text is read as UTF-8 because some rows
    // hold accents, as in "sí".
    return [text](QWidget* w) { Ctl<QLineEdit>(w)->setText(QString::fromUtf8(text)); };
}
QString SoIntegerShown(QWidget* w) {
    auto* c = Ctl<TsoInteger>(w);
    // An empty control gets a word of its own, as its integer value alone could not tell NULL from
    // a real 0.
    return c->IsEmpty() ? QStringLiteral("(vacío)") : QString::number(c->IntValue());
}
QString SoDoubleShown(QWidget* w) {
    auto* c = Ctl<TsoDouble>(w);
    // Value and decimals together: 1234.5 with two decimals reads "1234.5/2". The value is written
    // in its short form, so the second number is what shows the format code at work.
    return c->IsEmpty() ? QStringLiteral("(vacío)")
                        : QStringLiteral("%1/%2").arg(c->DoubleValue()).arg(c->DecimalPlaces());
}
QString SoDateShown(QWidget* w) {
    auto* c = Ctl<TsoDate>(w);
    // In the patterns of FormatDateTime "mm" is the month and "nn" the minutes, unlike the Qt
    // patterns used for the pickers below.
    return c->IsEmpty() ? QStringLiteral("(vacío)") : FormatDateTime(QStringLiteral("dd/mm/yyyy"), c->Date());
}
QString SoDateTimeShown(QWidget* w) {
    auto* c = Ctl<TsoDateTime>(w);
    // The date is always part of the text, even for a property that holds just a time: 08:45 has
    // no days, so it reads "30/12/1899 08:45", the day from which the count starts.
    return c->IsEmpty() ? QStringLiteral("(vacío)") : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), c->DateTime());
}
QString SoTimeShown(QWidget* w) {
    auto* c = Ctl<TsoTime>(w);
    // Drops the date, so a row on MOMENTO checks the time alone: 15/03/2024 10:30 reads "10:30".
    return c->IsEmpty() ? QStringLiteral("(vacío)") : FormatDateTime(QStringLiteral("hh:nn"), c->Time());
}
QString PickerShown(QWidget* w) {
    // Here the Qt rules apply: "MM" is the month, "mm" the minutes and "HH" the 24-hour clock. It
    // goes through the base class of the date and time editors.
    return Ctl<QDateTimeEdit>(w)->dateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The rows are grouped by property kind, and the number in a row's name is that of its group. A
// new row needs a property declared in TbValores, a make function whose result is classified as
// cls, and a reader that casts to the same control class.
std::vector<TBindingCase> Cases() {
    // Expected wherever an edit leaves nothing usable. As an initial value it checks that a NULL
    // is shown as empty, as in the integer rows, where the field must not show 0.
    const TValue null;
    // Text that does not read as a whole is not taken in part: in the integer edit "12a" gives
    // NULL and not 12, while " 8 " gives 8 because blanks around a number are allowed. The numeric
    // 2147483647 also ends as NULL. The integer calculator edit differs from the others in that
    // emptying it gives 0.
    return {
        // ---- 0 integer
        {"0 TsoInteger",
         "ENTERO",
         TBoundClass::soInteger,
         Make<TsoInteger>(),
         TValue(1234),
         SoIntegerShown,
         "1234",
         {{"valor", [](QWidget* w) { Ctl<TsoInteger>(w)->SetIntValue(77); }, TValue(77)},
          {"vaciado", [](QWidget* w) { Ctl<TsoInteger>(w)->Clear(); }, null}},
         TValue(5),
         "5"},
        {"0 TsoInteger NULL",
         "ENTERO",
         TBoundClass::soInteger,
         Make<TsoInteger>(),
         null,
         SoIntegerShown,
         "(vacío)",
         {},
         TValue(),
         ""},
        {"0 TJvEdit",
         "ENTERO",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue(1234),
         LineText,
         "1234",
         {{"número", SetLine("56"), TValue(56)},
          {"letra tras dígitos", SetLine("12a"), null},
          {"2147483647", SetLine("2147483647"), null},
          {"vacío", SetLine(""), null},
          {"con blancos", SetLine(" 8 "), TValue(8)}},
         TValue(9),
         "9"},
        {"0 TJvSpinEdit",
         "ENTERO",
         TBoundClass::JvSpinEdit,
         Make<QSpinBox>(),
         TValue(-1234),
         [](QWidget* w) { return QString::number(Ctl<QSpinBox>(w)->value()); },
         "-1234",
         {{"valor", [](QWidget* w) { Ctl<QSpinBox>(w)->setValue(250000); }, TValue(250000)}},
         TValue(3),
         "3"},
        {"0 TJvSpinEdit NULL",
         "ENTERO",
         TBoundClass::JvSpinEdit,
         Make<QSpinBox>(),
         null,
         [](QWidget* w) { return Ctl<QSpinBox>(w)->text(); },
         "",
         {},
         TValue(),
         ""},
        {"0 TJvCalcEdit",
         "ENTERO",
         TBoundClass::JvCalcEdit,
         CalcEdit(true),
         TValue(1234),
         LineText,
         "1.234",
         {{"con miles", SetLine("2.500"), TValue(2500)}, {"vacío es 0", SetLine(""), TValue(0)}},
         TValue(7),
         "7"},
        {"0 TJvCalcEdit NULL", "ENTERO", TBoundClass::JvCalcEdit, CalcEdit(true), null, LineText, "", {}, TValue(), ""},
        {"0 TJvComboEdit",
         "ENTERO",
         TBoundClass::JvComboEdit,
         ComboEdit(),
         TValue(42),
         LineText,
         "42",
         {{"número", SetLine("43"), TValue(43)}, {"texto", SetLine("x"), null}},
         TValue(44),
         "44"},
        // ---- 1 text
        {"1 TsoString",
         "TEXTO",
         TBoundClass::soString,
         Make<TsoString>(),
         TValue("Pérez"),
         [](QWidget* w) {
             // The maximum length is read along with the text, so the row fails if the declared
             // length of the property does not reach the editor inside the control.
             return Ctl<TsoString>(w)->Text() + QStringLiteral("/%1").arg(Ctl<TsoString>(w)->MaxLength());
         },
         "Pérez/20",
         {{"texto", [](QWidget* w) { Ctl<TsoString>(w)->SetText(QStringLiteral("Núñez")); }, TValue("Núñez")},
          {"vacío", [](QWidget* w) { Ctl<TsoString>(w)->SetText(QString()); }, null}},
         TValue("Gómez"),
         "Gómez/20"},
        {"1 TsoMemo",
         "TEXTO",
         TBoundClass::soMemo,
         Make<TsoMemo>(),
         TValue("uno"),
         [](QWidget* w) { return Ctl<TsoMemo>(w)->Text() + QStringLiteral("/%1").arg(Ctl<TsoMemo>(w)->MaxLength()); },
         "uno/20",
         {{"vacío", [](QWidget* w) { Ctl<TsoMemo>(w)->SetText(QString()); }, null}},
         TValue("dos"),
         "dos/20"},
        {"1 TJvEdit",
         "TEXTO",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue("Pérez"),
         [](QWidget* w) { return LineText(w) + QStringLiteral("/%1").arg(Ctl<QLineEdit>(w)->maxLength()); },
         "Pérez/20",
         {{"texto", SetLine("Ana"), TValue("Ana")}, {"vacío", SetLine(""), null}},
         TValue("Luis"),
         "Luis/20"},
        {"1 TJvMaskEdit",
         "TEXTO",
         TBoundClass::JvMaskEdit,
         MaskEdit("99-99999999-9;_"),
         TValue("20-12345678-3"),
         LineText,
         "20-12345678-3",
         {{"texto", SetLine("27-00000001-0"), TValue("27-00000001-0")}},
         TValue(),
         ""},
        {"1 TJvComboEdit",
         "TEXTO",
         TBoundClass::JvComboEdit,
         ComboEdit(),
         TValue("a"),
         LineText,
         "a",
         {{"vacío", SetLine(""), null}},
         TValue(),
         ""},
        // ---- 2 decimal
        {"2 TsoDouble código 0",
         "IMPORTE",
         TBoundClass::soDouble,
         Make<TsoDouble>(),
         TValue(1234.5),
         SoDoubleShown,
         "1234.5/2",
         {{"valor", [](QWidget* w) { Ctl<TsoDouble>(w)->SetDoubleValue(10.25); }, TValue(10.25)},
          {"vaciado", [](QWidget* w) { Ctl<TsoDouble>(w)->Clear(); }, null}},
         TValue(3.5),
         "3.5/2"},
        {"2 TsoDouble código 10",
         "TASA",
         TBoundClass::soDouble,
         Make<TsoDouble>(),
         TValue(0.125),
         SoDoubleShown,
         "0.125/3",
         {},
         TValue(),
         ""},
        {"2 TJvEdit",
         "IMPORTE",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue(1234.5),
         LineText,
         "1.234,50",
         {{"con miles", SetLine("1.500,25"), TValue(1500.25)},
          {"negativo", SetLine("-7,5"), TValue(-7.5)},
          {"sin número", SetLine("abc"), null}},
         TValue(2.0),
         "2,00"},
        {"2 TJvSpinEdit",
         "IMPORTE",
         TBoundClass::JvSpinEdit,
         Make<QDoubleSpinBox>(),
         TValue(12.75),
         [](QWidget* w) {
             // The decimals matter to the value itself, because a QDoubleSpinBox rounds to them:
             // with one decimal it could not hold 12.75.
             return QStringLiteral("%1/%2")
                 .arg(Ctl<QDoubleSpinBox>(w)->value())
                 .arg(Ctl<QDoubleSpinBox>(w)->decimals());
         },
         "12.75/2",
         {{"valor", [](QWidget* w) { Ctl<QDoubleSpinBox>(w)->setValue(99.5); }, TValue(99.5)}},
         TValue(),
         ""},
        {"2 TJvCalcEdit",
         "IMPORTE",
         TBoundClass::JvCalcEdit,
         CalcEdit(false),
         TValue(1234.5),
         LineText,
         "1.234,50",
         {{"valor", SetLine("10,5"), TValue(10.5)}},
         TValue(0.0),
         "0,00"},
        // ---- 3 boolean
        {"3 TsoBoolean",
         "LOGICO",
         TBoundClass::soBoolean,
         Make<TsoBoolean>(),
         TValue(true),
         [](QWidget* w) { return QString::number(Ctl<TsoBoolean>(w)->BooleanValue()); },
         "1",
         {{"desmarcado", [](QWidget* w) { Ctl<TsoBoolean>(w)->SetBooleanValue(false); }, TValue(false)}},
         TValue(true),
         "1"},
        {"3 TCheckBox",
         "LOGICO",
         TBoundClass::CheckBox,
         Make<QCheckBox>(),
         TValue(false),
         [](QWidget* w) { return QString::number(Ctl<QCheckBox>(w)->isChecked()); },
         "0",
         {{"marcado", [](QWidget* w) { Ctl<QCheckBox>(w)->click(); }, TValue(true)}},
         TValue(false),
         "0"},
        {"3 TJvEdit",
         "LOGICO",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue(true),
         LineText,
         "S",
         {{"si", SetLine("si"), TValue(true)},
          {"n", SetLine("n"), TValue(false)},
          {"Si", SetLine("Si"), TValue(true)},
          {"x", SetLine("x"), TValue(false)},
          {"s", SetLine("s"), TValue(true)},
          {"sí con acento", SetLine("sí"), TValue(false)}},
         TValue(true),
         "S"},
        // ---- 4 date
        {"4 TsoDate",
         "FECHA",
         TBoundClass::soDate,
         Make<TsoDate>(),
         TValue(Date(2024, 3, 15)),
         SoDateShown,
         "15/03/2024",
         {{"fecha", [](QWidget* w) { Ctl<TsoDate>(w)->SetDate(Date(2024, 4, 1)); }, TValue(Date(2024, 4, 1))},
          {"vaciado", [](QWidget* w) { Ctl<TsoDate>(w)->Clear(); }, null}},
         TValue(Date(2023, 1, 2)),
         "02/01/2023"},
        {"4 TsoDate NULL",
         "FECHA",
         TBoundClass::soDate,
         Make<TsoDate>(),
         null,
         SoDateShown,
         "(vacío)",
         {},
         TValue(),
         ""},
        {"4 TsoDateTime",
         "FECHA",
         TBoundClass::soDateTime,
         Make<TsoDateTime>(),
         TValue(Date(2024, 3, 15)),
         SoDateTimeShown,
         "15/03/2024 00:00",
         {{"vaciado", [](QWidget* w) { Ctl<TsoDateTime>(w)->Clear(); }, null}},
         TValue(),
         ""},
        {"4 TJvEdit",
         "FECHA",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue(Date(2024, 3, 15)),
         LineText,
         "15/03/2024",
         {{"fecha", SetLine("1/2/2025"), TValue(Date(2025, 2, 1))},
          {"año corto", SetLine("01/02/24"), TValue(Date(2024, 2, 1))},
          {"inválida", SetLine("31/02/2024"), null},
          {"vacía", SetLine(""), null}},
         TValue(Date(2020, 12, 31)),
         "31/12/2020"},
        {"4 TJvDatePickerEdit",
         "FECHA",
         TBoundClass::JvDatePickerEdit,
         DatePicker(),
         TValue(Date(2024, 3, 15)),
         [](QWidget* w) { return Ctl<QDateEdit>(w)->date().toString(QStringLiteral("dd/MM/yyyy")); },
         "15/03/2024",
         {{"fecha", [](QWidget* w) { Ctl<QDateEdit>(w)->setDate(QDate(2024, 5, 6)); }, TValue(Date(2024, 5, 6))}},
         TValue(Date(2024, 6, 7)),
         "07/06/2024"},
        {"4 TJvDateEdit",
         "FECHA",
         TBoundClass::JvDateEdit,
         Make<QDateEdit>(),
         TValue(Date(2024, 3, 15)),
         [](QWidget* w) { return Ctl<QDateEdit>(w)->date().toString(QStringLiteral("dd/MM/yyyy")); },
         "15/03/2024",
         {{"fecha", [](QWidget* w) { Ctl<QDateEdit>(w)->setDate(QDate(2024, 5, 6)); }, TValue(Date(2024, 5, 6))}},
         TValue(Date(2024, 6, 7)),
         "07/06/2024"},
        {"4 TJvDateTimePicker",
         "FECHA",
         TBoundClass::JvDateTimePicker,
         Make<QDateTimeEdit>(),
         TValue(Date(2024, 3, 15)),
         PickerShown,
         "15/03/2024 00:00",
         {{"fecha", [](QWidget* w) { Ctl<QDateTimeEdit>(w)->setDate(QDate(2024, 5, 6)); }, TValue(Date(2024, 5, 6))}},
         TValue(),
         ""},
        // ---- 5 date-time
        {"5 TsoDateTime",
         "MOMENTO",
         TBoundClass::soDateTime,
         Make<TsoDateTime>(),
         TValue::FromDateTime(At(2024, 3, 15, 10, 30)),
         SoDateTimeShown,
         "15/03/2024 10:30",
         {{"valor", [](QWidget* w) { Ctl<TsoDateTime>(w)->SetDateTime(At(2024, 3, 16, 8, 5)); },
           TValue::FromDateTime(At(2024, 3, 16, 8, 5))},
          {"vaciado", [](QWidget* w) { Ctl<TsoDateTime>(w)->Clear(); }, null}},
         TValue::FromDateTime(At(2025, 1, 1, 23, 59)),
         "01/01/2025 23:59"},
        {"5 TsoTime",
         "MOMENTO",
         TBoundClass::soTime,
         Make<TsoTime>(),
         TValue::FromDateTime(At(2024, 3, 15, 10, 30)),
         SoTimeShown,
         "10:30",
         {{"vaciado", [](QWidget* w) { Ctl<TsoTime>(w)->Clear(); }, null}},
         TValue(),
         ""},
        {"5 TsoDate",
         "MOMENTO",
         TBoundClass::soDate,
         Make<TsoDate>(),
         TValue::FromDateTime(At(2024, 3, 15, 10, 30)),
         SoDateShown,
         "15/03/2024",
         {{"vaciado", [](QWidget* w) { Ctl<TsoDate>(w)->Clear(); }, null}},
         TValue(),
         ""},
        {"5 TJvEdit",
         "MOMENTO",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue::FromDateTime(At(2024, 3, 15, 10, 30)),
         LineText,
         "15/03/2024 10:30:00",
         {{"con hora", SetLine("16/03/2024 08:05"), TValue::FromDateTime(At(2024, 3, 16, 8, 5))},
          {"sin hora", SetLine("16/03/2024"), TValue::FromDateTime(Date(2024, 3, 16))},
          {"basura", SetLine("ayer"), null}},
         TValue::FromDateTime(Date(2024, 1, 1)),
         "01/01/2024"},
        {"5 TJvDatePickerEdit NULL",
         "MOMENTO",
         TBoundClass::JvDatePickerEdit,
         DatePicker(),
         null,
         [](QWidget* w) { return Ctl<QDateEdit>(w)->text(); },
         " ",
         {{"fecha", [](QWidget* w) { Ctl<QDateEdit>(w)->setDate(QDate(2024, 5, 6)); },
           TValue::FromDateTime(Date(2024, 5, 6))}},
         TValue(),
         ""},
        // ---- 6 memo
        {"6 TsoMemo",
         "NOTAS",
         TBoundClass::soMemo,
         Make<TsoMemo>(),
         TValue("línea 1\r\nlínea 2"),
         [](QWidget* w) { return Ctl<TsoMemo>(w)->Text(); },
         "línea 1\r\nlínea 2",
         {{"vacío", [](QWidget* w) { Ctl<TsoMemo>(w)->SetText(QString()); }, null}},
         TValue("otra"),
         "otra"},
        {"6 TJvMemo",
         "NOTAS",
         TBoundClass::JvMemo,
         Make<QPlainTextEdit>(),
         TValue("línea 1\r\nlínea 2"),
         [](QWidget* w) { return Ctl<QPlainTextEdit>(w)->toPlainText(); },
         "línea 1\nlínea 2",
         {{"texto", [](QWidget* w) { Ctl<QPlainTextEdit>(w)->setPlainText(QStringLiteral("a\nb")); }, TValue("a\r\nb")},
          {"vacío", [](QWidget* w) { Ctl<QPlainTextEdit>(w)->clear(); }, null}},
         TValue("c\r\nd"),
         "c\nd"},
        {"6 TJvRichEdit",
         "NOTAS",
         TBoundClass::JvRichEdit,
         Make<QTextEdit>(),
         TValue("{\\rtf1\\ansi {\\b negrita} y normal\\par}"),
         [](QWidget* w) { return Ctl<QTextEdit>(w)->toPlainText(); },
         "negrita y normal",
         {{"vacío", [](QWidget* w) { Ctl<QTextEdit>(w)->clear(); }, null}},
         TValue(),
         ""},
        // ---- 13 code
        {"13 TsoStringCode",
         "TIPO",
         TBoundClass::soStringCode,
         Make<TsoStringCode>(),
         TValue("B"),
         [](QWidget* w) {
             // The list is read along with the selection, because it is filled by the binding from
             // the texts of the property. Code B then has to select its text, which gives
             // "Alta,Baja,Cambio/Baja".
             return Ctl<TsoStringCode>(w)->Items().join(QChar(',')) + QChar('/') + Ctl<TsoStringCode>(w)->Text();
         },
         "Alta,Baja,Cambio/Baja",
         {{"elegido",
           [](QWidget* w) {
               auto* c = Ctl<TsoStringCode>(w);
               // Moves the selection first, because the signal raised next passes on the index of
               // the chosen entry.
               c->SetCode(QChar('C'));
               // A combo box raises activated when a person picks an entry and not when code moves
               // the selection, so the step has to raise it.
               emit c->List()->activated(c->ItemIndex());  // as the operator's choice
           },
           TValue("C")}},
         TValue("A"),
         "Alta,Baja,Cambio/Alta"},
        {"13 TJvComboBox",
         "TIPO",
         TBoundClass::JvComboBox,
         Make<QComboBox>(),
         TValue("C"),
         [](QWidget* w) {
             // The combo box is created empty, so a count of 3 proves that the binding added the
             // entries. The current text then shows that the code C was translated to "Cambio".
             return QStringLiteral("%1/%2").arg(Ctl<QComboBox>(w)->count()).arg(Ctl<QComboBox>(w)->currentText());
         },
         "3/Cambio",
         {{"elegido", [](QWidget* w) { Ctl<QComboBox>(w)->setCurrentIndex(0); }, TValue("A")},
          {"ninguno", [](QWidget* w) { Ctl<QComboBox>(w)->setCurrentIndex(-1); }, null}},
         TValue("B"),
         "3/Baja"},
        {"13 TsoString",
         "TIPO",
         TBoundClass::soString,
         Make<TsoString>(),
         TValue("B"),
         [](QWidget* w) { return Ctl<TsoString>(w)->Text(); },
         "Baja",
         {},
         TValue("C"),
         "Cambio"},
        {"13 TPageControl",
         "TIPO",
         TBoundClass::PageControl,
         [](QWidget* parent) {
             // Unlike the combo boxes, the pages come from the frame; the binding only picks one.
             // The value B is the second code and so selects index 1.
             auto* t = new QTabWidget(parent);
             // The order of the pages has to match the order of the codes, since page and code are
             // matched by position. Each page becomes a child of the tab widget and is deleted
             // with it.
             for (const char* page : {"Alta", "Baja", "Cambio"}) t->addTab(new QWidget, QString::fromLatin1(page));
             return t;
         },
         TValue("B"),
         [](QWidget* w) { return QString::number(Ctl<QTabWidget>(w)->currentIndex()); },
         "1",
         {{"página", [](QWidget* w) { Ctl<QTabWidget>(w)->setCurrentIndex(2); }, TValue("C")}},
         TValue("A"),
         "0"},
        // ---- 14 time
        {"14 TsoTime",
         "HORA",
         TBoundClass::soTime,
         Make<TsoTime>(),
         TValue(EncodeTime(8, 45, 0)),
         SoTimeShown,
         "08:45",
         {{"hora", [](QWidget* w) { Ctl<TsoTime>(w)->SetTime(EncodeTime(9, 0, 0)); },
           TValue::FromDateTime(EncodeTime(9, 0, 0))},
          {"vaciado", [](QWidget* w) { Ctl<TsoTime>(w)->Clear(); }, null}},
         TValue(EncodeTime(17, 30, 0)),
         "17:30"},
        {"14 TsoDateTime",
         "HORA",
         TBoundClass::soDateTime,
         Make<TsoDateTime>(),
         TValue(EncodeTime(8, 45, 0)),
         SoDateTimeShown,
         "30/12/1899 08:45",
         {},
         TValue(),
         ""},
        {"14 TJvMaskEdit",
         "HORA",
         TBoundClass::JvMaskEdit,
         MaskEdit("99:99:99;_"),
         TValue(EncodeTime(8, 45, 10)),
         LineText,
         "08:45:10",
         {{"hora", SetLine("10:20:30"), TValue::FromDateTime(EncodeTime(10, 20, 30))},
          {"medianoche", SetLine("00:00:00"), null},
          {"imposible", SetLine("25:00:00"), null}},
         TValue(EncodeTime(23, 0, 0)),
         "23:00:00"},
        {"14 TJvDateTimePicker",
         "HORA",
         TBoundClass::JvDateTimePicker,
         Make<QTimeEdit>(),
         TValue(EncodeTime(8, 45, 0)),
         [](QWidget* w) { return Ctl<QTimeEdit>(w)->time().toString(QStringLiteral("HH:mm")); },
         "08:45",
         {{"hora", [](QWidget* w) { Ctl<QTimeEdit>(w)->setTime(QTime(13, 15)); },
           TValue::FromDateTime(EncodeTime(13, 15, 0))}},
         TValue(EncodeTime(6, 0, 0)),
         "06:00"},
        // ---- 17 colour
        {"17 TJvColorComboBox",
         "COLOR",
         TBoundClass::JvComboBox,
         Make<QComboBox>(),
         TValue(qint64(0x0000FF)),
         [](QWidget* w) { return Ctl<QComboBox>(w)->currentText(); },
         "Rojo",
         {{"azul",
           [](QWidget* w) { Ctl<QComboBox>(w)->setCurrentIndex(Ctl<QComboBox>(w)->findText(QStringLiteral("Azul"))); },
           TValue(qint64(0xFF0000))}},
         TValue(qint64(0x123456)),
         "#563412"},
        // ---- 18 auto-number
        {"18 TsoInteger",
         "NUMERO",
         TBoundClass::soInteger,
         Make<TsoInteger>(),
         TValue(12.0),
         SoIntegerShown,
         "12",
         {{"valor", [](QWidget* w) { Ctl<TsoInteger>(w)->SetIntValue(13); }, TValue(13.0)},
          {"vaciado", [](QWidget* w) { Ctl<TsoInteger>(w)->Clear(); }, null}},
         TValue(14.0),
         "14"},
        {"18 TsoDouble",
         "NUMERO",
         TBoundClass::soDouble,
         Make<TsoDouble>(),
         TValue(12.0),
         SoDoubleShown,
         "12/2",
         {{"vaciado", [](QWidget* w) { Ctl<TsoDouble>(w)->Clear(); }, null}},
         TValue(),
         ""},
        {"18 TJvEdit",
         "NUMERO",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue(1234.0),
         LineText,
         "1.234",
         {{"valor", SetLine("1.235"), TValue(1235.0)}, {"sin número", SetLine("-"), null}},
         TValue(7.0),
         "7"},
        {"18 TJvSpinEdit",
         "NUMERO",
         TBoundClass::JvSpinEdit,
         Make<QSpinBox>(),
         TValue(12.0),
         [](QWidget* w) { return QString::number(Ctl<QSpinBox>(w)->value()); },
         "12",
         {{"valor", [](QWidget* w) { Ctl<QSpinBox>(w)->setValue(20); }, TValue(20.0)}},
         TValue(),
         ""},
        {"18 TJvCalcEdit",
         "NUMERO",
         TBoundClass::JvCalcEdit,
         CalcEdit(true),
         TValue(1234.0),
         LineText,
         "1234",
         {{"valor", SetLine("99"), TValue(99.0)}},
         TValue(),
         ""},
        {"18 TJvComboEdit",
         "NUMERO",
         TBoundClass::JvComboEdit,
         ComboEdit(),
         TValue(12.0),
         LineText,
         "12",
         {{"valor", SetLine("1.300"), TValue(1300.0)}},
         TValue(12.6),
         "13"},
        // ---- 19 calculated (display only: the control's edits write nothing)
        {"19 TsoString",
         "CALC_TEXTO",
         TBoundClass::soString,
         Make<TsoString>(),
         TValue(),
         [](QWidget* w) { return Ctl<TsoString>(w)->Text(); },
         "Pérez",
         {},
         TValue(),
         ""},
        {"19 TJvEdit",
         "CALC_TEXTO",
         TBoundClass::JvEdit,
         Make<QLineEdit>(),
         TValue(),
         LineText,
         "Pérez",
         {},
         TValue(),
         ""},
        {"19 TsoMemo",
         "CALC_TEXTO",
         TBoundClass::soMemo,
         Make<TsoMemo>(),
         TValue(),
         [](QWidget* w) { return Ctl<TsoMemo>(w)->Text(); },
         "Pérez",
         {},
         TValue(),
         ""},
        {"19 TsoDate",
         "CALC_FECHA",
         TBoundClass::soDate,
         Make<TsoDate>(),
         TValue(),
         SoDateShown,
         "15/03/2024",
         {},
         TValue(),
         ""},
        {"19 TsoDateTime",
         "CALC_MOMENTO",
         TBoundClass::soDateTime,
         Make<TsoDateTime>(),
         TValue(),
         SoDateTimeShown,
         "15/03/2024 10:30",
         {},
         TValue(),
         ""},
        {"19 TsoDouble",
         "CALC_IMPORTE",
         TBoundClass::soDouble,
         Make<TsoDouble>(),
         TValue(),
         SoDoubleShown,
         "1234.5/2",
         {},
         TValue(),
         ""},
        {"19 TsoInteger",
         "CALC_ENTERO",
         TBoundClass::soInteger,
         Make<TsoInteger>(),
         TValue(),
         SoIntegerShown,
         "1234",
         {},
         TValue(),
         ""},
        {"19 TPanel",
         "CALC_TEXTO",
         TBoundClass::Panel,
         Make<QLabel>(),
         TValue(),
         [](QWidget* w) { return Ctl<QLabel>(w)->text(); },
         "Pérez",
         {},
         TValue(),
         ""},
    };
}

// The object and a shown frame that holds one control named after the property.
struct TBound {
    // Keeps the object, and through it the frame, alive while the row works on the control.
    TSystemObjectPtr object;
    // Borrowed from the frame. It stays null if the object finds no control for the property,
    // which the table test checks before using it.
    QWidget* control = nullptr;
};

// The order matters: the maker is installed before the frame is asked for, the values are set
// before the binding shows them, and the control is looked up after ShowData.
TBound BindOne(const TBindingCase& c) {
    TbValores::frameMaker = [&c](TSystemObject*) {
        auto* frame = new THostWindow;
        QWidget* w = c.make(frame);
        // The binding finds the control by its name, "edt" plus the property. The lower case here,
        // as in "edtentero" for ENTERO, also checks that the match ignores case.
        w->setObjectName(QStringLiteral("edt") + QString::fromLatin1(c.property).toLower());
        // The frame has no layout, so the control needs a size of its own to be visible and
        // usable.
        w->setGeometry(10, 10, 300, 60);
        return frame;
    };
    TBound b;
    b.object = SystemObjectFactory().CreateObject(TbValores::StaticClass());
    // Set before ShowData, because the mode decides how the controls are hooked up; a later test
    // shows view mode leaving the validators out.
    b.object->WindowMode = wmEdit;
    auto* o = static_cast<TbValores*>(b.object.get());
    // the sources of the calculated properties
    o->P("TEXTO")->SetAsString(QStringLiteral("Pérez"));
    o->P("FECHA")->SetAsDate(Date(2024, 3, 15));
    o->P("MOMENTO")->SetAsDateTime(At(2024, 3, 15, 10, 30));
    // This source feeds two calculated rows, which read it as 1234.5 and as 1234.
    o->P("IMPORTE")->SetAsFloat(1234.5);
    // Comes after the shared sources on purpose, so a row on one of them replaces its value: the
    // decimal spin row starts from 12.75 and not from 1234.5. The check is for names that
    // BasicProperty does not find.
    if (auto* basic = o->BasicProperty(QString::fromLatin1(c.property))) basic->SetValue(c.initial);
    // The first call to GetFrame runs the maker, so it must come before the maker is cleared
    // below.
    static_cast<THostWindow*>(o->GetFrame())->ShowActive();
    ShowData(*o);
    b.control = static_cast<QWidget*>(o->FindControl(QString::fromLatin1(c.property)));
    // The lambda refers to the row passed in, so it must not stay installed after this function
    // returns.
    TbValores::frameMaker = nullptr;
    return b;
}

TEST(FrameBinding, EveryRowOfTheTableShowsWritesBackAndRefreshes) {
    // Takes the place of the message windows, so an error raised while binding or editing is
    // recorded and can be checked at the end of each row.
    TRecordingDialogs dialogs;
    // The table is built once, and the loop keeps the temporary vector alive until it ends, so
    // references to its rows stay valid in between.
    for (const TBindingCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TBound b = BindOne(c);
        // An ASSERT and not an EXPECT, since the lines below would use a null control.
        ASSERT_TRUE(b.control);
        EXPECT_EQ(ClassifyControl(b.control), c.cls) << BoundClassName(ClassifyControl(b.control)).toStdString();
        TSystemProperty* p = b.object->PropertyByName(QString::fromLatin1(c.property));
        // The link is checked both ways: the tag leads from the control to its property, and the
        // wrapper below leads from the property back to the same control.
        EXPECT_EQ(ControlTag(b.control), p);
        ASSERT_TRUE(p->Control());
        EXPECT_EQ(p->Control()->ControlObject(), b.control);
        EXPECT_EQ(c.shown(b.control), QString::fromUtf8(c.expectedShown.toUtf8()));
        // The result is used only by the edit and refresh steps. The calculated rows have neither,
        // so a property that is not a basic one is never used through a null pointer.
        auto* basic = dynamic_cast<TBasicProperty*>(p);
        for (const TEditStep& e : c.edits) {
            SCOPED_TRACE(e.what);
            // Acts on the control alone; the new value has to reach the property by way of the
            // binding, with no call to save or collect it.
            e.act(b.control);
            ASSERT_TRUE(basic);
            // Some results are easy to misread. In the boolean edit "s", "si" and "Si" give true,
            // but "sí" with its accent gives false. In the masked time field "00:00:00" gives
            // NULL, the same as the impossible "25:00:00". The plain memo joins its lines with a
            // line feed, and the property gets them back as a carriage return and a line feed.
            EXPECT_TRUE(basic->GetValue() == e.expected)
                << Show(basic->GetValue()).toStdString() << " en vez de " << Show(e.expected).toStdString();
        }
        // Runs after the edits, so the control usually shows something else by now: in the first
        // row it was just emptied and must show "5" again.
        if (!c.refreshValue.IsNull()) {
            basic->SetValue(c.refreshValue);
            // The control follows without another ShowData. It shows the value in its own format:
            // 12.6 written to the auto-number appears in the combo edit as "13".
            EXPECT_EQ(c.shown(b.control), c.refreshShown) << "escrito desde el código";
        }
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QChar('\n')).toStdString();
        // An object created through the factory is given back to it, so each row starts with an
        // object and a frame of its own.
        SystemObjectFactory().FreeObject(b.object);
    }
}

TEST(FrameBinding, ControlClassesOfTheQtStandIns) {
    // Owns the controls created below, including those made inside the checks, and deletes them at
    // the end.
    QWidget host;
    auto classOf = [&](QWidget* w) { return BoundClassName(ClassifyControl(w)); };
    auto* combo = new QLineEdit(&host);
    // This edit and the next two are the same Qt class as the plain one. A button, a calculator
    // mark or an input mask is what gives each its own class, so the rules must look for these
    // before settling on TJvEdit.
    AddComboButton(combo);
    auto* calc = new QLineEdit(&host);
    MakeCalcEdit(calc, false);
    auto* mask = new QLineEdit(&host);
    mask->setInputMask(QStringLiteral("99:99"));
    auto* picker = new QDateEdit(&host);
    picker->setCalendarPopup(true);
    EXPECT_EQ(classOf(new QLineEdit(&host)), QStringLiteral("TJvEdit"));
    EXPECT_EQ(classOf(combo), QStringLiteral("TJvComboEdit"));
    EXPECT_EQ(classOf(calc), QStringLiteral("TJvCalcEdit"));
    EXPECT_EQ(classOf(mask), QStringLiteral("TJvMaskEdit"));
    EXPECT_EQ(classOf(new QSpinBox(&host)), QStringLiteral("TJvSpinEdit"));
    // Both spin boxes share one class here although Qt has no common value type for them: the
    // integer rows use QSpinBox and the decimal row QDoubleSpinBox.
    EXPECT_EQ(classOf(new QDoubleSpinBox(&host)), QStringLiteral("TJvSpinEdit"));
    EXPECT_EQ(classOf(new QCheckBox(&host)), QStringLiteral("TCheckBox"));
    EXPECT_EQ(classOf(new QComboBox(&host)), QStringLiteral("TJvComboBox"));
    EXPECT_EQ(classOf(new QDateEdit(&host)), QStringLiteral("TJvDateEdit"));
    EXPECT_EQ(classOf(picker), QStringLiteral("TJvDatePickerEdit"));
    // QDateEdit and QTimeEdit both derive from QDateTimeEdit. The time editor is meant to share
    // its class, but the date editor is not, so a test for the base alone would put the date rows
    // in the wrong place.
    EXPECT_EQ(classOf(new QDateTimeEdit(&host)), QStringLiteral("TJvDateTimePicker"));
    EXPECT_EQ(classOf(new QTimeEdit(&host)), QStringLiteral("TJvDateTimePicker"));
    EXPECT_EQ(classOf(new QPlainTextEdit(&host)), QStringLiteral("TJvMemo"));
    EXPECT_EQ(classOf(new QTextEdit(&host)), QStringLiteral("TJvRichEdit"));
    EXPECT_EQ(classOf(new QTabWidget(&host)), QStringLiteral("TPageControl"));
    // QFrame is also a base of QLabel, QTextEdit and QPlainTextEdit. The label is meant to count
    // as a panel too, while the two text editors must be recognised as themselves.
    EXPECT_EQ(classOf(new QFrame(&host)), QStringLiteral("TPanel"));
    EXPECT_EQ(classOf(new TsoInteger(&host)), QStringLiteral("TsoInteger"));
}

class FrameBindingFrame : public ::testing::Test {
protected:
    // Builds the object and its frame but does not bind them yet. A test first sets the properties
    // as it needs them and then calls Show(), so required, read-only and mode settings are in
    // place when the controls are hooked up.
    void SetUp() override {
        TbValores::frameMaker = [this](TSystemObject*) {
            auto* frame = new THostWindow;
            texto = new TsoString(frame);
            texto->setObjectName(QStringLiteral("EDTtexto"));  // names compare in capitals
            texto->SetCaption(QStringLiteral("Texto:"));
            entero = new QLineEdit(frame);
            entero->setObjectName(QStringLiteral("edtENTERO"));
            // The four controls are placed one under the other, as they would otherwise lie on top
            // of each other in the saved pictures.
            entero->move(0, 30);
            importe = new TsoDouble(frame);
            importe->setObjectName(QStringLiteral("edtIMPORTE"));
            importe->move(0, 60);
            fecha = new QLineEdit(frame);
            fecha->setObjectName(QStringLiteral("edtFECHA"));
            fecha->move(0, 90);
            return frame;
        };
        object = SystemObjectFactory().Create<TbValores>();
        object->WindowMode = wmEdit;
        // Asked for here just to run the maker while it is installed, which fills the control
        // pointers below. Show() later gets the same frame.
        object->GetFrame();
        // The lambda holds the fixture's address, and the fixture is gone after the test.
        TbValores::frameMaker = nullptr;
    }
    // Inside the fixture this name hides the free function Show that formats a value.
    void Show() {
        static_cast<THostWindow*>(object->GetFrame())->ShowActive();
        ShowData(*object);
    }
    // For the plain Qt editors, which have no colour accessors like those of the Tso controls.
    QColor Background(QWidget* w) { return EditorBackground(w); }
    QColor TextColor(QWidget* w) { return EditorTextColor(w); }

    // Declared before the object and so destroyed after it, which means that a message raised
    // while the object goes away is still recorded.
    TRecordingDialogs dialogs;
    std::unique_ptr<TbValores> object;
    // These four belong to the frame and must not be used once the object has been released.
    TsoString* texto = nullptr;
    QLineEdit* entero = nullptr;
    TsoDouble* importe = nullptr;
    QLineEdit* fecha = nullptr;
};

TEST_F(FrameBindingFrame, RequiredReadOnlyAndOtherColours) {
    // One control is made required, another read-only, and IMPORTE is left alone, so the three
    // colour schemes can be compared in one frame.
    object->P("TEXTO")->SetRequired(true);
    object->P("ENTERO")->ReadOnly = true;
    Show();
    EXPECT_EQ(texto->Color(), QColor(Qt::yellow));
    EXPECT_EQ(texto->FontColor(), QColor(Qt::blue));
    EXPECT_EQ(Background(entero), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(TextColor(entero), QColor(Qt::black));
    EXPECT_TRUE(entero->isReadOnly());
    // A read-only field cannot take the focus either, so tabbing through the frame skips it.
    EXPECT_EQ(entero->focusPolicy(), Qt::NoFocus);
    // The field that is neither required nor read-only keeps plain black on white.
    EXPECT_EQ(importe->Color(), QColor(Qt::white));
    EXPECT_EQ(importe->FontColor(), QColor(Qt::black));
    // the hint is the label text
    EXPECT_EQ(entero->toolTip(), QStringLiteral("Entero"));
    EXPECT_EQ(texto->Hint(), QStringLiteral("Texto"));
    // Saves a picture of the frame to look at; no check depends on it.
    SavePicture(static_cast<QWidget*>(object->Frame()), QStringLiteral("binding_colours"));
}

TEST_F(FrameBindingFrame, AFailedValidatorPaintsRedAndNamesTheMessageInTheLabel) {
    object->P("TEXTO")->SetRequired(true);
    object->P("TEXTO")->SetOnValidate([](TSystemProperty* p, bool& valid) {
        // The limit is three characters: the "ab" typed first fails, and the "c" added later makes
        // it "abc" and passes.
        if (static_cast<TBasicProperty*>(p)->GetAsString().size() < 3) {
            valid = false;
            p->SetErrorMessage(QStringLiteral("Demasiado corto"));
        }
    });
    Show();
    texto->SetFocus();
    // The keys go to the inner line edit, because the outer control is a caption and an editor
    // together.
    QTest::keyClicks(texto->LineEdit(), QStringLiteral("ab"));
    entero->setFocus();  // leaving the field runs its validator
    QApplication::processEvents();
    EXPECT_EQ(texto->Color(), QColor(Qt::red));
    EXPECT_EQ(texto->FontColor(), QColor(Qt::white));
    // The message is appended to the caption, between " - " and a final space. The label set by
    // the frame, "Texto:", stays in front, so the caption can be restored later.
    EXPECT_EQ(texto->Label()->Caption(), QStringLiteral("Texto: - Demasiado corto "));
    SavePicture(static_cast<QWidget*>(object->Frame()), QStringLiteral("binding_failed_validator"));
    texto->SetFocus();
    // Counts on the earlier text staying in the field: if the focus selected it, this key would
    // replace it, leave one character and fail again.
    QTest::keyClicks(texto->LineEdit(), QStringLiteral("c"));
    entero->setFocus();
    QApplication::processEvents();
    // Back to the colours of a required field, not to the neutral white: passing the validator
    // does not change that the field is required.
    EXPECT_EQ(texto->Color(), QColor(Qt::yellow));
    EXPECT_EQ(texto->FontColor(), QColor(Qt::blue));
    EXPECT_EQ(texto->Label()->Caption(), QStringLiteral("Texto: "));
    EXPECT_TRUE(object->P("TEXTO")->ErrorMessage().isEmpty());
}

TEST_F(FrameBindingFrame, TheValidatorIsNotHookedInViewModeNorOverAnExitOfTheFrame) {
    // One counter for the validators of two properties, the other for the exit handler that the
    // frame has set itself.
    int calls = 0, designer = 0;
    object->P("ENTERO")->SetOnValidate([&](TSystemProperty*, bool&) { ++calls; });
    object->P("TEXTO")->SetOnValidate([&](TSystemProperty*, bool&) { ++calls; });
    // Set before Show(), so the binding finds a handler already in place and has to leave it
    // working.
    texto->OnExit = [&](QObject*) { ++designer; };
    object->WindowMode = wmView;
    Show();
    entero->setFocus();
    QApplication::processEvents();
    // Showing the frame and moving the focus may already have caused an exit, so the count starts
    // again here and covers just the one round trip below.
    designer = 0;
    texto->SetFocus();
    entero->setFocus();
    QApplication::processEvents();
    // Both fields have lost the focus by now, ENTERO when the text field took it and the text
    // field straight after, so zero covers the two validators.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(designer, 1);
}

TEST_F(FrameBindingFrame, AWritingHandlerDoesNotRewriteItsOwnControl) {
    Show();
    // another property changed by the first one's change is refreshed
    object->P("TEXTO")->SetOnChange([&](TSystemProperty* p) {
        // Writes the length of the text into another property from inside the change handler,
        // which means that a second control is updated while the first one is still writing its
        // value.
        object->P("ENTERO")->SetAsInteger(static_cast<TBasicProperty*>(p)->GetAsString().size());
    });
    texto->SetFocus();
    QTest::keyClicks(texto->LineEdit(), QStringLiteral("abc"));
    // The cursor goes to the middle so a rewrite can be noticed. Typing X after the "a" leaves it
    // at 2; setting the whole text again would send it to the end, at 4.
    texto->LineEdit()->setCursorPosition(1);
    QTest::keyClicks(texto->LineEdit(), QStringLiteral("X"));
    EXPECT_EQ(object->P("TEXTO")->GetAsString(), QStringLiteral("aXbc"));
    EXPECT_EQ(texto->LineEdit()->cursorPosition(), 2) << "the control was written while it was writing";
    // "aXbc" has four characters, so the other field was refreshed although the first one was
    // skipped.
    EXPECT_EQ(entero->text(), QStringLiteral("4"));
    // a value written in code is shown
    object->P("TEXTO")->SetAsString(QStringLiteral("nuevo"));
    EXPECT_EQ(texto->Text(), QStringLiteral("nuevo"));
    // the guard itself: a handler's write is skipped while the flag is set
    TSystemProperty* p = object->P("FECHA");
    // Raises by hand the flag that is set while a value is being written back, to see its effect
    // on its own.
    p->WritingBack = true;
    fecha->setText(QStringLiteral("01/01/2024"));
    // The text has changed but the property has not: the handler left at once because of the flag.
    EXPECT_TRUE(object->P("FECHA")->IsNull());
    p->WritingBack = false;
    // The date differs from the one above because QLineEdit emits no textChanged when the text
    // stays the same, and the handler would then not run.
    fecha->setText(QStringLiteral("02/01/2024"));
    // Day first: "02/01/2024" is the second of January.
    EXPECT_EQ(object->P("FECHA")->GetAsDate(), Date(2024, 1, 2));
}

TEST_F(FrameBindingFrame, ShowDataRunsItsHooksAroundTheBindingAndShowsTheFrame) {
    QStringList steps;
    // Set before Show(), since the controls are hooked up there.
    object->OnControlEnter = [&](QObject* c) { steps << QStringLiteral("enter ") + c->objectName(); };
    Show();
    // The state lasts only while the controls are being filled and has to be cleared by the time
    // ShowData returns.
    EXPECT_FALSE(object->HasState(osShowingData));
    EXPECT_TRUE(static_cast<QWidget*>(object->Frame())->isVisible());
    entero->setFocus();
    QApplication::processEvents();
    // The list was not cleared after Show(), so a single entry also proves that binding and
    // showing reported no entry of their own.
    EXPECT_EQ(steps, QStringList({QStringLiteral("enter edtENTERO")}));
    // the frame goes before its object: no control reaches a dead property
    object.reset();
}

TEST(FrameBindingPanel, ACalculatedColourShowsTheColourOrSinColor) {
    QWidget* panel = nullptr;
    TbValores::frameMaker = [&](TSystemObject*) {
        auto* frame = new THostWindow;
        // A bare QWidget serves as the panel here: the colour is painted by the binding, so the
        // test looks at pixels and not at a property of the control.
        panel = new QWidget(frame);
        panel->setObjectName(QStringLiteral("edtCALC_COLOR"));
        panel->setGeometry(10, 10, 120, 40);
        return frame;
    };
    auto object = SystemObjectFactory().Create<TbValores>();
    // Red is in the lowest byte and blue in the highest. The same order explains the colour row in
    // Cases(), where 0x123456 is shown as "#563412".
    object->P("COLOR")->SetAsInteger(0x0000FF);  // red, as the platform stores it
    static_cast<THostWindow*>(object->GetFrame())->ShowActive();
    ShowData(*object);
    TbValores::frameMaker = nullptr;
    // The panel is drawn into an image, and the checks below count its pixels.
    QImage image = SavePicture(panel, QStringLiteral("binding_colour_panel"));
    EXPECT_EQ(DominantColor(image, image.rect()), QColor(Qt::red));
    // the calculated property is written into its panel again after its source changed
    TSystemProperty* calc = object->PropertyByName(QStringLiteral("CALC_COLOR"));
    object->P("COLOR")->Clear();
    // The test asks for the repaint itself, because it has changed the source and not the
    // calculated property.
    calc->RefreshControl();
    image = SavePicture(panel, QStringLiteral("binding_colour_panel_none"));
    // With no colour the background stays the most common one, so the hatching and the caption
    // have to be looked for separately, by counting the pixels drawn over it.
    EXPECT_EQ(DominantColor(image, image.rect()), QColor(Qt::white));
    EXPECT_GT(InkPixels(image, image.rect()), 20) << "the hatching and \"Sin Color\"";
    object->P("COLOR")->SetAsInteger(0xFF0000);  // blue
    calc->RefreshControl();
    image = SavePicture(panel, QStringLiteral("binding_colour_panel_blue"));
    EXPECT_EQ(DominantColor(image, image.rect()), QColor(Qt::blue));
    // Going from no colour to blue must leave nothing of the earlier hatching or text behind.
    EXPECT_EQ(InkPixels(image, image.rect()), 0) << "no caption over a colour";
}

TEST(FrameBindingImage, APictureIsShownAndTheOperatorsClearEmptiesTheStream) {
    TsoImage* image = nullptr;
    // The lambda stores the control in a local by reference, so the frame must be built before
    // this test ends; ShowData below does that.
    TbValores::frameMaker = [&](TSystemObject*) {
        auto* frame = new THostWindow;
        image = new TsoImage(frame);
        image->setObjectName(QStringLiteral("edtFOTO"));
        return frame;
    };
    auto object = SystemObjectFactory().Create<TbValores>();
    object->WindowMode = wmEdit;
    auto* foto = dynamic_cast<TBinaryProperty*>(object->PropertyByName(QStringLiteral("FOTO")));
    const QByteArray bytes = JpegBytes(Qt::green);
    // The content is set before the binding, so ShowData has a picture to hand to the control.
    foto->SetContent(bytes);
    ShowData(*object);
    TbValores::frameMaker = nullptr;
    // The bytes themselves are compared, which shows that the picture was passed on as stored and
    // not decoded and compressed again. This also works without showing the frame.
    EXPECT_EQ(image->Jpeg().Bytes(), bytes);
    int changes = 0;
    // Connected after the binding, so loading the picture is not counted and the single change
    // must come from the clearing.
    object->OnChange = [&](TSystemObject*) { ++changes; };
    image->ClearPicture();
    EXPECT_TRUE(foto->GetStream().isEmpty());
    EXPECT_EQ(changes, 1);
}

}  // namespace
