#pragma once

#include "interaction/UserPrompt.h"
#include "store/StoreError.h"

// Tells the user why the catalogue refused what they asked for: what could not
// be done and the engine's reason. A file held by another program gets its one
// message, which says to try again later; nothing was written.
inline void NoticeStoreError(UserPrompt &prompt, const QString &what, const StoreError &error)
{
    if (dynamic_cast<const CatalogueBusyError *>(&error))
        prompt.notice(CatalogueBusyMessage, Titles::App, UserPrompt::Icon::Exclamation);
    else
        prompt.notice(what + QLatin1Char('\r') + error.message(), Titles::App, UserPrompt::Icon::Critical);
}
