/*
 * Discards a box by sliding it to the bin's target and destroying it when the tween completes, and
 * passes the lid state to the animator if there is one.
 */
#include "goods/trashcan.h"

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(Trashcan) { type.Field("point", &Trashcan::point).Field("anim", &Trashcan::anim); }

void Trashcan::DropBox(Box& box) {
  Object& target = point ? *point : GetObject();
  Object& item = box.GetObject();
  item.SetParent(&target);
  World& world = GetWorld();
  // A Ref, since the box may already be destroyed when the tween completes.
  Ref<Object> gone = &item;
  world.GetTweens().Move(item, target.Position(), {.duration = 0.2f, .onComplete = [&world, gone] {
                                                     if (Object* o = gone.Get()) world.Destroy(*o);
                                                   }});
}

void Trashcan::SetOpen(bool open) {
  if (Animator* a = anim.Get()) a->SetBool("Open", open);
}

}  // namespace sr
