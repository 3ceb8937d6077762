#pragma once
// SceneLoader: reads a scene file (JSON) into a World through the component
// registry, checks all of it, and reports every problem with the file, the
// JSON path, the object and what was expected. A scene with any problem is
// refused: the world is left switched off.
//
// Rules:
// - Build into a fresh World made with Settings(), so the fixed step,
//   gravity and seed are the scene's.
// - Objects and templates are made first, then every field is read, then
//   references are resolved; only then is the scene switched on, so that
//   creation and enabling run depth-first in scene order with every
//   reference in place.
// - Inside a template, object paths are relative to the template's root
//   ("." is the root itself); a path starting with "/" is from the scene
//   root, in templates and out of them.
// - An instance ({"instance": "Rack", "name": ..., "set": {...}}) is
//   replaced, when the file is parsed, by a copy of the template's
//   description with the instance's name, pose and "set" overrides; its
//   paths, as in a template, are relative to its own root. A problem in the
//   copy is reported where it lies in the file: in the "set" entry, or in
//   the template (once, however many instances share it).
// - Overrides (--set) change the document before it is built and are
//   checked like the file; their problems name the override instead of
//   the file. An override of a template reaches the instances of it too,
//   unless an instance sets the same value itself.
//
//   SceneLoader loader;
//   if (!loader.ReadFile("assets/scenes/shop.json")) fail(loader.Problems());
//   World world(loader.Settings());
//   if (!loader.Build(world)) fail(loader.Problems());
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codecs.h"
#include "platform/world.h"
#include "scene/scene_override.h"

namespace sr {

class SceneLoader final : public ReadContext {
 public:
  // Limits on the shape of a file (docs/scene-format.md): JSON nesting, and
  // levels of children below a top-level object or template.
  static constexpr size_t kMaxJsonDepth = 256;
  static constexpr int kMaxChildDepth = 64;
  static constexpr long kMaxFileBytes = 64L << 20;
  static constexpr size_t kMaxCopiedObjects = 100000;  // by instances, in the whole file
  // Rigid bodies among the scene's objects (templates' not counted): the
  // physics caps each body's contacts, but bodies crowded on one spot still
  // cost it time with the square of their number.
  static constexpr int kMaxRigidBodies = 5000;

  explicit SceneLoader(std::string fileName = "scene");
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Reads and parses; false (with a problem) if unreadable, not a regular
  // file, over kMaxFileBytes, or not JSON.
  bool ReadFile(const std::string& path);
  bool Parse(std::string_view text);
  const Json& Document() const { return doc_; }

  // Applies an override to the document. False, with a one-line `error`,
  // when its object or component is not in the scene.
  bool Apply(const SceneOverride& o, std::string& error);

  // The world settings the scene asks for; problems in them are kept and
  // make Build fail.
  WorldSettings Settings();

  // Builds templates and objects into `world`, checks everything and, with
  // no problem found, switches the scene on. Returns true if it did.
  bool Build(World& world);

  const std::vector<std::string>& Problems() const { return problems_; }
  // Every problem lies in an override (a bad command line, not a bad file).
  bool OnlyOverrideProblems() const { return !problems_.empty() && fileProblems_ == 0; }

  // ReadContext
  void Expected(const std::string& what) override;
  void Push(const std::string& key) override;
  void Pop() override;
  void Resolve(const std::string& path, std::function<void(Object&)> use) override;
  Object* FindTemplate(const std::string& name) override;

 private:
  // A JSON path as a list shared from its end: every pending field keeps its
  // place, and copying one is a pointer, however deep the file nests.
  struct PathNode {
    std::string key;
    std::shared_ptr<const PathNode> parent;
  };
  struct Place {  // where the reader is: JSON path, object, template or instance root
    std::shared_ptr<const PathNode> path;
    std::string object;
    Object* base = nullptr;
    std::string baseTemplate;  // the template `base` was made from
  };
  struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const Json* json;
    Place place;
  };
  struct PendingVisual {
    Component* component;
    const Json* json;
    Place place;
  };
  struct PendingRef {
    std::string path;
    Place place;
    std::function<void(Object&)> use;
  };
  // A part of the built document that came from elsewhere: below
  // `jsonPath`, a value set by an override (`label` names it), or the copy
  // of a template an instance made (`templatePath` is the template's JSON
  // path, `objectPath` the instance's object, `templateObject` the
  // template's), or an instance's own key (neither).
  struct Mark {
    std::string jsonPath;
    std::string label;
    std::string templatePath;
    std::string objectPath;
    std::string templateObject;
  };
  struct AppliedOverride {
    SceneOverride o;
    bool onTemplate;      // applied to the file's template, before instances copy it
    std::string pointer;  // of the value it set
  };

  // The objects the file's instances would copy, counted from the file as
  // it stands before any copy is made; false, with the problem reported at
  // the instance that goes beyond kMaxCopiedObjects.
  bool CopiesWithinLimit();
  void Expand();
  void ExpandTemplate(size_t index);
  void ExpandTree(Json& j, const std::string& parent, bool templateRoot);
  void ExpandInstance(Json& j, const std::string& parent, bool templateRoot);

  void BuildObject(const Json& j, Object* parent, bool isTemplate);
  void ReadPose(const Json& j, Object& o);
  void ReadComponents(const Json& list, Object& o);
  void ReadFields(PendingFields& p);
  void ReadVisual(PendingVisual& p);
  Object* Lookup(const std::string& path, Object* base) const;
  std::string JsonPath() const;
  std::string Where() const;
  void Report(const std::string& message);

  // raw_ again as the file has it, when the first Expand() took it over.
  void RestoreRaw();

  std::string fileName_;
  std::string text_;  // the file, read again for raw_ should an override come
  Json raw_;          // as read, with overrides of templates (empty once taken over)
  bool rawTaken_ = false;
  Json doc_;                                // instances expanded, with overrides of scene objects
  std::vector<std::string> templateNames_;  // raw_'s templates' names, in order
  World* world_ = nullptr;
  Place place_;
  std::vector<PendingFields> fields_;
  std::vector<PendingVisual> visuals_;
  std::vector<PendingRef> refs_;
  std::vector<Mark> marks_;
  std::vector<AppliedOverride> applied_;
  std::vector<int> templateState_;       // per template: 0 not expanded, 1 expanding, 2 expanded
  std::vector<size_t> templateObjects_;  // objects in each expanded template
  size_t copiedObjects_ = 0;
  int rigidBodies_ = 0;  // made in scene objects so far
  bool buildingTemplates_ = false;
  std::vector<std::string> problems_;
  size_t fileProblems_ = 0;
  bool settingsRead_ = false;
  int childDepth_ = 0;  // levels of children above the object being built
  WorldSettings settings_;
};

}  // namespace sr
