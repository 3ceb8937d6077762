#include "scene/scene_loader.h"

#include <fstream>
#include <sstream>

#include "platform/visual.h"

namespace sr {

namespace {

const char* const kObjectKeys[] = {"name", "active", "position", "rotation", "scale", "components", "visual", "children"};
const char* const kSettingKeys[] = {"fixedStep", "gravity", "seed", "maxFrameTime", "maxFixedSteps"};

template <size_t N>
bool OneOf(const std::string& key, const char* const (&keys)[N]) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

template <size_t N>
std::string List(const char* const (&keys)[N]) {
  std::string s;
  for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}

std::string EscapePointer(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Each field of `t` and of its registered bases, with the type declaring it
// (whose cast gives the right address for that field's accessors).
const FieldInfo* FindField(const TypeInfo& t, const std::string& name, const TypeInfo*& owner) {
  const std::vector<const TypeInfo*> lineage = Registry::Instance().Lineage(t);
  for (auto type = lineage.rbegin(); type != lineage.rend(); ++type)
    if (const FieldInfo* f = (*type)->FindField(name)) {
      owner = *type;
      return f;
    }
  return nullptr;
}

}  // namespace

SceneLoader::SceneLoader(std::string fileName) : fileName_(std::move(fileName)) {}

// ------------------------------------------------------------ reporting

std::string SceneLoader::JsonPath() const {
  std::string s;
  for (const std::string& k : place_.path) s += "/" + EscapePointer(k);
  return s.empty() ? "/" : s;
}

std::string SceneLoader::Where() const {
  const std::string at = JsonPath();
  for (const OverrideMark& m : overrides_)
    if (at == m.jsonPath || at.rfind(m.jsonPath + "/", 0) == 0) return m.label;
  std::string where = fileName_ + ": " + at;
  if (!place_.object.empty()) where += " (" + place_.object + ")";
  return where;
}

void SceneLoader::Report(const std::string& message) {
  const std::string where = Where();
  if (where.rfind("--set ", 0) != 0) ++fileProblems_;
  problems_.push_back(where + ": " + message);
}

void SceneLoader::Expected(const std::string& what) { Report("expected " + what); }

// --------------------------------------------------------------- reading

bool SceneLoader::ReadFile(const std::string& path) {
  fileName_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ++fileProblems_;
    problems_.push_back(path + ": cannot be read");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

bool SceneLoader::Parse(std::string_view text) {
  try {
    doc_ = Json::parse(text);
  } catch (const Json::parse_error& e) {
    ++fileProblems_;
    problems_.push_back(fileName_ + ": not valid JSON (" + e.what() + ")");
    return false;
  }
  if (!doc_.is_object()) {
    Expected("a JSON object with settings, templates and objects");
    return false;
  }
  return true;
}

WorldSettings SceneLoader::Settings() {
  if (settingsRead_) return settings_;
  settingsRead_ = true;
  WorldSettings& s = settings_;
  if (!doc_.is_object() || !doc_.contains("settings")) return s;
  const Json& j = doc_["settings"];
  Push("settings");
  if (!j.is_object()) {
    Expected("an object with " + List(kSettingKeys));
  } else {
    for (const auto& [key, value] : j.items()) {
      Push(key);
      if (key == "fixedStep" || key == "maxFrameTime") {
        float& target = key == "fixedStep" ? s.fixedStep : s.maxFrameTime;
        if (value.is_number() && value.get<float>() > 0) target = value.get<float>();
        else Expected("a number above 0");
      } else if (key == "gravity") {
        Codec<Vec3>::Read(value, s.gravity, *this);
      } else if (key == "seed") {
        if (value.is_number_unsigned()) s.seed = value.get<uint64_t>();
        else Expected("a whole number from 0 up");
      } else if (key == "maxFixedSteps") {
        if (value.is_number_integer() && value.get<int>() >= 1) s.maxFixedSteps = value.get<int>();
        else Expected("an integer from 1 up");
      } else {
        Expected("one of " + List(kSettingKeys) + " (there is no setting \"" + key + "\")");
      }
      Pop();
    }
  }
  Pop();
  return s;
}

// -------------------------------------------------------------- overrides

namespace {
// The object in a list of object descriptions (children) by name, with its index.
Json* Child(Json& list, const std::string& name, size_t& index) {
  if (!list.is_array()) return nullptr;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && list[i].value("name", std::string()) == name) {
      index = i;
      return &list[i];
    }
  return nullptr;
}
}  // namespace

bool SceneLoader::Apply(const SceneOverride& o, std::string& error) {
  const std::string label = "--set " + o.text;
  if (!doc_.is_object()) {
    error = label + ": the scene has no objects";
    return false;
  }
  // Walk the path: scene objects first, else a template and its children.
  std::vector<std::string> parts;
  {
    std::string part;
    std::stringstream split(o.objectPath);
    while (std::getline(split, part, '/'))
      if (!part.empty()) parts.push_back(part);
  }
  Json* at = nullptr;
  std::string pointer;
  for (const char* root : {"objects", "templates"}) {
    if (!doc_.contains(root) || parts.empty()) continue;
    Json* list = &doc_[root];
    std::string p = std::string("/") + root;
    Json* found = nullptr;
    for (size_t k = 0; k < parts.size(); ++k) {
      size_t index = 0;
      found = list ? Child(*list, parts[k], index) : nullptr;
      if (!found) break;
      p += (k == 0 ? "/" : "/children/") + std::to_string(index);
      list = found->contains("children") ? &(*found)["children"] : nullptr;
    }
    if (found) {
      at = found;
      pointer = p;
      break;
    }
  }
  if (!at) {
    error = label + ": there is no object \"" + o.objectPath + "\" in the scene";
    return false;
  }

  Json* target = at;
  if (o.component.empty()) {
    pointer += "/" + o.field[0];
    (*at)[o.field[0]] = o.value;
    overrides_.push_back({pointer, label});
    return true;
  }
  Json* components = at->contains("components") ? &(*at)["components"] : nullptr;
  target = nullptr;
  if (components && components->is_array())
    for (size_t i = 0; i < components->size(); ++i)
      if ((*components)[i].is_object() && (*components)[i].value("type", std::string()) == o.component) {
        target = &(*components)[i];
        pointer += "/components/" + std::to_string(i);
        break;
      }
  if (!target) {
    error = label + ": object \"" + o.objectPath + "\" has no " + o.component + " component";
    return false;
  }
  for (size_t i = 0; i + 1 < o.field.size(); ++i) {
    const std::string& key = o.field[i];
    pointer += "/" + EscapePointer(key);
    if (target->is_array()) {
      char* end = nullptr;
      const unsigned long index = std::strtoul(key.c_str(), &end, 10);
      if (key.empty() || *end || index >= target->size()) {
        error = label + ": \"" + key + "\" is not an index of the list at " + pointer;
        return false;
      }
      target = &(*target)[index];
    } else if (target->is_object() || target->is_null()) {
      target = &(*target)[key];
    } else {
      error = label + ": \"" + key + "\" names nothing inside a value that is neither a record nor a list";
      return false;
    }
  }
  pointer += "/" + EscapePointer(o.field.back());
  if (target->is_array()) {
    char* end = nullptr;
    const unsigned long index = std::strtoul(o.field.back().c_str(), &end, 10);
    if (*end || index >= target->size()) {
      error = label + ": \"" + o.field.back() + "\" is not an index of the list";
      return false;
    }
    (*target)[index] = o.value;
  } else if (target->is_object() || target->is_null()) {
    (*target)[o.field.back()] = o.value;
  } else {
    error = label + ": \"" + o.field.back() + "\" names nothing inside a value that is neither a record nor a list";
    return false;
  }
  overrides_.push_back({pointer, label});
  return true;
}

// ---------------------------------------------------------------- building

bool SceneLoader::Build(World& world) {
  world_ = &world;
  world.SetSceneActive(false);
  Settings();
  if (!doc_.is_object()) return false;
  for (const auto& [key, value] : doc_.items())
    if (key != "settings" && key != "templates" && key != "objects") {
      Push(key);
      Expected("only settings, templates and objects at the top (there is no \"" + key + "\")");
      Pop();
    }

  // 1. the trees: objects, poses and components, fields unread.
  for (const char* root : {"templates", "objects"}) {
    if (!doc_.contains(root)) continue;
    const Json& list = doc_[root];
    const bool isTemplate = root == std::string("templates");
    Push(root);
    if (!list.is_array()) {
      Expected("a list of objects");
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        Push(std::to_string(i));
        BuildObject(list[i], nullptr, isTemplate);
        Pop();
      }
    }
    Pop();
  }
  // 2. every field, now that every object and component exists.
  for (PendingFields& p : fields_) ReadFields(p);
  for (PendingVisual& p : visuals_) ReadVisual(p);
  // 3. references (resolving may queue none of its own, but keep it safe).
  for (size_t i = 0; i < refs_.size(); ++i) {
    PendingRef r = std::move(refs_[i]);
    const Place saved = place_;
    place_ = r.place;
    if (Object* o = Lookup(r.path, r.place.base)) {
      r.use(*o);
    } else if (r.place.base) {
      Expected("an existing object (no \"" + r.path + "\" in template \"" + r.place.base->Name() +
               "\"; start with / for a scene path)");
    } else {
      Expected("an existing object (no \"" + r.path + "\")");
    }
    place_ = saved;
  }
  refs_.clear();
  fields_.clear();
  visuals_.clear();
  if (!problems_.empty()) return false;
  world.SetSceneActive(true);
  return true;
}

void SceneLoader::BuildObject(const Json& j, Object* parent, bool isTemplate) {
  if (!j.is_object()) {
    Expected("an object description (a JSON object with a name)");
    return;
  }
  std::string name;
  if (!j.contains("name")) {
    Expected("a \"name\"");
  } else {
    if (j["name"].is_string()) name = j["name"].get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos) {
      Push("name");
      Expected("a name: a non-empty string without /");
      Pop();
    }
  }
  const bool top = parent == nullptr;
  if (isTemplate && top && !name.empty() && world_->FindTemplate(name)) {
    Push("name");
    Expected("a template name used once (\"" + name + "\" is taken)");
    Pop();
  }
  Object& o = top ? (isTemplate ? world_->CreateTemplate(name) : world_->CreateObject(name))
                  : world_->CreateObject(name, parent);
  const Place saved = place_;
  place_.object = isTemplate ? "template " + o.Path() : o.Path();
  if (isTemplate) place_.base = top ? &o : place_.base;

  for (const auto& [key, value] : j.items())
    if (!OneOf(key, kObjectKeys)) {
      Push(key);
      Expected("one of " + List(kObjectKeys) + " (there is no \"" + key + "\")");
      Pop();
    }
  ReadPose(j, o);
  if (j.contains("components")) {
    Push("components");
    ReadComponents(j["components"], o);
    Pop();
  }
  if (j.contains("visual")) {
    auto& visual = o.Add<Visual>();
    Push("visual");
    visuals_.push_back({&visual, &j["visual"], place_});
    Pop();
  }
  if (j.contains("children")) {
    const Json& children = j["children"];
    Push("children");
    if (!children.is_array()) {
      Expected("a list of objects");
    } else {
      for (size_t i = 0; i < children.size(); ++i) {
        Push(std::to_string(i));
        BuildObject(children[i], &o, isTemplate);
        Pop();
      }
    }
    Pop();
  }
  place_ = saved;
}

void SceneLoader::ReadPose(const Json& j, Object& o) {
  if (j.contains("active")) {
    bool active = true;
    Push("active");
    Codec<bool>::Read(j["active"], active, *this);
    Pop();
    o.SetActive(active);
  }
  if (j.contains("position")) {
    Vec3 p{0.0f};
    Push("position");
    Codec<Vec3>::Read(j["position"], p, *this);
    Pop();
    o.SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    Quat q = Identity();
    Push("rotation");
    Codec<Quat>::Read(j["rotation"], q, *this);
    Pop();
    o.SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    Vec3 s{1.0f};
    Push("scale");
    if (j["scale"].is_number()) s = Vec3(j["scale"].get<float>());
    else Codec<Vec3>::Read(j["scale"], s, *this);
    Pop();
    o.SetLocalScale(s);
  }
}

void SceneLoader::ReadComponents(const Json& list, Object& o) {
  if (!list.is_array()) {
    Expected("a list of components ({\"type\": \"ClassName\", ...fields})");
    return;
  }
  const Registry& reg = Registry::Instance();
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    Push(std::to_string(i));
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Expected("a component: {\"type\": \"ClassName\", ...fields}");
    } else {
      const std::string type = c["type"].get<std::string>();
      const TypeInfo* t = reg.Find(type);
      Push("type");
      if (!t || !t->cast) {
        Expected("a registered component type (there is no component \"" + type + "\")");
      } else if (!t->make) {
        Expected("a component type that can be made (\"" + type + "\" is abstract)");
      } else {
        Pop();
        std::unique_ptr<Component> made = t->make();
        Component* component = made.get();
        o.AddComponent(std::move(made));
        fields_.push_back({component, t, &c, place_});
        Pop();
        continue;
      }
      Pop();
    }
    Pop();
  }
}

void SceneLoader::ReadFields(PendingFields& p) {
  place_ = p.place;
  for (const auto& [key, value] : p.json->items()) {
    if (key == "type") continue;
    Push(key);
    const TypeInfo* owner = nullptr;
    if (const FieldInfo* f = FindField(*p.type, key, owner)) {
      f->read(owner->cast(*p.component), value, *this);
    } else {
      Expected("a field of " + p.type->name + " (there is no field \"" + key + "\")");
    }
    Pop();
  }
  place_ = {};
}

void SceneLoader::ReadVisual(PendingVisual& p) {
  place_ = p.place;
  auto& visual = static_cast<Visual&>(*p.component);
  const TypeInfo& t = *Registry::Instance().Find(std::type_index(typeid(Visual)));
  const Json& j = *p.json;
  if (j.is_array()) {
    Codec<std::vector<VisualShape>>::Read(j, visual.shapes, *this);
  } else if (j.is_object() && j.contains("shapes")) {
    ReadRecord(t, &visual, j, *this);
  } else if (j.is_object()) {
    // One shape, which may carry the Visual's own shadow and visible flags.
    Json shape = j, own = Json::object();
    for (const char* key : {"shadow", "visible"})
      if (shape.contains(key)) {
        own[key] = shape[key];
        shape.erase(key);
      }
    ReadRecord(t, &visual, own, *this);
    visual.shapes.resize(1);
    Codec<VisualShape>::Read(shape, visual.shapes[0], *this);
  } else {
    Expected("a shape {\"shape\": \"box\", ...}, a list of shapes, or {\"shapes\": [...]}");
  }
  place_ = {};
}

// -------------------------------------------------------------- references

void SceneLoader::Resolve(const std::string& path, std::function<void(Object&)> use) {
  refs_.push_back({path, place_, std::move(use)});
}

Object* SceneLoader::FindTemplate(const std::string& name) { return world_ ? world_->FindTemplate(name) : nullptr; }

Object* SceneLoader::Lookup(const std::string& path, Object* base) const {
  if (!path.empty() && path[0] == '/') return world_->Find(path);
  if (!base) return world_->Find(path);
  std::string_view rest = path;
  if (rest == ".") return base;
  if (rest.rfind("./", 0) == 0) rest.remove_prefix(2);
  if (rest.empty()) return nullptr;
  return base->Find(rest);
}

}  // namespace sr
