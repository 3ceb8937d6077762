#include "goods/carried_stack.h"

#include "platform/box_collider.h"

namespace sr {

float BoxHeight(const Object& box) {
  const BoxCollider* c = box.Get<BoxCollider>();
  return c ? c->size.y : 0.0f;
}

float HeightBelowTop(const Object& anchor) {
  float height = 0.0f;
  for (int i = 0; i + 1 < anchor.ChildCount(); ++i) height += BoxHeight(*anchor.Child(i));
  return height;
}

void LayOutStack(Object& anchor, Ref<Object>& below) {
  for (int i = 0; i < anchor.ChildCount(); ++i) {
    Object& child = *anchor.Child(i);
    if (i == 0) {
      child.SetPosition(anchor.Position());
    } else {
      child.SetPosition(below->Position());
      child.SetLocalPosition(child.LocalPosition() + kUp * BoxHeight(*below));
    }
    below = &child;
    child.SetLocalRotation(Identity());
  }
}

}  // namespace sr
