/*
 * Hands the world's log to the publisher SDK when the component is created.
 */
#include "player/game_manager.h"

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(GameManager) { (void)type; }

void GameManager::OnCreate() { GetWorld().GetPublisherSdk().Initialize(GetWorld().GetLog()); }

}  // namespace sr
