#include "render/adaptive_resolution.h"

#include <algorithm>

namespace sr::render {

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
    ratio_ = device_ratio_;
    steps_ = 0;
  }
  StartWindow(true);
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
  if (!slow || ratio_ <= floor_) {
    StartWindow(false);
    return false;
  }
  ratio_ = std::max(floor_, ratio_ * settings_.step);
  ++steps_;
  StartWindow(true);
  return true;
}

}  // namespace sr::render
