/*
 * Counts frames over a window and, when the rate is too low, cuts a pixel budget that Refit turns
 * into a ratio. Frame, SetArea and SetEnabled all go through Refit, which restarts the warm-up
 * whenever the ratio changes.
 */
#include "render/adaptive_resolution.h"

#include <algorithm>
#include <cmath>

namespace sr::render {

// floor_ and ratio_ are initialised from device_ratio_, so it must stay declared before them. On a
// device at ratio 1 the default floor drops to 1 and nothing is ever cut.
AdaptiveResolution::AdaptiveResolution(double device_ratio, AdaptiveResolutionSettings settings)
    : settings_(settings),
      device_ratio_(std::max(device_ratio, 0.01)),
      floor_(std::min(settings.floor, device_ratio_)),
      ratio_(device_ratio_) {
  StartWindow(true);
}

void AdaptiveResolution::StartWindow(bool warm_up) {
  if (warm_up) warm_up_left_ = settings_.warm_up_seconds;
  window_time_ = 0.0;
  window_frames_ = 0;
}

void AdaptiveResolution::Restart() { StartWindow(true); }

void AdaptiveResolution::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    budget_ = 0.0;
    steps_ = 0;
  }
  // May change the ratio without reporting it, so callers need to read Ratio() afterwards.
  Refit();
  StartWindow(true);
}

bool AdaptiveResolution::SetArea(double css_width, double css_height) {
  const double area = std::max(css_width, 0.0) * std::max(css_height, 0.0);
  if (area == area_) return false;
  area_ = area;
  StartWindow(true);  // frames of the old size say nothing of the new
  return Refit();
}

bool AdaptiveResolution::Refit() {
  double ratio = device_ratio_;
  if (enabled_ && budget_ > 0.0 && area_ > 0.0)
    ratio = std::clamp(std::sqrt(budget_ / area_), floor_, device_ratio_);
  if (ratio == ratio_) return false;
  ratio_ = ratio;
  StartWindow(true);
  return true;
}

bool AdaptiveResolution::Frame(double seconds) {
  if (!enabled_ || seconds <= 0.0) return false;
  if (seconds > settings_.stall_seconds) {
    StartWindow(false);
    return false;
  }
  if (warm_up_left_ > 0.0) {
    warm_up_left_ -= seconds;
    return false;
  }
  window_time_ += seconds;
  ++window_frames_;
  if (window_time_ < settings_.window_seconds) return false;
  measured_fps_ = static_cast<double>(window_frames_) / window_time_;
  const bool slow = measured_fps_ < settings_.target_fps;
  if (!slow || ratio_ <= floor_ || area_ <= 0.0) {
    StartWindow(false);
    return false;
  }
  // The pixels that would have held the display's rate, a little under.
  const double share = std::clamp(settings_.margin * measured_fps_ / settings_.display_fps,
                                  settings_.largest_cut, settings_.smallest_cut);
  // At 30 fps with the default settings, 0.9 * 30 / 60 = 0.45 is raised to 0.5; ratio 3 over
  // 100000 CSS pixels then gives a budget of 450000, and Refit sets the ratio to about 2.12.
  budget_ = area_ * ratio_ * ratio_ * share;
  if (!Refit()) {
    StartWindow(false);
    return false;
  }
  ++steps_;
  return true;
}

}  // namespace sr::render
