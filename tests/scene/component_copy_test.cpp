// Copies of components, as templates are copied: every registered field and
// state of every component reads in the copy as in its original, references
// into the copied tree aimed at the copy's own parts and all else the same
// value. Over the shop (its templates and its scene, as loaded and started)
// and over one fresh component of every registered type.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"
#include "scene/scene_loader.h"
#include "scene/state_dump.h"
#include "support/repo.h"

namespace sr {
namespace {

// `text` (a component's dump) with every path at or under `from` moved to `to`.
std::string Moved(std::string text, const std::string& from, const std::string& to) {
  for (const char* after : {"\"", "/"}) {
    const std::string a = "\"" + from + after, b = "\"" + to + after;
    for (size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size()))
      text.replace(at, a.size(), b);
  }
  return text;
}

// Compares `copy` with `original` component by component, down the tree;
// the registered types met go into `seen`.
void ExpectSameComponents(const Object& original, const Object& copy, const std::string& from,
                          const std::string& to, std::set<std::string>& seen) {
  ASSERT_EQ(copy.Components().size(), original.Components().size()) << original.Path();
  for (size_t i = 0; i < original.Components().size(); ++i) {
    const Json a = DumpComponent(*original.Components()[i]);
    const Json b = DumpComponent(*copy.Components()[i]);
    ASSERT_EQ(a.is_null(), b.is_null()) << original.Path();
    if (a.is_null()) continue;
    seen.insert(a["type"].get<std::string>());
    EXPECT_EQ(b["type"], a["type"]) << original.Path();
    for (const char* part : {"fields", "state"})
      EXPECT_EQ(b[part].dump(), Moved(a[part].dump(), from, to))
          << original.Path() << " " << a["type"].dump();
  }
  ASSERT_EQ(copy.Children().size(), original.Children().size()) << original.Path();
  for (size_t i = 0; i < original.Children().size(); ++i)
    ExpectSameComponents(*original.Children()[i], *copy.Children()[i], from, to, seen);
}

// Copies `original` under `holder` (inactive, so nothing runs on the copy)
// and compares the two.
void ExpectCopyMatches(World& world, const Object& original, Object& holder, std::set<std::string>& seen) {
  Object& copy = world.Instantiate(original, &holder);
  ExpectSameComponents(original, copy, original.Path(), copy.Path(), seen);
}

TEST(ComponentCopy, TheShopsTemplatesAndSceneCopyEveryFieldAndState) {
  SceneLoader loader{"shop.json"};
  ASSERT_TRUE(loader.ReadFile(testing::Asset("scenes/shop.json")));
  World world(loader.Settings());
  world.GetLog().SetQuiet(true);
  ASSERT_TRUE(loader.Build(world));
  for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60);  // started, customers on their way

  Object& holder = world.CreateObject("Copies");
  holder.SetActive(false);
  std::set<std::string> seen;
  const std::vector<Object*> templates = world.Templates();
  const std::vector<Object*> roots = world.Roots();
  for (const std::vector<Object*>* list : {&templates, &roots})
    for (const Object* original : *list)
      if (original != &holder) ExpectCopyMatches(world, *original, holder, seen);
  EXPECT_GE(seen.size(), 40u) << "the shop holds most component types";
}

TEST(ComponentCopy, AFreshComponentOfEveryRegisteredTypeCopiesEveryFieldAndState) {
  World world;
  world.GetLog().SetQuiet(true);
  Object& holder = world.CreateObject("Copies");
  holder.SetActive(false);
  Object& original = world.CreateObject("Original", &holder);
  size_t made = 0;
  for (const TypeInfo* t : Registry::Instance().Components()) {
    if (!t->make) continue;
    // One object each: some components look for others on their object.
    world.CreateObject(t->name, &original).AddComponent(t->make());
    ++made;
  }
  std::set<std::string> seen;
  ExpectCopyMatches(world, original, holder, seen);
  EXPECT_EQ(seen.size(), made);
}

}  // namespace
}  // namespace sr
