// Run-time translation of windows: the remembered language (flag files), looking up a
// window's strings, applying them to its controls, the translations file (whole, cut
// short, with absurd counts), the older keys, and the components' refusals.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include "Framework/Core/Settings.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/HeaderAndBarTranslation.h"
#include "Framework/Ui/WindowTranslation.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises run-time translation from the choice of a language to the texts on the controls. A
// TQmLangSelect holds the languages, the active one and where translations come from; a
// TQmLangForm linked to it looks up the strings of one window and puts them on its named controls.
// The fixture moves the executable path into a temporary directory, where the flag files and
// translations files of a test are then found. TranslationsFile builds such files byte by byte, so
// the reader can also be given shortened ones.
const QStringList kLanguages = {QString::fromUtf8("Español"), "English", "Portuguese"};

// A translations file written the way the reader expects it, field by field.
class TTranslationsWriter {
public:
    // Writes 32 bits, lowest byte first, whatever the byte order of the machine: 14 becomes 0E 00
    // 00 00.
    void Int(qint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    // One Latin-1 byte per character and a closing zero, so "Español" takes 7 + 1 bytes. No length
    // is stored; the zero alone ends a text.
    void Text(const QString& t) {
        data.append(t.toLatin1());
        data.append('\0');
    }
    QByteArray data;
};

struct TSectionSpec {
    QString window;
    QStringList lines;
    bool noSection = false;
};

// Lays the file out as signature, offset of the directory, sections and then the directory with
// languages, active index, messages and windows. The sections come first because the directory has
// to name their offsets.
QByteArray TranslationsFile(const QStringList& languages, int active, const QStringList& messages,
                            const QList<TSectionSpec>& sections) {
    TTranslationsWriter w;
    w.data = QByteArray("QmLang 2.0");
    w.Int(0);  // directory offset, patched below
    QList<qint32> offsets;
    for (const TSectionSpec& s : sections) {
        // Taken before the line count is written, so the offset points at the count; the first
        // section lies at 10 + 4 = 14. A window without section still adds an entry, which keeps
        // offsets[i] in step with sections[i].
        offsets << (s.noSection ? 0 : static_cast<qint32>(w.data.size()));
        if (s.noSection) continue;
        w.Int(s.lines.size());
        for (const QString& l : s.lines) w.Text(l);
    }
    const qint32 directory = w.data.size();
    // The directory's position is known only now. Its field starts at byte 10, right after the ten
    // characters of the signature.
    qToLittleEndian(directory, w.data.data() + 10);
    w.Int(languages.size());
    for (const QString& l : languages) w.Text(l);
    w.Int(active);
    w.Int(messages.size());
    for (const QString& m : messages) w.Text(m);
    w.Int(sections.size());
    for (int i = 0; i < sections.size(); ++i) {
        w.Text(sections[i].window);
        w.Int(offsets[i]);
        w.Int(0);
    }
    return w.data;
}

class WindowTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousExe = TAppEnvironment::Instance().ExecutablePath();
        // No file of this name is created; the path only makes the temporary directory the
        // program's directory.
        TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
    }
    void TearDown() override {
        TAppEnvironment::Instance().SetExecutablePath(previousExe);
        TQmLangSelect::UserLanguageId() = savedLanguageId;
    }
    // Opening for writing is enough to create the empty file. A flag file carries its meaning in
    // its name.
    void Touch(const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // WriteOnly truncates, so writing the same name again replaces the whole content. The data is
    // flushed when f goes out of scope, before the caller lets anything read the file.
    void Write(const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // A selector configured as the system's: three languages, Spanish, flag files.
    void Configure(TQmLangSelect& s, TQmTranslationsPosition where = TQmTranslationsPosition::InFlatFile,
                   const QString& file = QString()) {
        // The Spanish set while Loading is on must not override a flag file the test has already
        // put in place: with QmLang.1 there, the active language after Start is English. Loading
        // has to be off again before Start.
        s.Loading = true;
        s.Languages = kLanguages;
        s.SetActiveLanguage(kLanguages[0]);
        s.TranslationsAre = where;
        s.TranslationsFile = file;
        s.RememberLanguage = TRememberLanguage::rlFlagFile;
        s.Loading = false;
        s.Start();
    }
    QTemporaryDir dir;
    QString previousExe;
    // Read when the fixture is constructed, before a test can replace the function, so TearDown
    // restores the original one.
    std::function<int()> savedLanguageId = TQmLangSelect::UserLanguageId();
};

// A window with a few translatable controls.
struct TVentana {
    TVentana() {
        // The object names matter: a key such as [lblDestino.Caption] finds its control by them.
        form.setObjectName("frmPrueba");
        form.setWindowTitle("Título");
        label = new QLabel("&Destino:", &form);
        label->setObjectName("lblDestino");
        button = new QPushButton("Aceptar", &form);
        button->setObjectName("btAceptar");
        button->setToolTip("Acepta");
        memo = new QPlainTextEdit("uno\ndos\ntres", &form);
        memo->setObjectName("mmoNotas");
        combo = new QComboBox(&form);
        combo->setObjectName("cbTipo");
        combo->addItems({"A", "B"});
        // Gets no object name, so no key may reach it.
        nameless = new QLabel("Sin nombre", &form);
    }
    // Owns the controls below as their parent; the plain pointers are valid as long as the form
    // lives.
    TfrmBase form;
    QLabel* label;
    QPushButton* button;
    QPlainTextEdit* memo;
    QComboBox* combo;
    QLabel* nameless;
};

TEST_F(WindowTranslation, TheFlagFileRemembersTheLanguageAndTheFirstOneWins) {
    // The number in a flag's name is the index in the language list: QmLang.2 gives Portuguese.
    // With 0 and 2 both present the lower one wins, and 3 lies past the list, so the configured
    // Spanish stays.
    const struct {
        QStringList flags;
        const char* active;
    } cases[] = {
        {{}, "Español"},
        {{"QmLang.1"}, "English"},
        {{"QmLang.0", "QmLang.2"}, "Español"},
        {{"QmLang.2"}, "Portuguese"},
        {{"QmLang.3"}, "Español"},  // no such language
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.join(",").toStdString());
        // The directory is shared by all cases, so the flags of the previous one are removed
        // first.
        for (int i = 0; i < 4; ++i) QFile::remove(dir.filePath(QString("QmLang.%1").arg(i)));
        for (const QString& f : c.flags) Touch(f);
        TQmLangSelect s;
        Configure(s);
        EXPECT_EQ(s.ActiveLanguage(), QString::fromUtf8(c.active));
    }
}

TEST_F(WindowTranslation, WithEnglishRememberedTheWindowsStillShowTheirSpanishTexts) {
    Touch("QmLang.1");
    TQmLangSelect s;
    Configure(s);
    ASSERT_EQ(s.ActiveLanguage(), "English");
    TVentana v;
    TQmLangForm lang(&v.form);
    // One key line followed by one line per language. English and Portuguese are empty here, so
    // the Spanish text stays on the label although the language becomes English.
    lang.FormStrings = {"[lblDestino.Caption]", "&Destino:", "", ""};
    lang.SetQmLanguageSelector(&s);
    // From here on the window is served from the FormStrings given above and not from a file.
    s.TranslationsAre = TQmTranslationsPosition::InExe;
    lang.Start();
    EXPECT_EQ(lang.Language(), "English");
    EXPECT_EQ(v.label->text(), "&Destino:");
}

TEST_F(WindowTranslation, ChangingTheLanguageRenamesOrCreatesTheFlagFile) {
    {
        Touch("QmLang.0");
        TQmLangSelect s;
        Configure(s);
        s.SetActiveLanguage("English");
        EXPECT_FALSE(QFile::exists(dir.filePath("QmLang.0")));
        EXPECT_TRUE(QFile::exists(dir.filePath("QmLang.1")));
        EXPECT_EQ(s.ActiveLanguage(), "English");
    }
    // The second half has to start without a flag file, so that one must be created and not
    // renamed.
    QFile::remove(dir.filePath("QmLang.1"));
    {
        TQmLangSelect s;
        Configure(s);
        int changes = 0;
        // Attached after Configure, so that only the change below is counted.
        s.OnChangeLanguage = [&] { ++changes; };
        s.SetActiveLanguage("Portuguese");
        QFile flag(dir.filePath("QmLang.2"));
        ASSERT_TRUE(flag.exists());
        // Nothing is written into the flag; the language is in the name alone.
        EXPECT_EQ(flag.size(), 0);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(WindowTranslation, ANameOutsideTheListTakesTheWorkstationsLanguage) {
    // A language can be matched by its name or by a hexadecimal id in braces: id 10 is 0A, so the
    // second entry, "Castellano {0A}", is taken. An id without a match gives the first language.
    const struct {
        int id;
        QStringList languages;
        const char* chosen;
    } cases[] = {
        {9, kLanguages, "English"},
        {22, kLanguages, "Portuguese"},
        {10, kLanguages, "Español"},
        {7, kLanguages, "Español"},  // no German: the first
        {10, {"Inglés {09}", "Castellano {0A}"}, "Castellano {0A}"},
        {12, {"Deutsch", "Francais FR"}, "Francais FR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The id is copied into the function, which stays installed after this round until the
        // next one or TearDown replaces it.
        TQmLangSelect::UserLanguageId() = [id = c.id] { return id; };
        TQmLangSelect s;
        s.Languages = c.languages;
        // A name that is not in the list is what starts the choice by the workstation's id.
        s.SetActiveLanguage("Klingon");
        EXPECT_EQ(s.ActiveLanguage(), QString::fromUtf8(c.chosen));
    }
}

TEST_F(WindowTranslation, LookingUpAStringWalksTheLanguageLines) {
    TQmLangSelect s;
    s.Languages = kLanguages;
    TfrmBase form;
    TQmLangForm lang(&form);
    lang.SetQmLanguageSelector(&s);
    lang.FormStrings = {"[a.Caption]", "uno",  "one", "um",  // complete
                        "[b.Caption]", "solo",               // only the first language
                        "[c.Caption]",                       // no lines at all
                        "[d.Caption]", "",     "two",        // an empty first line
                        "[e.Caption]", "fin"};               // last entry, cut short
    // The walk goes from the key towards the line of the language and keeps the last text it
    // reached. For b in English it reads "solo", then meets the next key and stays with "solo".
    // For d the empty first line ends it at once, so "two" is never returned. A language outside
    // the list gets the first line.
    const struct {
        const char* key;
        const char* language;
        const char* text;
    } cases[] = {
        {"a.Caption", "Español", "uno"}, {"a.Caption", "English", "one"},  {"a.Caption", "Portuguese", "um"},
        {"a.Caption", "Klingon", "uno"}, {"b.Caption", "English", "solo"}, {"b.Caption", "Portuguese", "solo"},
        {"c.Caption", "Español", ""},    {"c.Caption", "English", ""},     {"c.Caption", "Portuguese", ""},
        {"d.Caption", "Español", ""},    {"d.Caption", "English", ""},     {"e.Caption", "Portuguese", "fin"},
        {"x.Caption", "Español", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.language);
        EXPECT_EQ(lang.LookupString(c.key, QString::fromUtf8(c.language)), QString::fromUtf8(c.text));
    }
}

TEST_F(WindowTranslation, ApplyingALanguageChangesOnlyNamedControlsWithATranslation) {
    TQmLangSelect s;
    s.Languages = kLanguages;
    // Makes the window use the FormStrings set below.
    s.TranslationsAre = TQmTranslationsPosition::InExe;
    TVentana v;
    TQmLangForm lang(&v.form);
    lang.SetQmLanguageSelector(&s);
    // The Spanish line comes first in every entry: an empty one ends the walk.
    lang.FormStrings = {"[Form.Caption]",
                        "Título",
                        "Title",
                        "",
                        "[Form.Hint]",
                        "Dos líneas",
                        "Two" + QString(QChar(21)) + "lines",
                        "",
                        "[lblDestino.Caption]",
                        "&Destino:",
                        "&Target:",
                        "",
                        "[btAceptar.Hint]",
                        "Acepta",
                        "Accepts" + QString(QChar(22)) + QString(QChar(21)) + "now",
                        "",
                        "[mmoNotas.0]",
                        "uno",
                        "one",
                        "",
                        "[mmoNotas.2]",
                        "tres",
                        "three",
                        "",
                        "[cbTipo.1]",
                        "B",
                        "Bee",
                        "",
                        "[.Caption]",
                        "Sin nombre",
                        "Nameless",
                        ""};
    lang.ChangeLanguage("English");
    EXPECT_EQ(v.form.windowTitle(), "Title");
    // Character 21 in a stored text stands for a line feed.
    EXPECT_EQ(v.form.toolTip(), "Two\nlines");
    EXPECT_EQ(v.label->text(), "&Target:");
    EXPECT_EQ(v.button->text(), "Aceptar");  // no English caption: kept
    // Character 22 stands for a carriage return, so 22 followed by 21 gives CR LF.
    EXPECT_EQ(v.button->toolTip(), "Accepts\r\nnow");
    // Lines of a memo and items of a combo are addressed by their index from 0. Index 1 has no
    // entry here, so "dos" is kept.
    EXPECT_EQ(v.memo->toPlainText(), "one\ndos\nthree");
    EXPECT_EQ(v.combo->itemText(0), "A");
    EXPECT_EQ(v.combo->itemText(1), "Bee");
    // The key [.Caption] has an English text, but its empty name must not match a control without
    // a name.
    EXPECT_EQ(v.nameless->text(), "Sin nombre");
    EXPECT_EQ(lang.Language(), "English");
}

TEST_F(WindowTranslation, AFrameBuiltInCodeKeepsItsTextsWhenTheLanguageChanges) {
    TQmLangSelect s;
    Configure(s);
    QWidget frame;
    frame.setObjectName("frmNumeracion");
    auto* label = new QLabel("&Clave:", &frame);
    label->setObjectName("lblClave");
    TQmLangForm lang(&frame);
    lang.SetQmLanguageSelector(&s);
    lang.SetLanguage(QString::fromUtf8("Español"));  // from code, while running: no effect
    lang.SetAutoUpdate(false);
    EXPECT_TRUE(lang.Language().isEmpty());
    // The selector passes a change on to the forms it lists. Without this link the caption below
    // would stay the same for the wrong reason.
    ASSERT_TRUE(s.Forms().contains(&lang));
    s.SetActiveLanguage("English");
    // The frame has no strings at all, so its caption is kept, while the new language is still
    // recorded.
    EXPECT_EQ(label->text(), "&Clave:");
    EXPECT_EQ(lang.Language(), "English");
}

TEST_F(WindowTranslation, TheTranslationsFileGivesLanguagesMessagesAndSections) {
    const QStringList section = {"[lblDestino.Caption]", "&Destino:", "&Target:", "&Destino:"};
    Write("Traducciones.qml", TranslationsFile(kLanguages, 2, {"&Yes&", "Si", "Yes", "Sim"},
                                               {{"FRMPRUEBA", section}, {"frmSinSeccion", {}, true}}));
    TQmLangSelect s;
    Configure(s, TQmTranslationsPosition::InFlatFile, "/otra/carpeta/Traducciones.qml");  // only the name counts
    EXPECT_EQ(s.Languages, kLanguages);
    // The file's active index 2, counted from 0, wins over the Spanish given by Configure.
    EXPECT_EQ(s.ActiveLanguage(), "Portuguese");
    EXPECT_EQ(s.MsgsStrings.mid(0, 4), QStringList({"&Yes&", "Si", "Yes", "Sim"}));
    // A key and its three languages take four lines, so the total is 4 + 56 = 60.
    EXPECT_EQ(s.MsgsStrings.size(), 4 + 14 * 4);  // the fourteen missing keys with three empty lines each

    // The earlier content tells the outcomes apart: a section that is found replaces it, a failed
    // read leaves it untouched.
    QStringList lines = {"antes"};
    EXPECT_TRUE(s.ReadFormSection("frmPrueba", lines));  // the window's name without regard to case
    EXPECT_EQ(lines, section);
    lines = QStringList({"antes"});
    // This window is listed in the directory with offset 0, while frmOtra is not listed at all;
    // both count as having no section.
    EXPECT_FALSE(s.ReadFormSection("frmSinSeccion", lines));
    EXPECT_FALSE(s.ReadFormSection("frmOtra", lines));
    EXPECT_EQ(lines, QStringList({"antes"}));

    TVentana v;
    TQmLangForm lang(&v.form);
    lang.SetQmLanguageSelector(&s);
    s.SetActiveLanguage("English");
    EXPECT_EQ(v.label->text(), "&Target:");
    EXPECT_TRUE(lang.FormStrings.isEmpty());  // read for the change, then let go
}

TEST_F(WindowTranslation, ACutOrAbsurdTranslationsFileIsReadAsFarAsItGoes) {
    const QStringList section = {"[lblDestino.Caption]", "&Destino:", "&Target:", ""};
    const QByteArray whole = TranslationsFile(kLanguages, 1, {"&OK&", "Aceptar", "OK", "OK"}, {{"frmPrueba", section}});
    TTranslationsWriter absurd;
    absurd.data = QByteArray("QmLang 2.0");
    // Bytes 10 to 13 hold this offset, so the directory starts right behind it, at 14. It
    // announces far more languages than the single name that follows, and reading has to end with
    // the data.
    absurd.Int(14);
    absurd.Int(2000000000);  // two thousand million languages
    absurd.Text("Uno");
    TTranslationsWriter negative;
    negative.data = QByteArray("QmLang 2.0");
    // An offset before the start of the file.
    negative.Int(-5);
    // Tries each possible length, from the empty file to the whole one, so the cut falls once
    // inside every field.
    for (int cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Write("t.qml", whole.left(cut));
        TQmTranslationsDirectory d;
        const bool signed_ = ReadTranslationsDirectory(dir.filePath("t.qml"), d);
        // The signature is ten bytes long: with 9 of them the file is not recognised, with 10 it
        // is, although nothing follows.
        EXPECT_EQ(signed_, cut >= 10);
        EXPECT_EQ(d.complete, cut == whole.size());
        EXPECT_LE(d.languages.size(), 3);
        QStringList lines;
        ReadTranslationsSection(dir.filePath("t.qml"), "frmPrueba", lines);
        // The section has one key and three texts, so a cut file can give fewer than 4 lines but
        // never more.
        EXPECT_LE(lines.size(), 4);
        TQmLangSelect s;
        Configure(s, TQmTranslationsPosition::InFlatFile, "t.qml");
        // Wherever the cut falls, the selector must end up with languages, from the file or from
        // its settings.
        EXPECT_FALSE(s.Languages.isEmpty());
    }
    // In turn a huge count, a negative offset, another signature and a file shorter than the
    // signature.
    for (const QByteArray& bad : {absurd.data, negative.data, QByteArray("QmLang 1.0xxxxxxxx"), QByteArray("Qm")}) {
        Write("t.qml", bad);
        TQmTranslationsDirectory d;
        ReadTranslationsDirectory(dir.filePath("t.qml"), d);
        EXPECT_LE(d.languages.size(), 1);
        TQmLangSelect s;
        Configure(s, TQmTranslationsPosition::InFlatFile, "t.qml");
        EXPECT_EQ(s.Languages, kLanguages);  // nothing usable: the settings stay
    }
    // a section whose line count runs past the end keeps the lines read
    TTranslationsWriter cutSection;
    cutSection.data = QByteArray("QmLang 2.0");
    cutSection.Int(0);
    const qint32 at = cutSection.data.size();
    // Announces 1000 lines, but only two follow before the directory begins.
    cutSection.Int(1000);
    cutSection.Text("[a.Caption]");
    cutSection.Text("uno");
    const qint32 directory = cutSection.data.size();
    qToLittleEndian(directory, cutSection.data.data() + 10);
    // The smallest directory that still leads to the section: one language, active index 0, no
    // messages and one window with its offset.
    cutSection.Int(1);
    cutSection.Text("X");
    cutSection.Int(0);
    cutSection.Int(0);
    cutSection.Int(1);
    cutSection.Text("frmPrueba");
    cutSection.Int(at);
    cutSection.Int(0);
    Write("t.qml", cutSection.data);
    QStringList lines;
    EXPECT_TRUE(ReadTranslationsSection(dir.filePath("t.qml"), "frmPrueba", lines));
    // Reading on after the two lines runs into the bytes of the directory, so only the first two
    // lines are certain.
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(0, 2), QStringList({"[a.Caption]", "uno"}));
}

TEST_F(WindowTranslation, OlderThreePartKeysAreRewrittenForStringsKeptWithTheWindow) {
    TQmLangSelect s;
    s.Languages = kLanguages;
    s.SetActiveLanguage(QString::fromUtf8("Español"));
    s.TranslationsAre = TQmTranslationsPosition::InExe;
    TVentana v;
    TQmLangForm lang(&v.form);
    lang.SetQmLanguageSelector(&s);
    // The older form is [window.control.property]. The window's part is dropped, and where the
    // control is the window itself its name becomes Form.
    lang.FormStrings = {"[frmPrueba.frmPrueba.Caption]",  "Ventana", "", "",
                        "[frmPrueba.lblDestino.Caption]", "&Hacia:", "", ""};
    lang.Start();
    EXPECT_EQ(lang.FormStrings[0], "[Form.Caption]");
    // Each entry takes four lines, a key and three languages, so the second key is at index 4.
    EXPECT_EQ(lang.FormStrings[4], "[lblDestino.Caption]");
    EXPECT_EQ(v.form.windowTitle(), "Ventana");
    EXPECT_EQ(v.label->text(), "&Hacia:");
}

TEST_F(WindowTranslation, MessageWordsAreCompletedAndTheOlderKeyRenamed) {
    TQmLangSelect s;
    s.Languages = {"A", "B"};
    // With two languages an entry takes three lines.
    s.MsgsStrings = {"&mtConfirm&", "Confirmar", "Confirm"};
    s.Start();
    EXPECT_EQ(s.MsgsStrings[0], "&mtConfirmation&");
    // The renamed key counts as one of the fifteen known ones, so fourteen are added with two
    // empty lines each: 3 + 42 = 45.
    EXPECT_EQ(s.MsgsStrings.size(), 3 + 14 * 3);
    EXPECT_TRUE(s.MsgsStrings.contains("&Help&"));
    TQmLangSelect empty;
    empty.Start();
    EXPECT_EQ(empty.MsgsStrings.size(), 15);  // without languages the keys alone
}

TEST_F(WindowTranslation, TheComponentsRefuseWhatTheyCannotServe) {
    TfrmBase form;
    TQmLangForm first(&form);
    try {
        TQmLangForm second(&form);
        // Reached only if the constructor did not throw; FAIL then ends the test.
        FAIL() << "a second form component was accepted";
    } catch (const TQmLangError& e) {
        EXPECT_STREQ(e.what(), "You could not create two TQmLangForm components in the same TForm.");
    }
    // Has no selector among its children, which the extension needs.
    QWidget bare;
    try {
        TQmLangComCtrlsModuleExtension e(&bare);
        FAIL() << "an extension without a selector was accepted";
    } catch (const TQmLangError& e) {
        EXPECT_STREQ(e.what(),
                     "You can't put a language extension component in a form without a QmLangSelect component");
    }
    QWidget main;
    // The extension receives only the window and has to find the selector through it. The window
    // owns the selector and deletes it.
    auto* s = new TQmLangSelect(&main);
    TQmLangComCtrlsModuleExtension one(&main);
    EXPECT_EQ(one.Selector(), s);
    try {
        TQmLangComCtrlsModuleExtension two(&main);
        FAIL() << "a second extension of the class was accepted";
    } catch (const TQmLangError& e) {
        EXPECT_STREQ(e.what(), "You could not create two Language Extensions of the same type in the same project");
    }
}

TEST_F(WindowTranslation, ASelectorGoneFirstLeavesItsFormsWithoutALink) {
    // Created on the heap so that it can be destroyed while the form component still refers to it.
    auto* s = new TQmLangSelect();
    TfrmBase form;
    TQmLangForm lang(&form);
    lang.SetQmLanguageSelector(s);
    delete s;
    // The link has to be cleared by the selector's end; otherwise the call below would follow a
    // dangling pointer.
    EXPECT_EQ(lang.QmLanguageSelector(), nullptr);
    lang.ApplyLanguage("English");  // nothing to do, no crash
}

}  // namespace
