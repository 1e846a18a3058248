#pragma once
// Spanish in the texts of Qt's own dialogs and menus (file, input and message dialogs,
// the context menu of text fields), from the translations the setup script installs.

namespace tarvelo {

// Loads Qt's Spanish translations into the running application; false (and English
// texts) when they are not installed.
bool InstallQtTranslations();

}  // namespace tarvelo
