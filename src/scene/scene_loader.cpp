/*
 * Turns the JSON text of a scene into objects in a World, collecting problems with their place
 * instead of stopping at the first. Parse bounds the text, keeps the file as read in raw_, and has
 * Expand fill doc_, where each instance that can be resolved is replaced by a copy of its
 * template. Apply then changes single values, and Build makes the objects from doc_, reads their
 * fields and at last resolves references, so the calls go in that order. Throughout, place_ says
 * where the reader is and marks_ leads from copied text back to its source, which is what Where
 * turns into a message.
 */
#include "scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "platform/file_store.h"
#include "platform/visual.h"

namespace sr {

namespace {

const char* const kObjectKeys[] = {"name",  "active",     "position", "rotation",
                                   "scale", "components", "visual",   "children"};
// An instance may replace the name, the active flag and the pose; anything else inside the copy is
// changed through "set", so components, visual and children are refused here.
const char* const kInstanceKeys[] = {"instance", "name", "active", "position", "rotation", "scale", "set"};
const char* const kSettingKeys[] = {"fixedStep", "gravity", "seed", "maxFrameTime", "maxFixedSteps"};

template <size_t N>
bool OneOf(std::string_view key, const char* const (&keys)[N]) {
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

// Each field of `t` and of its registered bases, with the type declaring it
// (whose cast gives the right address for that field's accessors).
const FieldInfo* FindField(const TypeInfo& t, const std::string& name, const TypeInfo*& owner) {
  // The lineage is searched from its end, so if two types in it declare the same name, the later
  // entry wins. ReadFields uses this for both reading and checking, and so lands on the same
  // field.
  const std::vector<const TypeInfo*> lineage = Registry::Instance().Lineage(t);
  for (auto type = lineage.rbegin(); type != lineage.rend(); ++type)
    if (const FieldInfo* f = (*type)->FindField(name)) {
      owner = *type;
      return f;
    }
  return nullptr;
}

// The character after the prefix must be a slash, or the prefix must be the whole path: /objects/1
// holds /objects/1/name but not /objects/10.
bool Within(const std::string& at, const std::string& prefix) {
  return at.size() >= prefix.size() && at.compare(0, prefix.size(), prefix) == 0 &&
         (at.size() == prefix.size() || at[prefix.size()] == '/');
}

std::string Number(float v) {
  // %g leaves out trailing zeros, so a limit of 0.5 reads as 0.5 in a message, where
  // std::to_string would give 0.500000.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Objects in a description: itself and its children, all the way down.
size_t CountObjects(const Json& j) {
  size_t n = 1;
  if (j.is_object() && j.contains("children") && j["children"].is_array())
    for (const Json& c : j["children"]) n += CountObjects(c);
  return n;
}

// The deepest nesting of [ and { outside strings. Far deeper than any scene
// needs, a document would take copies and reports down recursive paths.
size_t NestingDepth(std::string_view text) {
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets behind it are not counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is ignored, as the unsigned count would wrap around;
      // the parser reports such text afterwards. For [{"a": [1]}] the deepest level is 3.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

SceneLoader::SceneLoader(std::string fileName) : fileName_(std::move(fileName)) {}

// ------------------------------------------------------------ reporting

std::string SceneLoader::JsonPath() const {
  // The path is a chain that starts at the deepest key, so the keys are gathered leaf first and
  // joined in reverse: objects, 3, name becomes /objects/3/name.
  std::vector<const std::string*> keys;
  for (const PathNode* n = place_.path.get(); n; n = n->parent.get()) keys.push_back(&n->key);
  std::string s;
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) s += "/" + EscapePointer(**k);
  return s.empty() ? "/" : s;
}

std::string SceneLoader::Where() const {
  // Follow copies back to the template they came from, until a value set by
  // an override, an instance's own key, or the file's own text.
  std::string at = JsonPath();
  std::string object = place_.object;
  // Each round replaces the path by the one it was copied from, which may itself lie in a copy.
  // The bound on hops ends the search even if marks led back to each other.
  for (size_t hops = 0; hops <= marks_.size(); ++hops) {
    const Mark* best = nullptr;
    // The longest matching path is the closest source, and of equal ones the later mark wins, so
    // an override recorded after a copy hides it.
    for (const Mark& m : marks_)
      if (Within(at, m.jsonPath) && (!best || m.jsonPath.size() >= best->jsonPath.size())) best = &m;
    if (!best) break;
    // A label ends the search, since the value was put there by an override or a "set" entry. A
    // mark with neither label nor template path says that the text stands where it is.
    if (!best->label.empty()) return best->label;
    if (best->templatePath.empty()) break;
    // The matched part is swapped and the rest kept: with a mark from /objects/4 to /templates/1,
    // the path /objects/4/children/0/name becomes /templates/1/children/0/name. The object's path
    // is moved the same way.
    at = best->templatePath + at.substr(best->jsonPath.size());
    if (Within(object, best->objectPath))
      object = best->templateObject + object.substr(best->objectPath.size());
  }
  std::string where = fileName_ + ": " + at;
  if (!object.empty()) where += " (" + object + ")";
  return where;
}

void SceneLoader::Report(const std::string& message) {
  const std::string where = Where();
  std::string problem = where + ": " + message;
  // The same problem in a template and in each of its instances is one.
  if (std::find(problems_.begin(), problems_.end(), problem) != problems_.end()) return;
  // Problems whose source is a command-line override are kept out of the file's count; Where
  // begins those with "--set ", the label that Apply and Expand put in their marks.
  if (where.rfind("--set ", 0) != 0) ++fileProblems_;
  problems_.push_back(std::move(problem));
}

void SceneLoader::Expected(const std::string& what) { Report("expected " + what); }

// Puts a new node in front of the chain instead of changing a string. Nodes are constant and
// shared, so a copy of place_ costs little and stays valid after the matching Pop, which the
// queued fields and references rely on.
void SceneLoader::Push(const std::string& key) {
  place_.path = std::make_shared<const PathNode>(PathNode{key, std::move(place_.path)});
}

void SceneLoader::Pop() {
  if (place_.path) place_.path = place_.path->parent;
}

// --------------------------------------------------------------- reading

bool SceneLoader::ReadFile(const std::string& path) {
  fileName_ = path;
  // A FIFO or a device would block or never end; a folder opens but reads nothing.
  const FileStore::Stat st = FileStore::StatOf(path);
  if (st.kind == FileStore::Kind::Folder || st.kind == FileStore::Kind::Other) {
    ++fileProblems_;
    problems_.push_back(path + ": not a regular file");
    return false;
  }
  // The size is looked at before the read, so an oversized file is not brought into memory. The
  // shift by 20 turns bytes into the MB of the message.
  if (st.size > static_cast<std::uint64_t>(kMaxFileBytes)) {
    ++fileProblems_;
    problems_.push_back(path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB; not a scene");
    return false;
  }
  const std::optional<std::string> text = FileStore::Read(path);
  if (!text) {
    ++fileProblems_;
    problems_.push_back(path + ": cannot be read");
    return false;
  }
  return Parse(*text);
}

bool SceneLoader::Parse(std::string_view text) {
  // Has to come before parsing: the count runs over the plain text in a loop, without the
  // recursion that deep nesting would drive.
  if (NestingDepth(text) > kMaxJsonDepth) {
    ++fileProblems_;
    problems_.push_back(fileName_ + ": not a scene: lists and records nest deeper than " +
                        std::to_string(kMaxJsonDepth) + " levels");
    return false;
  }
  try {
    raw_ = ParseJson(text);
    rawTaken_ = false;
  } catch (const JsonError& e) {
    // Syntax errors, and numbers beyond the double range.
    ++fileProblems_;
    problems_.push_back(fileName_ + ": not valid JSON (" + e.what() + ")");
    return false;
  }
  if (!raw_.is_object()) {
    // With doc_ set to something that is not an object, a later Apply or Build refuses instead of
    // working on an empty scene.
    doc_ = raw_;
    Expected("a JSON object with settings, templates and objects");
    return false;
  }
  // Runs on the unexpanded file, before Expand starts to copy; after a refusal nothing of this
  // text has reached doc_.
  if (!CopiesWithinLimit()) return false;
  // Kept because Expand may move raw_ away, and RestoreRaw then parses this text again.
  text_ = text;
  Expand();
  return true;
}

// Brings back the unexpanded file for Apply. Without it an override of a template would search an
// empty raw_, since the first Expand moved the contents into doc_.
void SceneLoader::RestoreRaw() {
  if (!rawTaken_) return;
  raw_ = ParseJson(text_);  // read once already: no error
  rawTaken_ = false;
}

WorldSettings SceneLoader::Settings() {
  // The settings are read once and kept, so a caller may ask for them before Build, which asks
  // again. A refused value leaves that setting at its default.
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
      double v = 0;
      if (key == "fixedStep" || key == "maxFrameTime") {
        const bool step = key == "fixedStep";
        float& target = step ? s.fixedStep : s.maxFrameTime;
        const float lo = step ? WorldSettings::kMinFixedStep : WorldSettings::kMinFrameTime;
        const float hi = step ? WorldSettings::kMaxFixedStep : WorldSettings::kMaxFrameTime;
        // Compared after narrowing to float, the type of the limits. The float nearest to 0.1 lies
        // a little above 0.1, so as a double a written 0.1 would miss a lower limit of 0.1f.
        if (SceneNumber(value, v) && static_cast<float>(v) >= lo && static_cast<float>(v) <= hi)
          target = static_cast<float>(v);
        else Expected("a number of seconds from " + Number(lo) + " to " + Number(hi));
      } else if (key == "gravity") {
        Codec<Vec3>::Read(value, s.gravity, *this);
      } else if (key == "seed") {
        // The parser stores whole numbers without a sign as unsigned, so -1 and 1.0 are both
        // refused, and seeds above the signed 64-bit range still fit.
        if (value.is_number_unsigned()) s.seed = value.get<uint64_t>();
        else Expected("a whole number from 0 up");
      } else if (key == "maxFixedSteps") {
        // The value must equal its own truncation, so 4.0 is taken as 4 and 4.5 is refused.
        if (SceneNumber(value, v) && v == std::trunc(v) && v >= 1 && v <= WorldSettings::kMaxFixedStepsLimit)
          s.maxFixedSteps = static_cast<int>(v);
        else Expected("an integer from 1 to " + std::to_string(WorldSettings::kMaxFixedStepsLimit));
      } else {
        Expected("one of " + List(kSettingKeys) + " (there is no setting \"" + key + "\")");
      }
      Pop();
    }
  }
  Pop();
  return s;
}

// -------------------------------------------------------------- instances

namespace {

// The path a loader message gives an object: "template Rack/Trigger" inside
// a template, "Shop/Racks/RackRed" in the scene.
std::string ObjectLabel(const std::string& parent, const std::string& name, bool templateRoot) {
  if (templateRoot) return "template " + name;
  return parent.empty() ? name : parent + "/" + name;
}

std::string NameOf(const Json& j, const char* key = "name") {
  // A missing or wrongly typed name gives an empty string, so callers can compare names without
  // checking the JSON type first.
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// The object description at `path` in the document's list `root` ("objects"
// or "templates"); `pointer` becomes its JSON pointer.
Json* FindIn(Json& doc, const char* root, std::string_view path, std::string& pointer) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // A path that is empty once its leading slashes are gone finds nothing, so a whole list cannot
  // be picked by mistake.
  if (path.empty() || !doc.is_object() || !doc.contains(root) || !doc[root].is_array()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  Json& list = doc[root];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && NameOf(list[i]) == first) {
      // The first entry with the name is taken, and FindDescription goes on below it. For
      // "Shop/Racks/RackRed" with Shop first in the list, the pointer starts as /objects/0 and the
      // rest to find is "Racks/RackRed".
      pointer = std::string("/") + root + "/" + std::to_string(i);
      return FindDescription(list[i], slash == std::string_view::npos ? "" : path.substr(slash + 1), pointer);
    }
  return nullptr;
}

}  // namespace

bool SceneLoader::CopiesWithinLimit() {
  // Counting takes a walk over the file; copying up to the limit took
  // minutes (a hundred thousand shop boxes copied and built, then refused).
  const bool hasTemplates = raw_.contains("templates") && raw_["templates"].is_array();
  const Json empty = Json::array();
  const Json& templates = hasTemplates ? raw_["templates"] : empty;
  const Json& objects = raw_.contains("objects") && raw_["objects"].is_array() ? raw_["objects"] : empty;
  constexpr size_t kNone = static_cast<size_t>(-1);
  // Sums stop at one above the limit. That is enough to tell that it was passed, and sizes that
  // multiply from template to template cannot overflow.
  const auto Saturated = [](size_t a, size_t b) { return std::min(a + b, kMaxCopiedObjects + 1); };
  const auto TemplateNamed = [&](const Json& j) {
    const std::string name = j["instance"].is_string() ? j["instance"].get<std::string>() : "";
    for (size_t k = 0; k < templates.size(); ++k)
      if (NameOf(templates[k]) == name) return k;
    return kNone;
  };
  // The objects a template's copy holds; a template in a cycle (reported
  // when the copies are made) counts as one.
  std::vector<size_t> size(templates.size(), 0);
  // 0 is not counted yet, 1 is being counted, 2 is counted. Meeting a 1 means the template holds
  // itself; the finished sizes are reused, so a template is walked once however many instances
  // name it.
  std::vector<int> state(templates.size(), 0);
  std::function<size_t(const Json&)> TreeSize = [&](const Json& j) -> size_t {
    if (!j.is_object()) return 1;
    if (j.contains("instance")) {
      const size_t k = TemplateNamed(j);
      if (k == kNone || state[k] == 1) return 1;
      if (state[k] == 0) {
        state[k] = 1;
        size[k] = TreeSize(templates[k]);
        state[k] = 2;
      }
      return size[k];
    }
    // The object itself plus its children. If template B has 4 objects and A is one object with
    // three instances of B below it, A's size is 1 + 4 + 4 + 4 = 13.
    size_t n = 1;
    if (j.contains("children") && j["children"].is_array())
      for (const Json& c : j["children"]) n = Saturated(n, TreeSize(c));
    return n;
  };
  // Every instance in the file copies its template once, wherever it stands
  // (a template's own instances once, however often it is copied itself).
  size_t copied = 0;
  // Walks the file as written, tracking the path for the message, and returns false at the first
  // instance that passes the limit. With the A and B above and two instances of A in the scene,
  // the total is 3 * 4 + 2 * 13 = 38, the same sum ExpandInstance reaches.
  std::function<bool(const Json&, const std::string&, bool)> Walk = [&](const Json& j,
                                                                        const std::string& parent,
                                                                        bool templateRoot) {
    if (!j.is_object()) return true;
    const std::string own = ObjectLabel(
        parent, NameOf(j, j.contains("instance") && !j.contains("name") ? "instance" : "name"), templateRoot);
    if (j.contains("instance")) {
      copied = Saturated(copied, TreeSize(j));
      // The template's contents are not entered from here, as its own instances are counted when
      // the templates list is walked.
      if (copied <= kMaxCopiedObjects) return true;
      Push("instance");
      place_.object = own;
      Expected("at most " + std::to_string(kMaxCopiedObjects) +
               " objects copied from templates in the whole file (\"" + NameOf(j, "instance") +
               "\" goes beyond)");
      place_.object.clear();
      Pop();
      return false;
    }
    if (!j.contains("children") || !j["children"].is_array()) return true;
    Push("children");
    const Json& children = j["children"];
    for (size_t i = 0; i < children.size(); ++i) {
      Push(std::to_string(i));
      const bool within = Walk(children[i], own, false);
      Pop();
      if (!within) {
        // The path is popped on the way out of a failure too, so that each level leaves it as it
        // was found.
        Pop();
        return false;
      }
    }
    Pop();
    return true;
  };
  const Place saved = place_;
  bool within = true;
  for (const bool inTemplates : {true, false}) {
    const Json& entries = inTemplates ? templates : objects;
    Push(inTemplates ? "templates" : "objects");
    for (size_t i = 0; i < entries.size() && within; ++i) {
      Push(std::to_string(i));
      within = Walk(entries[i], "", inTemplates);
      Pop();
    }
    Pop();
  }
  place_ = saved;
  return within;
}

// Makes doc_ and marks_ anew from raw_, first from Parse and again whenever Apply changes a
// template. A second pass meets the same problems again; Report drops the repeats.
void SceneLoader::Expand() {
  // The names are taken before raw_ may be moved away below.
  templateNames_.clear();
  if (raw_.contains("templates") && raw_["templates"].is_array())
    for (const Json& t : raw_["templates"]) templateNames_.push_back(NameOf(t));
  // The file as read is needed again only for an override (Apply reads it
  // back then): before any, the copy of it takes it over instead.
  if (applied_.empty()) {
    doc_ = std::move(raw_);
    raw_ = Json();
    rawTaken_ = true;
  } else {
    doc_ = raw_;
  }
  marks_.clear();
  const Place saved = place_;
  place_ = {};
  const bool hasTemplates = doc_.contains("templates") && doc_["templates"].is_array();
  // 0 is untouched, 1 is being expanded, 2 is done. ExpandInstance reads a 1 as a template that
  // holds itself.
  templateState_.assign(hasTemplates ? doc_["templates"].size() : 0, 0);
  templateObjects_.assign(templateState_.size(), 0);
  copiedObjects_ = 0;
  // Templates without any instance are expanded as well, since Build makes every entry of the
  // list.
  for (size_t k = 0; k < templateState_.size(); ++k) ExpandTemplate(k);
  if (doc_.contains("objects") && doc_["objects"].is_array()) {
    Json& list = doc_["objects"];
    Push("objects");
    for (size_t i = 0; i < list.size(); ++i) {
      Push(std::to_string(i));
      ExpandTree(list[i], "", false);
      Pop();
    }
    Pop();
  }
  // Overrides of scene objects (and of parts of copies) go on top of the copies.
  for (const AppliedOverride& a : applied_) {
    // An override of a template was written into raw_ by Apply, so the fresh copies hold it
    // already and just its mark is renewed. The others were written into the old doc_ and have to
    // be set again, searched in the same order as in Apply.
    if (!a.onTemplate) {
      std::string pointer, error;
      Json* at = FindIn(doc_, "objects", a.o.objectPath, pointer);
      if (!at) at = FindIn(doc_, "templates", a.o.objectPath, pointer);
      if (at) SetInDescription(*at, a.o, pointer, error);  // it was set once; the shape has not changed
    }
    marks_.push_back({.jsonPath = a.pointer, .label = "--set " + a.o.text});
  }
  place_ = saved;
}

void SceneLoader::ExpandTemplate(size_t index) {
  // An instance may have asked for this template before its turn in the list came.
  if (templateState_[index] != 0) return;
  templateState_[index] = 1;
  const Place saved = place_;
  // The call can come from the middle of another tree, so the path starts afresh here and is put
  // back afterwards.
  place_ = {};
  Push("templates");
  Push(std::to_string(index));
  ExpandTree(doc_["templates"][index], "", true);
  place_ = saved;
  templateState_[index] = 2;
  // Counted after expansion, so the copies inside the template are included in what each further
  // copy of it costs.
  templateObjects_[index] = CountObjects(doc_["templates"][index]);
}

void SceneLoader::ExpandTree(Json& j, const std::string& parent, bool templateRoot) {
  if (!j.is_object()) return;
  if (j.contains("instance")) {
    ExpandInstance(j, parent, templateRoot);
    return;  // the copy's children come from the template, expanded already
  }
  if (!j.contains("children") || !j["children"].is_array()) return;
  const std::string own = ObjectLabel(parent, NameOf(j), templateRoot);
  Json& children = j["children"];
  Push("children");
  for (size_t i = 0; i < children.size(); ++i) {
    Push(std::to_string(i));
    ExpandTree(children[i], own, false);
    Pop();
  }
  Pop();
}

// Replaces the instance at j by a copy of its template with the instance's own keys and "set"
// values laid over it. An instance that cannot be resolved still becomes an object, so that Build
// can go on and report what else is wrong.
void SceneLoader::ExpandInstance(Json& j, const std::string& parent, bool templateRoot) {
  const std::string pointer = JsonPath();
  const std::string templateName = NameOf(j, "instance");
  std::string name = j.contains("name") ? NameOf(j) : templateName;
  const std::string own = ObjectLabel(parent, name.empty() ? "?" : name, templateRoot);
  const std::string savedObject = place_.object;
  place_.object = own;
  for (const auto& [key, value] : j.items()) {
    // These paths are longer than the one of the whole copy marked further down, so Where prefers
    // them, and a wrong position in an instance is reported at the instance and not in the
    // template.
    marks_.push_back({.jsonPath = pointer + "/" + EscapePointer(key)});  // reported where it is
    if (!OneOf(key, kInstanceKeys)) {
      Push(key);
      Expected("one of " + List(kInstanceKeys) + " in an instance (there is no \"" + key + "\")");
      Pop();
    }
  }

  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t index = kNone;
  for (size_t k = 0; k < templateNames_.size() && index == kNone; ++k)
    if (templateNames_[k] == templateName) index = k;
  Push("instance");
  if (!j["instance"].is_string()) {
    Expected("the name of a template");
    index = kNone;
  } else if (index == kNone) {
    Expected("the name of a template (there is no template \"" + templateName + "\")");
  } else if (templateState_[index] == 1) {
    // The template is still being expanded further up the call chain, so copying it now would take
    // an unfinished tree.
    Expected("a template that does not hold an instance of itself (\"" + templateName + "\" does)");
    index = kNone;
  } else {
    // Expanded on demand, so a template may be used above its own place in the list, and the copy
    // below is already complete.
    ExpandTemplate(index);
    // Instances of instances multiply: ten levels of four make a million.
    copiedObjects_ += templateObjects_[index];
    if (copiedObjects_ > kMaxCopiedObjects) {
      Expected("at most " + std::to_string(kMaxCopiedObjects) +
               " objects copied from templates in the whole file (\"" + templateName + "\" goes beyond)");
      index = kNone;
    }
  }
  Pop();
  const bool found = index != kNone;

  // A full copy, so changes to it leave the template and other instances alone. Without a template
  // it starts empty.
  Json copy = found ? doc_["templates"][index] : Json::object();
  // Kept in the copy because BuildObject tells by this key that relative paths start here, and
  // names the template in its messages.
  copy["instance"] = j["instance"];
  if (j.contains("name")) copy["name"] = j["name"];
  else if (!found) copy["name"] = name.empty() ? "?" : name;
  // A key given here replaces the template's value whole; positions are not added up.
  for (const char* key : {"active", "position", "rotation", "scale"})
    if (j.contains(key)) copy[key] = j[key];
  if (found)
    marks_.push_back({.jsonPath = pointer,
                      .templatePath = "/templates/" + std::to_string(index),
                      .objectPath = own,
                      .templateObject = "template " + templateName});

  if (found && j.contains("set")) {
    const Json& set = j["set"];
    Push("set");
    if (!set.is_object()) {
      Expected("an object of \"[CHILD_PATH:]Component.field\": value entries");
    } else {
      for (const auto& [key, value] : set.items()) {
        Push(key);
        // Starts at the instance and is carried on to the changed value, so that the mark below
        // covers just that value and not the whole copy.
        std::string error, at = pointer;
        if (std::optional<SceneOverride> o = ParseSetEntry(key, value, error); !o) {
          Report(error);
        } else if (Json* target = FindDescription(copy, o->objectPath, at); !target) {
          Expected("a part of the instance (there is no \"" + o->objectPath + "\" in template \"" +
                   templateName + "\")");
        } else {
          const std::string object = target == &copy ? own : own + "/" + o->objectPath;
          o->objectPath = object;
          if (!SetInDescription(*target, *o, at, error)) Report(error);
          else
            marks_.push_back({.jsonPath = at, .label = fileName_ + ": " + JsonPath() + " (" + object + ")"});
        }
        Pop();
      }
    }
    Pop();
  }
  // Must come last: key, value and set in the loops above refer into the old contents of j.
  j = std::move(copy);
  place_.object = savedObject;
}

// -------------------------------------------------------------- overrides

bool SceneLoader::Apply(const SceneOverride& o, std::string& error) {
  // Writes one override into the scene. It fails with a message in error, and problems_ is not
  // touched, when the object is not found or the value cannot be set.
  const std::string label = "--set " + o.text;
  if (!doc_.is_object()) {
    error = label + ": the scene has no objects";
    return false;
  }
  // Scene objects first, else a template as the file has it (so that its
  // instances follow), else a part of a template that only a copy has.
  RestoreRaw();
  std::string pointer;
  Json* at = FindIn(doc_, "objects", o.objectPath, pointer);
  // Looked up in raw_, not in doc_, because a change to the expanded template would miss the
  // instances, which are copies already made.
  const bool onTemplate = !at && FindIn(raw_, "templates", o.objectPath, pointer);
  if (onTemplate) at = FindIn(raw_, "templates", o.objectPath, pointer);
  if (!at) at = FindIn(doc_, "templates", o.objectPath, pointer);
  if (!at) {
    error = label + ": there is no object \"" + o.objectPath + "\" in the scene";
    return false;
  }
  if (!SetInDescription(*at, o, pointer, error)) {
    error = label + ": " + error;
    return false;
  }
  // Recorded before Expand runs: a non-empty list makes Expand copy raw_ instead of moving it, so
  // the change just made there is still present for the next override.
  applied_.push_back({o, onTemplate, pointer});
  if (onTemplate) Expand();
  else marks_.push_back({.jsonPath = pointer, .label = label});
  return true;
}

// ---------------------------------------------------------------- building

bool SceneLoader::Build(World& world) {
  world_ = &world;
  // The scene stays inactive while it is half built and is switched on at the end if there are no
  // problems. After a failure the objects made so far remain in the world, inactive.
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
    // ReadComponents leaves rigid bodies in templates out of its limit while this is set.
    buildingTemplates_ = isTemplate;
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
    // Moved out, and the loop runs by index, because a callback that queued another reference
    // could make the vector move its elements.
    PendingRef r = std::move(refs_[i]);
    const Place saved = place_;
    // The place saved when the reference was read, so that a missing object is reported at the
    // field that named it.
    place_ = r.place;
    if (Object* o = Lookup(r.path, r.place.base)) {
      r.use(*o);
    } else if (r.place.base) {
      Expected("an existing object (no \"" + r.path + "\" in template \"" + r.place.baseTemplate +
               "\"; start with / for a scene path)");
    } else {
      Expected("an existing object (no \"" + r.path + "\")");
    }
    place_ = saved;
  }
  // The queued fields and visuals point into doc_ and at components, so they are dropped as soon
  // as they have been used.
  refs_.clear();
  fields_.clear();
  visuals_.clear();
  // Counts everything collected since the file was read, so a problem found by Expand fails the
  // build too.
  if (!problems_.empty()) return false;
  world.SetSceneActive(true);
  return true;
}

// Makes one object and its children, with fields and visuals queued for later. A bad name is
// reported but the object is still made, so the rest of its description is checked in the same
// run.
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
  if ((isTemplate && top) || j.contains("instance")) {  // paths below are relative to this root
    // The base changes for this subtree alone, as place_ is restored at the end. An instance
    // nested in a template thus resolves its paths from its own root, not from the outer one.
    place_.base = &o;
    place_.baseTemplate = j.contains("instance") ? NameOf(j, "instance") : name;
  }

  for (const auto& [key, value] : j.items())
    if (!OneOf(key, kObjectKeys) && key != "instance") {  // "instance": a copy the loader made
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
    // Queued with a pointer into doc_, which therefore must not change until ReadVisual has run.
    visuals_.push_back({&visual, &j["visual"], place_});
    Pop();
  }
  if (j.contains("children")) {
    const Json& children = j["children"];
    Push("children");
    if (!children.is_array()) {
      Expected("a list of objects");
    } else if (childDepth_ >= kMaxChildDepth) {
      Expected("at most " + std::to_string(kMaxChildDepth) + " levels of children");
    } else {
      ++childDepth_;
      for (size_t i = 0; i < children.size(); ++i) {
        Push(std::to_string(i));
        BuildObject(children[i], &o, isTemplate);
        Pop();
      }
      --childDepth_;
    }
    Pop();
  }
  place_ = saved;
}

// A key that is absent leaves the new object's own default. Each value is read into a local first
// and then passed through the setter.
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
    // A single number scales all three axes, so 2 means (2, 2, 2).
    if (j["scale"].is_number()) {
      float uniform = 1.0f;
      Codec<float>::Read(j["scale"], uniform, *this);
      s = Vec3(uniform);
    } else {
      Codec<Vec3>::Read(j["scale"], s, *this);
    }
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
      // A type may be registered without a cast to Component; it cannot stand in this list, so it
      // gets the same answer as an unknown name.
      if (!t || !t->cast) {
        Expected("a registered component type (there is no component \"" + type + "\")");
      } else if (!t->make) {
        Expected("a component type that can be made (\"" + type + "\" is abstract)");
      } else if (type == "RigidBody" && !buildingTemplates_ && ++rigidBodies_ > kMaxRigidBodies) {
        // Reported for the first body over the limit and not for those after it, which would fill
        // the report with one mistake.
        if (rigidBodies_ == kMaxRigidBodies + 1)
          Expected("at most " + std::to_string(kMaxRigidBodies) +
                   " rigid bodies in the scene's objects, copies of instances included (this is one more)");
      } else {
        // "type" is popped before the place is saved, so that ReadFields starts from the
        // component's own path. The Pop before continue takes off the index, since the ones below
        // are skipped.
        Pop();
        std::unique_ptr<Component> made = t->make();
        Component* component = made.get();
        // The object now owns the component; the plain pointer taken before is what the queue
        // keeps.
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
      // The cast of the declaring type gives the address this field's accessors expect, which can
      // differ from the component's own when it has several bases.
      ReadField(*f, owner->cast(*p.component), value, *this);
    } else {
      Expected("a field of " + p.type->name + " (there is no field \"" + key + "\")");
    }
    Pop();
  }
  // Rules on values, for fields set here and fields left at their default.
  for (const FieldInfo* f : Registry::Instance().AllFields(*p.type)) {
    if (!f->check) continue;
    const TypeInfo* owner = nullptr;
    if (!FindField(*p.type, f->name, owner)) continue;
    if (const std::string expected = f->check(owner->cast(*p.component)); !expected.empty()) {
      Push(f->name);
      Expected(expected);
      Pop();
    }
  }
  place_ = {};
}

// Accepts three forms: a list of shapes, a record with "shapes", or a single shape. All three end
// in the one Visual that BuildObject added.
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
    // The two flags belong to the Visual and are moved out of the shape: {"shape": "box",
    // "visible": false} is read as {"visible": false} for the Visual and {"shape": "box"} for its
    // shape.
    for (const char* key : {"shadow", "visible"})
      if (shape.contains(key)) {
        own[key] = shape[key];
        shape.erase(key);
      }
    ReadRecord(t, &visual, own, *this);
    // Makes the one shape with its defaults, which the read below then fills in.
    visual.shapes.resize(1);
    Codec<VisualShape>::Read(shape, visual.shapes[0], *this);
  } else {
    Expected("a shape {\"shape\": \"box\", ...}, a list of shapes, or {\"shapes\": [...]}");
  }
  place_ = {};
}

// -------------------------------------------------------------- references

void SceneLoader::Resolve(const std::string& path, std::function<void(Object&)> use) {
  // The place is copied because place_ has moved on when Build comes to the reference. It carries
  // the base for relative paths, and use is called if the object is found.
  refs_.push_back({path, place_, std::move(use)});
}

Object* SceneLoader::FindTemplate(const std::string& name) {
  // There is no world before Build, so the answer is null until then.
  return world_ ? world_->FindTemplate(name) : nullptr;
}

Object* SceneLoader::Lookup(const std::string& path, Object* base) const {
  // A leading slash means a scene path even inside a template. Without a base, as for plain scene
  // objects, all paths are scene paths.
  if (!path.empty() && path[0] == '/') return world_->Find(path);
  if (!base) return world_->Find(path);
  std::string_view rest = path;
  // "." is the base itself and "./Trigger" the same as "Trigger", while "./" and an empty path
  // name nothing and give null.
  if (rest == ".") return base;
  if (rest.rfind("./", 0) == 0) rest.remove_prefix(2);
  if (rest.empty()) return nullptr;
  return base->Find(rest);
}

}  // namespace sr
