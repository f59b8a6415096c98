// The business chart: its data file, the scaling of its values and the
// drawing of the frame, the bar chart and the line chart.
#pragma once

#include <array>
#include <string>

// Limits of the chart tables.
constexpr int chart_max_bars = 40;
constexpr int chart_max_values = 40;
constexpr int chart_headline_length = 78;
constexpr int chart_count_length = 8;
constexpr int chart_label_length = 18;
constexpr int chart_value_length = 12;
// The value axis has steps up to 1 000 000, so ten steps reach this far.
constexpr double chart_value_limit = 10000000.0;

extern std::string headline1;
extern std::string headline2;
extern int max_bars;
extern int values_readed;
extern int mode;
extern std::array<float, chart_max_values> values;
extern std::array<std::string, chart_max_values> text_values;
extern std::array<std::string, chart_max_bars> bottom_line;
extern int MaxColors, MaxX, MaxY;
extern int GraphDriver, GraphMode, ErrorCode;

// Why read_chart_file refused a file (German, code page 437).
extern std::string chart_refusal;

// Reads the chart data file into the globals above. 0, -1 when the file
// cannot be opened, -2 when it breaks the limits (reason in chart_refusal).
int read_chart_file(const std::string& name);

// Scales the first max_bars values in place to heights in axis steps (0 to
// 10) and returns the step of the value axis.
long scale_values();

// The chart's own view port and measures, set by draw_frame.
struct chart_layout_type {
  int W, H;  // width and height of the chart view port
  int f;     // distance of the axes from the view port's edges
  int b;     // bar width
  int t;     // distance of the value ticks
};
extern chart_layout_type chart_layout;

// Height on screen of a scaled value.
int value_y(float v);

// Headlines, frame and axes with the value axis in steps of `step`.
// grOk, or the error of a text style that could not be set.
int draw_frame(long step);
void draw_bar_chart();
void draw_line_chart();
