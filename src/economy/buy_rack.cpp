/*
 * Sells racks in sequence from a single station that travels between them. Complete handles a
 * purchase and Load a restored game; both set _level before they reach CheckRacks, which uses it
 * to choose the next stop and to decide whether upgrade stations show. The move itself runs in
 * tween callbacks, so it finishes after CheckRacks has returned.
 */
#include "economy/buy_rack.h"

#include <algorithm>

#include "persistence/binary_saving_system.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(BuyRack) {
  type.Field("racks", &BuyRack::racks)
      .Field("money", &BuyRack::money, &PurchaseStation::ValidPrices, "a non-empty list of prices from 0 up")
      .Field<Ref<TextLabel>>("moneyText", &BuyRack::moneyText)
      .Field<float>("waitingTime", &BuyRack::waitingTime, &PurchaseStation::ValidWaitingTime,
                    "a number of seconds above 0")
      .Field<Ref<Image>>("imageLoading", &BuyRack::imageLoading)
      .Field("rabotManager", &BuyRack::rabotManager)
      .Field("saveLoad", &BuyRack::saveLoad)
      .Field("tutorial", &BuyRack::tutorial)
      .State("_isBuy", [](const BuyRack &s) { return s.IsBuy(); })
      .State("_time", [](const BuyRack &s) { return s.PayInTime(); })
      .State("_moneyValue", [](const BuyRack &s) { return s.MoneyShown(); })
      .State("Level", [](const BuyRack &s) { return s.Level(); });
}

namespace {
constexpr float kMoveSeconds = 0.3f;  // the shrink, and the grow at the next rack
constexpr int kUpgradesFrom = 3;      // racks bought before upgrade stations show
}  // namespace

// With a save file present the setup is left to Load, which ends in the same UpdateFill and
// CheckRacks. Doing both would start two moves of the station.
void BuyRack::OnCreate() {
  // The save coordinator restores a saved game before the first frame.
  if (saveLoad && GetWorld().GetDataFolder().Exists(BinarySavingSystem::kFileName)) return;
  UpdateFill();
  UpdateText();
  CheckRacks();
}

bool BuyRack::MayStart() const {
  const Tutorial *t = tutorial.Get();
  return !(t && t->Tutor() && t->CurrentAction() != 0);
}

void BuyRack::Complete(Wallet &wallet, int price) {
  wallet.Buy(price);
  // Counted before Buy, because CheckRacks picks the next rack by _level. The save comes last,
  // when the rack is on and the robot manager has been asked.
  ++_level;
  if (_level == 3 || _level == 4)
    if (Tutorial *t = tutorial.Get()) t->AddCurrentAction();
  Buy();
  if (RabotManager *manager = rabotManager.Get()) manager->CheckRobots();
  if (PlayerDataSaveLoad *save = saveLoad.Get()) save->SaveGame();
}

// Picks the rack by its inactive state, not by _level. When no inactive rack is left, the station
// does not move and OnBuy is not raised.
void BuyRack::Buy() {
  for (const Ref<Rack> &ref : racks) {
    Rack *rack = ref.Get();
    if (!rack || rack->GetObject().ActiveSelf()) continue;
    rack->GetObject().SetActive(true);
    // Has to precede CheckRacks, which shows the upgrade stations from level 3 on. At the third
    // purchase the new rack's station is hidden here and shown again right after; the reverse
    // order would leave it hidden.
    rack->DeactivateUpgrade();
    CheckRacks();
    OnBuy.Raise();
    return;
  }
}

void BuyRack::Load(int level) {
  // Keeps the indexing below within the list: with five racks, a level of 7 becomes 5 and a
  // negative one becomes 0.
  _level = std::clamp(level, 0, static_cast<int>(racks.size()));
  for (int i = 0; i < _level; ++i) {
    UpdateText();
    if (Rack *rack = racks[static_cast<size_t>(i)].Get()) {
      rack->GetObject().SetActive(true);
      rack->DeactivateUpgrade();
    }
    if (RabotManager *manager = rabotManager.Get()) manager->CheckRobots();
  }
  UpdateFill();
  CheckRacks();
}

void BuyRack::CheckRacks() {
  Object &station = GetObject();
  if (!_startScaleTaken) {
    _startScale = station.LocalScale();
    _startScaleTaken = true;
  }
  // Copied for the callback, so this move goes to the rack it was started for even if _level rises
  // during the shrink. With five racks, level 2 leads to racks[2], and level 5 switches the
  // station off.
  const int level = _level;
  Ref<BuyRack> self = this;
  GetWorld().GetTweens().Scale(
      station, Vec3{0.0f}, {.duration = kMoveSeconds, .onComplete = [self, level] {
                              BuyRack *s = self.Get();
                              if (!s) return;
                              Object &o = s->GetObject();
                              if (level >= static_cast<int>(s->racks.size())) {
                                o.SetActive(false);  // every rack is sold
                                return;
                              }
                              const Rack *next = s->racks[static_cast<size_t>(level)].Get();
                              // The jump happens at scale zero, so it is not seen. Without a rack
                              // or a BuyPoint the station grows back where it stood.
                              if (next && next->BuyPoint) o.SetPosition(next->BuyPoint->Position());
                              s->UpdateText();
                              s->GetWorld().GetTweens().Scale(o, s->_startScale, {.duration = kMoveSeconds});
                            }});
  // Runs at once, without waiting for the tween, and also covers racks not bought yet.
  if (_level >= kUpgradesFrom)
    for (const Ref<Rack> &rack : racks)
      if (Rack *r = rack.Get()) r->ActivateUpgrade();
}

}  // namespace sr
