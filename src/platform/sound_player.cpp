/*
 * Plays a fixed bank of sounds under a voice limit and one shared gain. The constructor derives
 * that gain from the loudest overlap the gaps and voices allow, and Play refuses any start that
 * would break those same limits. SetDevice loads the whole bank and forgets the voices of the
 * former device.
 */
#include "platform/sound_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sr {

SoundPlayer::SoundPlayer(std::vector<Sound> sounds, Settings settings)
    : sounds_(std::move(sounds)), settings_(settings), started_(sounds_.size(), -1.0) {
  // The floor of one voice comes first because WorstOverlap reads it.
  settings_.voices = std::max(1, settings_.voices);
  const float worst = WorstOverlap();
  gain_ = worst > 1.0f ? 1.0f / worst : 1.0f;
}

float SoundPlayer::WorstOverlap() const {
  // Each sound may overlap itself as often as its gap fits into its length;
  // the voices go to the loudest first. (A handful of sounds: picking the
  // loudest left each time is plenty, and smaller than a sort.)
  std::vector<bool> used(sounds_.size(), false);
  float sum = 0.0f;
  int left = settings_.voices;
  while (left > 0) {
    int loudest = -1;
    float loudness = -1.0f;
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
      const float l = sounds_[i].clip.Peak() * std::clamp(sounds_[i].level, 0.0f, 1.0f);
      if (!used[i] && l > loudness) {
        loudest = static_cast<int>(i);
        loudness = l;
      }
    }
    if (loudest < 0) break;
    const Sound& s = sounds_[static_cast<std::size_t>(loudest)];
    used[static_cast<std::size_t>(loudest)] = true;
    // A clip of 0.09 s with a gap of 0.06 s gives ceil(1.5) = 2 copies; at peak 0.9 and level 1
    // they sum to 1.8, so alone in the bank it makes the gain about 0.56. Without a gap, one sound
    // may take every voice left.
    const int copies = s.gap > 0.0 ? static_cast<int>(std::ceil(s.clip.Seconds() / s.gap)) : left;
    const int n = std::min(left, std::max(1, copies));
    sum += static_cast<float>(n) * loudness;
    left -= n;
  }
  return sum;
}

int SoundPlayer::Sounding(double now) const {
  return static_cast<int>(std::count_if(ends_.begin(), ends_.end(), [now](double end) { return end > now; }));
}

void SoundPlayer::SetDevice(AudioDevice* device) {
  device_ = device ? device : &silent_;
  for (std::size_t i = 0; i < sounds_.size(); ++i) device_->Load(static_cast<int>(i), sounds_[i].clip);
  ends_.clear();
  played_ = 0;
}

bool SoundPlayer::Play(int sound, double now) {
  if (!enabled_ || sound < 0 || static_cast<std::size_t>(sound) >= sounds_.size()) return false;
  const Sound& s = sounds_[static_cast<std::size_t>(sound)];
  double& last = started_[static_cast<std::size_t>(sound)];
  if (last >= 0.0 && now - last < s.gap) return false;
  // Ended voices leave before the count, or they would keep blocking new sounds.
  std::erase_if(ends_, [now](double end) { return end <= now; });
  if (static_cast<int>(ends_.size()) >= settings_.voices) return false;
  // Set after both refusals, so a dropped play does not restart the gap.
  last = now;
  ends_.push_back(now + s.clip.Seconds());
  device_->Play(sound, gain_ * std::clamp(s.level, 0.0f, 1.0f));
  ++played_;
  return true;
}

}  // namespace sr
