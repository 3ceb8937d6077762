#pragma once
// AdaptiveResolution: the share of the device's pixels the page draws. A
// device that cannot hold the display's frame rate at full resolution (a
// software renderer, an old phone at pixel ratio 3) is stepped down, one step
// per measured second, until it can, but never below a floor that keeps the
// labels crisp. It never steps back up within a run: a device that was too
// slow once is likely to be again, and a picture that keeps changing its
// sharpness is worse than one a little soft.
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
//   each frame: if (resolution.Frame(seconds_since_last)) resize the canvas
//   to css size * resolution.Ratio();
//   back from the background: resolution.Restart();

namespace sr::render {

struct AdaptiveResolutionSettings {
  double floor = 1.5;            // pixels per CSS pixel, lowest ever used
  double step = 0.8;             // each step multiplies the ratio by this
  double target_fps = 50.0;      // below this over a window, step down
  double window_seconds = 1.0;   // length of one measurement
  double warm_up_seconds = 1.0;  // before the first, and after each change
  double stall_seconds = 0.25;   // a longer frame voids the window
};

class AdaptiveResolution {
 public:
  explicit AdaptiveResolution(double device_ratio, AdaptiveResolutionSettings settings = {});

  // One frame took `seconds` (wall time since the previous one). True when
  // the ratio changed with it.
  bool Frame(double seconds);
  // Starts measuring afresh, after the warm-up (the page was hidden).
  void Restart();
  // Fixes the ratio at the device's (?adapt=0, tests that need exact sizes).
  void SetEnabled(bool enabled);

  double Ratio() const { return ratio_; }
  double Floor() const { return floor_; }
  int Steps() const { return steps_; }
  // Frames per second over the last full window, 0 before the first.
  double MeasuredFps() const { return measured_fps_; }

 private:
  void StartWindow(bool warm_up);

  AdaptiveResolutionSettings settings_;
  double device_ratio_;
  double floor_;
  double ratio_;
  bool enabled_ = true;
  int steps_ = 0;
  double measured_fps_ = 0.0;
  double warm_up_left_ = 0.0;
  double window_time_ = 0.0;
  long window_frames_ = 0;
};

}  // namespace sr::render
