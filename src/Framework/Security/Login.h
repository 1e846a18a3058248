#pragma once
// The login's rules, apart from its window: one attempt checks a code and a password
// against the enabled, active users, and a success opens the user's session.
#include <QString>

namespace tarvelo {

class TSystemDataManager;

extern const QString kLoginRefusedMessage;    // wrong code or password, or a user who may not enter
extern const QString kLoginExhaustedMessage;  // the third refusal
constexpr int kMaxLoginAttempts = 3;

enum class TLoginResult {
    LoggedIn,
    Refused,    // the operator may try again
    Exhausted,  // the third refusal: the login ends
    Failed,     // the database could not be asked; nothing was counted
};

class TUserLogin {
public:
    explicit TUserLogin(TSystemDataManager* manager = nullptr);  // the program's manager by default

    // One attempt, with its message box on refusal. On success the manager holds the
    // user's name and UUID, the code as typed and a new session UUID, and the session
    // row is open. `password` is wiped before the call returns.
    TLoginResult Attempt(const QString& code, QString& password);
    int Failures() const { return failures_; }

private:
    TSystemDataManager* manager_;
    int failures_ = 0;
};

}  // namespace tarvelo
