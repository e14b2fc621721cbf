#pragma once

#include "interaction/StoreNotice.h"
#include "interaction/UserPrompt.h"
#include "store/StoreError.h"

#include <utility>

// The one error boundary of a user action. Every model operation a view's slot
// reaches runs its body through here, so that a refusal of the catalogue
// becomes the Italian notice and never travels into Qt's event loop. Objects
// that hold a transaction have rolled it back while the exception unwound.
// Returns false when the body was stopped by an error.
template <typename Body>
bool GuardUserAction(UserPrompt &prompt, const QString &what, Body &&body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const StoreError &e) {
        NoticeStoreError(prompt, what, e);
        return false;
    }
}
