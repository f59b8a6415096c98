/*
 * Cell widths in page units: 720 / 10 gives 72, wide 144.
 */
#include "paper/page.h"

namespace paper {

double cell_width(const font& f) { return units_per_inch / f.pitch * (f.wide ? 2 : 1); }

double text_run::advance() const { return cell_width(font); }

}  // namespace paper
