// OLBRIX's readers need an installation and the program state around them:
// a copy of the demo installation as working directory, the headless
// screen, every subsystem at its start and errors written as lines to
// standard error (batch mode), before each input.
#pragma once

#include <filesystem>

#include "alerts/alerts.h"
#include "common/common_hooks.h"
#include "common/file_helpers.h"
#include "common/memory_account.h"
#include "dialogs/dialogs_state.h"
#include "external/run_program.h"
#include "formgen/formgen_state.h"
#include "frame/defaults.h"
#include "frame/install_hooks.h"
#include "frame/startup.h"
#include "fuzz_support.h"
#include "platform/headless_backend.h"
#include "printing/print_output.h"
#include "printing/printing_state.h"
#include "screen/text_screen.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace fuzz {

// The demo installation (without its tools) copied into the private
// directory, which becomes the working directory. Once.
inline void olbrix_installation() {
  static const bool done = [] {
    namespace fs = std::filesystem;
    const fs::path dir = private_dir();
    for (const auto& item : fs::directory_iterator(VOQ_DEMO_DIR)) {
      if (item.path().filename() == "tools") continue;
      fs::copy(item.path(), dir / item.path().filename(),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove(dir / "MELDUNG" / "ERRORS.IDX");
    fs::current_path(dir);
    return true;
  }();
  (void)done;
}

// Before each input. With `read_texts` the messages, titles and the
// defaults file of the installation are read as the start-up reads them.
inline void olbrix_fresh(bool read_texts = true) {
  olbrix_installation();
  headless_start();
  screen_attach();
  reset_all_state();
  change_graphic(2);
  batch_mode = 1;
  if (!read_texts) return;
  init_language();
  init_messages();
  init_headlines();
  init_formgen_messages();
  read_formgen_defaults();
}

}  // namespace fuzz
