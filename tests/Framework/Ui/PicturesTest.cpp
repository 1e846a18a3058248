// Pictures of the controls as an operator sees them: one per control family and one
// edit frame with a control of each kind. Each is written under build/tests/pictures
// and checked for what a tidy form needs: captions drawn and right-aligned on one
// line, editors starting on one column, values drawn, empty values not drawn, no
// control overlapping another.
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTextDocument>

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A form that stacks controls, caption on the left, as the edit frames do.
class TFrame : public THostWindow {
public:
    // The 10 px height is only a start: Add and Place enlarge the window as controls go in, so a
    // test never sizes it by hand.
    TFrame() {
        resize(460, 10);
        setWindowTitle(QStringLiteral("Empleado"));
    }
    // Add reads this when it makes a control, so a test that wants another width must set it
    // before its first Add. Changing it later leaves the controls already added as they were.
    int labelWidth = 100;
    // Stacks controls by keeping the top of the next one in next_. With the default height of 21
    // the first control stands at y 12 and the second at 12 + 21 + 6 = 39. The window width is
    // taken from the latest control plus 16 px on each side, so a narrow control added last would
    // cut off wider ones above it; each test here ends with one of its widest.
    template <class C>
    C* Add(const QString& caption, int height = 21, int width = 420) {
        auto* c = new C(this);
        c->SetCaption(caption);
        c->SetLabelWidth(labelWidth);
        // As a frame does: the control is made, then given its place and size.
        c->setGeometry(16, next_, width, height);
        next_ += height + 6;
        resize(width + 32, next_ + 10);
        controls_.push_back(c);
        return c;
    }
    // Takes a widget that already exists and uses the same next_ as Add, so both kinds can be
    // mixed in one stack. The widget must have been created with this frame as parent, because the
    // geometry is given in frame coordinates.
    void Place(QWidget* w, int height, int width = 420) {
        w->setGeometry(16, next_, width, height);
        next_ += height + 6;
        resize(width + 32, next_ + 10);
        controls_.push_back(w);
    }
    // Holds the widgets from both Add and Place in stacking order, so the two indexes printed by a
    // failed overlap check count from the top of the frame.
    const std::vector<QWidget*>& Controls() const { return controls_; }

private:
    int next_ = 12;
    // Plain pointers for the checks; the widgets belong to the frame through Qt's parent link and
    // are not deleted from here.
    std::vector<QWidget*> controls_;
};

// The caption's text rectangle in frame coordinates.
QRect CaptionRect(TsoProperty* c, QWidget* frame) { return RectIn(c->Label(), frame); }

// Captions of llLeft controls end on one column and hold drawn text.
void ExpectCaptionsAligned(const QImage& image, const std::vector<TsoProperty*>& controls, QWidget* frame) {
    // -1 means no caption has been measured yet. The first control in the list sets the edge and
    // the later ones are compared with it, not with their neighbour, so small shifts cannot add up
    // down the form.
    int edge = -1;
    for (TsoProperty* c : controls) {
        const QRect r = CaptionRect(c, frame);
        EXPECT_GT(InkPixels(image, r), 20) << c->Caption().toStdString();
        // The whole caption fits: its text does not touch the label's left edge.
        EXPECT_GT(InkEdge(image, r, false), r.left() + 1) << c->Caption().toStdString();
        // The last argument picks the side: true gives the rightmost ink, false, as used above,
        // the leftmost.
        const int right = InkEdge(image, r, true);
        if (edge < 0) edge = right;
        // A trailing colon and blank end every caption at the same place (1 px of font hinting).
        EXPECT_NEAR(right, edge, 1) << c->Caption().toStdString();
        // The text keeps clear of the editor.
        EXPECT_LT(right, RectIn(c->Editor(), frame).left());
    }
}

// Compares each pair once, so three widgets give 0-1, 0-2 and 1-2. Since geometry() is relative to
// the parent, the result only has meaning for widgets that share one parent.
void ExpectNoOverlap(const std::vector<QWidget*>& widgets) {
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[j]->geometry())) << i << " " << j;
}

// Ink inside an editor's text area (left of any button it carries).
int EditorInk(const QImage& image, QWidget* editor, QWidget* frame, int rightMargin = 22) {
    // The 3 px inset keeps the editor's border from counting as ink, and the right margin cuts off
    // the button. An editor 100 px wide is measured over 100 - 3 - 22 = 75 px; callers pass 3
    // where there is no button to leave out.
    QRect r = RectIn(editor, frame).adjusted(3, 3, -rightMargin, -3);
    return InkPixels(image, r);
}

// The image test depends on two facts of this picture: its 4:3 shape and its background with a
// blue value of 180. The ellipse and the rectangle cover a little over a quarter of the area, so
// the background stays the dominant colour.
QByteArray SampleJpeg() {
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(QColor(70, 130, 180));
    QPainter p(&img);
    p.setBrush(QColor(250, 220, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(80, 52), 28, 34);
    p.setBrush(QColor(40, 40, 60));
    p.drawRect(40, 92, 80, 28);
    // Painting must be finished before the image is read by the writer below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "jpeg");
    w.setQuality(90);
    w.write(img);
    return bytes;
}

}  // namespace

TEST(Pictures, TextNumberCodeAndCheckControls) {
    TFrame frame;
    // Set before the first Add so that the longest caption, the one with the surname and name,
    // fits in every label of this form.
    frame.labelWidth = 130;
    auto* name = frame.Add<TsoString>(QStringLiteral("&Apellido y nombre:"));
    name->SetText(QStringLiteral("Pérez, Juan Carlos"));
    auto* zone = frame.Add<TsoString>(QStringLiteral("Zona:"));
    zone->SetEditMode(semComboList);
    zone->SetItems({QStringLiteral("Norte"), QStringLiteral("Sur")});
    auto* cuil = frame.Add<TsoString>(QStringLiteral("CUIL:"));
    // The mask has places for 2 + 8 + 1 = 11 digits, which is the number of digits in the text set
    // below without its dashes.
    cuil->SetEditMask(QStringLiteral("99-99999999-9;1;_"));
    cuil->SetEditMode(semMaskEdit);
    cuil->SetText(QStringLiteral("20123456783"));
    auto* key = frame.Add<TsoString>(QStringLiteral("Clave:"));
    key->SetEditMode(semPasswordEdit);
    key->SetText(QStringLiteral("secreto"));
    auto* legajo = frame.Add<TsoInteger>(QStringLiteral("Legajo:"));
    legajo->SetIntValue(1234);
    auto* salary = frame.Add<TsoDouble>(QStringLiteral("Sueldo básico:"));
    salary->SetDoubleValue(1234567.891);
    auto* extra = frame.Add<TsoDouble>(QStringLiteral("Adicional:"));
    // A value is set first so that the zero ink expected below shows that Clear removes it, and
    // not merely that a new control starts empty.
    extra->SetDoubleValue(99);
    extra->Clear();
    auto* kind = frame.Add<TsoStringCode>(QStringLiteral("Tipo:"));
    kind->SetItems({{QStringLiteral("Mensual"), QChar('M')}, {QStringLiteral("Jornal"), QChar('J')}});
    // The control is given the code and draws the text paired with it, here "Mensual" for M.
    kind->SetCode(QChar('M'));
    auto* active = frame.Add<TsoBoolean>(QStringLiteral("Activo:"));
    active->SetBooleanValue(true);
    // A required field, coloured as the property colours it.
    name->SetColor(Qt::yellow);
    name->SetFontColor(Qt::blue);
    frame.ShowActive();
    // Takes the focus away from the editors, since a caret or a selection would be counted as ink
    // and could spoil the checks that expect none.
    frame.setFocus();
    const QImage image = SavePicture(&frame, QStringLiteral("controls_text_number"));

    ExpectCaptionsAligned(image, {name, zone, cuil, key, legajo, salary, extra, kind, active}, &frame);
    ExpectNoOverlap(frame.Controls());
    // A plain edit has no button, so only its 3 px border is left out on the right.
    EXPECT_GT(EditorInk(image, name->Editor(), &frame, 3), 40);
    EXPECT_EQ(DominantColor(image, RectIn(name->Editor(), &frame).adjusted(3, 3, -3, -3)), QColor(Qt::yellow));
    EXPECT_GT(EditorInk(image, zone->Editor(), &frame), 40);  // "***Ninguno***"
    EXPECT_GT(EditorInk(image, legajo->Editor(), &frame), 15);
    EXPECT_GT(EditorInk(image, salary->Editor(), &frame), 40);
    EXPECT_EQ(EditorInk(image, extra->Editor(), &frame), 0);  // empty: nothing drawn
    EXPECT_GT(EditorInk(image, kind->Editor(), &frame), 20);
    // Numbers stand at the right of their editor.
    const QRect salaryText = RectIn(salary->Editor(), &frame).adjusted(3, 3, -22, -3);
    // The leftmost ink lies beyond the middle of the text area, so the whole number sits in the
    // right half.
    EXPECT_GT(InkEdge(image, salaryText, false), salaryText.center().x());
    // Ink counts cannot tell one number from another, so the text is compared too: 1234567.891 is
    // shown with two decimals, dots between thousands and a decimal comma.
    EXPECT_EQ(salary->NumberEditor()->text(), QStringLiteral("1.234.567,89"));
}

TEST(Pictures, DateAndTimeControls) {
    TFrame frame;
    auto* birth = frame.Add<TsoDate>(QStringLiteral("Nacimiento:"), 21, 250);
    birth->SetDate(EncodeDate(1985, 7, 9));
    auto* leave = frame.Add<TsoDate>(QStringLiteral("Egreso:"), 21, 250);
    leave->Clear();
    auto* period = frame.Add<TsoDate>(QStringLiteral("Período:"), 21, 250);
    period->SetEditMode(sdmMonth);
    period->SetDate(EncodeDate(2024, 3, 1));
    auto* entry = frame.Add<TsoTime>(QStringLiteral("Entrada:"), 21, 180);
    entry->SetTime(EncodeTime(8, 30, 0));
    auto* stamp = frame.Add<TsoDateTime>(QStringLiteral("Último cambio:"), 21, 300);
    // The date and the time of day are added to make one value, which the control shows in two
    // editors.
    stamp->SetDateTime(EncodeDate(2024, 5, 2) + EncodeTime(17, 45, 0));
    auto* pending = frame.Add<TsoDateTime>(QStringLiteral("Vencimiento:"), 21, 300);
    pending->Clear();
    frame.ShowActive();
    frame.setFocus();
    const QImage image = SavePicture(&frame, QStringLiteral("controls_date_time"));

    ExpectCaptionsAligned(image, {birth, leave, period, entry, stamp, pending}, &frame);
    ExpectNoOverlap(frame.Controls());
    EXPECT_GT(EditorInk(image, birth->Editor(), &frame), 40);
    EXPECT_EQ(EditorInk(image, leave->Editor(), &frame), 0);
    EXPECT_GT(EditorInk(image, period->Editor(), &frame), 20);
    // In month mode the year has an editor of its own, so it is measured apart from the month.
    EXPECT_GT(EditorInk(image, period->YearEdit(), &frame, 16), 15);
    EXPECT_GT(EditorInk(image, entry->Editor(), &frame, 18), 20);
    EXPECT_GT(EditorInk(image, stamp->TimePart(), &frame, 3), 20);
    // Clear has to empty both halves; a time left at 00:00 would show up as ink in the next check.
    EXPECT_EQ(EditorInk(image, pending->Editor(), &frame), 0);
    EXPECT_EQ(EditorInk(image, pending->TimePart(), &frame, 3), 0);
    // The time fits in its 53 pixels.
    const QFontMetrics fm(stamp->TimePart()->font());
    EXPECT_LE(fm.horizontalAdvance(QStringLiteral("00:00")) + 6, stamp->TimePart()->Edit()->width());
}

TEST(Pictures, MemoControls) {
    TFrame frame;
    auto* notes = frame.Add<TsoMemo>(QStringLiteral("Observaciones:"), 70);
    notes->SetText(QStringLiteral("Ingresó por convenio.\r\nCarga horaria reducida."));
    auto* mail = frame.Add<TsoMemo>(QStringLiteral("Mensaje:"), 110);
    mail->SetEditMode(memHTML);
    mail->SetText(
        QStringLiteral("Estimado:<br>Adjuntamos su recibo.<br><table border=1><tr><td>Básico</td>"
                       "<td>1.500,00</td></tr><tr><td>Antigüedad</td><td>150,00</td></tr></table>Saludos"));
    frame.ShowActive();
    frame.setFocus();
    const QImage image = SavePicture(&frame, QStringLiteral("controls_memo"));
    ExpectNoOverlap(frame.Controls());
    // Memos are checked for drawn captions and text only; the caption alignment of a memo is
    // covered by the edit frame test.
    for (TsoMemo* m : {notes, mail}) {
        EXPECT_GT(InkPixels(image, CaptionRect(m, &frame)), 20);
        EXPECT_GT(EditorInk(image, m->Editor(), &frame, 20), 100);
    }
    // The reader must see the formatted message. Finding "rtf" in the plain text would mean that
    // raw RTF source was shown as content.
    EXPECT_FALSE(mail->RichEditor()->toPlainText().contains(QStringLiteral("rtf")));
}

TEST(Pictures, ImageControl) {
    TFrame frame;
    auto* photo = frame.Add<TsoImage>(QStringLiteral("Foto:"), 190, 200);
    // Loads the 160 x 120 sample, whose shape and colour the checks below rely on.
    photo->Jpeg().LoadFromBytes(SampleJpeg());
    frame.ShowActive();
    const QImage image = SavePicture(&frame, QStringLiteral("controls_image"));
    const QRect caption = CaptionRect(photo, &frame);
    const QRect picture = RectIn(photo->PictureView(), &frame);
    const QRect bar = RectIn(photo->ButtonBar(), &frame);
    EXPECT_GT(InkPixels(image, caption), 10);
    // Caption above the bar, bar above the picture.
    EXPECT_LE(caption.bottom(), bar.top());
    // QRect::bottom() is the last row inside the rectangle, so areas that merely touch pass and
    // those that share more than one row fail.
    EXPECT_LE(bar.bottom(), picture.top());
    // PictureRect is relative to the view, so it is moved by the view's position to match the
    // coordinates of the saved image.
    const QRect drawn = photo->PictureView()->PictureRect().translated(picture.topLeft());
    // For a 4:3 picture width * 3 equals height * 4. The allowance of 4 covers rounding to whole
    // pixels: 150 x 112 gives 450 against 448.
    EXPECT_NEAR(drawn.width() * 3, drawn.height() * 4, 4);  // proportions kept
    // The blue of the sample's background, with room for the small colour changes that JPEG and
    // scaling bring.
    EXPECT_NEAR(DominantColor(image, drawn.adjusted(2, 2, -2, -2)).blue(), 180, 12);
    EXPECT_GT(InkPixels(image, bar, 60), 50);  // the glyphs
}

TEST(Pictures, LinkedObjectControls) {
    TFrame frame;
    auto* company = frame.Add<TsoLinkedObject>(QStringLiteral("Empresa:"));
    company->SetItems({QStringLiteral("Tarvelo S.A."), QStringLiteral("Otra S.R.L.")});
    company->SetText(QStringLiteral("Tarvelo S.A."));
    auto* bank = frame.Add<TsoLinkedObject>(QStringLiteral("Banco:"));
    bank->SetEditMode(lemComboList);
    bank->SetItems({QStringLiteral("Banco Provincia"), QStringLiteral("Banco Nación")});
    bank->SetText(QStringLiteral("Banco Provincia"));
    auto* owner = frame.Add<TsoLinkedObjectBag>(QStringLiteral("Titular:"));
    owner->SetText(QStringLiteral("Pérez, Juan Carlos"));
    frame.ShowActive();
    frame.setFocus();
    const QImage image = SavePicture(&frame, QStringLiteral("controls_linked"));
    ExpectCaptionsAligned(image, {company, bank, owner}, &frame);
    ExpectNoOverlap(frame.Controls());
    // The list type is spelled out because the pointers are of two different classes, and a bare
    // braced list in a range for needs a single type.
    for (TsoLinkedControl* c : std::initializer_list<TsoLinkedControl*>{company, bank, owner})
        EXPECT_GT(EditorInk(image, c->Editor(), &frame), 40);
    // The ellipsis button is drawn inside the edit, at its right.
    EXPECT_GT(InkPixels(image, RectIn(company->SuggestEdit()->Button(), &frame), 60), 3);
}

TEST(Pictures, ObjectListControl) {
    TFrame frame;
    auto* list = new TjvObjectList(&frame);
    list->SetCaption(QStringLiteral("Familiares"));
    list->SetOnAdd([](QObject*) {});
    list->SetOnEdit([](QObject*) {});
    list->SetOnDel([](QObject*) {});
    TObjectGrid* grid = list->Grid();
    grid->SetColCount(3);
    grid->SetRowCount(4);
    // Row 0 holds the column titles, and the three rows after it hold the data.
    const char* cells[4][3] = {{"NOMBRE", "PARENTESCO", "NACIMIENTO"},
                               {"Ana", "Cónyuge", "12/03/1987"},
                               {"Luis", "Hijo", "01/02/2012"},
                               {"Sofía", "Hija", "20/11/2015"}};
    // The array is indexed by row and then column, while SetCell takes the column first:
    // cells[1][2], "12/03/1987", goes to column 2 of row 1. The literals hold accented letters,
    // hence the conversion from UTF-8.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) grid->SetCell(c, r, QString::fromUtf8(cells[r][c]));
    for (int c = 0; c < 3; ++c) grid->SetColWidth(c, 120);
    list->SetAlternateColors(true);
    frame.Place(list, 130);
    auto* checks = new TjvObjectList(&frame);
    checks->SetStyle(osLinkedMultiselect);
    checks->SetCaption(QStringLiteral("Conceptos"));
    checks->SetOnCheckAll([](QObject*) {});
    checks->AddCheckItem(QStringLiteral("Sueldo básico"), QStringLiteral("C1"));
    checks->AddCheckItem(QStringLiteral("Antigüedad"), QStringLiteral("C2"));
    // Ticks only the second item, so the picture shows a checked and an unchecked row together.
    checks->SetChecked(1, true);
    frame.Place(checks, 90);
    frame.ShowActive();
    const QImage image = SavePicture(&frame, QStringLiteral("controls_object_list"));
    ExpectNoOverlap(frame.Controls());
    EXPECT_GT(InkPixels(image, RectIn(list->Header(), &frame), 60), 100);  // caption and glyphs
    // The viewport is measured instead of the grid so that the grid's frame and scroll bars add no
    // ink.
    EXPECT_GT(InkPixels(image, RectIn(list->Grid()->viewport(), &frame)), 150);
    // Check buttons carry their whole text beside the glyph; the caption keeps clear.
    EXPECT_GT(InkPixels(image, RectIn(checks->Button(olbCheckAll), &frame), 60), 40);
    for (TObjectListButton b : {olbCheckAll, olbUncheckAll, olbInvert}) {
        QToolButton* button = checks->Button(b);
        // Text plus 16 + 14 = 30 px must fit in the button, so a text 60 px wide needs a button of
        // at least 90.
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 16 + 14, button->width());
    }
    // findChild returns the first QLabel it meets, so another label inside the list could be
    // picked instead of the caption. Its geometry can be compared with the button's only while
    // both have the same parent.
    const QRect caption = checks->findChild<QLabel*>()->geometry();
    EXPECT_GE(caption.left(), checks->Button(olbInvert)->geometry().right());
    EXPECT_GT(InkPixels(image, RectIn(checks->CheckList()->viewport(), &frame)), 100);
}

TEST(Pictures, EditFrameWithOneControlOfEachKind) {
    TFrame frame;
    frame.setWindowTitle(QStringLiteral("Empleado"));
    auto* name = frame.Add<TsoString>(QStringLiteral("Nombre:"));
    name->SetText(QStringLiteral("Juan Carlos Pérez"));
    auto* legajo = frame.Add<TsoInteger>(QStringLiteral("Legajo:"), 21, 220);
    legajo->SetIntValue(157);
    auto* salary = frame.Add<TsoDouble>(QStringLiteral("Sueldo:"), 21, 260);
    salary->SetDoubleValue(845000.5);
    auto* kind = frame.Add<TsoStringCode>(QStringLiteral("Tipo:"), 21, 260);
    kind->SetItems({{QStringLiteral("Mensual"), QChar('M')}});
    kind->SetCode(QChar('M'));
    auto* active = frame.Add<TsoBoolean>(QStringLiteral("Activo:"), 21, 140);
    active->SetBooleanValue(true);
    auto* birth = frame.Add<TsoDate>(QStringLiteral("Nacimiento:"), 21, 220);
    birth->SetDate(EncodeDate(1980, 1, 31));
    auto* entry = frame.Add<TsoTime>(QStringLiteral("Entrada:"), 21, 180);
    entry->SetTime(EncodeTime(9, 0, 0));
    auto* stamp = frame.Add<TsoDateTime>(QStringLiteral("Alta:"), 21, 300);
    stamp->SetDateTime(EncodeDate(2020, 2, 3) + EncodeTime(10, 15, 0));
    auto* company = frame.Add<TsoLinkedObject>(QStringLiteral("Empresa:"));
    company->SetText(QStringLiteral("Tarvelo S.A."));
    auto* notes = frame.Add<TsoMemo>(QStringLiteral("Notas:"), 60);
    notes->SetText(QStringLiteral("Sin observaciones."));
    auto* photo = frame.Add<TsoImage>(QStringLiteral("Foto:"), 170, 200);
    photo->Jpeg().LoadFromBytes(SampleJpeg());
    auto* family = new TjvObjectList(&frame);
    family->SetCaption(QStringLiteral("Familiares"));
    family->Grid()->SetColCount(2);
    family->Grid()->SetCell(0, 0, QStringLiteral("NOMBRE"));
    family->Grid()->SetCell(1, 0, QStringLiteral("PARENTESCO"));
    family->Grid()->SetCell(0, 1, QStringLiteral("Ana"));
    family->Grid()->SetCell(1, 1, QString::fromUtf8("Cónyuge"));
    family->SetAlternateColors(true);
    // Placed last at the full 420 px. The photo before it had shrunk the window to 200 + 32 = 232,
    // and this brings it back to 452 so that the wider controls are in the picture.
    frame.Place(family, 90);
    // The property colours of a required and a read-only field.
    name->SetColor(Qt::yellow);
    name->SetFontColor(Qt::blue);
    legajo->SetControlReadOnly(true);
    legajo->SetColor(QColor(0xC0, 0xC0, 0xC0));
    frame.ShowActive();
    frame.setFocus();
    const QImage image = SavePicture(&frame, QStringLiteral("edit_frame"));

    // The photo is left out because its caption stands above the picture and not to the left of an
    // editor.
    ExpectCaptionsAligned(image, {name, legajo, salary, kind, active, birth, entry, stamp, company, notes}, &frame);
    ExpectNoOverlap(frame.Controls());
    // Editors of llLeft controls start on one column.
    for (TsoProperty* c : std::initializer_list<TsoProperty*>{name, legajo, salary, kind, birth, entry, stamp, company})
        EXPECT_EQ(RectIn(c->Editor(), &frame).left(), 16 + 100) << c->Caption().toStdString();
    // The grey must reach the editor's own background; the inset leaves out the border and the
    // right-hand strip where a button may stand.
    EXPECT_EQ(DominantColor(image, RectIn(legajo->Editor(), &frame).adjusted(3, 3, -22, -3)), QColor(0xC0, 0xC0, 0xC0));
    for (QWidget* e : {name->Editor(), salary->Editor(), birth->Editor(), company->Editor()})
        EXPECT_GT(EditorInk(image, e, &frame), 30);
}
