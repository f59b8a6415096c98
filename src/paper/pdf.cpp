#include "paper/pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cstring>
#include <map>
#include <utility>

#include "common/cp437.h"

namespace paper {
namespace {

constexpr const char* family = "DejaVu Sans Mono";
constexpr double units_per_point = units_per_inch / 72.0;

double points(double units) { return units / units_per_point; }

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The four faces of the family, found through fontconfig. A match is only
// taken when it really is the family in the asked weight and slant: a
// substitute would have other widths and a regular face drawn for bold
// would hide the emphasis.
struct faces {
  std::array<cairo_font_face_t*, 4> face{};  // index: bold + 2 * italic
  double advance = 0.6;                       // em of one cell of the face

  ~faces() {
    for (auto* f : face)
      if (f != nullptr) cairo_font_face_destroy(f);
  }

  bool load(std::string& why) {
    static const char* names[] = {"normal", "fett", "kursiv", "fett kursiv"};
    for (int i = 0; i < 4; ++i) {
      const bool bold = i & 1, italic = i & 2;
      FcPattern* want = FcPatternCreate();
      FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
      FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(want, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
      FcConfigSubstitute(nullptr, want, FcMatchPattern);
      FcDefaultSubstitute(want);
      FcResult result = FcResultNoMatch;
      FcPattern* got = FcFontMatch(nullptr, want, &result);
      FcPatternDestroy(want);
      FcChar8* got_family = nullptr;
      int weight = 0, slant = 0;
      const bool fits = got != nullptr && FcPatternGetString(got, FC_FAMILY, 0, &got_family) == FcResultMatch &&
                        std::strcmp(reinterpret_cast<const char*>(got_family), family) == 0 &&
                        FcPatternGetInteger(got, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                        FcPatternGetInteger(got, FC_SLANT, 0, &slant) == FcResultMatch &&
                        (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic;
      if (fits) face[i] = cairo_ft_font_face_create_for_pattern(got);
      if (got != nullptr) FcPatternDestroy(got);
      if (!fits) {
        why = std::string("Schrift ") + family + " " + names[i] + " nicht installiert";
        return false;
      }
      if (cairo_font_face_status(face[i]) != CAIRO_STATUS_SUCCESS) {
        why = std::string("Schrift ") + family + ": " + cairo_status_to_string(cairo_font_face_status(face[i]));
        return false;
      }
    }
    // The cell of the face, from a glyph every monospaced face has, measured
    // large and unhinted: hinted metrics would round it to whole units.
    cairo_matrix_t large, identity;
    cairo_matrix_init_scale(&large, 1000, 1000);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face[0], &large, &identity, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled, "M", &extents);
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS && extents.x_advance > 0)
      advance = extents.x_advance / 1000;
    cairo_scaled_font_destroy(scaled);
    return true;
  }
};

// The glyph of each character in one face, 0 for a character the face lacks.
class glyph_map {
 public:
  unsigned long glyph(cairo_scaled_font_t* font, char32_t ch) {
    auto [it, fresh] = glyphs_.try_emplace(ch, 0);
    if (fresh) {
      if (FT_Face ft = cairo_ft_scaled_font_lock_face(font)) {
        it->second = FT_Get_Char_Index(ft, ch);
        cairo_ft_scaled_font_unlock_face(font);
      }
    }
    return it->second;
  }

 private:
  std::map<char32_t, unsigned long> glyphs_;
};

struct renderer {
  cairo_t* cr;
  const faces& fonts;
  std::array<glyph_map, 4> maps;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string text;

  void draw(const text_run& run) {
    const font& f = run.font;
    const int which = (f.bold ? 1 : 0) + (f.italic ? 2 : 0);
    const double cell = points(cell_width(f));
    // Horizontally the glyph fills the cell (so a wide one is twice as wide);
    // a super- or subscript one shrinks as much across as it does in height.
    double across = cell / fonts.advance;
    if (f.position != script::normal) across *= f.size / 12;
    const double x = points(run.x);
    double baseline = points(run.y);
    if (f.position == script::superscript) baseline -= f.size * 0.5;
    if (f.position == script::subscript) baseline += f.size * 0.25;

    cairo_set_font_face(cr, fonts.face[which]);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, across, f.size);
    cairo_set_font_matrix(cr, &size);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);

    glyphs.clear();
    clusters.clear();
    text.clear();
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const char32_t ch = run.text[i];
      if (ch == U' ') continue;
      const unsigned long index = maps[which].glyph(scaled, ch);
      if (index == 0) continue;  // the face lacks it: an empty cell, the rest stays put
      const std::size_t before = text.size();
      append_utf8(text, ch);
      glyphs.push_back({index, x + static_cast<double>(i) * cell, baseline});
      clusters.push_back({static_cast<int>(text.size() - before), 1});
    }
    if (!glyphs.empty())
      cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                             static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                             cairo_text_cluster_flags_t(0));

    if (f.underline && !run.text.empty()) {
      cairo_set_line_width(cr, f.bold ? 0.9 : 0.6);
      const double under = baseline + f.size * 0.15;
      cairo_move_to(cr, x, under);
      cairo_line_to(cr, x + static_cast<double>(run.text.size()) * cell, under);
      cairo_stroke(cr);
    }
  }
};

}  // namespace

int render_pdf(const std::vector<page>& pages, std::string& pdf, std::string& why) {
  faces fonts;
  if (!fonts.load(why)) return -1;

  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_to_string, &pdf, points(page_width), points(page_height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  renderer r{cr, fonts, {}, {}, {}, {}};
  const std::vector<page> blank(1);
  for (const page& p : pages.empty() ? blank : pages) {
    for (const text_run& run : p.runs) r.draw(run);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    why = std::string("PDF nicht erzeugt: ") + cairo_status_to_string(status);
    pdf.clear();
    return -1;
  }
  return 0;
}

}  // namespace paper
