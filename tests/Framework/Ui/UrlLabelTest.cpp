// The hyperlink label: what a click opens, the active colour while the button is
// down, the copy item.
#include <QClipboard>
#include <QMenu>

#include "Framework/Ui/UrlLabel.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {
// Puts a recording function in place of the static opener of TUrlLabel, so a click can be checked
// without starting a browser or mail program. SetUp keeps the former opener and TearDown puts it
// back, since the replacement captures the fixture and must not outlive it. The tests send mouse
// events to a shown label, or trigger its menu item, and then look at the recorded texts, the
// colour or the clipboard.
class UrlLabel : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TUrlLabel::Opener();
        TUrlLabel::Opener() = [this](const QString& t) { opened << t; };
    }
    void TearDown() override { TUrlLabel::Opener() = saved; }
    std::function<void(const QString&)> saved;
    QStringList opened;
};

TEST_F(UrlLabel, AClickOpensTheUrlOrElseTheCaption) {
    // A URL of blanks counts as none, so "  " falls back to the caption, and a caption is opened
    // without its outer blanks. When both are blank the opener is not called at all.
    const struct {
        const char* url;
        const char* caption;
        const char* opened;  // nullptr: nothing
    } cases[] = {
        {"https://ejemplo.com.ar", "Ejemplo", "https://ejemplo.com.ar"},
        {"  ", "ventas@ejemplo.com.ar", "ventas@ejemplo.com.ar"},
        {"", "  www.ejemplo.com.ar ", "www.ejemplo.com.ar"},
        {" ", "  ", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // All cases share one fixture, so the texts recorded for the previous case have to go.
        opened.clear();
        THostWindow host;
        // The window owns the label and deletes it at the end of each round.
        auto* label = new TUrlLabel(&host);
        label->setText(c.caption);
        label->SetUrl(c.url);
        label->setGeometry(0, 0, 200, 20);
        host.ShowActive();
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(opened, c.opened ? QStringList({c.opened}) : QStringList());
    }
}

TEST_F(UrlLabel, TheActiveColourShowsOnlyWhileTheButtonIsDown) {
    THostWindow host;
    auto* label = new TUrlLabel(&host);
    label->setText("enlace");
    label->setGeometry(0, 0, 200, 20);
    host.ShowActive();
    EXPECT_EQ(label->FontColor(), QColor(Qt::blue));
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label->ActiveColor(), QColor(0x80, 0x00, 0x80));  // stored value 8388736
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(label->FontColor(), QColor(0x80, 0x00, 0x80));
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(label->FontColor(), QColor(Qt::blue));
    QTest::mousePress(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(label->FontColor(), QColor(Qt::blue));  // only the left button
    QTest::mouseRelease(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
}

TEST_F(UrlLabel, CopyPutsTheCaptionOnTheClipboard) {
    TUrlLabel label;
    label.setText("ventas@ejemplo.com.ar");
    // Differs from the caption, so the clipboard shows which of the two was copied.
    label.SetUrl("mailto:otro@ejemplo.com.ar");
    // Stops the test before the indexing below if the menu is empty.
    ASSERT_EQ(label.PopupMenu()->actions().size(), 1);
    EXPECT_EQ(label.PopupMenu()->actions()[0]->text(), "Copy");
    label.PopupMenu()->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ventas@ejemplo.com.ar");
}

}  // namespace
