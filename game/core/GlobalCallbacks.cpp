/*
 * Empties the listed channels by forwarding to the delegate registry.
 */
#include "game/core/GlobalCallbacks.h"

void GlobalCallbacks::UnregisterAll() { CallbackGenerics::CallbacksHolder::UnregisterAllDelegates(); }
