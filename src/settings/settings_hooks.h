// What the settings floor asks of the floors above it. Start-up sets every
// entry (install_hooks in frame/); an unset entry does nothing.
#pragma once

struct SettingsHooks {
  // Blanks the screen and shows the cursor again before the terminal is
  // given back (the screen floor owns the cells).
  void (*blank_screen)() = nullptr;
};
extern SettingsHooks settings_hooks;
