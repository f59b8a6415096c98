// The messages of every way of starting. In a file of their own, so that the
// export and the record operations need nothing of the command line.
#include <string>
#include <string_view>

#include "console/console.h"
#include "mervil/mervil.h"

void mervil_report(const std::string& text, const std::string& after) {
  put_bell_message("\n" + text + " !\n" + (after.empty() ? std::string() : after + "\n") + "\n");
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
