/*
 * Holds the one dialogs slot for the whole program, created on first use.
 */
#include "UserDialogs.h"

namespace belvor {

ServiceSlot<UserDialogs>& userDialogs() {
    static ServiceSlot<UserDialogs> slot;
    return slot;
}

} // namespace belvor
