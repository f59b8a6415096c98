// The state of the alerts and help and their hooks, in one place so that
// tests can put the state back at once.
#include "alerts/alerts_state.h"

#include "alerts/alerts.h"
#include "alerts/alerts_hooks.h"

AlertsState alerts_state;

AlertsHooks alerts_hooks;

void reset_alerts_state() { alerts_state = {}; }
