#pragma once
// The live state of a world as JSON, for designers, tests and bug reports:
// every scene object depth-first in scene order with its path, own active
// flag, whether it is active in the hierarchy and its world position, and
// each registered component with its scene fields and its public state,
// under their registered names.
//
//   {"time": 5.0, "frames": 300, "objects": [
//     {"path": "Shop/Player", "active": true, "activeInHierarchy": true,
//      "position": [1, 0, 2],
//      "components": [{"type": "Wallet", "fields": {"startMoney": 10},
//                      "state": {"MoneyValue": 10}}]}]}
#include "platform/codecs.h"
#include "platform/world.h"

namespace sr {

Json DumpState(const World& world);
// One component: {"type", "fields", "state"}; null if its type is not registered.
Json DumpComponent(const Component& c);

}  // namespace sr
