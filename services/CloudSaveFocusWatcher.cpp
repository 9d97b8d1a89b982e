/*
 * Passes each focus change to the callback, if one is set.
 */
#include "services/CloudSaveFocusWatcher.h"

namespace svc {

void CloudSaveFocusWatcher::OnApplicationFocus(bool focused) {
    if (onFocus) onFocus(focused);
}

}  // namespace svc
