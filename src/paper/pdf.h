// The virtual printer's output: the pages as a PDF document, drawn with
// DejaVu Sans Mono (regular, bold, oblique, bold oblique) one character per
// cell at the run's pitch, so that columns stand exactly where the printer
// would have put them.
#pragma once

#include <string>
#include <vector>

#include "paper/page.h"

namespace paper {

// 0 and the document's bytes in `pdf`, or -1 and a short reason in `why`
// (a cairo error, a face of the font not installed). A job without pages
// gives one blank page: the sheet fed for it still comes out of the printer
// and the viewer has something to show.
int render_pdf(const std::vector<page>& pages, std::string& pdf, std::string& why);

}  // namespace paper
