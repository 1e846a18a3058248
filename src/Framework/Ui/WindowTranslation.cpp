/*
 * Translates the texts of windows from lists of lines in which a "[name.property]" key is followed
 * by one line per language. TQmLangSelect holds the languages and the active one; its Start reads
 * the file's directory and the remembered choice. Each TQmLangForm registers with a selector,
 * looks its window's keys up and writes the texts into the named objects found there.
 * SetActiveLanguage passes a change on to all registered forms, and extensions are called for each
 * object translated. Start the selector before the forms, since a form's Start takes the active
 * language from it.
 */
#include "Framework/Ui/WindowTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QWidget>

#include "Framework/Core/Settings.h"
#include "Framework/Ui/FormBase.h"

namespace tarvelo {

namespace {

// Not owned here; the selector's destructor clears it when it is the one registered.
TQmLangSelect* g_mainSelector = nullptr;

const char* const kSignature = "QmLang 2.0";
constexpr int kSignatureSize = 10;

// In MsgsStrings each of these keys is followed by its texts, one line per language, in the order
// of Languages.
const char* const kMessageKeys[] = {"&mtWarning&", "&mtError&", "&mtInformation&", "&mtConfirmation&", "&Yes&",
                                    "&No&",        "&OK&",      "&Cancel&",        "&Abort&",          "&Retry&",
                                    "&Ignore&",    "&All&",     "&NoToAll&",       "&YesToAll&",       "&Help&"};

// A bounded reader: every read checks the bytes left, so a cut file or an absurd count
// stops the reading instead of running past the end.
class TBinaryReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit TBinaryReader(const QByteArray& data) : data_(data) {}
    bool Seek(qint64 offset) {
        // An offset equal to the size is accepted; the next read then fails for lack of bytes.
        if (offset < 0 || offset > data_.size()) return false;
        pos_ = offset;
        return true;
    }
    bool Int(qint32& value) {
        if (pos_ + 4 > data_.size()) return false;
        const auto* p = reinterpret_cast<const uchar*>(data_.constData() + pos_);
        // The integers are stored low byte first: the bytes 02 01 00 00 read as 258.
        value = static_cast<qint32>(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        pos_ += 4;
        return true;
    }
    bool Text(QString& value) {
        // Texts end with a zero byte; one that has no end before the data runs out is refused and
        // the position stays.
        const qint64 end = data_.indexOf('\0', pos_);
        if (end < 0) return false;
        value = QString::fromLatin1(data_.constData() + pos_, static_cast<int>(end - pos_));
        pos_ = end + 1;
        return true;
    }

private:
    const QByteArray& data_;
    qint64 pos_ = 0;
};

// Reads the whole file and accepts it only when its first ten bytes are the signature. On a wrong
// signature `data` is filled all the same, so the result must be checked.
bool LoadSigned(const QString& path, QByteArray& data) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    data = file.readAll();
    return data.size() >= kSignatureSize && data.left(kSignatureSize) == QByteArray(kSignature, kSignatureSize);
}

// After the signature stands the offset of the directory. There follow the count and names of the
// languages, the active index, the count and lines of the messages, and the count and entries of
// the sections. On a cut file it returns false, but the parts read before the cut stay in `d`, and
// its flags tell which they are.
bool ReadDirectory(const QByteArray& data, TQmTranslationsDirectory& d) {
    TBinaryReader r(data);
    qint32 offset = 0, count = 0;
    if (!r.Seek(kSignatureSize) || !r.Int(offset) || !r.Seek(offset)) return false;
    // A list is taken only when it was read whole: half a list of languages would
    // put every window's lines under the wrong language.
    QStringList list;
    if (!r.Int(count)) return false;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        if (!r.Text(name)) return false;
        list << name;
    }
    d.languages = list;
    if (!r.Int(d.activeIndex)) return false;
    d.hasActiveIndex = true;
    if (!r.Int(count)) return false;
    list.clear();
    for (qint32 i = 0; i < count; ++i) {
        QString line;
        if (!r.Text(line)) return false;
        list << line;
    }
    d.messageLines = list;
    d.hasMessageLines = true;
    if (!r.Int(count)) return false;
    for (qint32 i = 0; i < count; ++i) {
        TQmTranslationsDirectory::TSection s;
        qint32 skipped = 0;
        // Sections are added one by one, so those before a cut remain usable. The last integer is
        // read only to reach the next entry.
        if (!r.Text(s.windowName) || !r.Int(s.offset) || !r.Int(skipped)) return false;
        d.sections << s;
    }
    d.complete = true;
    return true;
}

bool IsKeyLine(const QString& line) { return line.startsWith(QChar('[')) && line.endsWith(QChar(']')); }

// A window is a form when it stands as a window of its own or as a docked window; any
// other owner is a frame.
bool IsForm(const QWidget* w) {
    // The casts catch docked windows and embedded dialogs, for which isWindow() is false.
    return w && (w->isWindow() || qobject_cast<const TfrmBase*>(w) || qobject_cast<const QDialog*>(w));
}

QWidget* NearestWidget(QObject* o) {
    for (; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w;
    return nullptr;
}

// The Qt property that stands for a stored property name on this object, or none.
QByteArray QtPropertyFor(const QObject* o, const QString& stored) {
    // "Caption" becomes "text" on a label, button or action and "title" on a group box or menu. On
    // other objects it falls through to a property that really bears that name, declared or
    // dynamic; an empty result means there is nothing to set.
    if (stored == QLatin1String("Hint")) return "toolTip";
    if (stored == QLatin1String("Caption")) {
        if (qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o) ||
            qobject_cast<const QAction*>(o))
            return "text";
        if (qobject_cast<const QGroupBox*>(o) || qobject_cast<const QMenu*>(o)) return "title";
    }
    const QByteArray name = stored.toLatin1();
    if (o->metaObject()->indexOfProperty(name.constData()) >= 0 || o->dynamicPropertyNames().contains(name))
        return name;
    return QByteArray();
}

}  // namespace

QString DecodeStoredLineBreaks(const QString& text) {
    QString t = text;
    // Each entry takes a single line in the lists, so its breaks are stored as characters 21 and
    // 22 and put back here.
    t.replace(QChar(21), QChar('\n'));
    t.replace(QChar(22), QChar('\r'));
    return t;
}

bool ReadTranslationsDirectory(const QString& path, TQmTranslationsDirectory& directory) {
    QByteArray data;
    if (!LoadSigned(path, data)) return false;
    // The result of the reading is not passed on: a signed file answers true even when its
    // directory is cut, and callers must look at the fields that were filled.
    ReadDirectory(data, directory);
    return true;
}

// Finds a window's section by name, whatever its case, and copies its lines. `lines` is left as it
// was when the file, the section or its count cannot be read.
bool ReadTranslationsSection(const QString& path, const QString& windowName, QStringList& lines) {
    QByteArray data;
    if (!LoadSigned(path, data)) return false;
    TQmTranslationsDirectory d;
    ReadDirectory(data, d);
    for (const auto& s : d.sections) {
        if (s.windowName.compare(windowName, Qt::CaseInsensitive) != 0) continue;
        // An offset of 0 or less cannot point at a section, as the signature stands at the start
        // of the file.
        if (s.offset <= 0) return false;
        TBinaryReader r(data);
        qint32 count = 0;
        if (!r.Seek(s.offset) || !r.Int(count)) return false;
        lines.clear();
        for (qint32 i = 0; i < count; ++i) {
            QString line;
            if (!r.Text(line)) break;  // keeps what was read
            lines << line;
        }
        return true;
    }
    return false;
}

TQmLangSelect* MainLanguageSelector() { return g_mainSelector; }
void SetMainLanguageSelector(TQmLangSelect* selector) { g_mainSelector = selector; }

// ======================================================================= TQmLangSelect

TQmLangSelect::TQmLangSelect(QObject* owner) : QObject(owner) {
    for (const char* key : kMessageKeys) MsgsStrings << QString::fromLatin1(key);
    DictionaryFile = QDir(TAppEnvironment::Instance().ExecutableFolder()).filePath(QStringLiteral("QmLang.DIC"));
}

TQmLangSelect::~TQmLangSelect() {
    // Forms and extensions may outlive the selector; without this their destructors would
    // unregister from a deleted object.
    for (TQmLangForm* form : forms_) form->selector_ = nullptr;
    for (TQmLangModuleExtension* e : extensions_) e->selector_ = nullptr;
    if (g_mainSelector == this) g_mainSelector = nullptr;
}

std::function<int()>& TQmLangSelect::UserLanguageId() {
    // Answers with the Windows primary language number for the languages listed and 0 for others.
    // As with other hooks of this kind, the returned reference lets a caller replace the function.
    static std::function<int()> id = [] {
        switch (QLocale::system().language()) {
            case QLocale::German: return 0x07;
            case QLocale::English: return 0x09;
            case QLocale::Spanish: return 0x0A;
            case QLocale::French: return 0x0C;
            case QLocale::Italian: return 0x10;
            case QLocale::Portuguese: return 0x16;
            case QLocale::Catalan: return 0x03;
            case QLocale::Dutch: return 0x13;
            case QLocale::Polish: return 0x15;
            case QLocale::Russian: return 0x19;
            default: return 0;
        }
    };
    return id;
}

QString TQmLangSelect::WorkstationLanguage() const {
    if (Languages.isEmpty()) return QString();
    // The low byte is the primary language: 0x0C0A, Spanish of Spain, gives 0x0A and the tag
    // "{0A}". A language whose name contains that tag is the first choice.
    const int id = UserLanguageId() ? UserLanguageId()() & 0xFF : 0;
    const QString tag = QStringLiteral("{%1}").arg(id, 2, 16, QChar('0')).toUpper();
    for (const QString& l : Languages)
        if (l.toUpper().contains(tag)) return l;
    QStringList words;
    switch (id) {
        case 7: words = {"GERMAN", "DEUTCH", "DE"}; break;
        case 9: words = {"ENGLISH", "EN"}; break;
        case 10: words = {"SPANISH", QString::fromUtf8("ESPAÑOL"), "ESPANOL", "ES"}; break;
        case 12: words = {"FRENCH", "FR"}; break;
        case 16: words = {"ITALIAN", "IT"}; break;
        case 22: words = {"PORTUGUESE"}; break;
        default: break;
    }
    // Without a tag the names are searched for words, each word through all languages before the
    // next is tried. These are substring matches, so the short codes come last: "ES" also occurs
    // inside "PORTUGUESE".
    for (const QString& word : words)
        for (const QString& l : Languages)
            if (l.toUpper().contains(word)) return l;
    return Languages.first();
}

QString TQmLangSelect::TranslationsPath() const {
    // Only the file name counts; a folder given in TranslationsFile is dropped and the file is
    // sought beside the executable.
    const QString name = QFileInfo(TranslationsFile).fileName();
    if (name.isEmpty()) return QString();
    return QDir(TAppEnvironment::Instance().ExecutableFolder()).filePath(name);
}

QString TQmLangSelect::FlagFilePath(int position) {
    // The position of the language is the extension: the third language in the list has the flag
    // file "QmLang.2".
    return QDir(TAppEnvironment::Instance().ExecutableFolder())
        .filePath(QStringLiteral("QmLang.") + QString::number(position));
}

// The order matters: the file supplies the languages and its own active one, then a remembered
// choice overrides it, and last the message keys are completed for the number of languages now
// known.
void TQmLangSelect::Start() {
    if (TranslationsAre == TQmTranslationsPosition::InFlatFile) {
        TQmTranslationsDirectory d;
        if (ReadTranslationsDirectory(TranslationsPath(), d) && !d.languages.isEmpty()) {
            Languages = d.languages;
            const int n = d.languages.size();
            // Index 0, an index past the list and a missing index all give the first language.
            active_ = d.hasActiveIndex && d.activeIndex >= 1 && d.activeIndex <= n - 1 ? d.languages[d.activeIndex]
                                                                                       : d.languages.first();
            if (d.hasMessageLines) MsgsStrings = d.messageLines;
        }
    }
    if (RememberLanguage == TRememberLanguage::rlFlagFile) {
        // The first flag file found decides, so with more than one the lowest position wins.
        for (int n = 0; n < Languages.size(); ++n) {
            if (QFileInfo::exists(FlagFilePath(n))) {
                active_ = Languages[n];
                break;
            }
        }
    } else if (RememberLanguage == TRememberLanguage::rlRegistryKey && !RememberRegistryKey.isEmpty()) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvelo"));
        const QString remembered = settings.value(RememberRegistryKey + QStringLiteral("/DefLang")).toString();
        // A remembered name that is no longer among the languages is ignored.
        if (Languages.contains(remembered)) active_ = remembered;
    }
    // The old spelling is renamed before the check for missing keys; otherwise the new key would
    // be added as a second entry without texts.
    const int old = MsgsStrings.indexOf(QStringLiteral("&mtConfirm&"));
    if (old >= 0) MsgsStrings[old] = QStringLiteral("&mtConfirmation&");
    if (!Languages.isEmpty()) {
        for (const char* key : kMessageKeys) {
            const QString k = QString::fromLatin1(key);
            if (MsgsStrings.contains(k)) continue;
            MsgsStrings << k;
            // One blank line per language keeps the spacing: with 3 languages a new key adds 4
            // lines.
            for (int i = 0; i < Languages.size(); ++i) MsgsStrings << QString();
        }
    }
}

void TQmLangSelect::SetActiveLanguage(const QString& name) {
    QString chosen = name;
    // An unknown name is replaced by the workstation's language; with an empty list the name is
    // taken as given.
    if (!Languages.contains(chosen) && !Languages.isEmpty()) chosen = WorkstationLanguage();
    // While loading, the choice is just noted: nothing is remembered and no form is told.
    if (Loading) {
        active_ = chosen;
        return;
    }
    // A form's or the selector's change handler may call back into this method; such a call is
    // dropped until the running change is done.
    if (busy_) return;
    busy_ = true;
    if (RememberLanguage == TRememberLanguage::rlFlagFile) {
        const int from = LanguageIndex(active_);
        const int to = LanguageIndex(chosen);
        if (to >= 0) {
            const QString target = FlagFilePath(to);
            if (from >= 0 && QFileInfo::exists(FlagFilePath(from))) {
                if (from != to) {
                    // The flag moves with the language, so the old one does not stay behind to be
                    // found by Start. The target goes first because QFile::rename does not
                    // overwrite an existing file.
                    QFile::remove(target);
                    QFile::rename(FlagFilePath(from), target);
                }
            } else {
                // No flag to move, so an empty file is created; its name is all that counts.
                QFile flag(target);
                if (flag.open(QIODevice::WriteOnly)) flag.close();
            }
        }
    } else if (RememberLanguage == TRememberLanguage::rlRegistryKey && !RememberRegistryKey.isEmpty()) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvelo"));
        settings.setValue(RememberRegistryKey + QStringLiteral("/DefLang"), chosen);
    }
    active_ = chosen;
    // Change handlers can destroy or unregister forms, so the loop runs over a copy and checks
    // that each form is still registered before touching it. Forms already in the chosen language
    // are skipped.
    const QList<TQmLangForm*> forms = forms_;
    for (TQmLangForm* form : forms)
        if (forms_.contains(form) && form->Language() != chosen) form->ChangeLanguage(chosen);
    if (OnChangeLanguage) OnChangeLanguage();
    busy_ = false;
}

void TQmLangSelect::RegisterForm(TQmLangForm* form) {
    if (form && !forms_.contains(form)) forms_.append(form);
}

void TQmLangSelect::UnregisterForm(TQmLangForm* form) { forms_.removeAll(form); }

void TQmLangSelect::RegisterExtension(TQmLangModuleExtension* extension) {
    if (extension && !extensions_.contains(extension)) extensions_.append(extension);
}

void TQmLangSelect::UnregisterExtension(TQmLangModuleExtension* extension) { extensions_.removeAll(extension); }

bool TQmLangSelect::ReadFormSection(const QString& ownerName, QStringList& target) const {
    return ReadTranslationsSection(TranslationsPath(), ownerName, target);
}

// ======================================================================= TQmLangForm

TQmLangForm::TQmLangForm(QObject* owner) : QObject(nullptr), owner_(NearestWidget(owner)) {
    if (owner_) {
        // The search for a second component must come before setParent, or this object would find
        // itself among the children.
        for (QObject* child : owner_->children())
            if (qobject_cast<TQmLangForm*>(child))
                throw TQmLangError("You could not create two TQmLangForm components in the same TForm.");
        setParent(owner_);
        ownerName_ = owner_->objectName();
    }
}

TQmLangForm::~TQmLangForm() {
    if (selector_) selector_->UnregisterForm(this);
}

void TQmLangForm::SetQmLanguageSelector(TQmLangSelect* selector) {
    // Leaves the old selector first, so that a form is registered with one selector at a time.
    if (selector_) selector_->UnregisterForm(this);
    selector_ = selector;
    if (selector_) selector_->RegisterForm(this);
}

void TQmLangForm::SetLanguage(const QString& name) {
    // Outside loading the call has no effect; a running form changes language through
    // ChangeLanguage.
    if (Loading) language_ = name;
}

// Turns keys of three parts into keys of two by dropping the first part. In a window named "Main",
// "[A.Edit1.Hint]" becomes "[Edit1.Hint]" and "[A.Main.Caption]" becomes "[Form.Caption]". The
// first line decides for the whole list: with fewer than two dots in it nothing is rewritten.
void TQmLangForm::RewriteOldKeys() {
    if (FormStrings.isEmpty() || !selector_) return;
    const QString first = FormStrings.first();
    const int dot = first.indexOf(QChar('.'));
    if (dot < 0 || first.indexOf(QChar('.'), dot + 1) < 0) return;
    const int step = 1 + selector_->Languages.size();
    for (int i = 0; i < FormStrings.size(); i += step) {
        QString key = FormStrings[i];
        if (!IsKeyLine(key)) continue;
        QString inner = key.mid(1, key.size() - 2);
        const int firstDot = inner.indexOf(QChar('.'));
        if (firstDot < 0) continue;
        inner = inner.mid(firstDot + 1);
        const int secondDot = inner.indexOf(QChar('.'));
        if (secondDot >= 0 && inner.left(secondDot) == ownerName_)
            inner = QStringLiteral("Form") + inner.mid(secondDot);
        FormStrings[i] = QChar('[') + inner + QChar(']');
    }
}

void TQmLangForm::Start() {
    // The name is read again because it may have been set after the constructor ran, and it
    // selects the section in the file.
    if (owner_) ownerName_ = owner_->objectName();
    if (selector_ && selector_->TranslationsAre == TQmTranslationsPosition::InExe) RewriteOldKeys();
    if (!selector_) {
        TQmLangSelect* found = MainLanguageSelector();
        if (!found && owner_) {
            for (TQmLangSelect* s : owner_->findChildren<TQmLangSelect*>()) found = s;  // the last one wins
        }
        if (found) SetQmLanguageSelector(found);
    }
    if (selector_ && !selector_->ActiveLanguage().isEmpty()) {
        // Assigned directly, since SetLanguage ignores calls made outside loading.
        language_ = selector_->ActiveLanguage();
        ApplyLanguage(language_);
    }
}

// Finds the key line and walks down to the line of the language. For languages at positions 0, 1
// and 2, the third one's text is the third line below the key. An unknown language counts as
// position 0, and an empty answer tells the callers to leave the present text alone.
QString TQmLangForm::LookupString(const QString& key, const QString& language) const {
    const int p = selector_ ? selector_->LanguageIndex(language) : -1;
    const int position = p < 0 ? 0 : p;
    const int keyLine = FormStrings.indexOf(QChar('[') + key + QChar(']'));
    if (keyLine < 0 || keyLine == FormStrings.size() - 1) return QString();
    int current = keyLine + 1;
    int moved = 0;
    while (moved < position) {
        const QString& line = FormStrings[current];
        // A blank line or one with a bracket at its edge ends the walk early, so the search does
        // not run into the texts of the next key.
        if (line.isEmpty() || line.startsWith(QChar('[')) || line.endsWith(QChar(']'))) break;
        if (current + 1 >= FormStrings.size()) break;
        ++current;
        ++moved;
    }
    const QString& line = FormStrings[current];
    // A key line was reached, so this key has fewer texts than languages: the first text stands
    // in, or nothing when the next key follows directly.
    if (IsKeyLine(line)) return moved == 0 ? QString() : FormStrings[keyLine + 1];
    return line;
}

void TQmLangForm::ApplyLanguage(const QString& language) {
    if (!selector_ || selector_->Languages.isEmpty() || !owner_) return;
    const bool flat = selector_->TranslationsAre == TQmTranslationsPosition::InFlatFile;
    // Read anew at each change and cleared at the end, so the lines of a flat file are held only
    // while they are applied. A section that is not found leaves the list empty and the window's
    // texts unchanged.
    if (flat) selector_->ReadFormSection(ownerName_, FormStrings);
    // Only a form has a title bar to fill; a frame still gets its hint below.
    if (IsForm(owner_)) {
        const QString caption = LookupString(QStringLiteral("Form.Caption"), language);
        if (!caption.isEmpty()) owner_->setWindowTitle(DecodeStoredLineBreaks(caption));
    }
    const QString hint = LookupString(QStringLiteral("Form.Hint"), language);
    if (!hint.isEmpty()) owner_->setToolTip(DecodeStoredLineBreaks(hint));
    for (QObject* child : owner_->children()) ApplyToObject(child, language);
    if (flat) FormStrings.clear();
}

// The window's components: every named object inside it, but not inside a frame that
// carries a form component of its own.
void TQmLangForm::ApplyToObject(QObject* object, const QString& language) {
    if (object == this || qobject_cast<TQmLangForm*>(object)) return;
    // A child component of its own means that this object and all inside it are translated by that
    // component, so the whole branch is left out.
    for (QObject* child : object->children())
        if (qobject_cast<TQmLangForm*>(child)) return;
    Translate(object, language);
    for (QObject* child : object->children()) ApplyToObject(child, language);
}

void TQmLangForm::Translate(QObject* o, const QString& language) {
    const QString name = o->objectName();
    // Keys are built from the object name, so an unnamed object has none; ApplyToObject still goes
    // on to its children.
    if (name.isEmpty()) return;
    auto text = [&](const char* suffix) { return LookupString(name + QString::fromLatin1(suffix), language); };
    auto set = [&](const QString& stored, const char* suffix, bool decode) {
        // The property is resolved before the text is looked up, so an object without a matching
        // property costs no search.
        const QByteArray property = QtPropertyFor(o, stored);
        if (property.isEmpty()) return;
        const QString t = text(suffix);
        if (!t.isEmpty()) o->setProperty(property.constData(), decode ? DecodeStoredLineBreaks(t) : t);
    };
    set(QStringLiteral("Caption"), ".Caption", false);
    set(QStringLiteral("Hint"), ".Hint", true);
    // Classes with "CHART" in their name, in any case, are excluded from the plain "Title"
    // property.
    if (!QString::fromLatin1(o->metaObject()->className()).toUpper().contains(QLatin1String("CHART")))
        set(QStringLiteral("Title"), ".Title", false);
    set(QStringLiteral("DisplayLabel"), ".DisplayLabel", false);
    // Extensions come after the standard properties and before the items, and are called even for
    // objects that have no key at all.
    if (selector_)
        for (TQmLangModuleExtension* e : selector_->Extensions()) e->WriteStrings(*this, *o, language);
    // Lines and items are numbered from 0: the second entry of "List1" has the key "[List1.1]".
    auto item = [&](int n) { return LookupString(name + QChar('.') + QString::number(n), language); };
    auto translateLines = [&](const QString& text, const std::function<void(const QString&)>& write) {
        QStringList lines = text.split(QChar('\n'));
        bool changed = false;
        for (int n = 0; n < lines.size(); ++n) {
            const QString t = item(n);
            if (!t.isEmpty()) lines[n] = t, changed = true;
        }
        // Written back only when a line was translated, as setPlainText resets the cursor and the
        // undo history.
        if (changed) write(lines.join(QChar('\n')));
    };
    if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) {
        translateLines(memo->toPlainText(), [memo](const QString& t) { memo->setPlainText(t); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(o)) {
        translateLines(rich->toPlainText(), [rich](const QString& t) { rich->setPlainText(t); });
    } else if (auto* list = qobject_cast<QListWidget*>(o)) {
        for (int n = 0; n < list->count(); ++n) {
            const QString t = item(n);
            if (!t.isEmpty()) list->item(n)->setText(t);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
        for (int n = 0; n < combo->count(); ++n) {
            const QString t = item(n);
            // Items are renamed in place, which keeps the current selection.
            if (!t.isEmpty()) combo->setItemText(n, t);
        }
    }
}

void TQmLangForm::ChangeLanguage(const QString& language) {
    // Set before the handler runs, so the handler already sees the new language and texts.
    language_ = language;
    ApplyLanguage(language);
    if (OnChangeLanguage) OnChangeLanguage();
}

// ======================================================================= extensions

TQmLangModuleExtension::TQmLangModuleExtension(QObject* owner) : QObject(nullptr), owner_(owner) {
    if (owner) setParent(owner);
}

TQmLangModuleExtension::~TQmLangModuleExtension() {
    if (selector_) selector_->UnregisterExtension(this);
}

// Attaches the extension to the last selector among the owner's direct children. Call it on a
// finished object: during a base constructor metaObject() would not yet give the derived class, on
// which the check for duplicates rests.
void TQmLangModuleExtension::Register() {
    TQmLangSelect* found = nullptr;
    if (owner_)
        for (QObject* child : owner_->children())
            if (auto* s = qobject_cast<TQmLangSelect*>(child)) found = s;
    if (!found)
        throw TQmLangError("You can't put a language extension component in a form without a QmLangSelect component");
    for (TQmLangModuleExtension* e : found->Extensions())
        if (e != this &&
            QString::fromLatin1(e->metaObject()->className()) == QString::fromLatin1(metaObject()->className()))
            throw TQmLangError("You could not create two Language Extensions of the same type in the same project");
    // Set after both checks, so an extension that was refused stays unattached and its destructor
    // has nothing to undo.
    selector_ = found;
    found->RegisterExtension(this);
}

// In the base class neither direction does anything, so an extension supplies just the one it
// needs.
void TQmLangModuleExtension::ReadStrings(TQmLangForm&, QObject&, const QString&, bool) {}

void TQmLangModuleExtension::WriteStrings(TQmLangForm&, QObject&, const QString&) {}

}  // namespace tarvelo
