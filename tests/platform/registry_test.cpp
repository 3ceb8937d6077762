// The component table: fields read through their codecs, records, state
// and operations, with problems reported as what was expected.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <typeindex>

#include "platform/codecs.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {
namespace {

// A plain record with no component base. It gets its own SR_RECORD table below, which is what lets
// a list of them be read and written by field name.
struct Slot {
  Ref<Object> slotObj;
  int count = 0;
};

// The component under test. Its described members cover a number, a flag, text, a vector, a
// colour, a reference to a component and a list of records, so that one JSON object can exercise
// many codecs.
class Shelfish : public ComponentOf<Shelfish> {
 public:
  int maxQuantity = 0;
  float speed = 0;
  bool flag = false;
  std::string colorName;
  Vec3 offset{0};
  Color tint;
  Ref<Shelfish> other;
  std::vector<Slot> slots;
  // Left out of the SR_COMPONENT table, so no JSON key can set it. The test reads it directly to
  // see that the Press operation really ran.
  int presses = 0;
  int Level() const { return maxQuantity * 2; }
  void Press() { ++presses; }
};

SR_RECORD(Slot) { type.Field("slotObj", &Slot::slotObj).Field("count", &Slot::count); }

// The strings are the keys the JSON must use and the names the error paths show. Level is computed
// from maxQuantity each time it is asked for, so it is registered as state and has no place among
// the readable fields.
SR_COMPONENT(Shelfish) {
  type.Field("maxQuantity", &Shelfish::maxQuantity)
      .Field("speed", &Shelfish::speed)
      .Field("flag", &Shelfish::flag)
      .Field("colorName", &Shelfish::colorName)
      .Field("offset", &Shelfish::offset)
      .Field("tint", &Shelfish::tint)
      .Field("other", &Shelfish::other)
      .Field("slots", &Shelfish::slots)
      .State("Level", [](const Shelfish& s) { return s.Level(); })
      .Operation("Press", &Shelfish::Press);
}

// A minimal loader: resolves paths from the scene root at Finish().
class TestContext : public ReadContext {
 public:
  explicit TestContext(World& w) : world(w) {}
  // The message takes its location from the current path, so this must be called between the
  // Push() and Pop() of the key it complains about.
  void Expected(const std::string& what) override { problems.push_back(Where() + ": expected " + what); }
  void Push(const std::string& key) override { path.push_back(key); }
  void Pop() override { path.pop_back(); }
  // Nothing is looked up here. The current path is copied along with the callback, because the
  // keys will have been popped again by the time Finish() runs and a late problem still has to
  // name its place.
  void Resolve(const std::string& p, std::function<void(Object&)> use) override {
    pending.push_back({p, path, std::move(use)});
  }
  Object* FindTemplate(const std::string& name) override { return world.FindTemplate(name); }
  // Runs the queued lookups once all fields are read. A found object goes to its callback, which
  // may itself report a problem such as a missing component. The queue is not emptied, so call
  // this once per context.
  void Finish() {
    for (auto& [p, at, use] : pending) {
      auto saved = path;
      // Expected() builds its text from path, so the place where the reference was read is put
      // back for the callback and the message, then the former path is restored.
      path = at;
      if (Object* o = world.Find(p)) use(*o);
      else Expected("an existing object (no \"" + p + "\")");
      path = saved;
    }
  }
  // Joins the keys with slashes: {"slots", "0", "cnt"} gives "/slots/0/cnt", and an empty path
  // gives an empty string.
  std::string Where() const {
    std::string s;
    for (const auto& k : path) s += "/" + k;
    return s;
  }
  World& world;
  std::vector<std::string> path;
  std::vector<std::string> problems;
  // For each reference: the object path to look up, the place in the JSON where it stood, and what
  // to do with the object found.
  std::vector<std::tuple<std::string, std::vector<std::string>, std::function<void(Object&)>>> pending;
};

// Reads a JSON object into a component through its registered table, as a loader would. A key
// without a field is reported and skipped, so one bad key does not keep the others from being
// read. ASSERT_NE needs a function returning void and leaves this helper alone, not the test that
// called it.
void Read(Component& c, const Json& fields, TestContext& ctx) {
  const TypeInfo* t = Registry::Instance().TypeOf(c);
  ASSERT_NE(t, nullptr);
  for (const auto& [key, value] : fields.items()) {
    ctx.Push(key);
    // cast turns the Component into the untyped pointer that the field's accessor works on, so it
    // has to come from the same TypeInfo as the field.
    if (const FieldInfo* f = t->FindField(key)) ReadField(*f, t->cast(c), value, ctx);
    else ctx.Expected("a known field");
    ctx.Pop();
  }
  ctx.Finish();
}

TEST(Registry, ReadsEveryKindOfFieldAndResolvesReferencesAfterTheTreeExists) {
  World world;
  auto& a = world.CreateObject("A").Add<Shelfish>();
  TestContext ctx(world);
  const Json fields = ParseJson(R"({
    "maxQuantity": 5, "speed": 3.5, "flag": true, "colorName": "BLUE",
    "offset": [1, 2, 3], "tint": "#ff000080", "other": "B",
    "slots": [{"slotObj": "B", "count": 2}, {"count": 3}]
  })");
  auto& b = world.CreateObject("B").Add<Shelfish>();  // made after the fields were read
  // References are only queued while the fields are read. The lookup of "B" happens in Finish() at
  // the end of this call, so B has to exist by then and no earlier.
  Read(a, fields, ctx);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(ctx.problems.empty()) << ctx.problems.front();
  EXPECT_EQ(a.maxQuantity, 5);
  EXPECT_FLOAT_EQ(a.speed, 3.5f);
  EXPECT_TRUE(a.flag);
  EXPECT_EQ(a.colorName, "BLUE");
  EXPECT_EQ(a.offset, Vec3(1, 2, 3));
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(a.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(a.other.Get(), &b);
  ASSERT_EQ(a.slots.size(), 2u);
  EXPECT_EQ(a.slots[0].slotObj.Get(), &b.GetObject());
  EXPECT_EQ(a.slots[1].count, 3);

  const TypeInfo& t = *Registry::Instance().Find("Shelfish");
  // State is written through the same WriteField as a stored field. Level is the first state
  // entry, and maxQuantity 5 gives 10.
  EXPECT_EQ(WriteField(*Registry::Instance().AllState(t)[0], &a), Json(10));
  // References go back out as object paths. The second slot had no slotObj in the input, so it
  // kept its empty reference and is written as null.
  EXPECT_EQ(WriteField(*t.FindField("slots"), &a),
            ParseJson(R"([{"slotObj":"B","count":2},{"slotObj":null,"count":3}])"));
  Registry::Instance().FindOperation(t, "Press")->invoke(a);
  EXPECT_EQ(a.presses, 1);
}

TEST(Registry, ReportsWhatWasExpectedWhereItWasExpected) {
  World world;
  auto& a = world.CreateObject("A").Add<Shelfish>();
  // An object that exists but has no Shelfish, so the reference to it passes the lookup and fails
  // at the component.
  world.CreateObject("Plain");
  TestContext ctx(world);
  Read(a, ParseJson(R"({"maxQuantity": 1.5, "offset": [1, 2], "other": "Plain",
                          "slots": [{"slotObj": "Nowhere", "cnt": 1}], "tint": "red"})"),
       ctx);
  // Order matters in this comparison. Problems with the values themselves come first, in the order
  // the keys are read, and the two reference problems come last because they arise in Finish(),
  // although "other" stands before "slots" in the input.
  const std::vector<std::string> expected = {
      "/maxQuantity: expected an integer",
      "/offset: expected [x, y, z]",
      "/slots/0/cnt: expected a field of Slot (there is no field \"cnt\")",
      "/tint: expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\"",
      "/other: expected object \"Plain\" to have a Shelfish component",
      "/slots/0/slotObj: expected an existing object (no \"Nowhere\")",
  };
  EXPECT_EQ(ctx.problems, expected);
}

enum class Shade { Light, Dark };
}  // namespace

// An explicit specialisation must stand in a namespace that encloses the primary template, which
// is why the unnamed namespace is closed above and opened again below.
template <>
struct EnumNames<Shade> {
  // The order of the pairs shows in messages: the codec names this type as one of "Light" "Dark".
  static constexpr std::pair<const char*, Shade> values[] = {{"Light", Shade::Light}, {"Dark", Shade::Dark}};
};

namespace {

// A value read through its description (from a JSON text) and written back,
// with the name messages give its type.
template <class T>
std::pair<std::string, Json> Through(const char* in) {
  World world;
  TestContext ctx(world);
  // Value-initialised, so a record member that the JSON leaves out has a defined value when
  // written back: {"count": 4} returns with slotObj null.
  T value{};
  Codec<T>::Read(ParseJson(in), value, ctx);
  // Even a null reference goes through the full sequence, so a lookup that was queued by mistake
  // would show up as a problem here.
  ctx.Finish();
  EXPECT_TRUE(ctx.problems.empty()) << ctx.problems.front();
  return {Codec<T>::Name(), Codec<T>::Write(value)};
}

TEST(Registry, EachValueKindIsNamedReadAndWrittenFromItsDescription) {
  struct Case {
    const char* what;
    std::pair<std::string, Json> got;
    std::string name;
    const char* written;
  };
  // Each Through call runs while this array is being built, before the loop, so a failure inside
  // it is not labelled with the case's name. Names are composed from the inside out: a list puts
  // "a list of" before its element's name, twice for a list of lists.
  const Case cases[] = {
      {"bool", Through<bool>("true"), "true or false", "true"},
      {"int", Through<int>("7"), "an integer", "7"},
      {"float", Through<float>("2.5"), "a number", "2.5"},
      {"string", Through<std::string>(R"("x")"), "a string", R"("x")"},
      {"Vec2", Through<Vec2>("[1, 2]"), "[x, y]", "[1.0, 2.0]"},
      {"Vec3", Through<Vec3>("[1, 2, 3]"), "[x, y, z]", "[1.0, 2.0, 3.0]"},
      {"Quat", Through<Quat>("[0, 0, 0]"), "Euler degrees [x, y, z]", "[0.0, 0.0, 0.0]"},
      {"Color", Through<Color>(R"("#ff0000")"), "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"",
       "[1.0, 0.0, 0.0, 1.0]"},
      {"enum", Through<Shade>(R"("Dark")"), "one of \"Light\" \"Dark\"", R"("Dark")"},
      {"object reference", Through<Ref<Object>>("null"), "an object path", "null"},
      {"component reference", Through<Ref<Shelfish>>("null"), "the path of an object with a Shelfish",
       "null"},
      {"any component", Through<Ref<Component>>("null"), "the path of an object with a component", "null"},
      {"template", Through<TemplateRef<>>("null"), "a template name", "null"},
      {"template with", Through<TemplateRef<Shelfish>>("null"), "the name of a template with a Shelfish",
       "null"},
      {"list", Through<std::vector<int>>("[1, 2]"), "a list of an integer", "[1, 2]"},
      {"record", Through<Slot>(R"({"count": 4})"), "a Slot record", R"({"slotObj": null, "count": 4})"},
      {"list of lists", Through<std::vector<std::vector<Shade>>>(R"([["Light"], []])"),
       "a list of a list of one of \"Light\" \"Dark\"", R"([["Light"], []])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.first, c.name) << c.what;
    EXPECT_EQ(c.got.second, ParseJson(c.written)) << c.what;
  }
}

// A registry of its own, so the cases never touch the game's table.
TEST(Registry, RefusesATypeTwiceAndAComponentNameTwice) {
  // Empty types that serve only to supply distinct type_index values.
  struct Other {};
  struct Another {};
  // Differs from record below only in setting cast, so that is what tells a component from a
  // record in these cases. The cast itself is never called here.
  auto component = [](const char* name, std::type_index type) {
    TypeInfo t{.name = name, .type = type};
    t.cast = [](Component&) -> void* { return nullptr; };
    return t;
  };
  auto record = [](const char* name, std::type_index type) { return TypeInfo{.name = name, .type = type}; };
  struct Case {
    const char* what;
    TypeInfo second;
    bool refused;
  };
  const Case cases[] = {
      {"the same type again", record("Elsewhere", typeid(Shelfish)), true},
      {"a component with a taken name", component("Shelfish", typeid(Other)), true},
      {"a record with a component's name", record("Shelfish", typeid(Other)), true},
      {"a component under a new name", component("Shelfish2", typeid(Other)), false},
  };
  for (const Case& c : cases) {
    // A fresh registry for each case, so that an entry accepted in one cannot cause a refusal in
    // the next.
    Registry reg;
    reg.Add(component("Shelfish", typeid(Shelfish)));
    if (c.refused) EXPECT_THROW(reg.Add(c.second), std::logic_error) << c.what;
    else EXPECT_NO_THROW(reg.Add(c.second)) << c.what;
    // Whether the second entry was refused or accepted, the name must still lead to the first
    // type.
    EXPECT_EQ(reg.Find("Shelfish")->type, std::type_index(typeid(Shelfish))) << c.what;
  }
  Registry reg;  // nested records of two owners may share a short name
  reg.Add(record("rack", typeid(Other)));
  // The same name under another type is accepted here because neither entry is a component. The
  // third case above shows that a component's name is closed to records too.
  EXPECT_NO_THROW(reg.Add(record("rack", typeid(Another))));
}

TEST(Registry, LineageListsEachBaseOnceFarthestFirst) {
  struct A {};
  struct B {};
  struct C {};
  Registry reg;
  reg.Add(TypeInfo{.name = "A", .type = typeid(A)});
  reg.Add(TypeInfo{.name = "B", .type = typeid(B), .bases = {typeid(A)}});
  // A is reachable twice, directly and through B, yet must be listed once. It must also come
  // before B, which is derived from it, with C itself at the end.
  reg.Add(TypeInfo{.name = "C", .type = typeid(C), .bases = {typeid(B), typeid(A)}});
  std::vector<std::string> names;
  for (const TypeInfo* t : reg.Lineage(*reg.Find("C"))) names.push_back(t->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace sr
