// The settings floor's state and its hooks, defined in one place so that
// tests can put the state back at once.
#include "settings/settings_state.h"

#include "settings/settings.h"
#include "settings/settings_hooks.h"

SettingsState settings_state;

SettingsHooks settings_hooks;

void reset_settings_state() { settings_state = {}; }
