#pragma once
// A small world for the purchase stations: the player (a kinematic body
// with a Wallet) and stations with their trigger volume, price label and
// progress image, driven through physics at a fixed 1/60 s a frame.
#include <string>
#include <vector>

#include "economy/purchase_station.h"
#include "economy/wallet.h"
#include "platform/box_collider.h"
#include "platform/image.h"
#include "platform/rigid_body.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr::testing {

struct StationWorld {
  World world;
  Object *player = nullptr;
  Wallet *wallet = nullptr;
  const Vec3 away{-20.0f, 0.0f, 0.0f};

  StationWorld() {
    player = &world.CreateObject("Player");
    player->SetPosition(away);
    player->Add<RigidBody>().isKinematic = true;
    player->Add<BoxCollider>().size = {0.4f, 1.0f, 0.4f};
    wallet = &player->Add<Wallet>();
  }

  // A station object at `at` with a 1 x 1 x 1 trigger volume, a price label
  // and a progress image (children), and the station component T, whose
  // fields `setup` fills in before the object comes on.
  template <class T, class Setup>
  T &MakeStation(const std::string &name, Vec3 at, Setup setup, Object *parent = nullptr) {
    Object &o = world.CreateObject(name, parent);
    o.SetActive(false);
    o.SetPosition(at);
    auto &volume = o.Add<BoxCollider>();
    volume.isTrigger = true;
    T &station = o.Add<T>();
    station.moneyText = &world.CreateObject("Price", &o).Add<TextLabel>();
    station.imageLoading = &world.CreateObject("Progress", &o).Add<Image>();
    station.imageLoading->SetFillAmount(1.0f);  // the scene may leave it full; the station empties it
    setup(station);
    o.SetActive(true);
    return station;
  }

  void Frames(int n) { RunFrames(world, n); }
  void Run(float seconds) { RunSeconds(world, seconds); }
  // Two frames: a frame of 1/60 s does not always hold a physics step.
  void StepOnto(const Object &station) {
    player->SetPosition(station.Position());
    Frames(2);
  }
  void StepOff() {
    player->SetPosition(away);
    Frames(2);
  }
  // Walks in, stays until the purchase is through (up to 1 s of waiting
  // time), walks out and waits for the station's tweens.
  void Purchase(const Object &station) {
    StepOnto(station);
    Run(1.6f);
    StepOff();
    Run(0.7f);
  }
};

inline std::string Label(const PurchaseStation &s) { return s.moneyText->text; }
inline float Fill(const PurchaseStation &s) { return s.imageLoading->FillAmount(); }

}  // namespace sr::testing
