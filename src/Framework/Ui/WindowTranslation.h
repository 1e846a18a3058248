#pragma once
// Run-time translation of windows. One language selector per program (on the main
// window) holds the languages, the active one and where translations come from; each
// window or frame may carry one form component with its strings (a key line "[Name.Caption]"
// followed by one line per language) that applies the active language to its controls.
// Module extensions teach the form components further control kinds.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QWidget;

namespace tarvelo {

class TQmLangForm;
class TQmLangModuleExtension;

enum class TQmTranslationsPosition { InExe, InFlatFile };
enum class TRememberLanguage { rlNo, rlFlagFile, rlRegistryKey };

// The refusals of the components (texts of the original components, in English).
class TQmLangError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the directory of a translations file holds; `complete` is false when the file
// ended or broke before the directory did (what was read is kept).
struct TQmTranslationsDirectory {
    QStringList languages;
    int activeIndex = -1;
    bool hasActiveIndex = false;
    QStringList messageLines;
    bool hasMessageLines = false;
    struct TSection {
        QString windowName;
        qint32 offset = 0;
    };
    QList<TSection> sections;
    bool complete = false;
};

// Reads a translations file ("QmLang 2.0"); false when it is missing, shorter than
// its signature or signed otherwise. Counts are never trusted beyond the file's end.
bool ReadTranslationsDirectory(const QString& path, TQmTranslationsDirectory& directory);
// The lines of a window's section (window name without regard to case). False when
// the file or the section is missing; a section broken part-way gives what was read.
bool ReadTranslationsSection(const QString& path, const QString& windowName, QStringList& lines);

class TQmLangSelect : public QObject {
    Q_OBJECT
public:
    explicit TQmLangSelect(QObject* owner = nullptr);
    ~TQmLangSelect() override;

    // ---- settings
    QStringList Languages;
    QString ActiveLanguage() const { return active_; }
    void SetActiveLanguage(const QString& name);
    QStringList MsgsStrings;
    TQmTranslationsPosition TranslationsAre = TQmTranslationsPosition::InExe;
    QString TranslationsFile;
    TRememberLanguage RememberLanguage = TRememberLanguage::rlNo;
    QString RememberRegistryKey;
    std::function<void()> OnChangeLanguage;
    QString DictionaryFile;  // kept for the designer; the running program never opens it
    // Set while the selector's settings are being read: the active language is stored only.
    bool Loading = false;

    // After the settings are read: the translations file's directory, the remembered
    // language, the message words completed.
    void Start();

    void RegisterForm(TQmLangForm* form);
    void UnregisterForm(TQmLangForm* form);
    const QList<TQmLangForm*>& Forms() const { return forms_; }
    void RegisterExtension(TQmLangModuleExtension* extension);
    void UnregisterExtension(TQmLangModuleExtension* extension);
    const QList<TQmLangModuleExtension*>& Extensions() const { return extensions_; }

    // Replaces `target` by the window's section of the translations file; unchanged
    // when the file or the section is missing.
    bool ReadFormSection(const QString& ownerName, QStringList& target) const;
    // Position of a language (exact name); -1 when it is not one of Languages.
    int LanguageIndex(const QString& name) const { return Languages.indexOf(name); }
    // The translations file in the program's folder (only its file name is used).
    QString TranslationsPath() const;
    // The flag file that remembers the language at position n: "QmLang.n" in the program's folder.
    static QString FlagFilePath(int position);
    // The language that matches the workstation's language, or the first; empty without languages.
    QString WorkstationLanguage() const;
    // The workstation's primary language identifier (Spanish 10, English 9...); tests set it.
    static std::function<int()>& UserLanguageId();

private:
    QString active_;
    QList<TQmLangForm*> forms_;
    QList<TQmLangModuleExtension*> extensions_;
    bool busy_ = false;
};

class TQmLangForm : public QObject {
    Q_OBJECT
public:
    // `owner`: the window or frame (or a widget inside it: the nearest widget up the
    // parents is taken). A second form component on the same window is refused.
    explicit TQmLangForm(QObject* owner);
    ~TQmLangForm() override;

    QStringList FormStrings;
    QStringList UserStrings;  // kept for the window's own code
    TQmLangSelect* QmLanguageSelector() const { return selector_; }
    void SetQmLanguageSelector(TQmLangSelect* selector);
    QString Language() const { return language_; }
    void SetLanguage(const QString& name);  // acts only while Loading
    bool AutoUpdate() const { return autoUpdate_; }
    void SetAutoUpdate(bool value) { (void)value; }  // acts only while windows are designed
    bool AutoRead() const { return autoRead_; }
    void SetAutoRead(bool value) { (void)value; }
    std::function<void()> OnChangeLanguage;
    bool Loading = false;  // while the window is being read

    QWidget* OwnerWindow() const { return owner_; }
    QString OwnerName() const { return ownerName_; }

    // When the window has been read: older keys rewritten, a selector linked, the
    // active language applied.
    void Start();
    void ApplyLanguage(const QString& language);
    QString LookupString(const QString& key, const QString& language) const;
    void ChangeLanguage(const QString& language);

private:
    friend class TQmLangSelect;
    void RewriteOldKeys();
    void ApplyToObject(QObject* object, const QString& language);
    void Translate(QObject* object, const QString& language);
    QPointer<QWidget> owner_;
    QString ownerName_;
    QPointer<TQmLangSelect> selector_;
    QString language_;
    bool autoUpdate_ = false;
    bool autoRead_ = true;
};

// Teaches the form components further control kinds. It registers with the selector
// found on its own window; a window without one, or a second extension of the same
// class, is refused.
class TQmLangModuleExtension : public QObject {
    Q_OBJECT
public:
    explicit TQmLangModuleExtension(QObject* owner);
    ~TQmLangModuleExtension() override;
    TQmLangSelect* Selector() const { return selector_; }
    // Adds the control's texts of this kind to the form component's strings.
    virtual void ReadStrings(TQmLangForm& form, QObject& control, const QString& language, bool overwrite);
    // Applies them.
    virtual void WriteStrings(TQmLangForm& form, QObject& control, const QString& language);

protected:
    // Registration is done once the derived class exists (its class decides sameness).
    void Register();

private:
    friend class TQmLangSelect;
    QPointer<TQmLangSelect> selector_;
    QObject* owner_;
};

// The program's selector (the main window's); none until the shell installs it.
TQmLangSelect* MainLanguageSelector();
void SetMainLanguageSelector(TQmLangSelect* selector);

// Lines stored on one line: a line feed is byte 21, a carriage return byte 22.
QString DecodeStoredLineBreaks(const QString& text);

}  // namespace tarvelo
