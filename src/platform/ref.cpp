/*
 * Copies a Ref's target, re-aiming it during a template copy. A queued fixup stores this Ref's
 * address, so the Ref must stay put until then.
 */
#include "platform/ref.h"

namespace sr {

RefTarget::RefTarget(const RefTarget& other) : target_(other.target_), alive_(other.alive_) {
  CopyContext* ctx = CopyContext::current;
  if (!ctx || !target_) return;
  if (!ctx->Inside(target_)) return;
  if (Tracked* copy = ctx->Find(target_)) {
    Aim(copy);
  } else {
    ctx->fixups.push_back(
        {this, target_, [](void* ref, Tracked* copy) { static_cast<RefTarget*>(ref)->Aim(copy); }});
  }
}

}  // namespace sr
