/*
 * Keeps one shop live as a set of world, decor, view and input, and swaps the whole set when the
 * player changes shops. Start reaches Open directly or through OpenCurrentShop, which calls back
 * with a scene and data folder. Open replaces the live members only once the new world is built,
 * so a broken scene leaves them alone. SwitchShop parks the live set, then resumes a parked one or
 * opens a new one, and puts the old set back if anything fails. Frame only records a door's
 * request; the host collects it and makes the switch.
 */
#include "app/game_session.h"

#include <algorithm>

#include "economy/shop_finale.h"
#include "goods/rack.h"
#include "persistence/player_data_save_load.h"
#include "persistence/shop_stats.h"
#include "platform/data_folder.h"
#include "platform/object.h"
#include "platform/stored_settings.h"
#include "run/headless_run.h"
#include "run/shop_choice.h"
#include "scene/scene_loader.h"
#include "tutorial/tutorial.h"

namespace sr::app {

GameSession::GameSession() = default;
GameSession::~GameSession() {
  // The input and the view read the world; they go first.
  parked_.clear();
  bot_.reset();
  input_.reset();
  view_.reset();
  decor_.reset();
  world_.reset();
}

bool GameSession::Start(const SessionOptions& options, std::vector<std::string>& problems) {
  // Stored before anything opens: OpenShops and SwitchShop later work from the first shop's scene
  // and the root data folder, not from those of the shop being played.
  options_ = options;
  if (!options.currentShop) return Open(options, problems);
  const OpenedShop opened = OpenCurrentShop(
      options.dataDir, options.scene,
      [&](const std::string& scene, const std::string& dataDir, std::vector<std::string>& found) {
        // Changes a copy, so the scene and folder of the shop tried never reach options_.
        SessionOptions shop = options;
        shop.scene = scene;
        shop.dataDir = dataDir;
        return Open(shop, found);
      },
      problems);
  if (!opened.started) return false;
  shop_ = opened.shop;
  door_ = ShopDoor::Of(shop_);
  moved_ = DataFolder(options.dataDir).Exists(kCurrentShopFile);
  // The session did start, so the note goes to the new world's log instead of failing the call.
  if (!opened.note.empty()) world_->GetLog().Error(opened.note);
  return true;
}

bool GameSession::Open(const SessionOptions& options, std::vector<std::string>& problems) {
  SceneLoader loader(options.scene);
  if (!loader.ReadFile(options.scene)) {
    problems = loader.Problems();
    return false;
  }
  if (options.mark) options.mark("scene read");
  for (const SceneOverride& o : options.overrides) {
    std::string error;
    if (!loader.Apply(o, error)) {
      problems = {error};
      return false;
    }
  }
  // Read after the overrides have been applied. A seed given in the options then replaces the
  // scene's own.
  WorldSettings settings = loader.Settings();
  if (options.seed) settings.seed = *options.seed;
  settings.dataDir = options.dataDir;
  settings.locale = options.locale;
  // Built in a local pointer: if Build fails, the half-made world is dropped and world_ keeps what
  // it held.
  auto world = std::make_unique<World>(settings);
  if (!loader.Build(*world)) {
    problems = loader.Problems();
    return false;
  }
  world_ = std::move(world);
  // The order matters from here: view and decor are made from the world, and the input from the
  // view.
  view_ = std::make_unique<render::SceneView>(*world_);
  decor_ = std::make_unique<render::ShopDecor>(*world_);
  if (!options.moveHint.empty()) decor_->SetMoveHintText(options.moveHint);
  view_->SetDecor(decor_.get());
  ApplyEffects();
  input_ = std::make_unique<render::SceneInput>(*view_);
  if (options.makeBot) bot_ = options.makeBot();
  return true;
}

std::vector<int> GameSession::OpenShops() const {
  std::vector<int> open;
  for (int shop = 1; shop <= kShops; ++shop) {
    // A session over one shop lists shop_ alone, which stays 1 there because SwitchShop refuses to
    // move it.
    if (options_.currentShop ? ShopOpen(options_.dataDir, shop) : shop == shop_) open.push_back(shop);
  }
  return open;
}

GameSession::Parked GameSession::Park() {
  Parked parked{.shop = shop_,
                .world = std::move(world_),
                .decor = std::move(decor_),
                .view = std::move(view_),
                .input = std::move(input_),
                .door = std::move(door_)};
  // Moving from an optional leaves it holding a moved-from door, so it is emptied by hand;
  // otherwise Frame would go on updating that husk.
  door_.reset();
  return parked;
}

// Expects the live members to be empty, as they are after Park or an Open that failed. Over a live
// set, the first assignments would destroy the world while its view and input still stood.
void GameSession::Resume(Parked parked) {
  shop_ = parked.shop;
  world_ = std::move(parked.world);
  decor_ = std::move(parked.decor);
  view_ = std::move(parked.view);
  input_ = std::move(parked.input);
  door_ = std::move(parked.door);
  // Decor visibility and reduced motion belong to the session and may have changed while this shop
  // was parked, so both are applied again.
  ShowDecor(decor_shown_);
  ApplyEffects();
}

bool GameSession::SwitchShop(int shop, std::vector<std::string>& problems) {
  problems.clear();
  if (!Started()) {
    problems = {"no shop is played yet"};
    return false;
  }
  if (shop == shop_) return true;
  if (!options_.currentShop) {
    problems = {"this game plays one shop only (" + options_.scene + ")"};
    return false;
  }
  const std::string& root = options_.dataDir;
  if (shop < 1 || shop > kShops || !ShopOpen(root, shop)) {
    problems = {"shop " + std::to_string(shop) + " is not open"};
    return false;
  }
  input_->Reset();  // a finger held in the shop left lets go
  // Held here, outside parked_, until the switch is certain, so each failing path can hand it
  // straight back to Resume.
  Parked left = Park();
  const auto kept = std::find_if(parked_.begin(), parked_.end(),
                                 [&](const Parked& p) { return p.shop == shop; });
  if (kept != parked_.end()) {
    Parked back = std::move(*kept);
    parked_.erase(kept);
    Resume(std::move(back));
  } else {
    SessionOptions opened = options_;
    opened.scene = ShopScene(options_.scene, shop);
    opened.dataDir = ShopDataDir(root, shop);
    opened.mark = nullptr;
    if (!Open(opened, problems)) {
      Resume(std::move(left));
      return false;
    }
    shop_ = shop;
    door_ = ShopDoor::Of(shop);
  }
  // Written last, so the file names a shop only once that shop is live. If the write fails, the
  // shop just opened is parked rather than dropped, and a later try finds it in parked_.
  if (!SetCurrentShop(root, shop)) {
    problems = {DataFolder(root).PathOf(kCurrentShopFile) + ": cannot be written; shop " +
                std::to_string(left.shop) + " is played on"};
    parked_.push_back(Park());
    Resume(std::move(left));
    return false;
  }
  parked_.push_back(std::move(left));
  shopRequest_.reset();  // asked for in the shop left
  moved_ = true;
  return true;
}

std::optional<int> GameSession::TakeShopRequest() {
  const std::optional<int> request = shopRequest_;
  shopRequest_.reset();
  return request;
}

void GameSession::ResetProgress() {
  // Walks the object tree with an explicit stack instead of recursion. No object is skipped for
  // being switched off.
  std::vector<Object*> todo(world_->Roots().begin(), world_->Roots().end());
  while (!todo.empty()) {
    Object* object = todo.back();
    todo.pop_back();
    for (const auto& c : object->Components()) {
      if (auto* save = dynamic_cast<PlayerDataSaveLoad*>(c.get())) save->DeleteSave();
      if (auto* tutorial = dynamic_cast<Tutorial*>(c.get())) tutorial->DeleteSave();
      if (auto* rack = dynamic_cast<Rack*>(c.get())) rack->DeleteSave();
      if (auto* stats = dynamic_cast<ShopStats*>(c.get())) stats->DeleteSave();
      if (auto* finale = dynamic_cast<ShopFinale*>(c.get())) finale->DeleteSave();
    }
    todo.insert(todo.end(), object->Children().begin(), object->Children().end());
  }
}

void GameSession::SetReducedMotion(bool reduced) {
  reducedMotion_ = reduced;
  ApplyEffects();
}

void GameSession::ApplyEffects() {
  if (!decor_ || !world_) return;
  // Full effects need both conditions: with the setting at 1 and reduced motion asked for, they
  // are still turned down.
  decor_->SetEffects(!reducedMotion_ && world_->GetStoredSettings().Get(render::kEffectsSetting, 1) != 0);
}

void GameSession::ShowDecor(bool on) {
  decor_shown_ = on;
  // Off only detaches the decor from the view; the object lives on, so Frame can keep passing it
  // the door.
  if (view_) view_->SetDecor(on ? decor_.get() : nullptr);
}

void GameSession::Frame(float dt) {
  if (bot_) bot_->Feed(*world_, world_->Time());
  else input_->Feed(*world_, world_->Time());
  world_->Frame(dt);
  if (!door_) return;
  // Written only when the door reports a use, so a quiet frame does not wipe a request still
  // waiting.
  if (const std::optional<int> to = door_->Update(*world_)) shopRequest_ = to;
  const ShopDoor::Look& look = door_->GetLook();
  // A door leading to a higher number counts as new: from shop 1 to 2 it does, from 2 back to 1 it
  // does not.
  decor_->SetDoor({.shown = look.shown,
                   .position = look.position,
                   .label = look.label,
                   .fill = look.fill,
                   .new_shop = door_->LeadsTo() > shop_,
                   .been_there = moved_});
}

const render::DrawList& GameSession::Draw(glm::vec2 screen) {
  // Set before the overlay is taken below, so a resized screen gets the right ring in the same
  // frame.
  input_->Stick().SetRadius(StickRadius(screen));
  // The first seconds' wider view lasts as long as their hint.
  view_->SetOverview(decor_shown_ ? decor_->Moves().Shown() : 0.0f);
  return view_->Build(screen, input_->Stick().Overlay());
}

// A 390 by 844 screen gives 0.14 * 390 = 54.6 pixels, and the same when turned on its side.
float StickRadius(glm::vec2 screen) { return 0.14f * std::min(screen.x, screen.y); }

}  // namespace sr::app
