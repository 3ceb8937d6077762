// Loading scene files: every problem of a broken file reported with its
// place, nothing started on a broken scene, templates whose inner references
// follow each copy, overrides checked like the file, and template instances
// that are the template spelled out with their overrides.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/button.h"
#include "platform/registry.h"
#include "platform/visual.h"
#include "platform/world.h"
#include "scene/scene_loader.h"
#include "scene/state_dump.h"

namespace sr {
namespace {

// Exercises SceneLoader through one test component, Crate, whose fields cover an integer, a
// number, references to an object, a component and a template, and a list of records. Most tests
// hand JSON text to Load, which parses it, applies overrides, makes a World from the parsed
// settings and builds into it; they then compare the exact problem list or look at the built
// objects. Tests of a refusal at parsing, file reading or overriding drive a SceneLoader directly.
// Crate::created is shared by the whole process, so a test that reads it must set it to zero
// first.
struct CrateSlot {
  Ref<Object> slotObj;
  int count = 0;
};

// The fields are public because the registration below takes member pointers to them and the tests
// read them straight from the built component.
class Crate : public ComponentOf<Crate> {
 public:
  int maxQuantity = 0;
  float speed = 0;
  // Accepts an object with or without components, unlike partner, whose target must carry a Crate:
  // "partner": "B" is refused when B is a bare object.
  Ref<Object> anchor;
  Ref<Crate> partner;
  // Written in the scene as a template's name, such as "Cart", not as an object path; an unknown
  // name is a problem of the scene.
  TemplateRef<Crate> spawn;
  std::vector<CrateSlot> slots;
  // Registered with State and not with Field, so it is kept apart from the fields a scene sets.
  int Bumps = 0;
  // Registered as an operation, which gives the button case one binding that resolves ("A.Bump")
  // next to one that does not ("A.BuyUpgrade").
  void Bump() { ++Bumps; }
  // Counts OnCreate calls over all crates. It is never lowered, so its value carries over from one
  // case or test to the next until it is reset.
  static inline int created = 0;

 protected:
  // Copies the anchor's name at the moment of creation instead of leaving the check to the test. A
  // reference filled in after this call would look right later, but the copied string would still
  // be empty.
  void OnCreate() override {
    ++created;
    // Moments run with every reference in place.
    if (anchor) anchorSeenAtCreation = anchor->Name();
  }

 public:
  // Stays empty when the crate had no anchor as it was created, or has not been created yet
  // because its object is switched off.
  std::string anchorSeenAtCreation;
};

// The strings are the JSON keys, and the record's type name shows up in messages, as in "expected
// a field of CrateSlot". A renamed key or type must be renamed in the expected texts too.
SR_RECORD(CrateSlot) { type.Field("slotObj", &CrateSlot::slotObj).Field("count", &CrateSlot::count); }
SR_COMPONENT(Crate) {
  type.Field("maxQuantity", &Crate::maxQuantity)
      .Field("speed", &Crate::speed)
      .Field("anchor", &Crate::anchor)
      .Field("partner", &Crate::partner)
      .Field("spawn", &Crate::spawn)
      .Field("slots", &Crate::slots)
      .State("Bumps", &Crate::Bumps)
      .Operation("Bump", &Crate::Bump);
}

// The loader is kept beside the world so that a test can read the problems after a failed load.
// Members are destroyed in reverse order, so the loader goes before the world.
struct Loaded {
  // Null when Parse refused the text, so a test has to see ok before it uses the world. After a
  // failed Build it exists, but ok is false.
  std::unique_ptr<World> world;
  std::unique_ptr<SceneLoader> loader;
  bool ok = false;
};

// Takes the steps in the order they depend on each other: overrides change the parsed document,
// the World needs the settings from that document, and Build fills the World last.
Loaded Load(const std::string& text, const std::vector<std::string>& overrides = {}) {
  Loaded l;
  // The name is just the prefix of each problem line; no file of that name is opened.
  l.loader = std::make_unique<SceneLoader>("test.json");
  if (!l.loader->Parse(text)) return l;
  for (const std::string& o : overrides) {
    std::string error;
    auto parsed = ParseOverride(o, error);
    EXPECT_TRUE(parsed) << error;
    // Apply refuses an override that has no place in the document. A value of the wrong type, such
    // as speed=fast, passes here and comes out of Build as a problem.
    EXPECT_TRUE(l.loader->Apply(*parsed, error)) << error;
  }
  l.world = std::make_unique<World>(l.loader->Settings());
  l.ok = l.loader->Build(*l.world);
  return l;
}

// Each scene is broken in its own way and has to give its exact list of problems, while none of
// its crates is created.
TEST(SceneLoader, RefusesBrokenScenesAndReportsEveryProblemWithItsPlace) {
  struct Case {
    const char* what;
    const char* scene;
    // Compared as a whole, so a missing, extra or reordered line fails the case.
    std::vector<std::string> problems;
  };
  // A place is the path of keys and zero-based indexes through the JSON, followed by the object's
  // scene path in brackets: the first child of the first object is /objects/0/children/0 and
  // (Shop/A). An object without a name has no bracket, and a child whose name is refused is shown
  // under its parent, as "x/y" is under (A).
  const Case cases[] = {
      {"unknown component type",
       R"({"objects": [{"name": "A", "components": [{"type": "Crat"}]}]})",
       {"test.json: /objects/0/components/0/type (A): expected a registered component type (there is no "
        "component \"Crat\")"}},
      {"unknown field",
       R"({"objects": [{"name": "A", "components": [{"type": "Crate", "maxQuantty": 5}]}]})",
       {"test.json: /objects/0/components/0/maxQuantty (A): expected a field of Crate (there is no field "
        "\"maxQuantty\")"}},
      {"wrong value types, all of them",
       R"({"objects": [{"name": "A", "position": [1, 2],
            "components": [{"type": "Crate", "maxQuantity": 1.5, "speed": "fast"}]}]})",
       {"test.json: /objects/0/position (A): expected [x, y, z]",
        "test.json: /objects/0/components/0/maxQuantity (A): expected an integer",
        "test.json: /objects/0/components/0/speed (A): expected a number"}},
      {"reference to a missing object, deep in a record",
       R"({"objects": [{"name": "Shop", "children": [{"name": "A",
            "components": [{"type": "Crate", "slots": [{"count": 1}, {"slotObj": "Shop/Nowhere"}]}]}]}]})",
       {"test.json: /objects/0/children/0/components/0/slots/1/slotObj (Shop/A): expected an existing object "
        "(no \"Shop/Nowhere\")"}},
      {"reference to an object without the component",
       R"({"objects": [{"name": "A", "components": [{"type": "Crate", "partner": "B"}]}, {"name": "B"}]})",
       {"test.json: /objects/0/components/0/partner (A): expected object \"B\" to have a Crate component"}},
      {"unknown template",
       R"({"objects": [{"name": "A", "components": [{"type": "Crate", "spawn": "Kart"}]}]})",
       {"test.json: /objects/0/components/0/spawn (A): expected a known template (no template \"Kart\")"}},
      {"button bound to an unknown operation",
       R"({"objects": [{"name": "A", "components": [{"type": "Crate"}]},
            {"name": "Buy", "components": [{"type": "Button", "onClick": ["A.Bump", "A.BuyUpgrade"]}]}]})",
       {"test.json: /objects/1/components/0/onClick/1 (Buy): expected a component on \"A\" with the "
        "operation "
        "BuyUpgrade"}},
      {"inner reference of a template that is not inside it",
       R"({"templates": [{"name": "Cart", "components": [{"type": "Crate", "anchor": "Shop"}]}],
           "objects": [{"name": "Shop"}]})",
       {"test.json: /templates/0/components/0/anchor (template Cart): expected an existing object (no "
        "\"Shop\" in "
        "template \"Cart\"; start with / for a scene path)"}},
      {"object keys, names and settings",
       R"({"settings": {"fixedStep": 0, "gravty": [0, -9, 0]},
           "objects": [{"components": []}, {"name": "A", "colour": "red", "children": [{"name": "x/y"}]}]})",
       {"test.json: /settings/fixedStep: expected a number of seconds from 0.001 to 1",
        "test.json: /settings/gravty: expected one of fixedStep, gravity, seed, maxFrameTime, maxFixedSteps "
        "(there "
        "is no setting \"gravty\")",
        "test.json: /objects/0: expected a \"name\"",
        "test.json: /objects/1/colour (A): expected one of name, active, position, rotation, scale, "
        "components, "
        "visual, children (there is no \"colour\")",
        "test.json: /objects/1/children/0/name (A): expected a name: a non-empty string without /"}},
      {"visual shorthand",
       R"({"objects": [{"name": "A", "visual": {"shape": "cube", "size": 1}}]})",
       {"test.json: /objects/0/visual/shape (A): expected one of \"box\" \"cylinder\" \"sphere\" \"capsule\" "
        "\"plane\"",
        "test.json: /objects/0/visual/size (A): expected [x, y, z]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter is static, so without this a crate created by an earlier test would fail the
    // check at the end of the loop.
    Crate::created = 0;
    Loaded l = Load(c.scene);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.loader->Problems(), c.problems);
    // This says most where the crate itself is in order, as in the button case: A could be
    // created, but the wrong binding on Buy has to hold it back.
    EXPECT_EQ(Crate::created, 0) << "a broken scene must not start";
  }
}

// Calls Parse directly because the refusal has to come from there, with one problem, before there
// is a document to build from.
TEST(SceneLoader, RefusesTextThatIsNoSceneWithOneLineInsteadOfStopping) {
  struct Case {
    const char* what;
    std::string text;
    // Only the start is fixed, since what follows the open bracket in "not valid JSON (" is detail
    // that the test does not pin down.
    const char* problem;  // the start of the one problem
  };
  // 1e400 is well-formed JSON but beyond the largest double, about 1.8e308. The 257 brackets are
  // balanced, so that text is valid JSON as well and the depth limit alone refuses it.
  const Case cases[] = {
      {"a number beyond the double range", R"({"settings": {"seed": 1e400}})", "test.json: not valid JSON ("},
      {"the same deep in a vector", R"({"objects": [{"name": "A", "position": [0, -1e3080, 0]}]})",
       "test.json: not valid JSON ("},
      {"broken syntax", R"({"objects": [)", "test.json: not valid JSON ("},
      {"lists nested 257 deep", std::string(257, '[') + std::string(257, ']'),
       "test.json: not a scene: lists and records nest deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneLoader loader("test.json");
    EXPECT_FALSE(loader.Parse(c.text));
    // Stops the test when the count is wrong, because the next line reads element 0.
    ASSERT_EQ(loader.Problems().size(), 1u);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // that the line begins with the expected text.
    EXPECT_EQ(loader.Problems()[0].rfind(c.problem, 0), 0u) << loader.Problems()[0];
  }
  SceneLoader loader("test.json");
  // One level less gets past the depth limit and is refused for another reason: its top level is a
  // list, not an object. The different message is what proves that the limit lies between 256 and
  // 257.
  EXPECT_FALSE(loader.Parse(std::string(256, '[') + std::string(256, ']')));
  EXPECT_EQ(loader.Problems(), std::vector<std::string>{"test.json: /: expected a JSON object with settings, "
                                                        "templates and objects"})
      << "256 levels are read";
}

// Tries a named pipe, a folder and a device that yields zeros without end. Opening a pipe for
// reading normally waits for a writer, and there is none here, so a loader that lost this check
// could hang the test instead of failing it.
TEST(SceneLoader, ReadsOnlyRegularFiles) {
  // The pipe is unlinked before it is made because one left by an aborted run would make mkfifo
  // fail on the existing name.
  const std::string fifo = ::testing::TempDir() + "scene_loader_fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = ::testing::TempDir();
  for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
    // Made without a name: the problem starts with the path given to ReadFile.
    SceneLoader loader;
    EXPECT_FALSE(loader.ReadFile(path)) << "a FIFO used to block here for ever";
    EXPECT_EQ(loader.Problems(), std::vector<std::string>{path + ": not a regular file"});
  }
  ::unlink(fifo.c_str());
}

// Values out of range must be refused, not clamped or cut. The second half loads the ends of the
// ranges, so that a limit off by one shows on either side.
TEST(SceneLoader, RefusesValuesOutsideTheirRangesWithTheirPlace) {
  struct Case {
    const char* what;
    const char* scene;
    std::vector<std::string> problems;
  };
  // Plain integer fields have the whole 32-bit range, while plain number fields stop at a million
  // either way.
  const char* const kInt = "expected an integer from -2147483648 to 2147483647";
  const char* const kNumber = "expected a number from -1000000 to 1000000";
  // The integers sit just past a border or far beyond it: 2147483648 is one above the 32-bit
  // maximum, -2147483649 one below the minimum, and 18446744073709551615 is 2^64 - 1, which fits
  // no signed 64-bit integer. The spawnCount of 1000001 would fit an int and is refused by that
  // field's own narrower range. 1e39 and 1e300 are good doubles but too large for a float.
  const Case cases[] = {
      {"an integer field beyond int, written as a float (a float-to-int cast before)",
       R"({"objects": [{"name": "A", "components": [{"type": "Crate", "maxQuantity": 1e10}]}]})",
       {std::string("test.json: /objects/0/components/0/maxQuantity (A): ") + kInt}},
      {"an integer field beyond int, written as an integer (silently cut before)",
       R"({"objects": [{"name": "A", "components": [{"type": "Crate", "maxQuantity": 2147483648,
            "slots": [{"count": -9223372036854775807}, {"count": -2147483649}, {"count": 18446744073709551615}]}]}]})",
       {std::string("test.json: /objects/0/components/0/maxQuantity (A): ") + kInt,
        std::string("test.json: /objects/0/components/0/slots/0/count (A): ") + kInt,
        std::string("test.json: /objects/0/components/0/slots/1/count (A): ") + kInt,
        std::string("test.json: /objects/0/components/0/slots/2/count (A): ") + kInt}},
      {"a count of things made at once keeps its bound",
       R"({"objects": [{"name": "A", "components": [{"type": "Car", "spawnCount": 1000001}]}]})",
       {"test.json: /objects/0/components/0/spawnCount (A): expected a count from -1000000 to 1000000"}},
      {"numbers beyond a million, beyond float",
       R"({"objects": [{"name": "A", "position": [0, 1e39, 0], "scale": 1e300, "rotation": [2e6, 0, 0],
            "components": [{"type": "Crate", "speed": -1e300}]}]})",
       {"test.json: /objects/0/position (A): expected [x, y, z], each from -1000000 to 1000000",
        "test.json: /objects/0/rotation (A): expected Euler degrees [x, y, z], each from -1000000 to 1000000",
        std::string("test.json: /objects/0/scale (A): ") + kNumber,
        std::string("test.json: /objects/0/components/0/speed (A): ") + kNumber}},
      {"settings that would make a frame last for ever",
       R"({"settings": {"fixedStep": 1e-9, "maxFixedSteps": 2e9, "maxFrameTime": 50}})",
       {"test.json: /settings/fixedStep: expected a number of seconds from 0.001 to 1",
        "test.json: /settings/maxFixedSteps: expected an integer from 1 to 100",
        "test.json: /settings/maxFrameTime: expected a number of seconds from 0.001 to 1"}},
      {"a world that runs no fixed step (it would fire no trigger)",
       R"({"settings": {"maxFixedSteps": 0}})",
       {"test.json: /settings/maxFixedSteps: expected an integer from 1 to 100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l = Load(c.scene);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.loader->Problems(), c.problems);
  }
  // The ends of the ranges are allowed, and taken as written.
  const struct {
    // Pasted in as the whole settings object of the scene built in the loop below.
    const char* settings;
    float fixedStep, maxFrameTime;
    int maxFixedSteps;
  } ends[] = {
      {R"({"fixedStep": 0.001, "maxFrameTime": 1, "maxFixedSteps": 100})", 0.001f, 1.0f, 100},
      {R"({"fixedStep": 1, "maxFrameTime": 0.001, "maxFixedSteps": 1})", 1.0f, 0.001f, 1},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.settings);
    // Mixes ways of writing an integer: 5e6 is in floating-point form but has a whole value, so it
    // is taken, whereas 1.5 in the same kind of field is a problem.
    Loaded edge = Load(std::string(R"({"settings": )") + e.settings + R"(,
        "objects": [{"name": "A", "position": [1e6, -1e6, 0],
                     "components": [{"type": "Crate", "maxQuantity": -2147483648, "speed": 1e6,
                                     "slots": [{"count": 2147483647}, {"count": 5e6}]}]}]})");
    ASSERT_TRUE(edge.ok) << (edge.loader->Problems().empty() ? "" : edge.loader->Problems()[0]);
    // Compared exactly on purpose: 0.001 read from the text has to give the same float as the
    // literal 0.001f.
    EXPECT_EQ(edge.world->Settings().fixedStep, e.fixedStep);
    EXPECT_EQ(edge.world->Settings().maxFrameTime, e.maxFrameTime);
    EXPECT_EQ(edge.world->Settings().maxFixedSteps, e.maxFixedSteps);
    // Integers take their whole 32-bit range (a startMoney of 5 000 000 was refused).
    const Crate* crate = edge.world->Find("A")->Get<Crate>();
    EXPECT_EQ(crate->maxQuantity, INT32_MIN);
    // Guards the two index accesses below.
    ASSERT_EQ(crate->slots.size(), 2u);
    EXPECT_EQ(crate->slots[0].count, INT32_MAX);
    EXPECT_EQ(crate->slots[1].count, 5000000);
  }
}

// Covers two ways past the same limit: a small file whose templates multiply, and a long one with
// many plain instances. Both must fail in Parse.
TEST(SceneLoader, RefusesInstancesThatMultiplyBeyondAHundredThousandObjects) {
  // Each template holds four instances of the next: 4^11 objects in a 2 KB
  // file (seven gigabytes and counting before).
  std::string text = R"({"templates": [)";
  // Writes the templates A to K, each with four instances of the next letter, so K refers to L,
  // which is added after the loop. Counted out, A would hold 4 + 16 + ... + 4^11 objects, more
  // than five million.
  for (char t = 'A'; t < 'L'; ++t) {
    text += std::string(t == 'A' ? "" : ", ") + R"({"name": ")" + t + R"(", "children": [)";
    for (int i = 0; i < 4; ++i)
      text += std::string(i ? ", " : "") + R"({"instance": ")" + char(t + 1) + R"(", "name": "n)" +
              std::to_string(i) + "\"}";
    text += "]}";
  }
  // L has no children and ends the chain; without it K would name an unknown template, and the
  // scene would be broken for another reason.
  text += R"(, {"name": "L"}], "objects": [{"instance": "A", "name": "Top"}]})";
  // And a hundred thousand and one copies of one box: refused at once,
  // while the file is read, before a copy is made (copying and building
  // the hundred thousand first took minutes).
  std::string boxes = R"({"templates": [{"name": "Box", "children": [{"name": "Lid"}]}], "objects": [)";
  // Each copy of Box counts as two objects, itself and its Lid. The first 50000 instances make
  // exactly 100000 and are still allowed; the next one, at index 50000, goes beyond, which is the
  // place expected below. An instance without a name takes the template's, hence (Box).
  for (int i = 0; i < 50001; ++i) boxes += std::string(i ? ", " : "") + R"({"instance": "Box"})";
  boxes += "]}";
  struct Case {
    // A reference, so the long texts are not copied; both strings are locals that outlive the
    // loop.
    const std::string& text;
    const char* where;
  };
  for (const Case& c : {Case{text, "test.json: /templates/0/children/0/instance (template A/n0): "},
                        Case{boxes, "test.json: /objects/50000/instance (Box): "}}) {
    SceneLoader loader("test.json");
    // Parse must return false itself. Were the limit checked in Build, the copies would already be
    // under way.
    EXPECT_FALSE(loader.Parse(c.text)) << "refused while the file is read";
    ASSERT_EQ(loader.Problems().size(), 1u);
    // Character 12 of the place is the one after the slash: 't' for /templates and 'o' for
    // /objects. It selects the template named in the message, B for the first instance inside A
    // and Box for the other text.
    EXPECT_EQ(loader.Problems()[0], std::string(c.where) +
                                        "expected at most 100000 objects copied from templates in the whole "
                                        "file (\"" +
                                        (c.where[12] == 't' ? "B" : "Box") + "\" goes beyond)");
  }
}

TEST(SceneLoader, RefusesMoreRigidBodiesThanThePhysicsTakesAtLoad) {
  // Bodies crowded on one spot cost the physics time with the square of
  // their number; a scene beyond the limit is refused where it goes beyond.
  // Templates' bodies do not count (they never run).
  const auto Scene = [](int bodies) {
    // The template T carries a body of its own. With the full number of bodies in the objects, the
    // file holds one more than the limit and still has to load, which shows that T is left out.
    std::string text =
        R"({"templates": [{"name": "T", "components": [{"type": "RigidBody"}]}], "objects": [)";
    for (int i = 0; i < bodies; ++i)
      text += std::string(i ? ", " : "") + R"({"name": "B", "components": [{"type": "RigidBody"}]})";
    return text + "]}";
  };
  EXPECT_TRUE(Load(Scene(SceneLoader::kMaxRigidBodies)).ok);
  // The first body too many is the one reported, so its index equals the limit. The scene follows
  // the constant but the expected text spells out 5000, so a new limit needs both changed.
  Loaded l = Load(Scene(SceneLoader::kMaxRigidBodies + 1));
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(
      l.loader->Problems(),
      std::vector<std::string>{"test.json: /objects/5000/components/0/type (B): expected at most 5000 rigid "
                               "bodies in the scene's objects, copies of instances included (this is one "
                               "more)"});
}

TEST(SceneLoader, RefusesChildrenNestedDeeperThanSixtyFourLevels) {
  // Nests objects that are all named A. For two it gives {"name": "A", "children": [{"name":
  // "A"}]}: the first loop opens each object inside the list of the one before, and the second
  // closes an object and its list together, except for the outermost, which has no list around it
  // here.
  auto chain = [](int objects) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) text += std::string(i ? R"(, "children": [)" : "") + R"({"name": "A")";
    for (int i = 0; i < objects; ++i) text += i + 1 < objects ? "}]" : "}";
    return text + "]}";
  };
  EXPECT_TRUE(Load(chain(65)).ok) << "an object and 64 levels below it";
  // One object more puts a child on level 65.
  Loaded deep = Load(chain(66));
  EXPECT_FALSE(deep.ok);
  std::string at = "/objects/0", object = "A";
  // Walks down to the deepest object allowed, 64 levels below the first. The problem is placed on
  // that object's children list, not on the child inside it.
  for (int i = 0; i < 64; ++i) {
    at += "/children/0";
    object += "/A";
  }
  EXPECT_EQ(deep.loader->Problems(), std::vector<std::string>{"test.json: " + at + "/children (" + object +
                                                              "): expected at most 64 levels of children"});
}

TEST(SceneLoader, BuildsTheTreeAndStartsItWithEveryReferenceInPlace) {
  Crate::created = 0;
  // The anchor names Late, which comes after A in the file, so references cannot be resolved while
  // objects are being read one by one. In a scene object a path means the same with or without the
  // leading slash, as "Shop/Late" and "/Shop/A" show.
  Loaded l = Load(R"({
    "settings": {"fixedStep": 0.01, "seed": 42},
    "objects": [
      {"name": "Shop", "position": [1, 0, 0], "rotation": [0, 90, 0], "children": [
        {"name": "A", "position": [0, 0, 2],
         "components": [{"type": "Crate", "maxQuantity": 5, "anchor": "Shop/Late", "partner": "/Shop/A"}],
         "visual": [{"shape": "box", "color": "#ff0000", "symbol": "star"}, {"shape": "sphere", "offset": [0, 1, 0]}]},
        {"name": "Off", "active": false, "components": [{"type": "Crate"}]},
        {"name": "Late"}
      ]}
    ]})");
  ASSERT_TRUE(l.ok) << l.loader->Problems().front();
  EXPECT_FLOAT_EQ(l.world->Settings().fixedStep, 0.01f);
  EXPECT_EQ(l.world->Settings().seed, 42u);
  Object* a = l.world->Find("Shop/A");
  ASSERT_NE(a, nullptr);
  const Vec3 p = a->Position();  // (0, 0, 2) turned 90 degrees about +Y, then moved by (1, 0, 0)
  // The turn takes (0, 0, 2) to (2, 0, 0) and the move takes that to (3, 0, 0). The tolerance
  // allows for rounding in the rotation.
  EXPECT_NEAR(p.x, 3.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
  Crate& crate = *a->Get<Crate>();
  // The path names the crate's own object, so a crate may be its own partner.
  EXPECT_EQ(crate.partner.Get(), &crate);
  EXPECT_EQ(crate.anchorSeenAtCreation, "Late");  // a later object, resolved before the scene started
  // The "visual" shorthand ends up as a Visual component whose shapes keep the order of the list.
  ASSERT_EQ(a->Get<Visual>()->shapes.size(), 2u);
  EXPECT_EQ(a->Get<Visual>()->shapes[0].symbol, VisualSymbol::Star);
  EXPECT_EQ(a->Get<Visual>()->shapes[1].shape, VisualShapeKind::Sphere);
  EXPECT_EQ(Crate::created, 1);  // the object switched off waits for its first activation
  // Activation creates the crate within this call; no step of the world is needed before the
  // counter goes up.
  l.world->Find("Shop/Off")->SetActive(true);
  EXPECT_EQ(Crate::created, 2);
}

TEST(SceneLoader, TemplateCopiesPointTheirInnerReferencesAtTheirOwnParts) {
  // Inside a template a path starts at the template's root, whichever part it is written on: "."
  // on Body is the root and "./Body" is Body itself. A leading slash makes it a scene path, so
  // "/Depot" is the one reference here that leaves the template.
  Loaded l = Load(R"({
    "templates": [
      {"name": "Cart",
       "components": [{"type": "Crate", "anchor": "Body/Anchor", "partner": "Body", "slots": [{"slotObj": "/Depot"}]}],
       "children": [
         {"name": "Body", "components": [{"type": "Crate", "partner": ".", "anchor": "./Body"}],
          "children": [{"name": "Anchor"}]}
       ]}
    ],
    "objects": [
      {"name": "Depot"},
      {"name": "Spawner", "components": [{"type": "Crate", "spawn": "Cart"}]}
    ]})");
  ASSERT_TRUE(l.ok) << l.loader->Problems().front();
  World& world = *l.world;
  const Crate& spawner = *world.Find("Spawner")->Get<Crate>();
  // The spawn reference is followed on the next line, so an unresolved one has to stop the test
  // here.
  ASSERT_TRUE(spawner.spawn);
  // Two copies are needed: with one alone, references that all pointed at the latest copy would
  // pass. The different x values also tell the copies apart in the failure trace.
  Object& first = world.Instantiate(*spawner.spawn.Root(), {1, 0, 0}, Identity());
  Object& second = world.Instantiate(*spawner.spawn.Root(), {2, 0, 0}, Identity());
  for (Object* copy : {&first, &second}) {
    SCOPED_TRACE(copy->Position().x);
    const Crate& root = *copy->Get<Crate>();
    // Looked up from the copy, so the checks below accept this copy's own parts and not those of
    // the template or of the other copy.
    Object* body = copy->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(root.anchor.Get(), copy->Find("Body/Anchor"));
    EXPECT_EQ(root.partner.Get(), body->Get<Crate>());
    EXPECT_EQ(body->Get<Crate>()->partner.Get(), &root);
    EXPECT_EQ(body->Get<Crate>()->anchor.Get(), body);
    EXPECT_EQ(root.slots[0].slotObj.Get(), world.Find("Depot"));  // out of the template: kept
  }
  EXPECT_NE(first.Get<Crate>()->anchor.Get(), second.Get<Crate>()->anchor.Get());
  // The template itself still points at its own parts.
  const Object& cart = *spawner.spawn.Root();
  EXPECT_EQ(cart.Get<Crate>()->anchor.Get(), cart.Find("Body/Anchor"));
}

TEST(SceneLoader, OverridesChangeTheDocumentAndAreCheckedLikeTheFile) {
  // B has no components on purpose: it is a good target for anchor, a wrong one for partner, and
  // an object on which a Crate override has to fail.
  const char* scene = R"({
    "templates": [{"name": "Cart", "components": [{"type": "Crate", "maxQuantity": 1}]}],
    "objects": [{"name": "Shop", "children": [
      {"name": "A", "components": [{"type": "Crate", "maxQuantity": 5, "slots": [{"count": 1}, {"count": 2}]}]},
      {"name": "B"}
    ]}]})";
  // The left side is an object path or a template's name, then a component field or a property of
  // the object itself. A number in the field path is a zero-based list index, so slots.1 is the
  // second slot, and the first has to keep its count of 1.
  Loaded l = Load(scene,
                  {"Shop/A:Crate.maxQuantity=7", "Shop/A:Crate.slots.1.count=4", "Shop/A:Crate.anchor=Shop/B",
                   "Shop/B:active=false", "Shop/B:position=[1,2,3]", "Cart:Crate.maxQuantity=9"});
  ASSERT_TRUE(l.ok) << l.loader->Problems().front();
  const Crate& a = *l.world->Find("Shop/A")->Get<Crate>();
  EXPECT_EQ(a.maxQuantity, 7);
  EXPECT_EQ(a.slots[1].count, 4);
  EXPECT_EQ(a.slots[0].count, 1);
  EXPECT_EQ(a.anchor.Get(), l.world->Find("Shop/B"));  // a bare string, resolved as a path
  EXPECT_FALSE(l.world->Find("Shop/B")->ActiveSelf());
  EXPECT_EQ(l.world->Find("Shop/B")->Position(), Vec3(1, 2, 3));
  EXPECT_EQ(l.world->FindTemplate("Cart")->Get<Crate>()->maxQuantity, 9);

  // A value of the wrong type is reported under the override, not the file.
  // So is a field the override names that does not exist, with a record
  // made up below it (blamed on the file before).
  Loaded bad = Load(scene, {"Shop/A:Crate.speed=fast", "Shop/A:Crate.partner=Shop/B", "Shop/A:Crate.nope.x=1",
                            "Shop/A:Crate.slots.0.nope=1"});
  EXPECT_FALSE(bad.ok);
  // The file itself is sound, so the loader must be able to tell that nothing but the overrides is
  // at fault.
  EXPECT_TRUE(bad.loader->OnlyOverrideProblems());
  const std::vector<std::string> expected = {
      "--set Shop/A:Crate.nope.x=1: expected a field of Crate (there is no field \"nope\")",
      "--set Shop/A:Crate.slots.0.nope=1: expected a field of CrateSlot (there is no field \"nope\")",
      "--set Shop/A:Crate.speed=fast: expected a number",
      "--set Shop/A:Crate.partner=Shop/B: expected object \"Shop/B\" to have a Crate component"};
  EXPECT_EQ(bad.loader->Problems(), expected);

  // What cannot be applied at all, or not even parsed.
  struct Refused {
    const char* text;
    const char* error;
  };
  // The list of slots has two entries, so 2 is already past its end as well as 5. The message
  // names the place in the document that the override tried to reach.
  const Refused refused[] = {
      {"Shop/C:Crate.speed=1", "--set Shop/C:Crate.speed=1: there is no object \"Shop/C\" in the scene"},
      {"Shop/B:Crate.speed=1", "--set Shop/B:Crate.speed=1: object \"Shop/B\" has no Crate component"},
      {"Shop/A:Crate.slots.5.count=1",
       "--set Shop/A:Crate.slots.5.count=1: \"5\" is not an index of the list at "
       "/objects/0/children/0/components/0/slots/5"},
      {"Shop/A:Crate.slots.2.count=1",  // one past the end: no null entry appended
       "--set Shop/A:Crate.slots.2.count=1: \"2\" is not an index of the list at "
       "/objects/0/children/0/components/0/slots/2"},
      {"Shop/A:Crate.speed", "--set Shop/A:Crate.speed: expected OBJECT_PATH:Component.field=VALUE"},
      {"Shop/A:Crate..speed=1", "--set Shop/A:Crate..speed=1: expected OBJECT_PATH:Component.field=VALUE"},
      {"Shop/A:colour=1",
       "--set Shop/A:colour=1: expected Component.field or one of active, position, rotation, "
       "scale"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.text);
    // Load would not do here, since it expects each override to parse and apply. A fresh loader
    // for each case keeps one refused override from affecting the next.
    SceneLoader loader("test.json");
    ASSERT_TRUE(loader.Parse(scene));
    std::string error;
    auto parsed = ParseOverride(r.text, error);
    // An override may be refused while it is parsed or while it is applied. Both steps report
    // through the same string, so one comparison after this serves both.
    if (parsed) {
      EXPECT_FALSE(loader.Apply(*parsed, error));
    }
    EXPECT_EQ(error, r.error);
  }
}

// A template with inner references, for the instance tests.
const char* const kCartTemplate = R"(
  {"name": "Cart",
   "components": [{"type": "Crate", "maxQuantity": 1, "anchor": "Body/Anchor", "partner": "Body",
                   "slots": [{"slotObj": "Body", "count": 1}, {"slotObj": "/Shop/Depot"}]}],
   "visual": [{"shape": "box"}, {"shape": "sphere", "color": "#ff0000"}],
   "children": [
     {"name": "Body", "position": [0, 1, 0], "components": [{"type": "Crate", "partner": "."}],
      "children": [{"name": "Anchor"}]},
     {"name": "Lid", "active": false}
   ]})";

// Cart is always template 0, so whatever is in moreTemplates starts at index 1, and it must begin
// with a comma. Cart refers to "/Shop/Depot", so the objects passed in need a Shop with a child
// Depot or the scene is broken before the test gets to its point.
std::string WithCart(const std::string& objects, const std::string& moreTemplates = "") {
  return std::string(R"({"templates": [)") + kCartTemplate + moreTemplates + R"(], "objects": [)" + objects +
         "]}";
}

// Builds the same scene twice, once from instances and once written out by hand, and requires the
// same state from both.
TEST(SceneLoader, AnInstanceIsTheTemplateSpelledOutWithItsOverrides) {
  // A key in "set" without a colon addresses the root of the instance, and one with a colon a part
  // below it. The "visual" shorthand of the template is reached as Visual.shapes, with the same
  // zero-based indexes as other lists.
  const std::string instances = WithCart(R"(
    {"name": "Shop", "children": [
      {"name": "Depot"},
      {"instance": "Cart", "name": "Red", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "set": {"Crate.maxQuantity": 4, "Crate.slots.1.count": 7, "Body:position": [0, 2, 0],
               "Body:Crate.speed": 2.5, "Lid:active": true, "Visual.shapes.1.color": "#00ff00"}},
      {"instance": "Cart", "name": "Plain", "active": false}
    ]})");
  // What an instance does implicitly is written out here: inner paths become scene paths below the
  // copy, so Body's "." turns into Shop/Red. Red's Lid has no active key because the override
  // switched it on, while Plain's keeps the template's false. A change to kCartTemplate has to be
  // repeated in both objects.
  const std::string spelledOut = WithCart(R"(
    {"name": "Shop", "children": [
      {"name": "Depot"},
      {"name": "Red", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Crate", "maxQuantity": 4, "anchor": "Shop/Red/Body/Anchor", "partner": "Shop/Red/Body",
                       "slots": [{"slotObj": "Shop/Red/Body", "count": 1}, {"slotObj": "Shop/Depot", "count": 7}]}],
       "visual": [{"shape": "box"}, {"shape": "sphere", "color": "#00ff00"}],
       "children": [
         {"name": "Body", "position": [0, 2, 0], "components": [{"type": "Crate", "partner": "Shop/Red", "speed": 2.5}],
          "children": [{"name": "Anchor"}]},
         {"name": "Lid"}
       ]},
      {"name": "Plain", "active": false,
       "components": [{"type": "Crate", "maxQuantity": 1, "anchor": "Shop/Plain/Body/Anchor", "partner": "Shop/Plain/Body",
                       "slots": [{"slotObj": "Shop/Plain/Body", "count": 1}, {"slotObj": "Shop/Depot"}]}],
       "visual": [{"shape": "box"}, {"shape": "sphere", "color": "#ff0000"}],
       "children": [
         {"name": "Body", "position": [0, 1, 0], "components": [{"type": "Crate", "partner": "Shop/Plain"}],
          "children": [{"name": "Anchor"}]},
         {"name": "Lid", "active": false}
       ]}
    ]})");
  Loaded a = Load(instances);
  ASSERT_TRUE(a.ok) << a.loader->Problems().front();
  Loaded b = Load(spelledOut);
  ASSERT_TRUE(b.ok) << b.loader->Problems().front();
  // Both states are compared as text, with an indent of one so that a failure shows the line that
  // differs.
  EXPECT_EQ(DumpState(*a.world).dump(1), DumpState(*b.world).dump(1));
  for (const char* path : {"Shop/Red", "Shop/Red/Body"})
    EXPECT_EQ(a.world->Find(path)->Rotation(), b.world->Find(path)->Rotation()) << path;
  // The template is left as it was.
  const Object& cart = *a.world->FindTemplate("Cart");
  EXPECT_EQ(cart.Get<Crate>()->maxQuantity, 1);
  // Plain in the written-out scene has #ff0000, the template's own color, so this fails if Red's
  // #00ff00 was written into the template.
  EXPECT_EQ(cart.Get<Visual>()->shapes[1].color, b.world->Find("Shop/Plain")->Get<Visual>()->shapes[1].color);
}

TEST(SceneLoader, InstancesNestInTemplatesAndOverridesOfATemplateReachItsInstances) {
  // Sets the same value at several depths: Lamp says 1, Wagon's instance of it 2, and BigWagon 5
  // for the Light it gets through Wagon. The text starts with a comma because WithCart puts it
  // right after Cart.
  const std::string lamp = R"(,
    {"name": "Lamp", "components": [{"type": "Crate", "maxQuantity": 1, "partner": "."}]},
    {"name": "Wagon", "components": [{"type": "Crate"}],
     "children": [{"instance": "Lamp", "name": "Light", "set": {"Crate.maxQuantity": 2}}]},
    {"instance": "Wagon", "name": "BigWagon", "set": {"Light:Crate.maxQuantity": 5}})";
  const std::string scene = WithCart(R"(
    {"name": "Shop", "children": [
      {"name": "Depot"},
      {"instance": "Wagon", "name": "A", "set": {"Light:Crate.maxQuantity": 3}},
      {"instance": "Wagon", "name": "B"},
      {"instance": "Cart", "name": "C", "set": {"Crate.maxQuantity": 4}},
      {"instance": "Cart", "name": "D"}
    ]})",
                                     lamp);
  // One override goes to a template, one to a part of an instance and one to an instance nested in
  // another, although neither of the last two objects is written out in the file.
  Loaded l = Load(scene,
                  {"Cart:Crate.maxQuantity=9", "Shop/C/Body:Crate.speed=3", "Shop/A/Light:Crate.speed=1"});
  ASSERT_TRUE(l.ok) << l.loader->Problems().front();
  World& world = *l.world;
  auto crate = [&](const char* path) { return world.Find(path)->Get<Crate>(); };
  // The outermost "set" wins: 1 from Lamp, 2 from Wagon, then 3 from A. B sets nothing and keeps
  // Wagon's 2.
  EXPECT_EQ(crate("Shop/A/Light")->maxQuantity, 3);
  EXPECT_EQ(crate("Shop/A/Light")->speed, 1);
  EXPECT_EQ(crate("Shop/B/Light")->maxQuantity, 2);
  EXPECT_EQ(crate("Shop/A/Light")->partner.Get(),
            crate("Shop/A/Light"));  // "." is the nested instance's root
  EXPECT_EQ(crate("Shop/B/Light")->partner.Get(), crate("Shop/B/Light"));
  // A template made as an instance of another.
  const Object& big = *world.FindTemplate("BigWagon");
  EXPECT_EQ(big.Find("Light")->Get<Crate>()->maxQuantity, 5);
  EXPECT_EQ(big.Find("Light")->Get<Crate>()->partner.Get(), big.Find("Light")->Get<Crate>());
  // The template's override reaches D, but not the value C sets itself.
  EXPECT_EQ(world.FindTemplate("Cart")->Get<Crate>()->maxQuantity, 9);
  EXPECT_EQ(crate("Shop/D")->maxQuantity, 9);
  EXPECT_EQ(crate("Shop/C")->maxQuantity, 4);
  EXPECT_EQ(crate("Shop/C/Body")->speed, 3);

  // A wrong value on the template is one problem, the override's.
  Loaded bad = Load(scene, {"Cart:Crate.speed=fast"});
  EXPECT_FALSE(bad.ok);
  EXPECT_TRUE(bad.loader->OnlyOverrideProblems());
  EXPECT_EQ(bad.loader->Problems(),
            std::vector<std::string>{"--set Cart:Crate.speed=fast: expected a number"});
}

TEST(SceneLoader, BrokenInstancesAreReportedWhereTheFileSaysSo) {
  struct Case {
    const char* what;
    std::string scene;
    std::vector<std::string> problems;
  };
  // Depot comes first, so the instance under test is child 1 of Shop, which gives the
  // /objects/0/children/1 in the places below.
  const auto shop = [](const std::string& instance) {
    return WithCart(R"({"name": "Shop", "children": [{"name": "Depot"}, )" + instance + "]}");
  };
  // An entry that cannot be placed is reported with the instance, (Shop/A), while a wrong value is
  // reported with the part it was meant for, such as (Shop/A/Lid). The order is not that of the
  // text: the Lid entry comes out before Wheel, which is written first. Loop is refused even
  // though no object uses it, and Bad is reported at the template, once for its two instances.
  const Case cases[] = {
      {"unknown template",
       shop(R"({"instance": "Kart", "name": "A"})"),
       {"test.json: /objects/0/children/1/instance (Shop/A): expected the name of a template (there is no "
        "template "
        "\"Kart\")"}},
      {"unknown key",
       shop(R"({"instance": "Cart", "name": "A", "children": []})"),
       {"test.json: /objects/0/children/1/children (Shop/A): expected one of instance, name, active, "
        "position, "
        "rotation, scale, set in an instance (there is no \"children\")"}},
      {"set entry of the wrong shape",
       shop(R"({"instance": "Cart", "name": "A", "set": {"Crate..speed": 1, "colour": 1}})"),
       {"test.json: /objects/0/children/1/set/Crate..speed (Shop/A): expected [CHILD_PATH:]Component.field "
        "or "
        "[CHILD_PATH:]active, position, rotation or scale",
        "test.json: /objects/0/children/1/set/colour (Shop/A): expected [CHILD_PATH:]Component.field or "
        "[CHILD_PATH:]active, position, rotation or scale"}},
      {"set path to a part the template does not have",
       shop(
           R"({"instance": "Cart", "name": "A", "set": {"Wheel:position": [0, 0, 0], "Lid:Crate.speed": 1}})"),
       {"test.json: /objects/0/children/1/set/Lid:Crate.speed (Shop/A): object \"Shop/A/Lid\" has no Crate "
        "component",
        "test.json: /objects/0/children/1/set/Wheel:position (Shop/A): expected a part of the instance "
        "(there is "
        "no \"Wheel\" in template \"Cart\")"}},
      {"set values of the wrong type",
       shop(R"({"instance": "Cart", "name": "A",
                "set": {"Crate.speed": "fast", "Body:Crate.maxQuantity": 1.5, "Lid:position": [1, 2]}})"),
       {"test.json: /objects/0/children/1/set/Lid:position (Shop/A/Lid): expected [x, y, z]",
        "test.json: /objects/0/children/1/set/Crate.speed (Shop/A): expected a number",
        "test.json: /objects/0/children/1/set/Body:Crate.maxQuantity (Shop/A/Body): expected an integer"}},
      {"set reference that leaves the instance without /",
       shop(R"({"instance": "Cart", "name": "A", "set": {"Crate.anchor": "Shop/Depot"}})"),
       {"test.json: /objects/0/children/1/set/Crate.anchor (Shop/A): expected an existing object (no "
        "\"Shop/Depot\" in template \"Cart\"; start with / for a scene path)"}},
      {"a broken template, once however many instances",
       WithCart(
           R"({"name": "Shop", "children": [{"name": "Depot"},
                  {"instance": "Bad", "name": "A"}, {"instance": "Bad", "name": "B"}]})",
           R"(, {"name": "Bad", "components": [{"type": "Crate", "speed": "fast", "anchor": "Nowhere"}]})"),
       {"test.json: /templates/1/components/0/speed (template Bad): expected a number",
        "test.json: /templates/1/components/0/anchor (template Bad): expected an existing object (no "
        "\"Nowhere\" "
        "in template \"Bad\"; start with / for a scene path)"}},
      {"a template holding an instance of itself",
       WithCart(R"({"name": "Shop", "children": [{"name": "Depot"}]})",
                R"(, {"name": "Loop", "children": [{"instance": "Loop", "name": "Again"}]})"),
       {"test.json: /templates/1/children/0/instance (template Loop/Again): expected a template that does "
        "not hold "
        "an instance of itself (\"Loop\" does)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed for each case because the counter outlives the loads before it.
    Crate::created = 0;
    Loaded l = Load(c.scene);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.loader->Problems(), c.problems);
    // A "set" entry is part of the file, so its mistakes count as the file's and not as those of
    // overrides given from outside.
    EXPECT_FALSE(l.loader->OnlyOverrideProblems());
    EXPECT_EQ(Crate::created, 0) << "a broken scene must not start";
  }
}

}  // namespace
}  // namespace sr
