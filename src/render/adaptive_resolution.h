#pragma once
// AdaptiveResolution: the share of the device's pixels the page draws. A
// device that cannot hold the display's frame rate at full resolution (a
// software renderer, an old phone at pixel ratio 3) draws fewer until it
// can, but never fewer than a floor that keeps the labels crisp.
//
// What it keeps is a budget of pixels a frame (a frame's cost grows with its
// pixels): none at first; a measured window below the target rate cuts it
// to what that window would have needed to hold the display's rate (its
// pixels times measured over display rate, a little under), by one small
// step at least and one big step at most. The drawing ratio is the one that
// fits the budget on the canvas's CSS area, between the floor and the
// device's, so a resize or a turn of the screen gets its ratio at once, for
// the same budget. The budget never grows within a run: a device that was
// too slow once is likely to be again, and a picture that keeps changing its
// sharpness is worse than one a little soft. So it settles, in a step or two.
//
// Rules:
// - Measurements start after a warm-up (the first frames pay for loading
//   and compiling) and again after every change and every pause.
// - A window whose frames include a stall (one frame longer than
//   `stall_seconds`: a tab switch, a debugger, a garbage collection) is
//   thrown away instead of counted.
// - The ratio is the device pixel ratio at first, and stays within
//   [min(floor, device), device].
//
//   AdaptiveResolution resolution(devicePixelRatio);
//   each frame: resolution.Frame(seconds_since_last);
//   resolution.SetArea(css_width, css_height);
//   resize the canvas to css size * resolution.Ratio();
//   back from the background: resolution.Restart();

namespace sr::render {

struct AdaptiveResolutionSettings {
  double floor = 1.5;            // pixels per CSS pixel, lowest ever used
  double display_fps = 60.0;     // the rate a budget is cut to hold
  double target_fps = 57.0;      // below this over a window, cut the budget
  double margin = 0.9;           // a cut aims this far under the display's rate
  double smallest_cut = 0.85;    // a cut keeps at most this share of the pixels
  double largest_cut = 0.5;      // and at least this share
  double window_seconds = 0.5;   // length of one measurement
  double warm_up_seconds = 0.3;  // before the first, and after each change
  double stall_seconds = 0.25;   // a longer frame voids the window
};

class AdaptiveResolution {
 public:
  explicit AdaptiveResolution(double device_ratio, AdaptiveResolutionSettings settings = {});

  // One frame took `seconds` (wall time since the previous one). True when
  // the ratio changed with it.
  bool Frame(double seconds);
  // The canvas's size in CSS pixels (a resize, a turn of the screen). True
  // when the ratio changed with it.
  bool SetArea(double css_width, double css_height);
  // Starts measuring afresh, after the warm-up (the page was hidden).
  void Restart();
  // Fixes the ratio at the device's (?adapt=0, tests that need exact sizes).
  void SetEnabled(bool enabled);

  double Ratio() const { return ratio_; }
  double Floor() const { return floor_; }
  int Steps() const { return steps_; }
  // Device pixels a frame may draw; 0 while there is no limit.
  double Budget() const { return budget_; }
  // Frames per second over the last full window, 0 before the first.
  double MeasuredFps() const { return measured_fps_; }

 private:
  void StartWindow(bool warm_up);
  // The ratio for the budget and the area; true when it changed.
  bool Refit();

  AdaptiveResolutionSettings settings_;
  double device_ratio_;
  double floor_;
  double ratio_;
  double area_ = 0.0;    // CSS pixels
  double budget_ = 0.0;  // device pixels a frame, 0: no limit
  bool enabled_ = true;
  int steps_ = 0;
  double measured_fps_ = 0.0;
  double warm_up_left_ = 0.0;
  double window_time_ = 0.0;
  long window_frames_ = 0;
};

}  // namespace sr::render
