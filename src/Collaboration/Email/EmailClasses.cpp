/*
 * Registers the four e-mail object classes and then their actions with the framework; a static
 * flag makes every later call return without doing anything.
 */
#include "Collaboration/Email/EmailClasses.h"

#include "Collaboration/Email/Email.h"
#include "Collaboration/Email/EmailActions.h"
#include "Framework/Core/ObjectFactory.h"

namespace tarvelo {

void RegisterEmailClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSystemObjectClass<TEmail>();
    RegisterSystemObjectClass<TEmailDestinatario>();
    RegisterSystemObjectClass<TEmailAdjunto>();
    RegisterSystemObjectClass<TEmailConfig>();
    RegisterEmailActions();
}

}  // namespace tarvelo
