// What the message files ask of the floors above them when a file is
// missing. Start-up sets every entry (install_hooks in frame/); an unset
// entry does nothing.
#pragma once

struct TextsHooks {
  // The error box with an error text and help number.
  int (*report_error)(int number, int help) = nullptr;
  // A short notice of message `number` on the bottom line.
  void (*report_alert)(int number) = nullptr;
  // The language changed: what was built from the old texts is built anew.
  void (*language_changed)() = nullptr;
};
extern TextsHooks texts_hooks;
